#pragma once

#include "Code/App/OZDebugMenuDelegate.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZTableView.h"

class OZCallbackData;
class OZLabel;
class OZScene;
class OZTextButton;

/// A developer screen: a list of commands in categories beside an information
/// panel. The first category, "System", is built in and reaches into the
/// engine's services (mode and game reset, achievements, the scenes' debug
/// drawing, reports, a synthetic back key, the review prompt, image decoding, a
/// GL context reset); further categories come from delegates. Modal; the
/// layout "DebugMenu" places its views by name. Its owner deletes it. Main thread.
class OZDebugMenu : public OZScreenController, public OZTableView::Delegate {
public:
    using Delegate = OZDebugMenuDelegate;
    /// Rows of the "System" category.
    enum SystemRow : int {
        ResetMode = 0,
        ResetGame,
        UnlockAchievements,
        RelockAchievements,
        DrawSceneTouch,
        DrawSceneCollision,
        DrawScenePhysics,
        DrawSceneDrawVolumes,
        TextureReport,
        SceneDrawReport,
        SceneDrawGroupReport,
        SceneActorReport,
        UIDrawReport,
        StatsReport,
        MessageReport,
        AudioReport,
        FontReport,
        InfoMgrReport,
        RenderAssetReport,
        HardwareBack,
        ShowReviewDialog,
        ProfilePNGDecoding,
        RenderContextReset,
        SystemRowCount,
    };
    /// The name of the glyph-page viewer's view on the game's root view.
    static constexpr const char* kGlyphPageViewName = "DebugGlyphPage";

    OZDebugMenu();
    /// Frees its lists; nothing they point to is deleted.
    ~OZDebugMenu() override;

    /// A category of the delegate (not owned), after those added before; its name
    /// is the delegate's GetDebugCategoryName.
    void AddDelegate(Delegate* delegate);

    // The list.
    int NumberOfRows() override;
    /// The whole width, 80 units high.
    OZSize CellSize(OZTableIndex* index) override;
    /// A reused or new text-button cell (style "Flat") showing the row's name.
    OZTableCell* CellForIndex(OZTableIndex* index) override;
    /// The row is pressed (PressRow), then its name shown again.
    void CellSelected(OZTableCell* cell, const OZInputEvent* event) override;

    // The screen.
    OZView* LoadView() override;
    void WillPresent(OZView* parent) override;
    void DidPresent(OZView* parent) override;
    void WillDismiss() override;
    void DidDismiss() override;

    /// The name of a row of the current category ("Unknown" outside the rows).
    OZString GetRowName(int row);
    /// Presses a row of the current category: its command ("System"), or the
    /// delegate's OnDebugItemPressed (true dismisses the menu).
    void PressRow(int row);
    /// The next category, wrapping to "System"; nothing with one category. The
    /// list reloads and the category button shows the name.
    void NextCategory();
    /// The "Reset Game?" alert's answer: on "Yes" the game is reset and the menu goes.
    void OnResetGameConfirmed(const OZCallbackData* data);

    int GetCurrentCategory() const { return mCurrentCategory; }
    const OZArray<OZString>& GetCategoryNames() const { return mCategoryNames; }
    int GetLastPressedRow() const { return mLastPressedRow; }
    OZTableView* GetTableView() const { return mpTableView; }
    OZTextButton* GetCategoryButton() const { return mpCategoryButton; }
    OZView* GetInfoView() const { return mpInfoView; }
    OZLabel* GetStatsLabel() const { return mpStatsLabel; }
    void OnOwnedViewDeleted(OZView* view) override;

    /// The scenes of the current top-level mode and of its current child modes.
    static void CollectScenes(OZArray<OZScene*>& scenes);

private:
    void RunSystemCommand(int row);
    /// A debug-draw bit's row name ("On", "Off", "N/A" without a scene) and toggle.
    OZString DebugDrawRowName(const char* what, uint32_t bit);
    void ToggleDebugDraw(uint32_t bit);
    /// "InfoMgr Report": a line of each info manager the engine has.
    void ReportInfoMgrs();
    void ShowNextGlyphPage();
    void ProfileDecoding();
    void BuildInfoPanel();
    void OnCloseButton(const OZCallbackData* data);
    void OnCategoryButton(const OZCallbackData* data);
    void OnUpdateUI(const OZCallbackData* data);

    OZArray<Delegate*> mDelegates;
    OZArray<OZString> mCategoryNames;
    int mCurrentCategory = 0;
    int mLastPressedRow = -1;
    OZView* mpRightView = nullptr;
    OZView* mpLeftView = nullptr;
    OZTableView* mpTableView = nullptr;
    OZTextButton* mpCategoryButton = nullptr;
    OZView* mpInfoView = nullptr;
    OZLabel* mpStatsLabel = nullptr;
    bool mListening = false;
};
