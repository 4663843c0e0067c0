#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZScreenController.h"

#include <memory>

class OZCallbackData;
class OZLabel;
class OZLevelScreen;
class OZSequence;
class OZTexture;
class OZWorldInfo;

/// The screen of menu child mode 2 (view info "WorldSelect"): the worlds as a
/// row of folder pages (one per listed world, numbers 1 to 4, then the social
/// page) with the player's totals, chosen zubble and difficulty around them.
/// Tapping the current world's folder opens its level select inside "LevelView"
/// (a locked world shows an alert instead); tapping another page scrolls to it.
/// After level play it shows what was unlocked: it scrolls to a newly unlocked
/// world, or opens the level select at a newly unlocked level. The menu mode
/// keeps one for its whole life; its views are built again on every
/// presentation and go after each dismissal, under an iris wipe in black.
/// Main thread.
class OZWorldScreen : public OZScreenController, public OZPageView::Delegate, public OZViewController::Delegate {
public:
    OZWorldScreen();
    /// Releases what it still holds and deletes the unlock sequence.
    ~OZWorldScreen() override;

    /// The page view in "Page", the buttons, the difficulty button, the sweep.
    void ViewDidLoad() override;
    /// The zubble, the listed worlds, the current world's page, the counters; the
    /// two textures held while the screen is up; the difficulty listener.
    void WillPresent(OZView* parent) override;
    /// The unlock presentation of mUnlockedWorld or mUnlockedLevel; the review
    /// prompt when due.
    void DidPresent(OZView* parent) override;
    /// The held textures go back and the listener goes, then the base's.
    void WillDismiss() override;
    /// The base's; the links into the view tree, which goes now, are dropped.
    void DidDismiss() override;

    // The buttons.
    void OnScreenControl(const OZCallbackData* data);
    void OnBackButton(const OZCallbackData* data);
    void OnAssetsButton(const OZCallbackData* data);
    void OnStampsButton(const OZCallbackData* data);
    void OnBonesButton(const OZCallbackData* data);
    void OnZubbleButton(const OZCallbackData* data);
    void OnDifficultyButton(const OZCallbackData* data);
    /// "DifficultyChanged" while presented.
    void OnDifficultyChanged(const OZCallbackData* data);
    /// The difficulty button's zubbles and title for the player's difficulty.
    void RefreshDifficultyButton();

    // The page view's delegate.
    int NumberOfRows() override { return 1; }
    int NumberOfColumns() override;
    OZSize CellSize(OZTableIndex* index) override;
    OZTableCell* CellForIndex(OZTableIndex* index) override;
    void CellSelected(OZTableCell* cell, const OZInputEvent* event) override;
    void PageChanged(int oldPage, int newPage) override;

    // The level screen's delegate.
    void ViewControllerWillPresent(OZViewController* controller) override;
    void ViewControllerWillDismiss(OZViewController* controller) override;

    /// Opens the level select of the world, showing the level (-1 none).
    void ShowLevelScreen(OZWorldInfo* world, int levelToShow);

    /// Every world of the world manager by ascending number.
    static OZArray<OZWorldInfo*> GetSortedWorlds();
    /// Three special pickups per level, over every world.
    static int GetTotalMaxPickupCount();

    int GetCurrentWorld() const { return mCurrentWorld; }
    const OZArray<OZWorldInfo*>& GetWorlds() const { return mWorlds; }
    OZPageView* GetPageView() const { return mpPageView; }
    OZLevelScreen* GetLevelScreen() const { return mpLevelScreen; }
    OZSequence* GetUnlockSequence() const { return mpUnlockSequence.get(); }

    /// The world (number) and level (id) just unlocked, -1 none; written through
    /// the menu mode while the menus are away, acted on by the next DidPresent.
    int mUnlockedWorld = -1;
    int mUnlockedLevel = -1;

private:
    // The steps of the world-unlock presentation, half a second apart.
    void OnUnlockScroll(const OZCallbackData* data);
    void OnUnlockScrolled(const OZCallbackData* data);
    void OnUnlockFinished(const OZCallbackData* data);
    void ReleaseHeldTextures();
    void Listen(bool listen);
    void CloseLevelScreen();

    int mCurrentWorld = -1;
    OZPageView* mpPageView = nullptr;
    OZView* mpLevelView = nullptr;
    OZLevelScreen* mpLevelScreen = nullptr;
    std::unique_ptr<OZSequence> mpUnlockSequence;
    OZArray<OZWorldInfo*> mWorlds;
    OZLabel* mpAssetsValue = nullptr;
    OZLabel* mpStampsValue = nullptr;
    OZLabel* mpBonesValue = nullptr;
    OZView* mpZubbleButton = nullptr;
    OZView* mpDifficultyButton = nullptr;
    OZView* mpBackButton = nullptr;
    OZArray<OZTexture*> mHeldTextures;
    bool mListening = false;
};
