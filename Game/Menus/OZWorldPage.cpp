/*
 * Builds a world's folder page once, fills it in SetWorld and animates its folder. RefreshContent
 * scales the page by its visibility and then chooses between settling the folder and pulsing it,
 * while OnButtonStateChanged handles the press. Settling, pulsing and pressing all drive the same
 * folder scale, so a running animation is detached before another one starts. The names "Stop" and
 * "Play" tell which one is running and keep repeated refreshes from restarting it.
 */
#include "Game/Menus/OZWorldPage.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Menus/OZMenuScreens.h"

#include <cctype>
#include <cstdlib>

namespace {

const OZString kDefaultIdentifier("Default");
const OZHashKey kStopKey("Stop");
const OZHashKey kPlayKey("Play");

void SetText(OZLabel* label, const OZString& text)
{
    if (label != nullptr) {
        label->SetText(text);
    }
}

// A count of 7 reads "7/24"; the total is fixed in the format and not taken from the world.
OZString Count(int count)
{
    OZString text;
    text.Format("%d/24", count);
    return text;
}

} // namespace

OZWorldPage::OZWorldPage() : OZTableCell(kDefaultIdentifier)
{
    OZView* content = gpViewMgr != nullptr ? gpViewMgr->CreateView("WorldPage") : nullptr;
    // Without the view the pointers below stay null, and the other methods check them before use.
    // The page button and the lock label are made here in every case, so they are used unchecked.
    if (content != nullptr) {
        SetContentView(content);
        mpFolder = content->FindChildByName("Folder");
        mpPreview = OZFindMenuView<OZImageView>(content, "Preview");
        mpFolderTitle = OZFindMenuView<OZLabel>(content, "FolderTitle");
        mpWorldTitle = OZFindMenuView<OZLabel>(content, "WorldTitle");
        mpStampCount = OZFindMenuView<OZLabel>(content, "StampCount");
        mpAssetCount = OZFindMenuView<OZLabel>(content, "AssetCount");
        mpBoneCount = OZFindMenuView<OZLabel>(content, "BoneCount");
    }
    // The page and its folder grow and shrink about their middles. Both get
    // their transforms before they are first shown, so that they are drawn and
    // touched through them from then on.
    SetPivotMode(PivotCenter);
    GetOrCreateTransform();
    if (mpFolder != nullptr) {
        mpFolder->SetPivotMode(PivotCenter);
        mpFolder->GetOrCreateTransform();
    }
    // A button over the whole page selects it.
    mpPageButton = new OZButtonControl(OZRect(0.0f, 0.0f, 1.0f, 1.0f), OZStyleName::None());
    // With relative layout the rectangle is in fractions of the parent: 0, 0, 1, 1 covers the page
    // whatever its size.
    mpPageButton->SetRelativeLayout(true);
    mpPageButton->SetName("PageButton");
    OZSetButtonSound(mpPageButton, "PaperShuffle");
    mpPageButton->AddEventCallback(OZMakeCallback(this, &OZWorldPage::OnButtonStateChanged),
                                   OZControlEvent::StateChanged);
    SetButton(mpPageButton);

    mpLockLabel = new OZLabel(OZRect(0.1f, 0.4f, 0.8f, 0.2f), OZLocalize("LOCKEDWORLD"), OZStyleName::Default());
    mpLockLabel->SetRelativeLayout(true);
    mpLockLabel->SetName("LockLabel");
    mpLockLabel->SetProperty(OZStyleKey::XAlignment(), OZString("Center"));
    // Drawn once in [-20, 20) degrees, as a stamp put on by hand.
    const float degrees = -20.0f + 40.0f * static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
    mpLockLabel->GetOrCreateTransform();
    mpLockLabel->SetRotation(OZAngle(degrees, OZAngle::Degrees));
    mpLockLabel->SetHidden(true);
    // As a child of the photo the label moves and scales with it; without a photo it sits on the
    // page itself.
    if (mpPreview != nullptr) {
        mpPreview->AddChild(mpLockLabel);
    } else {
        AddChild(mpLockLabel);
    }
}

OZWorldPage::~OZWorldPage() = default;

void OZWorldPage::SetWorld(OZWorldInfo* world)
{
    // The page keeps its earlier world, texts and photo.
    if (world == nullptr) {
        return;
    }
    mpWorld = world;
    const int n = world->GetId();
    OZString code;
    // World id 3 gives the code "IRS-W3" and, below, the photo "UI/WorldSelectPhotos/3".
    code.Format("IRS-W%d", n);
    SetText(mpFolderTitle, code);
    SetText(mpWorldTitle, world->GetLocalizedName());
    SetText(mpStampCount, Count(world->CountCompletedObjectives()));
    SetText(mpAssetCount, Count(world->CountCollectedPickups()));
    SetText(mpBoneCount, Count(world->CountBoneMedals()));
    if (mpPreview != nullptr) {
        OZString photo;
        photo.Format("UI/WorldSelectPhotos/%d", n);
        mpPreview->SetImageName(photo);
    }
    const OZColor grey(kLockedGrey, kLockedGrey, kLockedGrey, 255);
    // Three cases: open, locked, and not active yet. Each sets both the photo's colour and the
    // label's visibility, so a page that showed another world keeps neither from it.
    if (world->IsActive()) {
        if (world->IsLocked()) {
            mpLockLabel->SetText(OZLocalize("LOCKEDWORLD"));
            if (mpPreview != nullptr) {
                mpPreview->SetColor(grey);
            }
            mpLockLabel->SetHidden(false);
        } else {
            if (mpPreview != nullptr) {
                mpPreview->SetColor(OZColor(255, 255, 255, 255));
            }
            mpPageButton->SetState(OZControl::Normal);
            mpLockLabel->SetHidden(true);
        }
    } else {
        // A world still to come.
        OZString coming = OZLocalize("COMINGSOON");
        for (char& c : coming) {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char can hold for bytes above 127.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        mpLockLabel->SetText(coming);
        if (mpPreview != nullptr) {
            mpPreview->SetColor(grey);
        }
        mpLockLabel->SetHidden(false);
    }
}

void OZWorldPage::RefreshContent()
{
    OZPageView* pages = dynamic_cast<OZPageView*>(GetTableView());
    // The scaling and the pulse depend on the page view's state, so in any other kind of table
    // nothing happens.
    if (pages == nullptr) {
        return;
    }
    GetOrCreateTransform();
    // Visibility 0 gives a scale of 0.85, 0.5 gives 0.975 and 1 gives 1.1.
    SetUniformScale(0.85f + 0.25f * pages->GetPageVisibility(this));
    // While the button is held the folder belongs to the press animation, and a refresh must not
    // replace it.
    if (mpFolder == nullptr || mpPageButton->GetState() == OZControl::Pressed) {
        return;
    }
    OZViewAnimation* running = mpFolder->GetCurrentAnimation();
    if (running != nullptr) {
        // Once the pages move, a pulse is swapped for the return to scale 1. While they rest,
        // whatever is running is left to go on.
        if (!pages->IsSettled()) {
            StopFolderAnimation();
        }
        return;
    }
    const OZVector2 scale = mpFolder->GetScale();
    // Reached with nothing running. A folder left off scale, such as at 0.95 after a press, is
    // brought back first; the pulse can start on a later refresh, when the scale is exactly 1.
    if (scale.x != 1.0f || scale.y != 1.0f) {
        StopFolderAnimation();
    } else if (pages->IsSettled() && pages->GetCurrentPageCell() == this && pages->IsEnabled(true)) {
        // Only the current page pulses, and only while the page view is at rest and enabled.
        PlayFolderPulse();
    }
}

void OZWorldPage::StopFolderAnimation()
{
    if (mpFolder == nullptr) {
        return;
    }
    OZViewAnimation* running = mpFolder->GetCurrentAnimation();
    // Already on its way back; starting again on every refresh would keep delaying its end.
    if (running != nullptr && running->GetNameKey() == kStopKey) {
        return;
    }
    if (running != nullptr) {
        running->Detach();
    }
    const OZVector2 scale = mpFolder->GetScale();
    // A folder at scale 1 needs no animation, so detaching the old one was enough.
    if (scale.x != 1.0f || scale.y != 1.0f) {
        OZViewAnimation* stop = new OZViewAnimation(mpFolder, kStopKey);
        stop->SetEase(OZEaseCurve::Exponential, OZEaseType::EaseOut);
        stop->AddUniformScaleKey(1.0f, 0.6f);
        stop->Play();
    }
}

void OZWorldPage::PlayFolderPulse()
{
    // This check covers direct callers too, as RefreshContent does not look at the lock itself.
    if (mpFolder == nullptr || mpWorld == nullptr || mpWorld->IsLocked()) {
        return;
    }
    OZViewAnimation* running = mpFolder->GetCurrentAnimation();
    // Keeps a pulse in progress from jumping back to its start.
    if (running != nullptr && running->GetNameKey() == kPlayKey) {
        return;
    }
    if (running != nullptr) {
        running->Detach();
    }
    OZViewAnimation* pulse = new OZViewAnimation(mpFolder, kPlayKey);
    pulse->SetEase(OZEaseCurve::Sine, OZEaseType::EaseOut);
    pulse->SetLoops(true);
    // One round swells the folder to 1.02 and brings it back to 1, so the loop joins without a
    // jump.
    pulse->AddUniformScaleKey(1.02f, 1.0f);
    pulse->AddUniformScaleKey(1.0f, 2.0f);
    pulse->Play();
}

void OZWorldPage::OnButtonStateChanged(const OZCallbackData* /*data*/)
{
    if (mpFolder == nullptr) {
        return;
    }
    // Runs for every state change, not just a press, so a pulse also ends here.
    if (OZViewAnimation* running = mpFolder->GetCurrentAnimation()) {
        running->Detach();
    }
    // A release starts no animation of its own: the folder stays at the scale it had reached until
    // RefreshContent sends it back to 1.
    if (mpPageButton->GetState() == OZControl::Pressed) {
        OZViewAnimation* press = new OZViewAnimation(mpFolder, OZHashKey::Null);
        press->SetEase(OZEaseCurve::Exponential, OZEaseType::EaseOut);
        press->AddUniformScaleKey(0.95f, 0.6f);
        press->Play();
    }
}
