/*
 * Drives a door between a closed and an open pose in answer to switch messages. Entering the scene
 * records the closed pose, works out how far the door travels and turns, and starts listening if a
 * code is wired. A matching message runs BeginOpening or BeginClosing, at once or after a delay,
 * and these change the state and start a motion through Move. The motion's finished callback
 * settles the state as open or closed. At most one order is pending, since each new one cancels
 * its opposite.
 */
#include "Game/Actors/OZDoorActor.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZScene.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameNames.h"

#include <algorithm>
#include <cmath>

namespace {

// Built on first use, so it does not depend on the initialization order of globals in other
// sources.
const OZHashKey& MoverKey()
{
    static const OZHashKey key("Mover");
    return key;
}

} // namespace

OZDoorActor::OZDoorActor()
{
    mClassKey = OZClassKeyOf<OZDoorActor>();
}

// The moving child, pending callbacks and listening flag are not copied: they refer to the
// source's own child, timers and registration.
OZDoorActor::OZDoorActor(const OZDoorActor& source)
    : OZLevelActor(source), mOpenEaseCurve(source.mOpenEaseCurve), mOpenEaseType(source.mOpenEaseType),
      mOpenEaseTime(source.mOpenEaseTime), mCloseEaseCurve(source.mCloseEaseCurve),
      mCloseEaseType(source.mCloseEaseType), mCloseEaseTime(source.mCloseEaseTime), mOpenPosition(source.mOpenPosition),
      mOpenRotation(source.mOpenRotation), mOpenCode(source.mOpenCode), mCloseCode(source.mCloseCode),
      mCloseDelay(source.mCloseDelay), mOpenDelay(source.mOpenDelay)
{
}

// Covers a door deleted while still registered; otherwise the message manager would keep a
// callback to a dead object.
OZDoorActor::~OZDoorActor()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
    }
}

void OZDoorActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mOpenEaseType, "OpenEaseType");
    info->GetValue(mOpenEaseCurve, "OpenEaseCurve");
    info->GetValue(mOpenEaseTime, "OpenEaseTime");
    OZInfoValues::ReadVector2(info, "OpenPosition", mOpenPosition);
    info->GetValue(mOpenCode, "OpenCode");
    info->GetValue(mOpenRotation, "OpenRotation");
    info->GetValue(mCloseEaseType, "CloseEaseType");
    info->GetValue(mCloseEaseCurve, "CloseEaseCurve");
    info->GetValue(mCloseEaseTime, "CloseEaseTime");
    info->GetValue(mCloseCode, "CloseCode");
    info->GetValue(mCloseDelay, "CloseDelay");
    info->GetValue(mOpenDelay, "OpenDelay");
}

void OZDoorActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (mChildren.Size() > 0) {
        mpMovingChild = mChildren[0];
        mClosedPosition = mpMovingChild->GetWorldPosition();
        mClosedRotation = GetWorldRotation().GetDegrees();
        // OpenPosition is loaded as an offset from the door and becomes a world point here. For a
        // door at (10, 0), an offset of (0, 5) gives (10, 5).
        mOpenPosition += GetWorldPosition();
        mTravel = (mOpenPosition - mClosedPosition).Length();
        // OpenRotation is a world angle, not a turn relative to the closed pose: closed at 30 and
        // open at 90 degrees gives a range of 60.
        mRotationRange = mOpenRotation - mClosedRotation;
        // These flags decide whether Move divides by mTravel and mRotationRange, so a distance or
        // turn too small to matter is left out of the motion.
        mTranslates = mTravel > kMinTravel;
        mRotates = std::fabs(mRotationRange) > kMinTurn;
    }
    const bool wired = OZSwitchCode::IsWired(mOpenCode) || OZSwitchCode::IsWired(mCloseCode);
    if (!mListening && wired && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &OZDoorActor::OnSwitchTriggered));
        mListening = true;
    }
}

// Clearing the flag lets the next OnAddedToScene register again. The pending pointers must go too,
// because OnSwitchTriggered ignores a code while its pointer is set.
void OZDoorActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
    }
    mListening = false;
    // The scene drops the timers of an actor that leaves it.
    mpPendingOpen = nullptr;
    mpPendingClose = nullptr;
}

// Takes the pointer by reference so that the member itself is cleared, even when there is no scene
// to cancel in.
void OZDoorActor::CancelPending(OZCallback*& pending)
{
    if (pending != nullptr && mpScene != nullptr) {
        mpScene->CancelCallback(pending);
    }
    pending = nullptr;
}

void OZDoorActor::OnSwitchTriggered(const OZCallbackData* data)
{
    // Opening is tested first, so a message that matches both codes counts as an order to open.
    if (OZSwitchCode::IsWired(mOpenCode) && OZSwitchCode::Matches(data, mOpenCode)) {
        // A repeated order keeps the running delay instead of starting it again.
        if (mpPendingOpen != nullptr) {
            return;
        }
        // The latest order wins. If a closed door waits 2 s to open and an undelayed close arrives
        // after 1 s, the opening is cancelled and BeginClosing finds nothing to do.
        CancelPending(mpPendingClose);
        if (mOpenDelay > 0.0f && mpScene != nullptr) {
            mpPendingOpen = OZMakeCallback(this, &OZDoorActor::BeginOpening);
            mpScene->ScheduleCallback(this, mpPendingOpen, nullptr, mOpenDelay);
        } else {
            BeginOpening(nullptr);
        }
    } else if (OZSwitchCode::IsWired(mCloseCode) && OZSwitchCode::Matches(data, mCloseCode)) {
        if (mpPendingClose != nullptr) {
            return;
        }
        CancelPending(mpPendingOpen);
        if (mCloseDelay > 0.0f && mpScene != nullptr) {
            mpPendingClose = OZMakeCallback(this, &OZDoorActor::BeginClosing);
            mpScene->ScheduleCallback(this, mpPendingClose, nullptr, mCloseDelay);
        } else {
            BeginClosing(nullptr);
        }
    }
}

void OZDoorActor::BeginOpening(const OZCallbackData* /*data*/)
{
    // The callback has either fired or was never scheduled, so the pointer is dropped before a
    // later order could try to cancel it.
    mpPendingOpen = nullptr;
    if (mDoorState == StateClosed || mDoorState == StateClosing) {
        // Set before Open, which may move the state straight on to StateOpen; the other order
        // would overwrite that.
        mDoorState = StateOpening;
        Open();
    }
}

void OZDoorActor::BeginClosing(const OZCallbackData* /*data*/)
{
    mpPendingClose = nullptr;
    // A door still opening may be reversed; one already closing or closed ignores the order.
    if (mDoorState == StateOpening || mDoorState == StateOpen) {
        mDoorState = StateClosing;
        Close();
    }
}

void OZDoorActor::Open()
{
    // A false result alone is not enough to settle the state, since Move also refuses for other
    // reasons; the door counts as open only if it neither travels nor turns.
    if (!Move(mOpenPosition, mOpenRotation, mOpenEaseCurve, mOpenEaseType, mOpenEaseTime, true) && !mTranslates &&
        !mRotates) {
        // Nothing to move: the door is open at once.
        mDoorState = StateOpen;
    }
}

void OZDoorActor::Close()
{
    if (!Move(mClosedPosition, mClosedRotation, mCloseEaseCurve, mCloseEaseType, mCloseEaseTime, false) &&
        !mTranslates && !mRotates) {
        mDoorState = StateClosed;
    }
}

// Starts a motion from the current pose to the target and returns whether it did. The time is
// scaled by the share of the full distance still to cover, so a door reversed midway keeps its
// average speed: with a travel of 100, closing from 50 away gives a fraction of 0.5, and a time of
// 2 s becomes 1 s.
bool OZDoorActor::Move(const OZVector2& position, float rotation, int curve, int type, float time, bool opening)
{
    if (mpMovingChild == nullptr || (!mTranslates && !mRotates) || mpScene == nullptr) {
        return false;
    }
    const OZVector2 start = mpMovingChild->GetWorldPosition();
    const float turnedFrom = GetWorldRotation().GetDegrees();
    // Capped at 1, so a start beyond the full travel takes no longer than the configured time.
    const float moveFraction = mTranslates ? std::min(1.0f, (position - start).Length() / mTravel) : 0.0f;
    // The absolute value makes the fraction independent of the turning direction.
    const float turnFraction = mRotates ? std::min(1.0f, std::fabs((rotation - turnedFrom) / mRotationRange)) : 0.0f;
    if (!opening && ((mTranslates && moveFraction <= 0.0f) || (mRotates && turnFraction == 0.0f))) {
        // Not moved yet: nothing to take back, the running motion goes on.
        return false;
    }
    OZActorAnimation* motion = new OZActorAnimation();
    motion->SetEase(curve, type);
    if (mTranslates) {
        motion->AddChannel<OZVector2, OZActor>("Translate", &OZActor::SetWorldPosition, start);
        motion->AddKey<OZVector2>("Translate", position, moveFraction * time);
    }
    // Travel and turn have separate keys, so each may end at its own time within the same motion.
    if (mRotates) {
        motion->AddChannel<float, OZActor>("Rotation", &OZActor::SetRotationDegrees, turnedFrom);
        motion->AddKey<float>("Rotation", rotation, turnFraction * time);
    }
    // The state stays at opening or closing until this callback runs, which is what lets an
    // opposite order reverse the door on its way.
    motion->SetFinishedCallback(opening ? OZMakeCallback(this, &OZDoorActor::OnOpened)
                                        : OZMakeCallback(this, &OZDoorActor::OnClosed));
    PlayAnimation(MoverKey(), motion, false);
    return true;
}

void OZDoorActor::OnOpened(const OZCallbackData* /*data*/)
{
    mDoorState = StateOpen;
}

void OZDoorActor::OnClosed(const OZCallbackData* /*data*/)
{
    mDoorState = StateClosed;
}
