/*
 * Drives the display over a one-player level: coins, hit points, special pickup slots, flying
 * collectibles, banners, tips and the way into the pause screen. ViewDidLoad finds the views by
 * name, and the handlers listed in kListeners run from DidPresent until DidDismiss. Coin messages
 * only set a target that OnUpdateUI approaches frame by frame, while the other collect and damage
 * messages start animations at once. Most animated views delete themselves when done; gem markers
 * are tracked in two parallel arrays and deleted by this class.
 */
#include "Game/Play/OZLevelHUD.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZInfo.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZParticleEffectView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Actors/OZDisplayInfo.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Core/OZTipInfo.h"
#include "Game/Core/OZTipInfoMgr.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Play/OZHUDFlight.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Play/OZPauseScreen.h"

#include <cmath>
#include <string>

namespace {

const char* const kViewInfoName = "LevelHUD";
constexpr int kEaseSine = 1;
constexpr int kEaseBounce = 10;
constexpr int kEaseOut = 1;
constexpr int kEaseInOut = 2;
constexpr int kAspectFit = 1;
constexpr float kFullTurn = 6.2831853f;
/// The level whose head shots show no banner.
constexpr int kNoHeadShotLevel = 106;

// Set through SetTwoPlayerMaker; until then Make returns null for a two-player level.
OZLevelHUD::TwoPlayerMaker* gTwoPlayerMaker = nullptr;

const OZHashKey kFlightKey("HUDFlight");

void PlayEffect(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

OZLevelPlayerData* PlayerZero()
{
    // Null without a level mode, so callers have to check the result.
    return gpLevelMode != nullptr ? gpLevelMode->GetPlayerData(0) : nullptr;
}

int PlayerZeroCoins()
{
    const OZLevelPlayerData* data = PlayerZero();
    return data != nullptr ? data->mCoins : 0;
}

OZString Decimal(int value)
{
    return OZString(std::to_string(value));
}

OZViewAnimation* NewAnimation(OZView* view, int curve = kEaseSine, int type = kEaseInOut)
{
    // Each animation made here carries the same flight key; the defaults give a sine curve eased
    // at both ends.
    return OZHUDFlight::NewAnimation(view, kFlightKey, curve, type);
}

OZAngle Degrees(float degrees)
{
    return OZAngle(degrees * OZAngle::kDegreesToRadians);
}

} // namespace

OZLevelHUD::OZLevelHUD() : OZScreenController(OZString(), OZStyleName::None())
{
    mViewInfoName = kViewInfoName;
    mMaxHitPoints = OZIZubbleGame::GetMaxHealth();
    // The display starts with full hit points and with the coins the player already has, so
    // nothing counts or sounds when the level opens.
    mShownHitPoints = mMaxHitPoints;
    mCoinTarget = PlayerZeroCoins();
    mShownCoins = mCoinTarget;
}

OZLevelHUD::~OZLevelHUD()
{
    StopListening();
    // The pause screen may outlive the HUD; without this it would keep calling a deleted delegate.
    // The comparison leaves a delegate set by someone else alone.
    if (mpPauseScreen != nullptr && mpPauseScreen->GetDelegate() == this) {
        mpPauseScreen->SetDelegate(nullptr);
    }
    mGemMarkers.Clear();
    mGemMarkerPositions.Clear();
}

OZILevelHUD* OZLevelHUD::Make(bool twoPlayers)
{
    if (twoPlayers) {
        return gTwoPlayerMaker != nullptr ? gTwoPlayerMaker() : nullptr;
    }
    return new OZLevelHUD();
}

void OZLevelHUD::SetTwoPlayerMaker(TwoPlayerMaker* maker)
{
    gTwoPlayerMaker = maker;
}

void OZLevelHUD::ViewDidLoad()
{
    OZScreenController::ViewDidLoad();
    OZView* root = mpRootView;
    if (root == nullptr) {
        return;
    }
    mpCoinLabel = dynamic_cast<OZLabel*>(root->FindChildByName("CoinLabel"));
    mpTimerLabel = dynamic_cast<OZLabel*>(root->FindChildByName("TimerLabel"));
    mpWhiteTint = root->FindChildByName("WhiteTint");
    mpDangerView = root->FindChildByName("HPDanger");
    if (mpCoinLabel != nullptr) {
        mpCoinLabel->SetText(Decimal(mCoinTarget));
    }
    if (mpTimerLabel != nullptr) {
        mpTimerLabel->SetText(OZString());
    }
    if (mpWhiteTint != nullptr) {
        // The tint is prepared once and stays hidden; the pause screen's presentation and
        // dismissal then only toggle its hidden state.
        mpWhiteTint->SetAlpha(0.1f);
        mpWhiteTint->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 255, 255, 255));
        mpWhiteTint->SetHidden(true);
    }
    if (mpDangerView != nullptr) {
        // OnZubbleDamaged scales and fades this view when one hit point is left, so it gets its
        // transform now and starts out invisible.
        mpDangerView->GetOrCreateTransform();
        mpDangerView->SetAlpha(0.0f);
        mpDangerView->SetHidden(true);
    }
    for (int i = 0; i < kHitPointIcons; ++i) {
        OZString name("HP");
        // Names count from 1 but the array from 0: "HP1" is icon 0. Icons with an index below
        // mShownHitPoints are the lit ones.
        name += Decimal(i + 1);
        mHitPointViews[i] = dynamic_cast<OZImageView*>(root->FindChildByName(name));
        if (mHitPointViews[i] == nullptr) {
            continue;
        }
        mHitPointViews[i]->GetOrCreateTransform();
        // With a maximum of one hit point there is nothing to count, so the icons stay hidden. The
        // brain and damage handlers return early in the same case.
        if (mMaxHitPoints == 1) {
            mHitPointViews[i]->SetHidden(true);
        } else {
            StartWobble(i);
        }
    }
    if (OZControl* pause = dynamic_cast<OZControl*>(root->FindChildByName("PauseButton"))) {
        pause->AddEventCallback(OZMakeCallback(this, &OZLevelHUD::OnPauseButton), OZControlEvent::TouchUpInside);
    }

    const OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    const OZLevelPlayerData* player = PlayerZero();
    for (int i = 0; i < kPickupSlots; ++i) {
        OZString name("Pickup");
        // Unlike the hit point icons, pickup slots are named from 0, so the slot number, the index
        // into the scene's pickup infos and the bit in mPickups are the same value.
        name += Decimal(i);
        OZImageView* slot = dynamic_cast<OZImageView*>(root->FindChildByName(name));
        if (slot == nullptr) {
            continue;
        }
        OZActorInfo* info = scene != nullptr && static_cast<size_t>(i) < scene->GetPickupInfos().Size()
                                ? scene->GetPickupInfos()[static_cast<size_t>(i)]
                                : nullptr;
        OZString image;
        // A slot without a pickup in this level, or whose pickup names no texture, is made
        // transparent and left without an image.
        if (info == nullptr || !info->GetValue(image, OZString("TexName"))) {
            slot->SetAlpha(0.0f);
            continue;
        }
        slot->SetContentMode(kAspectFit);
        slot->SetImageName(image);
        // A pickup already held shows its full image; one still to be found shows as a silhouette
        // at alpha 0.8.
        const bool held = player != nullptr && player->mPickups.TestBit(static_cast<uint32_t>(i));
        if (!held) {
            OZCollectionReport::MakeSilhouette(slot);
            slot->SetAlpha(0.8f);
        }
    }
}

void OZLevelHUD::StartWobble(int i)
{
    OZImageView* icon = mHitPointViews[i];
    if (icon == nullptr || mMaxHitPoints < 2) {
        return;
    }
    OZViewAnimation* wobble = NewAnimation(icon, kEaseBounce, kEaseInOut);
    // Each icon wobbles for one second of a four-second loop, offset by its index, so the wobble
    // travels along the row. Icon 2 rests until 2.0, is stretched at 2.5, is back at 3.0 and then
    // rests until 4.0. This relies on all icons being started together.
    const float t = static_cast<float>(i);
    if (i != 0) {
        wobble->AddScaleKey(OZVector2(1.0f, 1.0f), t);
    }
    wobble->AddScaleKey(OZVector2(0.92f, 1.16f), t + 0.5f);
    wobble->AddScaleKey(OZVector2(1.0f, 1.0f), t + 1.0f);
    wobble->AddScaleKey(OZVector2(1.0f, 1.0f), 4.0f);
    wobble->SetLoops(true);
    wobble->Play();
}

namespace {

/// The messages the HUD hears while presented, with their handlers.
struct ListenerEntry {
    // A function and not the key itself, so the table does not depend on the keys being
    // constructed before it during static initialization.
    const OZHashKey& (*key)();
    void (OZLevelHUD::*handler)(const OZCallbackData*);
};

// The same table serves adding and removing, so a message entered here is also taken off in
// StopListening. Handlers that end an animation are not listed because the animation calls them
// directly.
const ListenerEntry kListeners[] = {
    {&OZGameMsg::CoinsUpdated, &OZLevelHUD::OnCoinsUpdated},
    {&OZMsg::UpdateUI, &OZLevelHUD::OnUpdateUI},
    {&OZGameMsg::PickupCollected, &OZLevelHUD::OnPickupCollected},
    {&OZGameMsg::BrainCollected, &OZLevelHUD::OnBrainCollected},
    {&OZGameMsg::GemCollected, &OZLevelHUD::OnGemCollected},
    {&OZGameMsg::HeadShotKill, &OZLevelHUD::OnHeadShotKill},
    {&OZGameMsg::HiddenRoomDiscovered, &OZLevelHUD::OnHiddenRoomDiscovered},
    {&OZGameMsg::ZubbleDamaged, &OZLevelHUD::OnZubbleDamaged},
    {&OZMsg::CameraTransformModified, &OZLevelHUD::OnCameraTransformModified},
    {&OZGameMsg::ShowUIEnter, &OZLevelHUD::OnShowUIEnter},
    {&OZGameMsg::ShowUILeft, &OZLevelHUD::OnShowUILeft},
};

} // namespace

void OZLevelHUD::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    // mListening keeps a repeated presentation from adding each handler twice, which would, for
    // example, take two hit points for one hit.
    if (gpMessageMgr != nullptr && !mListening) {
        for (const ListenerEntry& entry : kListeners) {
            gpMessageMgr->AddListener(entry.key(), OZMakeCallback(this, entry.handler));
        }
        mListening = true;
    }
    if (mpCoinLabel != nullptr) {
        mpCoinLabel->SetProperty(OZViewKey::Color(), OZColor(255, 255, 255, 255));
        mpCoinLabel->PreloadOutlineGlyphs(0);
    }
    if (mpTimerLabel != nullptr) {
        mpTimerLabel->PreloadOutlineGlyphs(0);
    }
    if (mpRootView != nullptr) {
        // The fly-up style's glyphs are made now rather than at the first banner.
        OZLabel* warm = new OZLabel(OZRect(0.0f, 0.0f, 1.0f, 1.0f), OZString(), OZHashKey("GemFlyup"));
        // The label is put into the tree before preloading because a label takes on its style as
        // it is attached. It is removed again and deleted below, so it leaves no view behind.
        mpRootView->AddChild(warm);
        warm->PreloadOutlineGlyphs(0);
        warm->RemoveFromParent();
        delete warm;
    }
}

void OZLevelHUD::WillDismiss()
{
    // Gem markers hang in the game's layer view and not under the HUD's root, so they have to be
    // removed one by one here.
    for (OZView* marker : mGemMarkers) {
        if (OZViewAnimation* animation = marker->GetCurrentAnimation()) {
            animation->Reset();
        }
        marker->RemoveFromParent();
        OZView::DeleteTree(marker);
    }
    // Messages are still heard until DidDismiss. With both arrays emptied, a camera message
    // arriving in between finds no deleted marker to move.
    mGemMarkers.Clear();
    mGemMarkerPositions.Clear();
    OZScreenController::WillDismiss();
}

void OZLevelHUD::DidDismiss()
{
    OZScreenController::DidDismiss();
    StopListening();
}

void OZLevelHUD::StopListening()
{
    if (mListening && gpMessageMgr != nullptr) {
        for (const ListenerEntry& entry : kListeners) {
            gpMessageMgr->RemoveListener(entry.key(), this);
        }
    }
    mListening = false;
}

void OZLevelHUD::OnControllerWillPresent(OZViewController* controller)
{
    // Only the pause screen opened by this HUD counts; calls about other controllers change
    // nothing.
    if (controller != nullptr && controller == mpPauseScreen && mpWhiteTint != nullptr) {
        mpWhiteTint->SetHidden(false);
    }
}

void OZLevelHUD::OnControllerWillDismiss(OZViewController* controller)
{
    if (controller != nullptr && controller == mpPauseScreen && mpWhiteTint != nullptr) {
        mpWhiteTint->SetHidden(true);
    }
}

void OZLevelHUD::SetTimerText(int seconds)
{
    if (mpTimerLabel != nullptr) {
        OZString text;
        text.Format("%d", seconds);
        mpTimerLabel->SetText(text);
    }
}

void OZLevelHUD::OnPauseButton(const OZCallbackData* /*data*/)
{
    // The button works as a toggle. If the level is paused without a pause screen of this HUD, the
    // press does nothing.
    if (gpLevelMode != nullptr && gpLevelMode->IsPaused()) {
        if (mpPauseScreen != nullptr) {
            mpPauseScreen->Dismiss(nullptr);
        }
        return;
    }
    OpenPauseScreen();
}

void OZLevelHUD::OpenPauseScreen()
{
    if (gpMessageMgr != nullptr) {
        // Sent in immediate mode, so listeners hear of the pause before the screen is created.
        gpMessageMgr->PostMessage(OZGameMsg::GamePaused(), nullptr, OZMessageMgr::Immediate);
    }
    OZPauseScreen* screen = new OZPauseScreen();
    // The pointer and the delegate are set before Show, because the tint handlers compare the
    // controller with mpPauseScreen and would otherwise miss the presentation.
    mpPauseScreen = screen;
    screen->SetDelegate(this);
    screen->Show();
    // A screen that did not come up will send no dismissal, so it is deleted here and the pointer
    // is cleared first.
    if (!screen->IsPresented()) {
        OZLogWarning("LevelHUD: the pause screen could not be shown");
        mpPauseScreen = nullptr;
        delete screen;
    }
}

void OZLevelHUD::ViewControllerDidDismiss(OZViewController* controller)
{
    if (controller != nullptr && controller == mpPauseScreen) {
        // The HUD only lets go of the screen: it stops being the delegate and forgets the pointer,
        // and does not delete the screen.
        mpPauseScreen->SetDelegate(nullptr);
        mpPauseScreen = nullptr;
    }
}

// Helpers.

OZVector2 OZLevelHUD::ToScreen(OZActor* actor)
{
    // Without an actor the screen centre is used, so a flight or banner still has a place to
    // start.
    if (actor == nullptr) {
        return OZHUDFlight::ScreenCentre();
    }
    const OZVector2 world = actor->GetWorldPosition();
    return OZHUDFlight::ToScreen(world.x, world.y);
}

OZVector2 OZLevelHUD::FrameCentre(OZView* view)
{
    if (view == nullptr) {
        return OZHUDFlight::ScreenCentre();
    }
    const OZRect frame = view->GetFrame();
    // A frame at (20, 10) of size 40 by 30 gives (40, 25). Flights use this as their landing
    // point, or the screen centre when the view is missing.
    return OZVector2(frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f);
}

void OZLevelHUD::PlayCoinSound()
{
    PlayEffect("CoinPickup01");
    // Restarts the wait that OnUpdateUI counts down, which limits the sound to one per
    // kCoinSoundInterval.
    mCoinSoundDelay = kCoinSoundInterval;
}

// Coins.

void OZLevelHUD::OnCoinsUpdated(const OZCallbackData* /*data*/)
{
    // Only the target moves here. The label follows in OnUpdateUI, so several coin messages within
    // one frame merge into one longer count.
    mCoinTarget = PlayerZeroCoins();
}

void OZLevelHUD::OnUpdateUI(const OZCallbackData* /*data*/)
{
    if (mCoinSoundDelay > 0.0f) {
        mCoinSoundDelay -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    }
    // The shown number moves one coin per frame in either direction, so going from 10 to 40 takes
    // 30 frames whatever their length. The sound has its own timer, as one per frame would be far
    // too many.
    if (mShownCoins < mCoinTarget) {
        if (mCoinSoundDelay <= 0.0f) {
            PlayCoinSound();
        }
        ++mShownCoins;
    } else if (mShownCoins > mCoinTarget) {
        --mShownCoins;
        if (mCoinSoundDelay <= 0.0f) {
            PlayCoinSound();
        }
    }
    if (mpCoinLabel != nullptr) {
        mpCoinLabel->SetText(Decimal(mShownCoins));
    }
}

// Fly-ups.

void OZLevelHUD::OnPickupCollected(const OZCallbackData* data)
{
    // The sender is an untyped pointer, so the poster must have passed an OZActor. Only then can
    // the dynamic cast tell whether it is a pickup.
    OZPickupActor* pickup =
        data != nullptr ? dynamic_cast<OZPickupActor*>(static_cast<OZActor*>(data->mpSender)) : nullptr;
    if (pickup == nullptr || mpRootView == nullptr) {
        return;
    }
    const int index = pickup->GetPickupIndex();
    OZString name("Pickup");
    name += Decimal(index);
    // The range is checked before the lookup, so an index outside the slots ends in the warning
    // below.
    OZView* slot = index >= 0 && index < kPickupSlots ? mpRootView->FindChildByName(name) : nullptr;
    if (slot == nullptr) {
        // Level data names a special pickup the HUD has no slot for: nothing flies.
        OZLogOnce(OZLogLevel::Warning, "LevelHUD:Pickup" + std::to_string(index),
                  "LevelHUD: no slot for special pickup %d", index);
        return;
    }
    const OZVector2 p = ToScreen(pickup);
    const OZVector2 centre = OZHUDFlight::ScreenCentre();
    OZHUDFlight::AddPickupFlight(mpRootView, pickup, p, FrameCentre(slot), kFlightKey)->Play();

    OZView* banner = AddBanner("AssetSeized", "AssetFlyup", OZHUDFlight::Scaled(-180, -120, 360, 240), 18.0f, centre);
    const float cs = OZHUDFlight::ContentScale();
    OZViewAnimation* words = NewAnimation(banner);
    // The words stay unseen for 0.222 s while the pickup starts its flight, pop to full size by
    // 0.333 s, hold until 1.4 s and are gone at 1.75 s. Scale and position run on to 2.0 s, so the
    // banner keeps shrinking and rising as it fades, and is then deleted.
    words->AddAlphaKey(0.0f, 0.0f);
    words->AddAlphaKey(0.0f, 0.222f);
    words->AddAlphaKey(1.0f, 0.333f);
    words->AddAlphaKey(1.0f, 1.4f);
    words->AddAlphaKey(0.0f, 1.75f);
    words->AddUniformScaleKey(0.0f, 0.0f);
    words->AddUniformScaleKey(0.0f, 0.222f);
    words->AddUniformScaleKey(1.0f, 0.333f);
    words->AddUniformScaleKey(0.5f, 2.0f);
    words->AddTranslationKey(centre + OZVector2(0.0f, 15.0f), 0.222f);
    words->AddTranslationKey(centre + OZVector2(0.0f, -180.0f * cs), 0.333f);
    words->AddTranslationKey(centre + OZVector2(0.0f, -216.0f * cs), 2.0f);
    words->PlayThenDeleteView();
    PlayEffect("AssetPickup");
}

void OZLevelHUD::OnBrainCollected(const OZCallbackData* data)
{
    // Nothing flies when hit points are not displayed or are already full.
    if (mMaxHitPoints == 1 || mShownHitPoints >= mMaxHitPoints || mShownHitPoints < 0 || mpRootView == nullptr) {
        return;
    }
    OZActor* brain = data != nullptr ? static_cast<OZActor*>(data->mpSender) : nullptr;
    // The shown count is also the index of the first unlit icon: with 2 of 3 points shown, the
    // brain flies to icon 2, which is "HP3".
    OZImageView* target = mHitPointViews[mShownHitPoints];
    const OZVector2 p = ToScreen(brain);
    OZImageView* flight = new OZImageView(OZHUDFlight::Scaled(-40, -40, 80, 80), OZHUDFlight::IdleImage(brain));
    flight->SetContentMode(kAspectFit);
    flight->GetOrCreateTransform();
    flight->SetPosition(p);
    mpRootView->AddChild(flight);
    OZViewAnimation* animation = NewAnimation(flight);
    // Each pair is a scale and its time. The brain turns once on its way to the screen centre by
    // 0.4 s, reaches the icon at 1.4 s, and shrinks to 0.6 with a small rebound to 0.8 at 1.7 s.
    const float scales[][2] = {{2.0f, 0.0f}, {2.2f, 0.2f}, {2.0f, 0.4f}, {2.0f, 1.0f}, {0.6f, 1.6f}, {0.8f, 1.7f}};
    for (const auto& key : scales) {
        animation->AddUniformScaleKey(key[0], key[1]);
    }
    animation->AddRotationKey(OZAngle(0.0f), 0.0f);
    animation->AddRotationKey(OZAngle(kFullTurn), 0.4f);
    animation->AddTranslationKey(p, 0.0f);
    animation->AddTranslationKey(OZHUDFlight::ScreenCentre(), 0.4f);
    animation->AddTranslationKey(FrameCentre(target), 1.4f);
    animation->SetFinishedCallback(OZMakeCallback(this, &OZLevelHUD::OnBrainFlightFinished));
    animation->PlayThenDeleteView();
    // Counted when the flight starts, not when it lands, so a second brain collected meanwhile
    // aims at the next icon. The icon itself is lit in OnBrainFlightFinished.
    ++mShownHitPoints;
}

void OZLevelHUD::OnBrainFlightFinished(const OZCallbackData* /*data*/)
{
    if (mMaxHitPoints == 1) {
        return;
    }
    if (mpDangerView != nullptr) {
        if (OZViewAnimation* pulse = mpDangerView->GetCurrentAnimation()) {
            // The looping pulse has to be detached before the values are reset, since it would go
            // on writing scale and alpha over them.
            pulse->Detach();
        }
        mpDangerView->SetUniformScale(1.0f);
        mpDangerView->SetAlpha(0.0f);
    }
    // All lit icons are restored, not just the new one: an icon that fell earlier is still faded,
    // turned and displaced, and icon 0 may be pulsing. Restarting every wobble together also
    // brings the row back into its staggered order. The count is read now, so a hit taken during
    // the flight is respected.
    for (int i = 0; i < mShownHitPoints && i < kHitPointIcons; ++i) {
        OZImageView* icon = mHitPointViews[i];
        if (icon == nullptr) {
            continue;
        }
        if (OZViewAnimation* running = icon->GetCurrentAnimation()) {
            running->Detach();
        }
        icon->SetAlpha(1.0f);
        icon->SetRotation(OZAngle(0.0f));
        // An icon's position is an offset from its frame, so zero puts it back in its place in the
        // row after a fall.
        icon->SetPosition(OZVector2(0.0f, 0.0f));
        icon->SetColor(OZColor(255, 255, 255, 255));
        icon->SetUniformScale(1.0f);
        StartWobble(i);
    }
}

void OZLevelHUD::OnZubbleDamaged(const OZCallbackData* /*data*/)
{
    if (mMaxHitPoints == 1 || mShownHitPoints <= 0) {
        // Nothing left to fall: the shown count stays at 0.
        return;
    }
    // Lowered first, so the new count is the index of the icon that falls: going from 3 to 2 drops
    // icon 2.
    --mShownHitPoints;
    OZImageView* icon = mShownHitPoints < kHitPointIcons ? mHitPointViews[mShownHitPoints] : nullptr;
    if (icon != nullptr) {
        // Varies the fall from hit to hit. A random value of 0.5 gives a turn of 360 degrees and
        // no sideways drift; 0.25 gives 270 degrees and a drift of 25 to the left.
        const double r = 180.0 + 360.0 * OZCollectionReport::RandomUnit();
        const double rx = 100.0 * OZCollectionReport::RandomUnit() - 50.0;
        OZViewAnimation* fall = NewAnimation(icon);
        fall->AddAlphaKey(1.0f, 0.0f);
        fall->AddAlphaKey(0.0f, 1.0f);
        // A small hop of 10 upwards comes first, then the drop of 150; y grows downwards.
        fall->AddTranslationKey(OZVector2(0.0f, -10.0f), 0.2f);
        fall->AddTranslationKey(OZVector2(static_cast<float>(rx), 150.0f), 1.2f);
        fall->AddRotationKey(Degrees(static_cast<float>(r)), 1.0f);
        fall->Play();
    }
    // The alarm starts only as the count arrives at 1. Any other count leaves the remaining icons
    // as they are.
    if (mShownHitPoints != 1) {
        return;
    }
    if (OZImageView* last = mHitPointViews[0]) {
        if (OZViewAnimation* running = last->GetCurrentAnimation()) {
            // The wobble and the pulse both drive the scale of this icon, so the wobble goes
            // before the pulse starts.
            running->Detach();
        }
        OZViewAnimation* pulse = NewAnimation(last);
        pulse->AddUniformScaleKey(1.0f, 0.0f);
        pulse->AddUniformScaleKey(1.75f, 0.5f);
        pulse->AddUniformScaleKey(1.0f, 1.0f);
        pulse->SetLoops(true);
        pulse->Play();
    }
    if (mpDangerView != nullptr) {
        // The view was hidden in ViewDidLoad. From here on its alpha alone decides whether it is
        // seen, and OnBrainFlightFinished sets that to 0 without hiding the view again.
        mpDangerView->SetHidden(false);
        if (OZViewAnimation* running = mpDangerView->GetCurrentAnimation()) {
            running->Detach();
        }
        OZViewAnimation* pulse = NewAnimation(mpDangerView);
        pulse->AddUniformScaleKey(1.0f, 0.0f);
        pulse->AddUniformScaleKey(1.75f, 0.5f);
        pulse->AddUniformScaleKey(1.0f, 1.0f);
        // The alpha keys share the times of the scale keys, so the warning is brightest when it is
        // largest, once a second.
        pulse->AddAlphaKey(0.0f, 0.0f);
        pulse->AddAlphaKey(1.0f, 0.5f);
        pulse->AddAlphaKey(0.0f, 1.0f);
        pulse->SetLoops(true);
        pulse->Play();
    }
}

void OZLevelHUD::OnGemCollected(const OZCallbackData* data)
{
    const OZCollectRecord* record = OZCollectRecord::FromData(data);
    if (record == nullptr || mpRootView == nullptr) {
        return;
    }
    OZPickupActor* gem = dynamic_cast<OZPickupActor*>(record->mpActor);
    // The actor gives the position when it is a pickup; otherwise the coordinates stored in the
    // record are used, with a coin value of 0 and no image.
    const OZVector2 p = gem != nullptr ? ToScreen(gem) : OZHUDFlight::ToScreen(record->mX, record->mY);
    const OZVector2 world = gem != nullptr ? gem->GetWorldPosition() : OZVector2(record->mX, record->mY);
    const int value = gem != nullptr ? gem->GetCoinValue() : 0;

    if (OZView* layer = gpGame != nullptr ? gpGame->GetLayerView(0) : nullptr) {
        OZView* marker = new OZView(OZRect(0.0f, 0.0f, 0.0f, 0.0f));
        marker->GetOrCreateTransform();
        marker->SetPosition(p);
        layer->AddChild(marker);
        OZViewAnimation* fade = NewAnimation(marker, kEaseSine, kEaseOut);
        fade->AddAlphaKey(0.0f, 0.0f);
        fade->AddAlphaKey(1.0f, 0.15f);
        fade->AddAlphaKey(1.0f, 0.35f);
        fade->AddAlphaKey(0.0f, 2.0f);
        fade->AddUniformScaleKey(1.0f, 0.0f);
        fade->AddUniformScaleKey(2.0f, 3.0f);
        // The marker is not left to delete itself, because mGemMarkers holds its pointer. The
        // callback removes it from the arrays and then deletes it, after the last key at 3.0 s.
        fade->SetFinishedCallback(OZMakeCallback(this, &OZLevelHUD::OnGemMarkerFinished));
        fade->Play();
        mGemMarkers.Append(marker);
        // The two arrays must stay in step: entry i of one is the world position of marker i in
        // the other. The world position is kept because the screen position changes with the
        // camera.
        mGemMarkerPositions.Append(world);
    }

    OZView* flight = new OZView(OZRect(0.0f, 0.0f, 0.0f, 0.0f));
    flight->GetOrCreateTransform();
    flight->SetPosition(p);
    // The image reaches equally far to all sides of the container's origin, so placing the
    // zero-sized container at p centres the gem there.
    OZImageView* image = new OZImageView(OZHUDFlight::Scaled(-40, -40, 80, 80),
                                         gem != nullptr ? OZHUDFlight::IdleImage(gem) : OZString());
    image->SetContentMode(kAspectFit);
    flight->AddChild(image);
    OZParticleEffectView* bones =
        new OZParticleEffectView(OZHUDFlight::Scaled(-50, -50, 100, 100), "UI/GemBones", 0.0f);
    OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    if (OZCamera2D* camera = scene != nullptr ? dynamic_cast<OZCamera2D*>(scene->GetCamera()) : nullptr) {
        const float visible = camera->GetViewSize().width;
        // Matches the bones to the camera's zoom: a base width of 1000 with 500 visible gives a
        // scale of 2. A visible width of 0 falls back to 1, which avoids a division by zero.
        bones->SetUniformScale(visible > 0.0f ? std::fabs(camera->GetBaseWidth()) / visible : 1.0f);
    }
    flight->AddChild(bones);
    mpRootView->AddChild(flight);
    if (OZParticleEffect* effect = bones->GetEffect()) {
        if (OZParticleEmitter* emitter = effect->FindEmitter("CoinEmitter")) {
            // The gem's coin value caps the bones on screen. A negative value becomes 0 first, as
            // the unsigned cast would make it huge.
            emitter->SetOnScreenMax(static_cast<uint32_t>(value > 0 ? value : 0));
        }
    }
    OZViewAnimation* animation = NewAnimation(flight);
    animation->AddTranslationKey(p, 0.0f);
    // The flight reaches the coin image at 1.0 s and fades between 0.8 and 1.15 s. It does not
    // touch the coin count, which comes through OnCoinsUpdated.
    animation->AddTranslationKey(FrameCentre(mpRootView->FindChildByName("CoinImage")), 1.0f);
    animation->AddAlphaKey(1.0f, 0.8f);
    animation->AddAlphaKey(0.0f, 1.15f);
    animation->PlayThenDeleteView();
}

void OZLevelHUD::OnCameraTransformModified(const OZCallbackData* /*data*/)
{
    for (size_t i = 0; i < mGemMarkers.Size(); ++i) {
        // Each marker is projected again from its stored world position, so it stays over the spot
        // where the gem was while the camera moves or zooms.
        mGemMarkers[i]->SetPosition(OZHUDFlight::ToScreen(mGemMarkerPositions[i].x, mGemMarkerPositions[i].y));
    }
}

void OZLevelHUD::OnGemMarkerFinished(const OZCallbackData* data)
{
    const void* finished = data != nullptr ? data->mpSender : nullptr;
    for (size_t i = 0; i < mGemMarkers.Size(); ++i) {
        OZView* marker = mGemMarkers[i];
        // The sender is the finished animation, so the marker is found by comparing animations and
        // not views.
        if (marker->GetCurrentAnimation() != finished) {
            continue;
        }
        mGemMarkers.Erase(i);
        mGemMarkerPositions.Erase(i);
        marker->RemoveFromParent();
        OZView::DeleteTree(marker);
        // One animation belongs to one marker, so the search ends here; going on after the erase
        // would also skip the entry that moved into slot i.
        return;
    }
}

// Banners.

OZView* OZLevelHUD::AddBanner(const char* textKey, const char* style, const OZRect& frame, float curveDegrees,
                              const OZVector2& at)
{
    // The label's frame lies around the container's origin, so scaling the container makes the
    // text grow from its middle. The caller must have checked mpRootView and must play an
    // animation that deletes the container, which starts transparent and at scale 0.
    OZView* container = new OZView(OZRect(0.0f, 0.0f, 0.0f, 0.0f));
    OZLabel* label = new OZLabel(frame, OZLocalize(textKey), OZHashKey(style));
    label->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::CenterX));
    label->SetCurveAngle(Degrees(curveDegrees));
    container->AddChild(label);
    container->GetOrCreateTransform();
    container->SetPosition(at);
    container->SetAlpha(0.0f);
    container->SetUniformScale(0.0f);
    mpRootView->AddChild(container);
    return container;
}

void OZLevelHUD::PlayBanner(OZView* container, const OZVector2& at)
{
    const float cs = OZHUDFlight::ContentScale();
    OZViewAnimation* animation = NewAnimation(container);
    // The text pops up within 0.111 s, holds to 0.666 s and is gone at 1.0 s. It jumps from 15
    // below the point to 180 above it and drifts on to 216; the two heights grow with the content
    // scale, so a scale of 2 gives 360 and 432. The container lives until the last key at 2.0 s.
    animation->AddAlphaKey(0.0f, 0.0f);
    animation->AddAlphaKey(1.0f, 0.111f);
    animation->AddAlphaKey(1.0f, 0.666f);
    animation->AddAlphaKey(0.0f, 1.0f);
    animation->AddUniformScaleKey(0.0f, 0.0f);
    animation->AddUniformScaleKey(1.0f, 0.111f);
    animation->AddUniformScaleKey(0.5f, 1.5f);
    animation->AddTranslationKey(at + OZVector2(0.0f, 15.0f), 0.0f);
    animation->AddTranslationKey(at + OZVector2(0.0f, -180.0f * cs), 0.111f);
    animation->AddTranslationKey(at + OZVector2(0.0f, -216.0f * cs), 2.0f);
    animation->PlayThenDeleteView();
}

void OZLevelHUD::OnHeadShotKill(const OZCallbackData* data)
{
    OZActor* actor = data != nullptr ? static_cast<OZActor*>(data->mpSender) : nullptr;
    const OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    // A missing level info does not stop the banner; only a known level with the excluded id does.
    if (actor == nullptr || mpRootView == nullptr || (level != nullptr && level->GetId() == kNoHeadShotLevel)) {
        return;
    }
    const OZVector2 p = ToScreen(actor);
    OZView* banner = AddBanner("HeadShot", "HeadshotFlyup", OZHUDFlight::Scaled(-180, -120, 360, 240), 18.0f, p);
    OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    const OZZubbleActor* zubble = scene != nullptr ? scene->GetZubble(0) : nullptr;
    if (zubble != nullptr && zubble->IsGiant()) {
        // Under the Giant power-up the banner goes unseen at once.
        OZViewAnimation* animation = NewAnimation(banner);
        animation->AddAlphaKey(0.0f, 0.0f);
        animation->PlayThenDeleteView();
        return;
    }
    PlayBanner(banner, p);
}

void OZLevelHUD::OnHiddenRoomDiscovered(const OZCallbackData* /*data*/)
{
    if (mpRootView == nullptr) {
        return;
    }
    const OZVector2 c = OZHUDFlight::ScreenCentre();
    // The same point goes to both calls, since PlayBanner sets its translation keys from its own
    // argument and not from the container's position.
    PlayBanner(AddBanner("HiddenRoom", "HeadshotFlyup", OZHUDFlight::Scaled(-210, -120, 420, 240), 10.0f, c), c);
}

// Tips.

void OZLevelHUD::OnShowUIEnter(const OZCallbackData* data)
{
    // For this message the sender is the tip's key as an OZString, not an actor.
    const OZString* key = data != nullptr ? static_cast<const OZString*>(data->mpSender) : nullptr;
    OZTipInfo* tip = key != nullptr && gpTipInfoMgr != nullptr ? gpTipInfoMgr->FindLocalizedTip(*key) : nullptr;
    if (tip == nullptr || mpRootView == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "LevelHUD:Tip" + std::string(key != nullptr ? key->c_str() : ""),
                  "LevelHUD: no tip \"%s\"", key != nullptr ? key->c_str() : "");
        return;
    }
    if (mpTipPanel != nullptr) {
        // A second zone before the first was left: the old panel goes.
        OnShowUILeft(nullptr);
    }
    const OZRect frame = tip->GetFrame();
    OZImageView* background = new OZImageView(frame, "Tiles/BlackFade");
    // With relative layout these numbers are fractions of the background, which leaves a margin of
    // 5 percent on each side for any tip size.
    OZLabel* label = new OZLabel(OZRect(0.05f, 0.05f, 0.9f, 0.9f), tip->GetDescription(), tip->GetLabelStyle());
    label->SetRelativeLayout(true);
    label->SetProperty(OZStyleKey::XAlignment(), static_cast<int>(OZLabel::Left));
    label->SetProperty(OZStyleKey::YAlignment(), 0);
    label->SetProperty(OZStyleKey::OverflowMode(), 2);
    background->AddChild(label);
    OZView* container = new OZView(OZRect(0.0f, 0.0f, 0.0f, 0.0f));
    container->AddChild(background);
    // The tip's height is a fraction of the screen: 0.25 on a screen 640 high puts the panel at
    // 160.
    const float y = OZView::GetScreenSize().height * tip->GetYScreenPct();
    container->GetOrCreateTransform();
    container->SetPosition(OZVector2(0.0f, y));
    container->SetAlpha(0.0f);
    mpRootView->AddChild(container);
    mpTipPanel = container;
    OZViewAnimation* slide = NewAnimation(container);
    slide->AddAlphaKey(0.0f, 0.0f);
    slide->AddAlphaKey(1.0f, 0.111f);
    slide->AddTranslationKey(OZVector2(0.0f, y), 0.0f);
    // The panel slides right by half its own width, so a frame 300 wide ends at x = 150.
    slide->AddTranslationKey(OZVector2(frame.width * 0.5f, y), 0.25f);
    slide->Play();
}

void OZLevelHUD::OnShowUILeft(const OZCallbackData* /*data*/)
{
    if (mpTipPanel == nullptr) {
        return;
    }
    OZViewAnimation* fade = NewAnimation(mpTipPanel);
    fade->AddAlphaKey(0.0f, 0.3f);
    fade->PlayThenDeleteView();
    // The panel is forgotten at once while its fade still runs and deletes it. A new tip can then
    // open its own panel during those 0.3 s, and a second leave message finds nothing to do.
    mpTipPanel = nullptr;
}
