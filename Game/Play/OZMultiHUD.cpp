/*
 * Runs the two-player HUD: messages about collected items become short flights from the spot of
 * the collection to the collecting player's coin image, and coin totals are read afresh from the
 * level mode. ViewDidLoad builds one record per player, and the index into mPlayerViews,
 * mInstructionTimers and mpTouchViews is the player's number throughout. DidPresent adds the
 * listeners and DidDismiss or the destructor removes them. With instructions on, a touch-down
 * hides that player's text and starts a timer, which OnUpdateUI counts down until the text is
 * shown again.
 */
#include "Game/Play/OZMultiHUD.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZParticleEffectView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Core/OZCoinTexture.h"
#include "Game/Actors/OZDisplayInfo.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Play/OZHUDFlight.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Play/OZPauseScreen.h"
#include "Game/Play/OZTouchView.h"

#include <cmath>
#include <string>

const OZColor OZMultiHUD::kPlayerColors[OZMultiHUD::kPlayers] = {OZColor(33, 66, 255, 255), OZColor(255, 33, 36, 255)};
const OZColor OZMultiHUD::kCoinColor(238, 223, 99, 255);

namespace {

const char* const kViewInfoName = "MultiHUD";
const char* const kPlayerViewNames[OZMultiHUD::kPlayers] = {"Player1View", "Player2View"};
constexpr int kEaseLinear = 0;
constexpr int kEaseSine = 1;
constexpr int kEaseIn = 0;
constexpr int kEaseInOut = 2;
constexpr int kAspectFit = 1;
constexpr float kFullTurn = 6.2831853f;
const OZHashKey kFlightKey("MultiHUDFlight");

// Pairs a message with its handler. The key is held as a function and called only when a listener
// is added or removed, so these tables don't depend on the key objects being built before them.
struct ListenerEntry {
    const OZHashKey& (*key)();
    void (OZMultiHUD::*handler)(const OZCallbackData*);
};

// Heard whether or not instructions are shown. Adding and removing both walk this table, so a new
// entry is registered and released without further changes.
const ListenerEntry kListeners[] = {
    {&OZGameMsg::CoinsUpdated, &OZMultiHUD::OnCoinsUpdated},
    {&OZGameMsg::CoinCollected, &OZMultiHUD::OnCoinCollected},
    {&OZGameMsg::GemCollected, &OZMultiHUD::OnGemCollected},
    {&OZGameMsg::PickupCollected, &OZMultiHUD::OnPickupCollected},
};
// Heard only with instructions on. Without them no timer starts and OnUpdateUI doesn't run, so the
// touch views' highlights aren't updated either.
const ListenerEntry kInstructionListeners[] = {
    {&OZGameMsg::TouchedDown, &OZMultiHUD::OnTouchedDown},
    {&OZMsg::UpdateUI, &OZMultiHUD::OnUpdateUI},
};

// Tags the HUD's own animations with one shared key; the defaults are the sine curve with
// ease-in-out.
OZViewAnimation* NewAnimation(OZView* view, int curve = kEaseSine, int type = kEaseInOut)
{
    return OZHUDFlight::NewAnimation(view, kFlightKey, curve, type);
}

OZCamera* SceneCamera()
{
    OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    return scene != nullptr ? scene->GetCamera() : nullptr;
}

/// The camera's magnification: the view's own width over the width now visible.
float Magnification()
{
    const OZCamera2D* camera = dynamic_cast<OZCamera2D*>(SceneCamera());
    // No scene, no camera or a camera of another kind all end here, since a dynamic_cast of null
    // is null; the flights then keep their plain size.
    if (camera == nullptr) {
        return 1.0f;
    }
    const float visible = camera->GetViewSize().width;
    // A base width of 1000 with 500 now visible gives 2, so an item flies at the size it has on
    // the zoomed screen. The absolute value keeps the factor from turning negative, and a visible
    // width of zero or less gives 1 instead of a division by zero.
    return visible > 0.0f ? std::fabs(camera->GetBaseWidth()) / visible : 1.0f;
}

const OZZubbleInfo* PlayerZubble(int player)
{
    // The sign is checked before the cast, as -1 would turn into a huge unsigned index.
    return gpLevelMode != nullptr && player >= 0 ? gpLevelMode->GetPlayerZubbleInfo(static_cast<unsigned>(player))
                                                 : nullptr;
}

} // namespace

OZMultiHUD::OZMultiHUD(bool showInstructions)
    : OZScreenController(OZString(), OZStyleName::None()), mShowInstructions(showInstructions)
{
    mViewInfoName = kViewInfoName;
    // One timer per player, both at 0, which means no countdown is running. OnTouchedDown indexes
    // this array without a size check and relies on these two entries.
    mInstructionTimers.Append(0.0f);
    mInstructionTimers.Append(0.0f);
}

OZMultiHUD::~OZMultiHUD()
{
    // The listeners' callbacks are bound to this object, so they have to go even if the HUD is
    // destroyed without being dismissed.
    StopListening();
    mPlayerViews.Clear();
    mInstructionTimers.Clear();
}

OZILevelHUD* OZMultiHUD::Make()
{
    return new OZMultiHUD(true);
}

void OZMultiHUD::ViewDidLoad()
{
    OZScreenController::ViewDidLoad();
    OZView* root = mpRootView;
    if (root == nullptr) {
        return;
    }
    if (OZControl* pause = dynamic_cast<OZControl*>(root->FindChildByName("PauseButton"))) {
        pause->AddEventCallback(OZMakeCallback(this, &OZMultiHUD::OnPauseButton), OZControlEvent::TouchUpInside);
    }
    for (int i = 0; i < kPlayers; ++i) {
        OZView* playerView = root->FindChildByName(kPlayerViewNames[i]);
        // A record is added even when the layout lacks the player's view, so that a record's index
        // remains the player's number.
        mPlayerViews.Append(OZPlayerViewData(playerView));
        const OZPlayerViewData& record = mPlayerViews[static_cast<size_t>(i)];
        if (record.mpInstructions != nullptr) {
            if (OZLabel* label = dynamic_cast<OZLabel*>(record.mpInstructions->FindChildByName("InstructLabel"))) {
                const OZZubbleInfo* zubble = PlayerZubble(i);
                // The format comes from the string tables: filled by the game's
                // own formatter, never handed to printf.
                OZString text = OZTextFormat::WithString(OZLocalize("MULTITOUCH"),
                                                         zubble != nullptr ? zubble->GetName() : OZString());
                label->SetText(text.ToUpper());
            }
        }
        if (playerView != nullptr) {
            // The touch view becomes a child of the player's view; the array keeps a plain pointer
            // so OnUpdateUI can reach it. Without a player view the entry stays null.
            mpTouchViews[i] = new OZTouchView(i, kPlayerColors[i]);
            playerView->AddChild(mpTouchViews[i]);
        }
    }
}

void OZMultiHUD::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    if (!mPlayerViews.IsEmpty() && mPlayerViews[0].mpCoinLabel != nullptr) {
        mPlayerViews[0].mpCoinLabel->PreloadOutlineGlyphs(0);
    }
    // Each listener group has its own flag, so presenting again adds nothing twice and
    // StopListening removes only what was added.
    if (gpMessageMgr != nullptr && !mListening) {
        for (const ListenerEntry& entry : kListeners) {
            gpMessageMgr->AddListener(entry.key(), OZMakeCallback(this, entry.handler));
        }
        mListening = true;
    }
    if (mShowInstructions) {
        if (gpMessageMgr != nullptr && !mListeningInstructions) {
            for (const ListenerEntry& entry : kInstructionListeners) {
                gpMessageMgr->AddListener(entry.key(), OZMakeCallback(this, entry.handler));
            }
            mListeningInstructions = true;
        }
        for (size_t i = 0; i < mPlayerViews.Size(); ++i) {
            if (mPlayerViews[i].mpBounds != nullptr) {
                mPlayerViews[i].mpBounds->SetColor(kPlayerColors[i]);
            }
        }
    } else {
        for (OZPlayerViewData& record : mPlayerViews) {
            // The cast gives both list elements the same pointer type, which the braced list needs
            // in order to be deduced.
            for (OZView* view : {record.mpInstructions, static_cast<OZView*>(record.mpBounds)}) {
                if (view != nullptr) {
                    // Detached first, so the parent holds no pointer to a deleted view. The
                    // record's pointers are cleared below because ShowPlayerViews,
                    // HideInstructions and ShowInstructions test them for null.
                    view->RemoveFromParent();
                    OZView::DeleteTree(view);
                }
            }
            record.mpInstructions = nullptr;
            record.mpBounds = nullptr;
        }
    }
    // Comes last, so that the fade-in is not started on instruction views that have just been
    // deleted.
    ShowPlayerViews();
}

void OZMultiHUD::DidDismiss()
{
    OZScreenController::DidDismiss();
    StopListening();
}

// Safe to repeat, as both flags are false after a full pass. With no message manager it returns
// early and there is nothing to remove from.
void OZMultiHUD::StopListening()
{
    if (gpMessageMgr == nullptr) {
        return;
    }
    if (mListening) {
        for (const ListenerEntry& entry : kListeners) {
            gpMessageMgr->RemoveListener(entry.key(), this);
        }
    }
    if (mListeningInstructions) {
        for (const ListenerEntry& entry : kInstructionListeners) {
            gpMessageMgr->RemoveListener(entry.key(), this);
        }
    }
    mListening = false;
    mListeningInstructions = false;
}

void OZMultiHUD::ShowPlayerViews()
{
    for (OZPlayerViewData& record : mPlayerViews) {
        if (record.mpInstructions != nullptr) {
            OZViewAnimation* in = NewAnimation(record.mpInstructions, kEaseLinear, kEaseIn);
            in->AddAlphaKey(1.0f, 0.2f);
            // The text pops in: it swells to 1.15 at 0.1 s, dips to 0.95 at 0.2 s and settles at
            // 1.0 at 0.3 s, while the alpha is already full at 0.2 s.
            in->AddUniformScaleKey(1.15f, 0.1f);
            in->AddUniformScaleKey(0.95f, 0.2f);
            in->AddUniformScaleKey(1.0f, 0.3f);
            in->Play();
        }
        for (OZView* view : {static_cast<OZView*>(record.mpBounds), static_cast<OZView*>(record.mpCoinLabel)}) {
            if (view != nullptr) {
                OZViewAnimation* in = NewAnimation(view, kEaseLinear, kEaseIn);
                in->AddAlphaKey(1.0f, 0.2f);
                in->Play();
            }
        }
    }
}

// Searches the screen layer's direct children for a view whose controller is a pause screen.
// Looking it up each time avoids a stale pointer, since that screen deletes itself.
OZScreenController* OZMultiHUD::GetPauseScreen()
{
    OZView* layer = gpGame != nullptr ? gpGame->GetScreenLayerView() : nullptr;
    if (layer == nullptr) {
        return nullptr;
    }
    for (OZView* view : layer->GetChildren()) {
        if (auto* pause = dynamic_cast<OZPauseScreen*>(view->GetController())) {
            return pause;
        }
    }
    return nullptr;
}

// Acts as a toggle: while the level is paused the button dismisses the pause screen, otherwise it
// opens one. If the level is paused but no pause screen is found, nothing happens, so a second one
// is never stacked on top from here.
void OZMultiHUD::OnPauseButton(const OZCallbackData* /*data*/)
{
    if (gpLevelMode != nullptr && gpLevelMode->IsPaused()) {
        if (OZScreenController* pause = GetPauseScreen()) {
            pause->Dismiss(nullptr);
        }
        return;
    }
    OpenPauseScreen();
}

void OZMultiHUD::OpenPauseScreen()
{
    OZPauseScreen* screen = new OZPauseScreen();
    screen->Show();
    // A screen that was never presented is never dismissed either, so its own deletion after
    // dismissal would not happen; it is freed here.
    if (!screen->IsPresented()) {
        OZLogWarning("MultiHUD: the pause screen could not be shown");
        delete screen;
    }
}

OZVector2 OZMultiHUD::GetTargetPoint(int player) const
{
    // PlayerOf maps 1 to 1 and everything else, such as -1 or 5, to 0, so a bad index flies to the
    // first player. The size check still matters, because the records are missing until
    // ViewDidLoad has run.
    const size_t index = static_cast<size_t>(PlayerOf(player));
    OZView* image = index < mPlayerViews.Size() ? mPlayerViews[index].mpCoinImage : nullptr;
    if (image == nullptr) {
        return OZHUDFlight::ScreenCentre();
    }
    const OZRect frame = image->GetFrame();
    // Half the frame's size is the centre in the image's own coordinates: a 40 by 30 image gives
    // (20, 15), which is then converted to the screen.
    return image->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
}

// Returns 0 for an unknown player. An expired timer can also read slightly below zero, since the
// last step is subtracted without clamping.
float OZMultiHUD::GetInstructionTimer(int player) const
{
    return player >= 0 && static_cast<size_t>(player) < mInstructionTimers.Size()
               ? mInstructionTimers[static_cast<size_t>(player)]
               : 0.0f;
}

OZTouchView* OZMultiHUD::GetTouchView(int player) const
{
    return player >= 0 && player < kPlayers ? mpTouchViews[player] : nullptr;
}

// Rewrites both labels from the level mode's totals, so it needs neither the message's data nor
// the number of coins gained.
void OZMultiHUD::OnCoinsUpdated(const OZCallbackData* /*data*/)
{
    for (size_t i = 0; i < mPlayerViews.Size(); ++i) {
        if (mPlayerViews[i].mpCoinLabel != nullptr && gpLevelMode != nullptr) {
            mPlayerViews[i].mpCoinLabel->SetText(OZString(std::to_string(gpLevelMode->GetPlayerCoins(i))));
        }
    }
}

void OZMultiHUD::OnCoinCollected(const OZCallbackData* data)
{
    const OZCollectRecord* record = OZCollectRecord::FromData(data);
    if (record == nullptr || mpRootView == nullptr) {
        return;
    }
    const OZVector2 p = OZHUDFlight::ToScreen(record->mX, record->mY);
    // The bundle's coin, the image the level's coins are drawn with.
    OZImageView* coin =
        new OZImageView(OZHUDFlight::Scaled(-30, -30, 60, 60, Magnification()), OZCoinTexture::kTextureName);
    coin->SetContentMode(kAspectFit);
    coin->SetColor(kCoinColor);
    coin->GetOrCreateTransform();
    coin->SetPosition(p);
    mpRootView->AddChild(coin);
    OZViewAnimation* flight = NewAnimation(coin);
    // One full turn and the whole flight share the same 0.6 s, so the coin arrives upright.
    flight->AddRotationKey(OZAngle(0.0f), 0.0f);
    flight->AddRotationKey(OZAngle(kFullTurn), 0.6f);
    flight->AddTranslationKey(p, 0.0f);
    flight->AddTranslationKey(GetTargetPoint(record->mPlayerIndex), 0.6f);
    flight->PlayThenDeleteView();
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("CoinPickup01");
    }
}

void OZMultiHUD::OnGemCollected(const OZCallbackData* data)
{
    const OZCollectRecord* record = OZCollectRecord::FromData(data);
    if (record == nullptr || mpRootView == nullptr) {
        return;
    }
    const OZVector2 p = OZHUDFlight::ToScreen(record->mX, record->mY);
    const float m = Magnification();
    OZPickupActor* gem = dynamic_cast<OZPickupActor*>(record->mpActor);
    // A view of zero size serves as the moving origin: the image and the particles are centred on
    // it by their negative offsets, and a single animation carries and fades both.
    OZView* flight = new OZView(OZRect(0.0f, 0.0f, 0.0f, 0.0f));
    flight->GetOrCreateTransform();
    flight->SetPosition(p);
    OZImageView* image = new OZImageView(OZHUDFlight::Scaled(-40, -40, 80, 80, m), OZHUDFlight::IdleImage(gem));
    image->SetContentMode(kAspectFit);
    flight->AddChild(image);
    OZParticleEffectView* bones =
        new OZParticleEffectView(OZHUDFlight::Scaled(-50, -50, 100, 100), "UI/GemBones", 0.0f);
    // The particle view's box is built without the magnification and the whole view is scaled
    // instead, whereas the image above gets its magnification through its rectangle.
    bones->SetUniformScale(m);
    flight->AddChild(bones);
    mpRootView->AddChild(flight);
    if (OZParticleEffect* effect = bones->GetEffect()) {
        if (OZParticleEmitter* emitter = effect->FindEmitter("CoinEmitter")) {
            const int value = gem != nullptr ? gem->GetCoinValue() : 0;
            // Caps the particles on screen at the gem's coin value, so a gem worth 5 shows at most
            // 5. Negative values become 0 before the cast, which would otherwise make them
            // enormous; an actor that is no pickup also gives 0.
            emitter->SetOnScreenMax(static_cast<uint32_t>(value > 0 ? value : 0));
        }
    }
    OZViewAnimation* animation = NewAnimation(flight);
    animation->AddTranslationKey(p, 0.0f);
    animation->AddTranslationKey(GetTargetPoint(record->mPlayerIndex), 1.0f);
    // Full alpha is held up to 1.0 s, when the gem arrives, and the fade takes the following 0.15
    // s, so it vanishes on the coin image and not on the way.
    animation->AddAlphaKey(1.0f, 1.0f);
    animation->AddAlphaKey(0.0f, 1.15f);
    animation->PlayThenDeleteView();
}

void OZMultiHUD::OnPickupCollected(const OZCallbackData* data)
{
    const OZCollectRecord* record = OZCollectRecord::FromData(data);
    if (record == nullptr || mpRootView == nullptr) {
        return;
    }
    OZActor* pickup = record->mpActor;
    OZVector2 p = OZHUDFlight::ToScreen(record->mX, record->mY);
    // The recorded point is only the fallback. While the pickup still has a scene with a camera,
    // its present world position is projected instead, so the flight starts where the pickup is
    // now.
    if (pickup != nullptr && pickup->GetScene() != nullptr && pickup->GetScene()->GetCamera() != nullptr) {
        const OZVector2 world = pickup->GetWorldPosition();
        const OZVector3 s = pickup->GetScene()->GetCamera()->WorldToScreen(OZVector3(world.x, world.y, 0.0f));
        p = OZVector2(s.x, s.y);
    }
    OZHUDFlight::AddPickupFlight(mpRootView, pickup, p, GetTargetPoint(record->mPlayerIndex), kFlightKey)
        ->PlayThenDeleteView();
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("AssetPickup");
    }
}

void OZMultiHUD::OnTouchedDown(const OZCallbackData* data)
{
    // The static_cast is unchecked, so whoever posts this message must pass an OZActor as the
    // sender. The dynamic_cast then filters out actors that are not zubbles.
    const OZZubbleActor* zubble =
        data != nullptr ? dynamic_cast<const OZZubbleActor*>(static_cast<OZActor*>(data->mpSender)) : nullptr;
    if (zubble == nullptr) {
        return;
    }
    const int player = PlayerOf(zubble->GetPlayerIndex());
    // Another touch-down sets the timer back to the full delay, so the 4 s count from the latest
    // touch.
    mInstructionTimers[static_cast<size_t>(player)] = kInstructionDelay;
    HideInstructions(player);
}

void OZMultiHUD::HideInstructions(int player)
{
    // A negative player becomes a huge size_t and fails the size check, so it ends as null like a
    // missing view.
    OZView* view = static_cast<size_t>(player) < mPlayerViews.Size()
                       ? mPlayerViews[static_cast<size_t>(player)].mpInstructions
                       : nullptr;
    if (view == nullptr) {
        return;
    }
    const float a = view->GetAlpha();
    if (a == 0.0f) {
        return;
    }
    OZViewAnimation* fade = NewAnimation(view);
    fade->AddAlphaKey(a, 0.0f);
    // The current alpha doubles as the duration, for a steady rate of 1 per second: from 1.0 the
    // fade lasts 1 s, from 0.4 only 0.4 s. An interrupted fade thus goes on from where it was
    // without a jump.
    fade->AddAlphaKey(0.0f, a);
    fade->Play();
}

void OZMultiHUD::ShowInstructions(int player)
{
    OZView* view = static_cast<size_t>(player) < mPlayerViews.Size()
                       ? mPlayerViews[static_cast<size_t>(player)].mpInstructions
                       : nullptr;
    if (view == nullptr) {
        return;
    }
    const float a = view->GetAlpha();
    if (a == 1.0f) {
        return;
    }
    OZViewAnimation* fade = NewAnimation(view, kEaseSine, kEaseIn);
    fade->AddAlphaKey(a, 0.0f);
    // Three seconds for the full range, shortened by what is already visible: from alpha 0.4 it
    // takes 0.6 * 3 = 1.8 s. At alpha 1 both keys would fall on time 0, which the test above
    // avoids.
    fade->AddAlphaKey(1.0f, (1.0f - a) * 3.0f);
    fade->Play();
}

void OZMultiHUD::OnUpdateUI(const OZCallbackData* /*data*/)
{
    // With no frame clock the step is 0, so running timers stand still.
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    for (size_t i = 0; i < mInstructionTimers.Size(); ++i) {
        // Skipping finished timers makes the instructions return once per countdown. With steps of
        // 0.5 s a timer of 4 s crosses zero on the eighth update, calls ShowInstructions, and is
        // skipped from then on.
        if (mInstructionTimers[i] <= 0.0f) {
            continue;
        }
        mInstructionTimers[i] -= dt;
        if (mInstructionTimers[i] <= 0.0f) {
            ShowInstructions(static_cast<int>(i));
        }
    }
    for (OZTouchView* touch : mpTouchViews) {
        if (touch != nullptr) {
            touch->UpdateHighlight();
        }
    }
}
