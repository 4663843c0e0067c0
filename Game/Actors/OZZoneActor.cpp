/*
 * Watches which zubbles stand inside a rectangle and runs the effect chosen by the zone type.
 * Loading builds the area and registers one behaviour under the type's name, with handlers for its
 * begin and end events. Poll compares the present occupancy mask with the stored one; on a change
 * it updates the zubble flags, switches the behaviour and tells the delegate. The reveal handlers
 * only start mFade, which UpdateFade then advances each frame and writes to the sprites of the
 * whole child subtree. Nothing polls or fades in the editor or while the draw group is not shown.
 */
#include "Game/Actors/OZZoneActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZEventBehavior.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"

#include <cmath>

namespace {

template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

/// The behaviour key of a zone type: its ZoneBhv name; null for a value the
/// enumeration does not name.
const OZString* ZoneBhvName(int zoneType)
{
    return gpEnumRegistry != nullptr ? gpEnumRegistry->GetName("ZoneBhv", zoneType) : nullptr;
}

// An unnamed type gives a default key. Loading and Poll both derive their keys from the same
// names, which is how Poll finds the behaviour that was registered.
OZHashKey ZoneBhvKey(int zoneType)
{
    const OZString* name = ZoneBhvName(zoneType);
    return name != nullptr ? OZHashKey(*name) : OZHashKey();
}

/// The payload of "ShowUIEnter": a copy of the tip key that lives as long as
/// the message, so that a zone deleted before the delivery leaves nothing
/// dangling.
class TipPayload : public OZMessageData {
public:
    // The sender pointer refers to the payload's own copy of the key, so it stays valid exactly as
    // long as the payload does.
    explicit TipPayload(const OZString& tipKey) : mTipKey(tipKey) { mpSender = &mTipKey; }

private:
    OZString mTipKey;
};

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

} // namespace

OZZoneActor::OZZoneActor()
{
    mClassKey = OZClassKeyOf<OZZoneActor>();
    mFade.mType = OZEaseType::EaseIn;
    mFade.mCurve = OZEaseCurve::Sine;
    mFade.ChooseFunction();
}

// Copies settings only. Occupancy, discovery and a running fade are not carried over, and the
// countdown starts at a full poll period. The ease is configured afresh, as in the default
// constructor.
OZZoneActor::OZZoneActor(const OZZoneActor& source)
    : OZLevelActor(source), mZoneType(source.mZoneType), mPollCountdown(source.mPollTime), mPollTime(source.mPollTime),
      mTipKey(source.mTipKey), mConcealZubble(source.mConcealZubble), mInhibitZubbleRoll(source.mInhibitZubbleRoll),
      mHideChildren(source.mHideChildren), mHiddenRoom(source.mHiddenRoom), mRevealTime(source.mRevealTime)
{
    mFade.mType = OZEaseType::EaseIn;
    mFade.mCurve = OZEaseCurve::Sine;
    mFade.ChooseFunction();
}

OZZoneActor::~OZZoneActor() = default;

void OZZoneActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    // Corners are relative to the actor: a size of 4 by 2 gives x from -2 to 2 and y from -1 to 1.
    // The size must already be loaded, hence the parent call first.
    const OZVector2 half = mSize * 0.5f;
    SetOverlapArea(new OZPolyArea(OZVector2(), OZPolygon({OZVector2(-half.x, -half.y), OZVector2(half.x, -half.y),
                                                          OZVector2(half.x, half.y), OZVector2(-half.x, half.y)})));
    if (info != nullptr) {
        ReadIfPresent(*info, "ZoneType", mZoneType);
        ReadIfPresent(*info, "PollTime", mPollTime);
        ReadIfPresent(*info, "TipKey", mTipKey);
        ReadIfPresent(*info, "RevealTime", mRevealTime);
        ReadIfPresent(*info, "ConcealZubble", mConcealZubble);
        ReadIfPresent(*info, "InhibitZubbleRoll", mInhibitZubbleRoll);
        ReadIfPresent(*info, "HideChildren", mHideChildren);
        ReadIfPresent(*info, "HiddenRoom", mHiddenRoom);
    }
    // Set after the keys are read, so the first countdown uses the loaded period.
    mPollCountdown = mPollTime;
    mOccupancy = 0;

    const OZString* name = ZoneBhvName(mZoneType);
    // A type the registry does not name still has its area and settings but no behaviour, so no
    // begin or end handler can run for it.
    if (name == nullptr) {
        return;
    }
    const OZHashKey key(*name);
    OZEventBehavior* behavior = new OZEventBehavior(key);
    const auto add = [&](void (OZZoneActor::*member)(const OZCallbackData*), int event) {
        behavior->AddHandler(OZMakeCallback(this, member), event);
    };
    switch (mZoneType) {
    case Reveal:
        add(&OZZoneActor::OnRevealEnter, OZEventBehavior::BeginEvent);
        add(&OZZoneActor::OnRevealExit, OZEventBehavior::EndEvent);
        break;
    case PermaReveal:
        add(&OZZoneActor::OnPermaRevealEnter, OZEventBehavior::BeginEvent);
        break;
    case ShowUI:
        add(&OZZoneActor::OnShowUIEnter, OZEventBehavior::BeginEvent);
        add(&OZZoneActor::OnShowUIExit, OZEventBehavior::EndEvent);
        break;
    case Remove:
        // The handler belongs to OZActor, so it cannot go through the helper above, which takes
        // only this class's methods. It is tied to the end event: the zone is destroyed when it
        // becomes empty, not when it is entered.
        behavior->AddHandler(OZMakeCallback(static_cast<OZActor*>(this), &OZActor::DestroyCallback),
                             OZEventBehavior::EndEvent);
        break;
    case Camera:
        add(&OZZoneActor::OnCameraEnter, OZEventBehavior::BeginEvent);
        add(&OZZoneActor::OnCameraExit, OZEventBehavior::EndEvent);
        break;
    case Crusher:
        add(&OZZoneActor::OnCrusherEnter, OZEventBehavior::BeginEvent);
        add(&OZZoneActor::OnCrusherExit, OZEventBehavior::EndEvent);
        break;
    case Blocker:
        add(&OZZoneActor::OnBlockerEnter, OZEventBehavior::BeginEvent);
        add(&OZZoneActor::OnBlockerExit, OZEventBehavior::EndEvent);
        break;
    // Other named types still register a behaviour, only without handlers, so Poll can switch to
    // it.
    default:
        break;
    }
    AddBehavior(behavior, key);
}

void OZZoneActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // Children that the zone reveals start invisible. With mHideChildren the sense is reversed, so
    // they keep their alpha until someone enters.
    if (mZoneType == Reveal && !mHideChildren) {
        SetChildrenAlpha(0.0f);
    }
    if (OZPolyArea* area = dynamic_cast<OZPolyArea*>(GetOverlapArea())) {
        area->Rotate(GetWorldRotation());
    }
}

// Exempts a discovery already made when the checkpoint is reached. One made afterwards is not
// exempt until another checkpoint is activated.
void OZZoneActor::OnCheckpointActivated(const OZCallbackData* /*data*/)
{
    if (mResetOnRespawn && mDiscovered) {
        mExemptFromReset = true;
    }
}

// Polling and fading.

void OZZoneActor::Update()
{
    OZActor::Update();
    if (!IsDrawGroupShown() || IsEditor()) {
        return;
    }
    // Written as a negated comparison so that NaN also lands here, together with zero, negative
    // and infinite periods.
    if (!(mPollTime > 0.0f) || !std::isfinite(mPollTime)) {
        // Without a period the countdown never runs: such a zone polls every frame.
        Poll();
    } else if (mPollCountdown > 0.0f) {
        // Counts down in frame time. Poll restores the full period, so with 0.5 seconds the zone
        // polls about twice a second, and time overshot in one frame is not carried into the next
        // period.
        mPollCountdown -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime() : 0.0f;
        if (mPollCountdown <= 0.0f) {
            Poll();
        }
    }
    // Poll can run the handler that destroys this zone, in which case the fade must not go on.
    if (IsDestroyed()) {
        return;
    }
    UpdateFade();
}

void OZZoneActor::Poll()
{
    mPollCountdown = mPollTime;
    ApplyTransformToChildren();
    uint8_t occupancy = 0;
    const size_t count = mpLevelScene != nullptr ? mpLevelScene->GetZubbleCount() : 0;
    // The mask has eight bits, one per zubble index, so zubbles from index 8 on are not tracked.
    for (size_t i = 0; i < count && i < 8; ++i) {
        if (IsZubbleInArea(static_cast<unsigned>(i), GetOverlapArea(), false)) {
            occupancy = static_cast<uint8_t>(occupancy | (1u << i));
        }
    }
    if (occupancy == mOccupancy) {
        return;
    }
    // Exclusive or leaves the bits that differ: going from 01 to 11 gives 10, so only zubble 1 is
    // reported as entering.
    const uint8_t changed = static_cast<uint8_t>(occupancy ^ mOccupancy);
    // Stored before the flags are applied, because ApplyZubbleFlags reads the member.
    mOccupancy = occupancy;
    ApplyZubbleFlags();
    // The behaviour depends on whether anyone is inside, not on who. A second zubble joining the
    // first yields the same key and no new switch, though the delegate below still hears of it.
    const OZHashKey key = ZoneBhvKey(occupancy != 0 ? mZoneType : None);
    OZBehavior* next = GetBehavior(key);
    if (next != GetCurrentBehavior()) {
        SetBehavior(next);
    }
    if (mpZoneDelegate != nullptr && mpLevelScene != nullptr) {
        // A copy: the delegate may change the scene's zubbles.
        OZArray<OZIZubble*> zubbles;
        for (size_t i = 0; i < count; ++i) {
            zubbles.Append(mpLevelScene->GetIZubble(i));
        }
        for (size_t i = 0; i < zubbles.Size() && i < 8; ++i) {
            if ((changed & (1u << i)) == 0 || zubbles[i] == nullptr) {
                continue;
            }
            if ((occupancy & (1u << i)) != 0) {
                mpZoneDelegate->OnZoneEntered(zubbles[i]);
            } else {
                mpZoneDelegate->OnZoneExited(zubbles[i]);
            }
        }
    }
}

void OZZoneActor::UpdateFade()
{
    // Relies on the order of the enumeration: types after PermaReveal do no fading. The test for a
    // finished fade also makes the completion code below run once per fade rather than every
    // frame.
    if (mZoneType > PermaReveal || mFade.IsFinished()) {
        return;
    }
    const float alpha = mFade.Update(false);
    SetChildrenAlpha(alpha);
    // Only a permanent reveal goes on to count as a discovery; an ordinary one may fade back and
    // forth without end.
    if (!mFade.IsFinished() || mZoneType != PermaReveal) {
        return;
    }
    mDiscovered = true;
    if (mHiddenRoom) {
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayEffect(OZString("HiddenRoom"));
        }
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->PostMessage(OZGameMsg::HiddenRoomDiscovered());
        }
    }
}

void OZZoneActor::StartFade(float from, float to)
{
    if (mChildren.Size() == 0) {
        return;
    }
    // The ease takes a start value and a change, not an end value: from 0.4 to 1 it is given 0.4
    // and 0.6. The full reveal time applies however short the remaining distance is.
    mFade.Start(from, to - from, mRevealTime);
    if (mFade.IsFinished()) {
        // No reveal time: the fade is over at once, and ends as a timed one does.
        mFade.mDuration = 1.0f;
        mFade.mElapsed = 1.0f;
    }
}

// Falls back to 1, fully opaque, when the actor is not a level actor or its display is not a
// sprite.
float OZZoneActor::GetFirstChildAlpha(OZActor* actor)
{
    const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(actor);
    const OZSpriteActor* sprite = level != nullptr ? dynamic_cast<const OZSpriteActor*>(level->GetDisplay()) : nullptr;
    return sprite != nullptr ? sprite->GetAlpha() : 1.0f;
}

float OZZoneActor::FirstChildAlpha() const
{
    return mChildren.Size() > 0 ? GetFirstChildAlpha(mChildren[0]) : 1.0f;
}

void OZZoneActor::SetChildrenAlpha(float alpha)
{
    // Depth first through the subtree, by an explicit stack.
    OZArray<OZActor*> pending;
    // Pushed in reverse so that the last-in, first-out stack hands the children back in their own
    // order.
    for (size_t i = mChildren.Size(); i-- > 0;) {
        pending.Append(mChildren[i]);
    }
    while (pending.Size() > 0) {
        OZActor* actor = pending[pending.Size() - 1];
        pending.PopBack();
        // An actor without a sprite display is passed over, but its children are still visited
        // below.
        if (const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(actor)) {
            if (OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(level->GetDisplay())) {
                sprite->SetAlpha(alpha);
            }
        }
        const OZArray<OZActor*>& children = actor->GetChildren();
        for (size_t i = children.Size(); i-- > 0;) {
            pending.Append(children[i]);
        }
    }
}

// Writes the inside state to each tracked zubble, not just those that changed, so leaving clears
// what entering set. A flag the zone does not use is never touched, and a hook that is not
// installed is skipped.
void OZZoneActor::ApplyZubbleFlags()
{
    if (mpLevelScene == nullptr) {
        return;
    }
    for (size_t i = 0; i < mpLevelScene->GetZubbleCount() && i < 8; ++i) {
        OZIZubble* zubble = mpLevelScene->GetIZubble(i);
        const bool inside = (mOccupancy & (1u << i)) != 0;
        if (zubble == nullptr) {
            continue;
        }
        if (mConcealZubble && OZZubbleHooks::sSetHidden != nullptr) {
            OZZubbleHooks::sSetHidden(zubble, inside);
        }
        if (mInhibitZubbleRoll && OZZubbleHooks::sSetRollInhibited != nullptr) {
            OZZubbleHooks::sSetRollInhibited(zubble, inside);
        }
    }
}

OZIZubble* OZZoneActor::FirstZubble() const
{
    return mpLevelScene != nullptr ? mpLevelScene->GetIZubble(0) : nullptr;
}

// Event handlers.

void OZZoneActor::OnRevealEnter(const OZCallbackData* /*data*/)
{
    const float to = mHideChildren ? 0.0f : 1.0f;
    // With no fade running, it starts from the opposite end. If one is interrupted, it starts from
    // the alpha now on screen: leaving at 0.4 fades from 0.4 to 0 without a jump.
    if (mFade.IsFinished()) {
        StartFade(1.0f - to, to);
    } else {
        StartFade(FirstChildAlpha(), to);
    }
}

void OZZoneActor::OnRevealExit(const OZCallbackData* /*data*/)
{
    const float to = mHideChildren ? 1.0f : 0.0f;
    if (mFade.IsFinished()) {
        StartFade(1.0f - to, to);
    } else {
        StartFade(FirstChildAlpha(), to);
    }
}

void OZZoneActor::OnPermaRevealEnter(const OZCallbackData* /*data*/)
{
    // Here the children are the cover and fade out from 1 to 0. A cover already at 0, or one still
    // fading, is left alone, so entering again does not restart the reveal.
    if (mChildren.Size() > 0 && FirstChildAlpha() != 0.0f && mFade.IsFinished()) {
        StartFade(1.0f, 0.0f);
    }
}

void OZZoneActor::OnShowUIEnter(const OZCallbackData* /*data*/)
{
    if (gpMessageMgr != nullptr) {
        // The tip key travels in its own payload, since the message is posted and may be delivered
        // after this zone is gone.
        gpMessageMgr->PostMessage(OZGameMsg::ShowUIEnter(), new TipPayload(mTipKey));
    }
}

void OZZoneActor::OnShowUIExit(const OZCallbackData* /*data*/)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::ShowUILeft());
    }
}

void OZZoneActor::OnCrusherEnter(const OZCallbackData* /*data*/)
{
    // The event names no zubble, so the crusher and blocker handlers act on the one at index 0.
    // Both it and the hook may be null, and then nothing happens.
    if (OZIZubble* zubble = FirstZubble(); zubble != nullptr && OZZubbleHooks::sEnterCrusherZone != nullptr) {
        OZZubbleHooks::sEnterCrusherZone(zubble);
    }
}

void OZZoneActor::OnCrusherExit(const OZCallbackData* /*data*/)
{
    if (OZIZubble* zubble = FirstZubble(); zubble != nullptr && OZZubbleHooks::sExitCrusherZone != nullptr) {
        OZZubbleHooks::sExitCrusherZone(zubble);
    }
}

void OZZoneActor::OnBlockerEnter(const OZCallbackData* /*data*/)
{
    if (OZIZubble* zubble = FirstZubble(); zubble != nullptr && OZZubbleHooks::sEnterBlockerZone != nullptr) {
        OZZubbleHooks::sEnterBlockerZone(zubble);
    }
}

void OZZoneActor::OnBlockerExit(const OZCallbackData* /*data*/)
{
    if (OZIZubble* zubble = FirstZubble(); zubble != nullptr && OZZubbleHooks::sExitBlockerZone != nullptr) {
        OZZubbleHooks::sExitBlockerZone(zubble);
    }
}
