/*
 * Drives the world select from the world manager and the player's profile. WillPresent copies what
 * the profile says into members and fills mWorlds, which the page view's delegate methods then
 * index: page i stands for world number i + 1, and the page after the last listed world is the
 * social one. mpLevelScreen tells whether a level select is open, and the back button, the
 * background control and the delegate calls all work through it. The links into the view tree are
 * set in ViewDidLoad and dropped in DidDismiss, so later methods test them for null. The listener
 * and the held textures are taken in WillPresent and given back in WillDismiss, with the
 * destructor doing it again for a screen that goes without a dismissal.
 */
#include "Game/Menus/OZWorldScreen.h"

#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZSequence.h"
#include "Code/UI/OZTableIndex.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZLevelScreen.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZWorldPage.h"
#include "Game/Menus/OZWorldSocialPage.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const kPaperShuffle = "PaperShuffle";

void PlayEffect(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

// Builds the counter text shown on a button: 3 of 24 gives "3/24".
OZString Ratio(int count, int total)
{
    OZString text;
    text.Format("%d/%d", count, total);
    return text;
}

// Accepts a null label, so callers can pass the result of a failed lookup straight in.
void SetLabel(OZLabel* label, const OZString& text)
{
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Works byte by byte on its own copy of the text, so the caller's string keeps its case.
OZString UpperCase(OZString text)
{
    for (char& c : text) {
        // std::toupper is undefined for negative values other than EOF, and a plain char above 127
        // may be negative, hence the cast to unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

OZWorldScreen::OZWorldScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "WorldSelect";
    mDeleteRootViewOnDismiss = true;
    mDismissWipeType = OZUIStyle::IrisWipe;
    mWipeColor = OZColor(0, 0, 0, 255);
}

OZWorldScreen::~OZWorldScreen()
{
    // The listener's callback is bound to this object, so it must be gone before the object is.
    // After a normal dismissal this call and the next find nothing left to do.
    Listen(false);
    ReleaseHeldTextures();
    mpUnlockSequence.reset();
    if (mpLevelScreen != nullptr) {
        // The level screen is not deleted here; it just loses its delegate, so that it cannot call
        // back into a destroyed screen.
        mpLevelScreen->SetDelegate(nullptr);
        mpLevelScreen = nullptr;
    }
}

OZArray<OZWorldInfo*> OZWorldScreen::GetSortedWorlds()
{
    OZArray<OZWorldInfo*> worlds;
    if (gpWorldMgr == nullptr) {
        return worlds;
    }
    for (OZWorldInfo* world : gpWorldMgr->GetInfos()) {
        worlds.Append(world);
    }
    // The manager's order is not relied on. Worlds that share a number would keep the order in
    // which the manager lists them.
    std::stable_sort(worlds.begin(), worlds.end(),
                     [](const OZWorldInfo* a, const OZWorldInfo* b) { return a->GetId() < b->GetId(); });
    return worlds;
}

int OZWorldScreen::GetTotalMaxPickupCount()
{
    int total = 0;
    if (gpWorldMgr != nullptr) {
        // Runs over the manager's worlds and not mWorlds, so a world that gets no folder page
        // still counts towards the total.
        for (OZWorldInfo* world : gpWorldMgr->GetInfos()) {
            total += world->GetMaxPickupCount();
        }
    }
    return total;
}

void OZWorldScreen::ViewDidLoad()
{
    // The rectangle is in relative units once the relative layout is set: the page view fills
    // whatever parent it is added to below.
    mpPageView = new OZPageView(OZRect(0.0f, 0.0f, 1.0f, 1.0f));
    mpPageView->SetRelativeLayout(true);
    mpPageView->SetName("PageView");
    mpPageView->mScrollAxes = OZScrollView::Horizontal;
    // The screen takes both roles: the table delegate supplies the cells and their sizes, the page
    // delegate hears of page changes.
    mpPageView->SetDelegate(this);
    mpPageView->SetPageDelegate(this);
    if (OZView* page = mpRootView->FindChildByName("Page")) {
        page->AddChild(mpPageView);
    } else {
        OZLogError("World select: the view info has no \"Page\"; the worlds are not shown");
        mpRootView->AddChild(mpPageView);
    }
    mpLevelView = mpRootView->FindChildByName("LevelView");

    // Pairs each button's name in the view info with its handler and an optional sound. A null
    // sound leaves the control's sound as it is, and a name that is not found as a control is
    // skipped by the loop.
    const struct {
        const char* name;
        void (OZWorldScreen::*handler)(const OZCallbackData*);
        const char* sound;
    } buttons[] = {
        {"ScreenControl", &OZWorldScreen::OnScreenControl, nullptr},
        {"BackButton", &OZWorldScreen::OnBackButton, nullptr},
        {"AssetsButton", &OZWorldScreen::OnAssetsButton, "DrawerOpen"},
        {"StampsButton", &OZWorldScreen::OnStampsButton, "DrawerOpen"},
        {"BonesButton", &OZWorldScreen::OnBonesButton, "DrawerOpen"},
        {"ZubbleButton", &OZWorldScreen::OnZubbleButton, "DrawerOpen"},
        {"DifficultyButton", &OZWorldScreen::OnDifficultyButton, nullptr},
    };
    for (const auto& entry : buttons) {
        if (OZControl* control = OZFindMenuView<OZControl>(mpRootView, entry.name)) {
            control->AddEventCallback(OZMakeCallback(this, entry.handler), OZControlEvent::TouchUpInside);
            if (entry.sound != nullptr) {
                OZSetButtonSound(control, entry.sound);
            }
        }
    }
    // The three counters each have a label called "Value", so the search starts at the button and
    // not at the root, where the name would be ambiguous. A missing button gives null, which
    // SetLabel accepts.
    auto value = [this](const char* button) {
        OZView* holder = mpRootView->FindChildByName(button);
        return holder != nullptr ? OZFindMenuView<OZLabel>(holder, "Value") : nullptr;
    };
    mpAssetsValue = value("AssetsButton");
    mpStampsValue = value("StampsButton");
    mpBonesValue = value("BonesButton");
    mpZubbleButton = mpRootView->FindChildByName("ZubbleButton");
    mpDifficultyButton = mpRootView->FindChildByName("DifficultyButton");
    mpBackButton = mpRootView->FindChildByName("BackButton");
    RefreshDifficultyButton();
    OZPlaySpotlightSweep(mpRootView->FindChildByName("Spotlight"));
}

void OZWorldScreen::RefreshDifficultyButton()
{
    if (mpDifficultyButton == nullptr) {
        return;
    }
    // Difficulty runs from 1 to 3, and 0 stands for no player. Difficulty 2, for example, shows
    // "Zubble2" in full, dims "Zubble3" to 0.2 and takes kNames[1], "NORMAL".
    const int d = gpZubblePlayer != nullptr ? gpZubblePlayer->GetDifficulty() : 0;
    if (OZView* zubble2 = mpDifficultyButton->FindChildByName("Zubble2")) {
        zubble2->SetAlpha(d < 2 ? 0.2f : 1.0f);
    }
    if (OZView* zubble3 = mpDifficultyButton->FindChildByName("Zubble3")) {
        zubble3->SetAlpha(d < 3 ? 0.2f : 1.0f);
    }
    static const char* const kNames[] = {"CASUAL", "NORMAL", "HARDCORE"};
    // The range test guards the array index: a value outside 1 to 3 shows the literal "NONE",
    // which is not passed through localization.
    SetLabel(OZFindMenuView<OZLabel>(mpDifficultyButton, "Title"),
             d >= 1 && d <= 3 ? OZLocalize(kNames[d - 1]) : OZString("NONE"));
}

void OZWorldScreen::WillPresent(OZView* parent)
{
    OZScreenController::WillPresent(parent);

    // The chosen zubble.
    const int zubbleIndex = gpZubblePlayer != nullptr ? gpZubblePlayer->GetZubbleIndex() : 0;
    OZZubbleInfo* zubble =
        gpZubbleInfoMgr != nullptr ? static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(zubbleIndex)) : nullptr;
    if (zubble == nullptr && gpZubbleInfoMgr != nullptr) {
        // A profile pointing at a zubble that is no more: the default one.
        zubble = static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(0));
    }
    if (zubble != nullptr && mpZubbleButton != nullptr) {
        if (OZImageView* icon = OZFindMenuView<OZImageView>(mpZubbleButton, "Icon")) {
            icon->SetImageName(zubble->GetIconPath());
        }
        SetLabel(OZFindMenuView<OZLabel>(mpZubbleButton, "Title"), zubble->GetName());
    }

    // The listed worlds and the current one.
    mWorlds.Clear();
    // A world with no next world gets no folder. PageChanged applies the same test, so such a
    // world cannot become the current one by scrolling either.
    for (OZWorldInfo* world : GetSortedWorlds()) {
        if (world->HasNextWorld()) {
            mWorlds.Append(world);
        }
    }
    mCurrentWorld = gpZubblePlayer != nullptr ? gpZubblePlayer->GetCurrentWorld() : 1;
    if (mpPageView != nullptr) {
        // The size itself is a valid page, not one past the end, because the social page follows
        // the worlds. With 4 listed worlds the pages are 0 to 4; current world 3 starts at page 2,
        // and a current world of 0 or less is held at page 0.
        const int last = static_cast<int>(mWorlds.Size());
        mpPageView->mInitialPage = std::clamp(mCurrentWorld - 1, 0, last);
    }
    // DidPresent may have set the alpha to 0 for an unlock that was cut short before the fade-in.
    if (mpBackButton != nullptr) {
        mpBackButton->SetAlpha(1.0f);
    }

    // The totals.
    SetLabel(mpAssetsValue,
             Ratio(gpWorldMgr != nullptr ? gpWorldMgr->CountCollectedPickups() : 0, GetTotalMaxPickupCount()));
    SetLabel(mpStampsValue, Ratio(OZCountCompletedObjectives(), OZGetTotalObjectiveCount()));
    SetLabel(mpBonesValue, Ratio(OZCountBoneMedals(), OZGetTotalMaxBoneMedalCount()));

    // Kept loaded while the screen is up: the level select's form and highlight.
    ReleaseHeldTextures();
    for (const char* name : {"UI/LevelSelectForm", "UI/LevelSelectActive"}) {
        // Made with one release queued for the end of the update: retained to stay.
        if (OZTexture* texture = OZTexture::CreateWithName(name)) {
            texture->Retain();
            mHeldTextures.Append(texture);
        }
    }
    Listen(true);
}

void OZWorldScreen::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    // The player is already on the unlocked world's page, so there is nothing to scroll to.
    // Clearing the number here also lets the branch for an unlocked level run.
    if (mUnlockedWorld == mCurrentWorld) {
        mUnlockedWorld = -1;
    }
    if (mUnlockedWorld != -1) {
        // A new world: touches wait, the back button hides, and the row scrolls to it.
        mpRootView->SetEnabled(false);
        if (mpBackButton != nullptr) {
            mpBackButton->SetAlpha(0.0f);
        }
        // Replaces the sequence of an earlier presentation, which is deleted by the assignment.
        // The steps are bound to this object, so WillDismiss stops the sequence and the destructor
        // deletes it.
        mpUnlockSequence = std::make_unique<OZSequence>();
        mpUnlockSequence->AddStep(OZMakeCallback(this, &OZWorldScreen::OnUnlockScroll), 0.5f);
        mpUnlockSequence->AddStep(OZMakeCallback(this, &OZWorldScreen::OnUnlockScrolled), 0.5f);
        mpUnlockSequence->AddStep(OZMakeCallback(this, &OZWorldScreen::OnUnlockFinished), 0.5f);
        mpUnlockSequence->Start();
    } else if (mUnlockedLevel != -1) {
        OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(mCurrentWorld) : nullptr;
        // An unlocked level is shown only in a world that can be opened. Otherwise the request is
        // dropped below and not kept for a later presentation.
        if (world != nullptr && !world->IsLocked() && !world->IsLastWorld()) {
            ShowLevelScreen(world, mUnlockedLevel);
        }
        mUnlockedLevel = -1;
    }
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->ShowReviewIfDue(false);
    }
}

void OZWorldScreen::WillDismiss()
{
    OZScreenController::WillDismiss();
    // An open level select goes with the screen (its views are part of this tree).
    if (mpLevelScreen != nullptr) {
        // The member is still set during this call, so ViewControllerWillDismiss may clear it
        // first; the assignment below covers the case where it does not.
        mpLevelScreen->Dismiss(nullptr);
        mpLevelScreen = nullptr;
    }
    ReleaseHeldTextures();
    Listen(false);
    // Stopped so that the remaining unlock steps do not run on a screen that is going away. The
    // object stays until the next unlock or the destructor.
    if (mpUnlockSequence != nullptr) {
        mpUnlockSequence->Stop();
    }
}

void OZWorldScreen::DidDismiss()
{
    OZScreenController::DidDismiss();
    // The views go after the dismissal; they are built again for the next presentation.
    mpPageView = nullptr;
    mpLevelView = nullptr;
    mpAssetsValue = mpStampsValue = mpBonesValue = nullptr;
    mpZubbleButton = mpDifficultyButton = mpBackButton = nullptr;
}

void OZWorldScreen::Listen(bool listen)
{
    // Makes repeated calls harmless: a second Listen(true) adds no second callback, and
    // Listen(false) without a listener does nothing. Without a message manager the flag keeps its
    // value, so it goes on saying what was really registered.
    if (gpMessageMgr == nullptr || listen == mListening) {
        return;
    }
    if (listen) {
        gpMessageMgr->AddListener(OZGameMsg::DifficultyChanged(),
                                  OZMakeCallback(this, &OZWorldScreen::OnDifficultyChanged));
    } else {
        gpMessageMgr->RemoveListener(OZGameMsg::DifficultyChanged(), this);
    }
    mListening = listen;
}

void OZWorldScreen::ReleaseHeldTextures()
{
    // Gives back the one reference per texture that WillPresent took. The list is cleared
    // afterwards, so that a later call, as from the destructor, does not release the same textures
    // twice.
    for (OZTexture* texture : mHeldTextures) {
        texture->Release();
    }
    mHeldTextures.Clear();
}

void OZWorldScreen::OnUnlockScroll(const OZCallbackData* /*data*/)
{
    if (mpPageView != nullptr) {
        // World numbers start at 1 and pages at 0: unlocked world 2 scrolls to page 1.
        mpPageView->ScrollToPage(mUnlockedWorld - 1, true);
    }
}

void OZWorldScreen::OnUnlockScrolled(const OZCallbackData* /*data*/)
{
    // Cleared before the last step as well: if the screen goes between the two, the next
    // DidPresent does not present the same world again.
    mUnlockedWorld = -1;
}

void OZWorldScreen::OnUnlockFinished(const OZCallbackData* /*data*/)
{
    if (mpBackButton != nullptr) {
        mpBackButton->PlayStyleAnimation(OZUIStyle::FadeIn);
    }
    if (mpRootView != nullptr) {
        mpRootView->SetEnabled(true);
    }
    mUnlockedWorld = -1;
    // When a world was unlocked, its scroll is the whole presentation. A level unlocked along with
    // it is forgotten here and does not open the level select next time.
    mUnlockedLevel = -1;
}

void OZWorldScreen::OnDifficultyChanged(const OZCallbackData* /*data*/)
{
    RefreshDifficultyButton();
}

void OZWorldScreen::CloseLevelScreen()
{
    // The caller must have checked that a level screen is open. The member is cleared before
    // Dismiss, so delegate calls made from inside it already find none open.
    OZLevelScreen* screen = mpLevelScreen;
    mpLevelScreen = nullptr;
    screen->Dismiss(nullptr);
    PlayEffect(kPaperShuffle);
}

void OZWorldScreen::OnScreenControl(const OZCallbackData* /*data*/)
{
    if (mpLevelScreen == nullptr || !mpLevelScreen->IsPresented()) {
        return;
    }
    // A tap on the background while the level select is still animating is ignored, so it is not
    // dismissed halfway through its own animation.
    OZView* animated = mpLevelScreen->GetAnimView();
    if (animated != nullptr && animated->GetCurrentAnimation() != nullptr &&
        animated->GetCurrentAnimation()->IsPlaying()) {
        return;
    }
    CloseLevelScreen();
}

void OZWorldScreen::OnBackButton(const OZCallbackData* /*data*/)
{
    // The button has two meanings: with a level select open it closes that and stays on this
    // screen, and with none open it returns to the title.
    if (mpLevelScreen == nullptr) {
        if (OZMenuMode* menu = OZMenuMode::GetInstance()) {
            menu->SetChildMode(OZMenuMode::Title);
        }
        return;
    }
    CloseLevelScreen();
}

void OZWorldScreen::OnAssetsButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZAssetScreen");
}

void OZWorldScreen::OnStampsButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZStampScreen");
}

void OZWorldScreen::OnBonesButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZBonesScreen");
}

void OZWorldScreen::OnZubbleButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZZubbleSelectScreen");
}

void OZWorldScreen::OnDifficultyButton(const OZCallbackData* /*data*/)
{
    OZShowMenuScreen("OZDifficultyScreen");
}

int OZWorldScreen::NumberOfColumns()
{
    // One column per listed world and one for the social page, so even an empty list gives one
    // page.
    return static_cast<int>(mWorlds.Size()) + 1;
}

OZSize OZWorldScreen::CellSize(OZTableIndex* /*index*/)
{
    // Sized from the page view's height, with the width following the folder picture's aspect. A
    // view 500 high and a picture of 200 by 250 give a height of 400 and a width of 400 * 0.8 =
    // 320. Without the picture the page is square.
    const float height = 0.8f * (mpPageView != nullptr ? mpPageView->GetFrame().height : 0.0f);
    float aspect = 1.0f;
    // Not retained, unlike the held textures: it is needed just for this measurement.
    if (OZTexture* folder = OZTexture::CreateWithName("UI/WorldSelectFolder")) {
        // The image's own size: the texture itself may be padded to powers of two.
        const OZSize size = folder->GetContentSize();
        if (size.height > 0.0f) {
            aspect = size.width / size.height;
        }
    }
    return OZSize(height * aspect, height);
}

OZTableCell* OZWorldScreen::CellForIndex(OZTableIndex* index)
{
    // A null index counts as page 0. An index outside the listed worlds falls through to the
    // social page.
    const int i = index != nullptr ? index->mIndex : 0;
    if (i >= 0 && static_cast<size_t>(i) < mWorlds.Size()) {
        OZWorldPage* page = nullptr;
        if (mpPageView != nullptr) {
            // World pages and the social page are recycled under different identifiers. A reused
            // page still shows its former world until SetWorld replaces it, so that call is made
            // for new and reused pages alike.
            page = dynamic_cast<OZWorldPage*>(mpPageView->DequeueReusableCell("Default"));
        }
        if (page == nullptr) {
            page = new OZWorldPage();
        }
        page->SetWorld(mWorlds[static_cast<size_t>(i)]);
        return page;
    }
    OZTableCell* social =
        mpPageView != nullptr ? mpPageView->DequeueReusableCell(OZWorldSocialPage::kReuseIdentifier) : nullptr;
    return social != nullptr ? social : new OZWorldSocialPage();
}

void OZWorldScreen::CellSelected(OZTableCell* cell, const OZInputEvent* /*event*/)
{
    // The social page is no OZWorldPage, so the cast gives null and a tap on it does nothing here;
    // its own buttons do the work.
    OZWorldPage* page = dynamic_cast<OZWorldPage*>(cell);
    if (page == nullptr || page->GetWorld() == nullptr || mpPageView == nullptr) {
        return;
    }
    // A page at the side is first brought to the middle. It takes a second tap, on what is then
    // the current page, to open the level select or show the alert.
    if (mpPageView->GetCurrentPageCell() != page) {
        mpPageView->ScrollToPage(page->GetIndex(), true);
        return;
    }
    OZWorldInfo* world = page->GetWorld();
    if (world->IsLocked()) {
        OZWorldInfo* previous = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(world->GetId() - 1) : nullptr;
        // The message names the world to finish first; the text is data, so it
        // goes in as an argument, never as the format.
        OZString message;
        const OZString format = OZLocalize("LOCKEDWORLDMESSAGE");
        const OZString name = previous != nullptr ? previous->GetLocalizedName() : OZString();
        // Splits the text around the placeholder and skips its two characters. For "Beat %s!" the
        // position is 5, so the result is "Beat ", the name, and "!" from position 7. Without a
        // placeholder the text is shown as it is, and without a previous world the name is empty.
        const OZString::size_type at = format.find("%s");
        message = at != OZString::npos ? OZString(format.substr(0, at) + name + format.substr(at + 2)) : format;
        OZAlertDialog::ShowOk(OZLocalize("LOCKEDWORLD"), UpperCase(message));
        return;
    }
    ShowLevelScreen(world, -1);
}

void OZWorldScreen::PageChanged(int /*oldPage*/, int newPage)
{
    // Page 0 is world 1. The social page gives a number past the listed worlds; it finds no world,
    // or one without a next world, and so the player's current world stays what it was.
    const int n = newPage + 1;
    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(n) : nullptr;
    if (world == nullptr || !world->HasNextWorld()) {
        return;
    }
    if (gpZubblePlayer != nullptr) {
        gpZubblePlayer->SetCurrentWorld(n);
    }
    mCurrentWorld = n;
}

void OZWorldScreen::ShowLevelScreen(OZWorldInfo* world, int levelToShow)
{
    if (mpLevelView == nullptr) {
        OZLogOnce(OZLogLevel::Error, "WorldSelect:LevelView",
                  "World select: the view info has no \"LevelView\"; no level select is shown");
        return;
    }
    mpLevelScreen = new OZLevelScreen(world, levelToShow);
    // Set before Present, so that ViewControllerWillPresent is not missed and the row behind is
    // disabled in time.
    mpLevelScreen->SetDelegate(this);
    mpLevelScreen->Present(mpLevelView);
}

void OZWorldScreen::ViewControllerWillPresent(OZViewController* /*controller*/)
{
    if (mpPageView != nullptr) {
        // The row of folders takes no touches while the level select is open over it;
        // ViewControllerWillDismiss enables it again.
        mpPageView->SetEnabled(false);
    }
}

void OZWorldScreen::ViewControllerWillDismiss(OZViewController* controller)
{
    if (mpPageView != nullptr && mpRootView != nullptr) {
        mpPageView->SetEnabled(true);
    }
    // The level select can also close without CloseLevelScreen, and the pointer has to be dropped
    // then too. The comparison keeps a late call from an older level screen from clearing the link
    // to a newer one.
    if (controller == mpLevelScreen) {
        mpLevelScreen = nullptr;
    }
}
