/*
 * Shows a modal screen with a list of commands on one side and build and statistics text on the
 * other. The list is a table that asks this menu for its rows; mCurrentCategory decides whether
 * the answers come from the built-in "System" commands or from a registered delegate. A tap runs
 * from CellSelected through PressRow to RunSystemCommand or the delegate. The information panel is
 * rebuilt at each presentation, and its statistics follow the UpdateUI message while the menu
 * listens. Commands may dismiss and delete the menu, so code that runs after one must check the
 * alive token first.
 */
#include "Code/App/OZDebugMenu.h"

#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Scene/OZIModeScene.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/App/OZTextButtonTableCell.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZStats.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureAtlas.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZPhysicsInfoMgr.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZViewMgr.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

// Indexed by row number, so the order must follow the row enumeration. The assertion below catches
// a wrong count but not two swapped names.
const char* const kSystemRowNames[] = {
    "Reset Mode",
    "Reset Game",
    "Unlock Achievements",
    "Re-lock Achievements",
    nullptr, // the four debug-draw rows show their state
    nullptr,
    nullptr,
    nullptr,
    "Texture Report",
    "Scene Draw Report",
    "Scene Draw Group Report",
    "Scene Actor Report",
    "UI Draw Report",
    "Stats Report",
    "Message Report",
    "Audio Report",
    "Font Report",
    "InfoMgr Report",
    "Render Asset Report",
    "(Android) Hardware Back",
    "Show Review Dialog",
    "Profile PNG Decoding",
    "Render Context Reset",
};
static_assert(sizeof(kSystemRowNames) / sizeof(kSystemRowNames[0]) == OZDebugMenu::SystemRowCount,
              "one name per System row");

const char* const kSystemCategory = "System";
const char* const kUnknown = "Unknown";
const OZColor kPanelColor(90, 90, 90, 255);
const OZColor kWhite(255, 255, 255, 255);
/// Units of the rows, the information lines and the statistics text.
constexpr float kRowHeight = 80.0f;
constexpr float kLineHeight = 30.0f;
constexpr float kStatsHeight = 300.0f;
constexpr int kStatsFontSize = 20;
constexpr float kGlyphPageSide = 512.0f;

OZLabel* MakeWhiteLabel(const OZRect& frame, const OZString& text)
{
    OZLabel* label = new OZLabel(frame, text, OZStyleName::Default());
    label->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::Left));
    label->SetProperty(OZViewKey::Color(), kWhite);
    return label;
}

/// The "Reset Game?" alert's answer to a menu that may be gone by then (the
/// alert lives in the debug view, not in the menu's tree).
class ResetAnswerCallback : public OZCallback {
public:
    // The token is shared with the menu, so it can still be read after the menu is gone; the raw
    // pointer is used only while the token holds true.
    ResetAnswerCallback(OZDebugMenu* menu, std::shared_ptr<bool> alive) : mpMenu(menu), mpAlive(std::move(alive)) {}
    void Invoke(const OZCallbackData* data) override
    {
        if (*mpAlive) {
            mpMenu->OnResetGameConfirmed(data);
        }
    }

private:
    OZDebugMenu* mpMenu;
    std::shared_ptr<bool> mpAlive;
};

} // namespace

OZDebugMenu::OZDebugMenu() : OZScreenController("DebugMenu", OZStyleName::None())
{
    mModal = true;
    // "System" takes index 0, and AddDelegate appends to the names and the delegates together, so
    // category n belongs to mDelegates[n - 1]: category 2 is mDelegates[1]. Both arrays must keep
    // growing in step.
    mCategoryNames.Append(kSystemCategory);
}

OZDebugMenu::~OZDebugMenu()
{
    // The listener's callback points at this menu, so it is taken out here in case the menu is
    // deleted without a WillDismiss.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    // The table holds this menu as its delegate; it goes with the root view
    // (the base's destructor), so it must not ask it anything meanwhile.
    if (mpTableView != nullptr) {
        mpTableView->SetDelegate(nullptr);
    }
}

void OZDebugMenu::AddDelegate(Delegate* delegate)
{
    if (delegate == nullptr) {
        return;
    }
    // The menu stores the bare pointer and does not delete it, so a delegate has to stay valid as
    // long as the menu can ask it for rows.
    mDelegates.Append(delegate);
    mCategoryNames.Append(delegate->GetDebugCategoryName());
}

void OZDebugMenu::OnOwnedViewDeleted(OZView* view)
{
    // All of these views hang below the root and go with it. Clearing them lets NextCategory,
    // BuildInfoPanel and OnUpdateUI fall back on their null tests.
    if (view == mpRootView) {
        mpRightView = nullptr;
        mpLeftView = nullptr;
        mpTableView = nullptr;
        mpCategoryButton = nullptr;
        mpInfoView = nullptr;
        mpStatsLabel = nullptr;
    }
    OZScreenController::OnOwnedViewDeleted(view);
}

// The list.

int OZDebugMenu::NumberOfRows()
{
    if (mCurrentCategory == 0) {
        return SystemRowCount;
    }
    return mDelegates[static_cast<size_t>(mCurrentCategory - 1)]->GetDebugItemCount();
}

OZSize OZDebugMenu::CellSize(OZTableIndex* /*index*/)
{
    // The height follows the content scale: at a scale of 2 a row is 160 high.
    return OZSize(1.0f, kRowHeight * OZView::GetContentScale());
}

OZTableCell* OZDebugMenu::CellForIndex(OZTableIndex* index)
{
    OZTextButtonTableCell* cell = nullptr;
    if (mpTableView != nullptr) {
        OZTableCell* reused = mpTableView->DequeueReusableCell(OZTextButtonTableCell::kReuseIdentifier);
        cell = dynamic_cast<OZTextButtonTableCell*>(reused);
        // A dequeued cell belongs to the caller, so one of another type is deleted here before a
        // new cell is made.
        if (cell == nullptr) {
            delete reused;
        }
    }
    if (cell == nullptr) {
        cell = new OZTextButtonTableCell(OZStyleName::Flat());
    }
    // A missing index becomes -1, which the "System" category names "Unknown"; a delegate gets the
    // -1 as it is.
    cell->GetTextButton()->SetText(GetRowName(index != nullptr ? index->mIndex : -1));
    return cell;
}

void OZDebugMenu::CellSelected(OZTableCell* cell, const OZInputEvent* /*event*/)
{
    if (cell == nullptr) {
        return;
    }
    // The row is read and the token copied before the command runs, because neither the menu's
    // members nor the cell's index can be relied on to be unchanged afterwards.
    const int row = cell->GetIndex();
    const std::shared_ptr<bool> alive = GetAliveToken();
    PressRow(row);
    // A command may have dismissed and deleted the menu, or reloaded the list.
    if (!*alive) {
        return;
    }
    if (OZTextButtonTableCell* textCell = dynamic_cast<OZTextButtonTableCell*>(cell)) {
        // The text is refreshed because a command can change it, as when a debug-draw row goes
        // from "Off" to "On". A cell that has been given another row meanwhile keeps its text.
        if (textCell->GetIndex() == row) {
            textCell->GetTextButton()->SetText(GetRowName(row));
        }
    }
}

OZString OZDebugMenu::GetRowName(int row)
{
    if (mCurrentCategory != 0) {
        return mDelegates[static_cast<size_t>(mCurrentCategory - 1)]->GetDebugItemName(row);
    }
    switch (row) {
    case DrawSceneTouch:
        return DebugDrawRowName("Draw Scene Touch", OZScene::DebugDrawTouchAreas);
    case DrawSceneCollision:
        return DebugDrawRowName("Draw Scene Collision", OZScene::DebugDrawCollisionAreas);
    case DrawScenePhysics:
        return DebugDrawRowName("Draw Scene Physics", OZScene::DebugDrawPhysics);
    case DrawSceneDrawVolumes:
        return DebugDrawRowName("Draw Scene Draw Volumes", OZScene::DebugDrawVolumes);
    default:
        // The range test keeps -1 and other stray numbers out of the array, and the cases above
        // take the four rows whose entries are null.
        return row >= 0 && row < SystemRowCount ? kSystemRowNames[row] : kUnknown;
    }
}

void OZDebugMenu::PressRow(int row)
{
    // Noted before the command runs, because the command may close the menu and DidDismiss reads
    // this value.
    mLastPressedRow = row;
    if (mCurrentCategory == 0) {
        RunSystemCommand(row);
        return;
    }
    Delegate* delegate = mDelegates[static_cast<size_t>(mCurrentCategory - 1)];
    // A delegate returns true to have the menu closed. Nothing may touch the members after
    // Dismiss, which can end in the menu's deletion.
    if (delegate->OnDebugItemPressed(row)) {
        Dismiss(nullptr);
    }
}

void OZDebugMenu::NextCategory()
{
    if (mCategoryNames.Size() < 2) {
        return;
    }
    // Wraps round to "System": with three categories the index runs 0, 1, 2, 0. The index changes
    // before the reload, since the table's questions about rows are answered from it.
    mCurrentCategory = (mCurrentCategory + 1) % static_cast<int>(mCategoryNames.Size());
    if (mpTableView != nullptr) {
        mpTableView->ReloadData(false);
    }
    if (mpCategoryButton != nullptr) {
        mpCategoryButton->SetText(mCategoryNames[static_cast<size_t>(mCurrentCategory)]);
    }
}

// The "System" commands.

void OZDebugMenu::CollectScenes(OZArray<OZScene*>& scenes)
{
    OZGameMode* mode = gpGame != nullptr ? gpGame->GetGameMode(OZGameModeMgr::NoRequest) : nullptr;
    if (mode == nullptr) {
        return;
    }
    OZArray<OZIModeScene*> all;
    mode->CollectScenes(all);
    for (OZIModeScene* scene : all) {
        // Scenes that are not an OZScene are left out, as the debug flags and reports belong to
        // that class. Results are appended, so callers pass in an empty array.
        if (OZScene* engineScene = dynamic_cast<OZScene*>(scene)) {
            scenes.Append(engineScene);
        }
    }
}

OZString OZDebugMenu::DebugDrawRowName(const char* what, uint32_t bit)
{
    OZArray<OZScene*> scenes;
    CollectScenes(scenes);
    // The state shown is that of the first scene alone, so it can differ from the others, whose
    // bits are toggled separately. "N/A" means that there is no scene to ask.
    const char* state = scenes.IsEmpty() ? "N/A" : (scenes[0]->GetDebugDrawFlags().TestBit(bit) ? "On" : "Off");
    return OZString(what) + ": " + state;
}

void OZDebugMenu::ToggleDebugDraw(uint32_t bit)
{
    OZArray<OZScene*> scenes;
    CollectScenes(scenes);
    // Each scene's bit flips on its own, whatever the others hold.
    for (OZScene* scene : scenes) {
        scene->GetDebugDrawFlags().ToggleBit(bit);
    }
}

void OZDebugMenu::RunSystemCommand(int row)
{
    // Shared by the report cases, each of which fills it for itself. Cases that call Dismiss touch
    // nothing but globals afterwards, because the menu may be deleted by then.
    OZArray<OZScene*> scenes;
    switch (row) {
    case ResetMode:
        if (gpGame != nullptr) {
            gpGame->RestartGameMode();
        }
        Dismiss(nullptr);
        break;
    case ResetGame:
        // The menu stays open while the question is up; OnResetGameConfirmed does the reset and
        // the dismissal once the answer arrives.
        OZAlertDialog::ShowYesNo("Reset Game?", "Do you want to reset all settings?",
                                 new ResetAnswerCallback(this, GetAliveToken()),
                                 gpGame != nullptr ? gpGame->GetDebugView() : nullptr);
        break;
    case UnlockAchievements:
        if (gpAchievementMgr != nullptr) {
            gpAchievementMgr->UnlockAll();
        }
        break;
    case RelockAchievements:
        if (gpAchievementMgr != nullptr) {
            gpAchievementMgr->RelockAll();
        }
        break;
    case DrawSceneTouch:
        ToggleDebugDraw(OZScene::DebugDrawTouchAreas);
        break;
    case DrawSceneCollision:
        ToggleDebugDraw(OZScene::DebugDrawCollisionAreas);
        break;
    case DrawScenePhysics:
        ToggleDebugDraw(OZScene::DebugDrawPhysics);
        break;
    case DrawSceneDrawVolumes:
        ToggleDebugDraw(OZScene::DebugDrawVolumes);
        break;
    case TextureReport:
        if (gpTextureCache != nullptr) {
            for (const auto& bucket : gpTextureCache->ComputeMemoryUsage()) {
                OZLogInfo("Textures of format %d: %u, %llu bytes (%llu padding)", bucket.first, bucket.second.mCount,
                          static_cast<unsigned long long>(bucket.second.mBytes),
                          static_cast<unsigned long long>(bucket.second.mPaddingBytes));
            }
        }
        break;
    case SceneDrawReport:
        CollectScenes(scenes);
        for (OZScene* scene : scenes) {
            if (OZDrawMgr* drawMgr = scene->GetDrawMgr(-1)) {
                drawMgr->PrepareDraw();
            }
        }
        break;
    case SceneDrawGroupReport:
        CollectScenes(scenes);
        for (OZScene* scene : scenes) {
            scene->DumpDrawGroups();
        }
        break;
    case SceneActorReport:
        CollectScenes(scenes);
        for (OZScene* scene : scenes) {
            scene->DumpActorStats();
        }
        break;
    case UIDrawReport:
        if (gpUIDrawMgr != nullptr) {
            gpUIDrawMgr->PrepareDraw();
        }
        break;
    case StatsReport:
        if (gpStats != nullptr) {
            gpStats->Report();
        }
        break;
    case MessageReport:
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->Report();
        }
        break;
    case AudioReport:
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->DumpSounds();
        }
        break;
    case FontReport:
        if (gpFontMgr != nullptr) {
            gpFontMgr->WriteFontInit();
        }
        ShowNextGlyphPage();
        break;
    case InfoMgrReport:
        ReportInfoMgrs();
        break;
    case RenderAssetReport:
        if (gpRenderer != nullptr) {
            gpRenderer->DebugReportAssets();
        }
        break;
    case HardwareBack:
        // The menu is dismissed before the back event is sent, so the event is not spent on
        // closing this menu.
        Dismiss(nullptr);
        if (gpInputMgr != nullptr) {
            gpInputMgr->SendBackEvent();
        }
        break;
    case ShowReviewDialog:
        Dismiss(nullptr);
        if (gpPlatformServices != nullptr) {
            gpPlatformServices->ShowReviewIfDue(true);
        }
        break;
    case ProfilePNGDecoding:
        ProfileDecoding();
        break;
    case RenderContextReset:
        if (gpRenderer != nullptr) {
            gpRenderer->ResetContext();
        }
        Dismiss(nullptr);
        break;
    default:
        break;
    }
}

void OZDebugMenu::ReportInfoMgrs()
{
    // The managers are listed by their common base, so a further one needs just another entry
    // here. Null managers are skipped.
    const std::pair<const char*, const OZBaseInfoMgr*> mgrs[] = {
        {"View infos", gpViewMgr},
        {"Actor infos", gpActorMgr},
        {"Physics infos", gpPhysicsInfoMgr},
        {"Achievements", gpAchievementMgr},
    };
    for (const auto& mgr : mgrs) {
        if (mgr.second != nullptr) {
            mgr.second->PrintReport(mgr.first);
        }
    }
}

void OZDebugMenu::ShowNextGlyphPage()
{
    OZView* root = gpGame != nullptr ? gpGame->GetRootView() : nullptr;
    if (root == nullptr) {
        return;
    }
    // The viewer of the previous press, found by name: the root's tree owns it.
    for (size_t i = root->GetChildren().Size(); i > 0; --i) {
        OZView* child = root->GetChildren()[i - 1];
        if (child->GetName() == kGlyphPageViewName) {
            OZView::DeleteTree(child);
            break;
        }
    }
    OZTextureAtlas* page = OZFont::NextGlyphPageTexture();
    // The previous viewer has already been removed, so a press that yields no page simply leaves
    // the screen without one.
    if (page == nullptr) {
        return;
    }
    // The page is drawn as a square of 512 units times the content scale, so 1024 at a scale of 2.
    const float side = kGlyphPageSide * OZView::GetContentScale();
    OZImageView* viewer = new OZImageView(OZRect(0.0f, 0.0f, side, side), page);
    viewer->SetName(kGlyphPageViewName);
    viewer->SetProperty(OZViewKey::BackgroundColor(), OZColor(0, 0, 0, 255));
    root->AddChild(viewer);
}

void OZDebugMenu::ProfileDecoding()
{
    OZImageDecoder* decoder = gpTextureCache != nullptr ? gpTextureCache->FindImageDecoder("png") : nullptr;
    if (decoder == nullptr || gpFileMgr == nullptr) {
        return;
    }
    // The decoder's own decode, past the decoded-pixel cache: what decoding costs.
    const OZArray<OZString> folders = gpFileMgr->GetSearchPaths();
    unsigned decoded = 0;
    for (const OZString& folder : folders) {
        OZArray<OZString> paths;
        // The parts are joined as they stand: no slash is added between the search path and the
        // resolution folder.
        gpFileMgr->ListFiles(paths, folder + gPlatformSettings.mResolutionFolder + "/Images/", true);
        for (const OZString& path : paths) {
            unsigned width = 0;
            unsigned height = 0;
            int format = 0;
            // The returned pixels belong to the caller and are released with free, not delete.
            // Images that fail to decode give null and are not counted.
            if (unsigned char* pixels = decoder->Decode(path, &width, &height, &format, nullptr)) {
                free(pixels);
                ++decoded;
            }
        }
    }
    OZLogInfo("Profile PNG decoding: %u images decoded", decoded);
}

void OZDebugMenu::OnResetGameConfirmed(const OZCallbackData* data)
{
    // The cast is unchecked, so this callback may be attached only to alerts whose sender is an
    // OZDialogController.
    const OZDialogController* alert =
        data != nullptr ? static_cast<const OZDialogController*>(data->mpSender) : nullptr;
    // Only button 1 goes on to the reset; any other answer, or missing data, leaves both the game
    // and the menu as they are.
    if (alert == nullptr || alert->GetPressedButton() != 1) {
        return;
    }
    if (gpGame != nullptr) {
        gpGame->ResetGame();
    }
    Dismiss(nullptr);
}

// The screen.

OZView* OZDebugMenu::LoadView()
{
    // AddChild hands the views to the tree, and the members keep plain pointers for later access.
    // The right half gets only its close button here; BuildInfoPanel adds the text when the menu
    // is about to be presented.
    OZView* root = new OZView(OZRect::Unit);
    root->SetName("DebugMenu");
    mpRightView = new OZView(OZRect::Unit);
    mpRightView->SetName("RightView");
    mpLeftView = new OZView(OZRect::Unit);
    mpLeftView->SetName("LeftView");
    for (OZView* half : {mpRightView, mpLeftView}) {
        half->SetProperty(OZViewKey::BackgroundColor(), kPanelColor);
        half->GetOrCreateTransform();
        root->AddChild(half);
    }
    OZTextButton* close = new OZTextButton(OZRect::Unit, "X", OZStyleName::Default());
    close->SetName("CloseButton");
    close->AddEventCallback(OZMakeCallback(this, &OZDebugMenu::OnCloseButton), OZControlEvent::TouchUpInside);
    mpRightView->AddChild(close);

    mpTableView = new OZTableView(OZRect::Unit, false);
    mpTableView->SetName("TableView");
    mpTableView->SetDelegate(this);
    mpLeftView->AddChild(mpTableView);
    OZLabel* categoryLabel = new OZLabel(OZRect::Unit, "Category:", OZStyleName::Default());
    categoryLabel->SetName("CategoryLabel");
    categoryLabel->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::Right));
    categoryLabel->SetProperty(OZViewKey::Color(), kWhite);
    mpLeftView->AddChild(categoryLabel);
    mpCategoryButton =
        new OZTextButton(OZRect::Unit, mCategoryNames[static_cast<size_t>(mCurrentCategory)], OZStyleName::Default());
    mpCategoryButton->SetName("CategoryButton");
    mpCategoryButton->AddEventCallback(OZMakeCallback(this, &OZDebugMenu::OnCategoryButton),
                                       OZControlEvent::TouchUpInside);
    mpLeftView->AddChild(mpCategoryButton);
    return root;
}

void OZDebugMenu::BuildInfoPanel()
{
    if (mpRightView == nullptr) {
        return;
    }
    // The statistics label is a child of this view and is deleted with it, so both pointers are
    // cleared together; otherwise OnUpdateUI could write to a deleted label.
    if (mpInfoView != nullptr) {
        OZView::DeleteTree(mpInfoView);
        mpInfoView = nullptr;
        mpStatsLabel = nullptr;
    }
    mpInfoView = new OZView(OZRect::Unit);
    mpInfoView->SetName("TextView");
    mpRightView->AddChild(mpInfoView);

    OZArray<OZString> lines;
    OZString build;
    build.Format("Build Version: %s", gpGame != nullptr ? gpGame->GetBuildVersion().c_str() : "Unknown");
    lines.Append(build);
    for (Delegate* delegate : mDelegates) {
        delegate->AddDebugInfoLines(lines);
    }
    const float s = OZView::GetContentScale();
    // Lines are stacked from the top. At a scale of 2 each takes 60, so with three lines they
    // start at 0, 60 and 120, and the statistics follow at 180 with a height of 600.
    float y = 0.0f;
    for (const OZString& line : lines) {
        mpInfoView->AddChild(MakeWhiteLabel(OZRect(0.0f, y, 1.0f, kLineHeight * s), line));
        y += kLineHeight * s;
    }
    OZString report;
    if (gpStats != nullptr) {
        gpStats->GetReport(report);
    }
    // The label is made even when there are no statistics and its text is empty.
    mpStatsLabel = MakeWhiteLabel(OZRect(0.0f, y, 1.0f, kStatsHeight * s), report);
    mpStatsLabel->SetProperty(OZStyleKey::FontSize(), kStatsFontSize);
    mpStatsLabel->SetProperty(OZStyleKey::OverflowMode(), static_cast<int>(OZLabel::WordWrap));
    mpStatsLabel->SetProperty(OZStyleKey::YAlignment(), static_cast<int>(OZLabel::Top));
    mpInfoView->AddChild(mpStatsLabel);
}

void OZDebugMenu::WillPresent(OZView* parent)
{
    // Forgets the row of the previous presentation, so that DidDismiss does not report a press
    // that was not made in this one.
    mLastPressedRow = -1;
    OZScreenController::WillPresent(parent);
    if (mpCategoryButton != nullptr) {
        mpCategoryButton->SetText(mCategoryNames[static_cast<size_t>(mCurrentCategory)]);
    }
    BuildInfoPanel();
}

void OZDebugMenu::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    // The flag keeps a repeated DidPresent from adding a second listener, and is set only when a
    // message manager took the first.
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZDebugMenu::OnUpdateUI));
        mListening = true;
    }
}

void OZDebugMenu::WillDismiss()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    // Cleared even without a message manager, so the next DidPresent can register again.
    mListening = false;
    OZScreenController::WillDismiss();
}

void OZDebugMenu::DidDismiss()
{
    OZScreenController::DidDismiss();
    // The current category's delegate hears of the pressed row only after the base has finished
    // the dismissal. "System" has no delegate to tell, and -1 means that no row was pressed.
    if (mCurrentCategory != 0 && mLastPressedRow != -1) {
        mDelegates[static_cast<size_t>(mCurrentCategory - 1)]->OnDebugMenuClosed(mLastPressedRow);
    }
}

void OZDebugMenu::OnUpdateUI(const OZCallbackData* /*data*/)
{
    // The label is missing until the panel is built and again after the root is deleted; a message
    // arriving then is ignored.
    if (mpStatsLabel == nullptr || gpStats == nullptr) {
        return;
    }
    OZString report;
    gpStats->GetReport(report);
    mpStatsLabel->SetProperty(OZViewKey::Text(), report);
}

void OZDebugMenu::OnCloseButton(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZDebugMenu::OnCategoryButton(const OZCallbackData* /*data*/)
{
    NextCategory();
}
