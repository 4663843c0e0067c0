/*
 * Carries zubbles along a path: it lays grab circles on the path, takes hold of a flying zubble
 * that touches one, moves it to an end and launches it there. CanAttach decides on a grab,
 * OnAttach creates the ride record, UpdateAttached advances it frame by frame and OnDetach
 * restores the zubble and drops the record. A record goes from Entering, through Waiting when all
 * players must be aboard, to Riding. The grab circles and their distances share one index order,
 * which decides where a ride starts and which way it goes.
 */
#include "Game/Actors/OZRailActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZCameraNode.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZRailNode.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZCameraBhvChase.h"
#include "Game/Level/OZCameraBhvMultiAxis.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by PoseZubble, which starts the animation, and OnDetach, which stops it under the same
// key.
const OZHashKey& SqueezeKey()
{
    static const OZHashKey key("Squeeze");
    return key;
}

// Without a clock no time passes, so riders stay where they are.
float GameDelta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(0) : 0.0f;
}

void Post(const OZHashKey& key, void* subject)
{
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(key, new OZMessageData(subject));
    }
}

/// The zubble and its body are put at the point together, so that neither
/// pulls the other back.
void PlaceZubble(OZIZubble* zubble, const OZVector2& point)
{
    if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
        body->SetPosition(point);
    }
    zubble->SetWorldPosition(point);
}

} // namespace

OZRailActor::OZRailActor()
{
    mClassKey = OZClassKeyOf<OZRailActor>();
    SetFlag(AttachableFlag, true);
    SetFlag(CanAttachFlag, true);
    SetFlag(CanInteractFlag, true);
}

OZRailActor::OZRailActor(const OZRailActor& source)
    : OZPathActor(source), mMaxSpeed(source.mMaxSpeed), mCollisionCircles(source.mCollisionCircles),
      mOneWay(source.mOneWay), mGrabAnywhere(source.mGrabAnywhere), mCollisionRadius(source.mCollisionRadius),
      mInterpDistance(source.mInterpDistance), mEnterCamBhv(source.mEnterCamBhv), mExitCamBhv(source.mExitCamBhv),
      mMultiZubbleWait(source.mMultiZubbleWait), mMultiZubbleSummon(source.mMultiZubbleSummon),
      mMaxAllowedUsers(source.mMaxAllowedUsers), mRailExitBhv(source.mRailExitBhv),
      mRailFreezeBhv(source.mRailFreezeBhv), mRailExitTouchDelay(source.mRailExitTouchDelay), mFake(source.mFake),
      mDampElectricity(source.mDampElectricity)
{
    // The copy gets an empty area of its own; the circles depend on the path and are laid when the
    // copy enters a scene. Riders are not copied.
    if (source.mpCollisionArea != nullptr) {
        mpCollisionArea = new OZCollectionArea(OZVector2());
        SetArea(mpCollisionArea);
    }
}

OZRailActor::~OZRailActor() = default;

void OZRailActor::LoadFromInfo(OZActorInfo* info)
{
    OZPathActor::LoadFromInfo(info);
    mpCollisionArea = new OZCollectionArea(OZVector2());
    SetArea(mpCollisionArea);
    if (info != nullptr) {
        info->GetValue(mMaxSpeed, "MaxSpeed");
        info->GetValue(mCollisionCircles, "CollisionCircles");
        info->GetValue(mOneWay, "OneWay");
        info->GetValue(mGrabAnywhere, "GrabAnywhere");
        info->GetValue(mCollisionRadius, "CollisionRadius");
        info->GetValue(mInterpDistance, "InterpDistance");
        info->GetValue(mEnterCamBhv, "EnterCamBhv");
        info->GetValue(mExitCamBhv, "ExitCamBhv");
        info->GetValue(mMultiZubbleWait, "MultiZubbleWait");
        info->GetValue(mMultiZubbleSummon, "MultiZubbleSummon");
        info->GetValue(mMaxAllowedUsers, "MaxAllowedUsers");
        info->GetValue(mRailExitBhv, "RailExitBhv");
        info->GetValue(mRailFreezeBhv, "RailFreezeBhv");
        info->GetValue(mRailExitTouchDelay, "RailExitTouchDelay");
        info->GetValue(mFake, "Fake");
        info->GetValue(mDampElectricity, "DampElectricity");
    }
    mMaxSpeed = std::min(mMaxSpeed, kSpeedLimit);
    // OnDetach clears the camera behaviour itself when the level ends; None here makes it skip
    // SetExitCamera.
    if (mRailExitBhv == ExitLevel) {
        mExitCamBhv = OZCamBhv::None;
    }
}

void OZRailActor::OnAddedToScene(OZScene* scene)
{
    OZPathActor::OnAddedToScene(scene);
    BuildCollisionCircles();
}

void OZRailActor::OnRemovedFromScene(OZScene* scene)
{
    OZPathActor::OnRemovedFromScene(scene);
    // Distances, area circles and count are cleared together, since an index found in the area is
    // used to look up the distances.
    mCircleDistances.Clear();
    if (mpCollisionArea != nullptr) {
        mpCollisionArea->RemoveAll();
    }
    mCircleCount = 0;
}

void OZRailActor::Rebuild()
{
    OZPathActor::Rebuild();
    BuildCollisionCircles();
}

void OZRailActor::BuildCollisionCircles()
{
    if (mFake || mpCollisionArea == nullptr) {
        return;
    }
    // Cleared before the node test, so that a path left without nodes keeps no circles from an
    // earlier build.
    mCircleDistances.Clear();
    mpCollisionArea->RemoveAll();
    mCircleCount = 0;
    if (mNodes.Size() == 0) {
        return;
    }
    const OZVector2 origin = GetWorldPosition();
    const float r = mCollisionRadius;
    // Adds to the area and to the distance list in one step, which keeps their indices equal. The
    // origin is subtracted because the area is later positioned at the rail.
    auto addCircle = [&](float d, float radius) {
        mpCollisionArea->AddCircle(GetPointAtDistance(d) - origin, radius);
        mCircleDistances.Append(d);
    };
    if (r > 0.0f) {
        if (mGrabAnywhere) {
            // Circles touch edge to edge from the start. With a length of 5 and a radius of 0.5, n
            // is 5 and they lie at 0, 1, 2, 3 and 4.
            const int n = static_cast<int>(mLength / (2.0f * r));
            for (int i = 0; i < n; ++i) {
                addCircle(2.0f * r * static_cast<float>(i), r);
            }
            mCircleCount = n;
        } else if (mCollisionCircles > 0) {
            for (int i = 0; i < mCollisionCircles; ++i) {
                addCircle(2.0f * r * static_cast<float>(i), r);
                ++mCircleCount;
            }
            // The second group runs backwards from the end. With 3 circles, a radius of 0.5 and a
            // length of 10, the distances are 0, 1, 2, 10, 9, 8 and the count is 6, so the upper
            // half of the indices is the exit side.
            for (int j = 0; j < mCollisionCircles; ++j) {
                const float d = mLength - 2.0f * r * static_cast<float>(j);
                if (d >= 0.0f) {
                    addCircle(d, r);
                    ++mCircleCount;
                }
            }
        }
    }
    for (size_t i = 0; i < GetChildren().Size(); ++i) {
        // Not added to mCircleCount: with 6 counted circles this one has index 6, which
        // IsInExitHalf refuses. A one-way rail can therefore still be grabbed here, near its end.
        if (dynamic_cast<OZCheckpointActor*>(GetChildren()[i]) != nullptr) {
            addCircle(mLength - kCheckpointBackoff, kCheckpointRadius);
        }
    }
    // The circles were laid in the rail's frame; the area sits at the rail.
    mpCollisionArea->SetPosition(origin + mAreaOffset);
}

// Gives -1 when nothing is touched or an area is missing. Callers must test the index before using
// it on mCircleDistances.
int OZRailActor::FindTouchedCircle(OZActor* other) const
{
    if (mpCollisionArea == nullptr || other == nullptr || other->GetArea() == nullptr) {
        return -1;
    }
    return mpCollisionArea->FindIntersectingChild(*other->GetArea());
}

// Integer halving puts the middle circle of an odd count on the exit side: with 5 circles, indices
// 2 to 4 count as exit. An index of -1 is never in it.
bool OZRailActor::IsInExitHalf(int index) const
{
    return index >= 0 && index != mCircleCount && index < mCircleCount && index >= mCircleCount / 2;
}

// The counterpart of CanAttach: on a one-way rail the exit half refuses a grab and offers this
// interaction instead, which pushes the zubble away.
bool OZRailActor::CanInteract(OZActor* other)
{
    return mOneWay && IsInExitHalf(FindTouchedCircle(other)) && OZPathActor::CanInteract(other);
}

void OZRailActor::OnInteract(OZActor* other)
{
    if (other == nullptr || other->GetPhysicsObject() == nullptr || mNodes.Size() < 2) {
        return;
    }
    // The last segment's direction, pointing out of the rail. It takes two nodes, hence the size
    // test above.
    const OZVector2 out = mNodes[mNodes.Size() - 1]->GetWorldPosition() - mNodes[mNodes.Size() - 2]->GetWorldPosition();
    other->GetPhysicsObject()->SetConstantForce(out.GetNormalized() * kExitPush);
}

OZRailActor::Rider::Rider(OZIZubble* zubble) : mZubble(zubble) {}

OZRailData* OZRailActor::FindRider(const OZIZubble* zubble) const
{
    // The reference of a deleted zubble reads null, so a null argument would otherwise match a
    // lost rider's record.
    if (zubble == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<Rider>& rider : mRiders) {
        if (rider->mZubble.Get() == zubble) {
            return &rider->mData;
        }
    }
    return nullptr;
}

const OZRailData* OZRailActor::GetRider(const OZIZubble* zubble) const
{
    return FindRider(zubble);
}

void OZRailActor::DropRider(const OZIZubble* zubble)
{
    mRiders.erase(
        std::remove_if(mRiders.begin(), mRiders.end(),
                       [zubble](const std::unique_ptr<Rider>& rider) { return rider->mZubble.Get() == zubble; }),
        mRiders.end());
}

void OZRailActor::ForgetLostRiders()
{
    // A zubble deleted during its ride (a respawn) never detached: its record
    // would hold a place on the rail for good. Its reference is null by now; a
    // live zubble that has left the level scene is dropped as well.
    const auto lost = [this](const std::unique_ptr<Rider>& rider) {
        const OZIZubble* zubble = rider->mZubble.Get();
        if (zubble == nullptr) {
            return true;
        }
        // Without a level scene there is no list to check against, so a live zubble keeps its
        // record.
        if (mpLevelScene == nullptr) {
            return false;
        }
        for (size_t i = 0; i < mpLevelScene->GetZubbleCount(); ++i) {
            if (mpLevelScene->GetIZubble(i) == zubble) {
                return false;
            }
        }
        return true;
    };
    mRiders.erase(std::remove_if(mRiders.begin(), mRiders.end(), lost), mRiders.end());
}

bool OZRailActor::CanAttach(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return false;
    }
    if (mOneWay && IsInExitHalf(FindTouchedCircle(other))) {
        return false;
    }
    if (!zubble->IsInBehavior(OZZubbleBhvName::Fly())) {
        return false;
    }
    if (!OZPathActor::CanAttach(other)) {
        return false;
    }
    // Must come before the count: with one place allowed, the record of a deleted zubble would
    // otherwise refuse the next one.
    ForgetLostRiders();
    return static_cast<int>(mRiders.size()) < mMaxAllowedUsers;
}

void OZRailActor::OnAttach(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    zubble->SetInPipe(true);
    if (mDampElectricity) {
        zubble->StopPowerUp(OZIZubble::Electric);
    }
    if (mpLevelScene != nullptr) {
        mpLevelScene->SetCamBhv(mEnterCamBhv);
        if (mEnterCamBhv == OZCamBhv::Chase) {
            if (auto* chase = dynamic_cast<OZCameraBhvChase*>(mpLevelScene->GetLevelCameraBehavior(OZCamBhv::Chase))) {
                chase->EaseInFollow();
            }
        }
    }
    // FreezeNone leaves the timer as it is; of the other values, Freeze stops it and the rest let
    // it run.
    if (mRailFreezeBhv != FreezeNone && gpLevelPlayMode != nullptr) {
        gpLevelPlayMode->SetTimerFrozen(mRailFreezeBhv == Freeze);
    }

    // A second grab by a rider starts its record afresh.
    DropRider(zubble);
    // Each record is a separate heap object, so the pointer taken below stays valid when the
    // vector grows or other records are erased.
    mRiders.push_back(std::make_unique<Rider>(zubble));
    OZRailData* rider = &mRiders.back()->mData;
    // A touch found no circle when the zubble was put on the rail by hand:
    // it then starts at the rail's start.
    const int index = FindTouchedCircle(zubble);
    const float d0 = index >= 0 && static_cast<size_t>(index) < mCircleDistances.Size()
                         ? mCircleDistances[static_cast<size_t>(index)]
                         : 0.0f;
    // A grab in the first half rides forward, one in the second half backward unless the rail is
    // one-way. With 6 circles, index 2 goes forward and index 3 back; -1 also goes forward.
    if (static_cast<float>(index) < static_cast<float>(mCircleCount) * 0.5f) {
        rider->mDirection = 1;
    } else {
        rider->mDirection = mOneWay ? 1 : -1;
    }
    OZPhysicsObject* body = zubble->GetPhysicsObject();
    // The zubble keeps its flying speed, raised to kMinEnterSpeed if slower. This is still a
    // magnitude; UpdateAttached gives it the direction's sign when the entry ends.
    rider->mSpeed = std::max(body != nullptr ? body->GetLinearVelocity().Length() : 0.0f, kMinEnterSpeed);
    rider->mEnterStart = body != nullptr ? body->GetPosition() : zubble->GetWorldPosition();
    // The glide aims a little ahead in the riding direction: a grab at 4 with an InterpDistance of
    // 0.5 enters at 4.5 going forward and at 3.5 going back.
    rider->mDistance = d0 + mInterpDistance * static_cast<float>(rider->mDirection);
    rider->mEnterTarget = GetPointAtDistance(rider->mDistance);
    rider->mState = OZRailData::Entering;
    rider->mEnterTime = 0.0f;

    // Set before PoseZubble, which takes the zubble's angle from it.
    mLastDirection = GetDirectionAtDistance(rider->mDistance);
    PoseZubble(zubble, false);
    Post(OZGameMsg::BeginRail(), zubble);
}

void OZRailActor::PoseZubble(OZIZubble* zubble, bool turnOnly)
{
    // The angle is negated: a direction of (0, 1) gives minus a quarter turn.
    zubble->SetRotation(OZAngle::FromRadians(-std::atan2(mLastDirection.y, mLastDirection.x)));
    if (turnOnly || zubble->GetScene() == nullptr) {
        return;
    }
    OZActorAnimation* squeeze = new OZActorAnimation();
    squeeze->AddChannel<OZVector2, OZActor>("Scale", &OZActor::SetScale2D, OZVector2(1.0f, 1.0f));
    squeeze->AddKey<OZVector2>("Scale", OZVector2(1.5f, 0.5f), 0.25f);
    zubble->PlayAnimation(SqueezeKey(), squeeze, false);
}

void OZRailActor::UpdateAttached(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    OZRailData* rider = FindRider(zubble);
    if (rider == nullptr) {
        return;
    }
    const float dt = GameDelta();
    const size_t players = mpLevelScene != nullptr ? mpLevelScene->GetZubbleCount() : 1;
    if (rider->mState == OZRailData::Waiting) {
        // A zubble lost while others wait must not count as aboard. Records are made at the grab,
        // so the wait ends once the last player has grabbed the rail, even if it is still gliding
        // in.
        ForgetLostRiders();
        if (mRiders.size() == players) {
            rider->mState = OZRailData::Riding;
        }
        return;
    }
    if (rider->mState == OZRailData::Entering) {
        if (mInterpDistance > 0.0001f) {
            rider->mEnterTime += dt;
            const OZVector2 way = rider->mEnterTarget - rider->mEnterStart;
            // The glide keeps the entry speed: a way of 1 at speed 4 takes 0.25 seconds, and after
            // 0.1 seconds the zubble has covered 0.4 of it. Capping the time makes it land exactly
            // on the target.
            const float time = way.Length() / rider->mSpeed;
            rider->mEnterTime = std::min(rider->mEnterTime, time);
            const float part = time > 0.0f ? rider->mEnterTime / time : 1.0f;
            PlaceZubble(zubble, rider->mEnterStart + way * part);
            if (rider->mEnterTime < time) {
                return;
            }
        }
        if (mMultiZubbleWait) {
            if (mRiders.size() < players) {
                if (mMultiZubbleSummon) {
                    Post(OZGameMsg::ReportToPosition(), this);
                }
                rider->mState = OZRailData::Waiting;
            } else {
                rider->mState = OZRailData::Riding;
            }
            // On a rail that waits for everyone, each rider starts from the same speed, whatever
            // it brought along.
            rider->mSpeed = kMinEnterSpeed;
        } else {
            rider->mState = OZRailData::Riding;
        }
        // From here on the speed is signed, negative towards the start. This also covers a rider
        // that goes to Waiting, so Waiting need only change the state.
        rider->mSpeed *= static_cast<float>(rider->mDirection);
        return;
    }

    rider->mSpeed += dt * kAcceleration * static_cast<float>(rider->mDirection);
    // Limits the speed on the side it is heading for. A zubble that came in faster than MaxSpeed
    // is cut to it on its first riding frame.
    rider->mSpeed = rider->mDirection > 0 ? std::min(rider->mSpeed, mMaxSpeed) : std::max(rider->mSpeed, -mMaxSpeed);
    rider->mDistance += dt * rider->mSpeed;
    // Distance 0 is still on the rail, while reaching the full length already counts as leaving
    // it.
    if (rider->mDistance >= 0.0f && rider->mDistance < mLength) {
        const OZVector2 direction = GetDirectionAtDistance(rider->mDistance);
        // Turning and the sound happen only when the direction changes, not on each frame of a
        // straight stretch.
        if (direction.x != mLastDirection.x || direction.y != mLastDirection.y) {
            mLastDirection = direction;
            PoseZubble(zubble, true);
            if (gpSoundMgr != nullptr) {
                gpSoundMgr->PlaySound("Pipe", false, nullptr, false, 0.0f);
            }
        }
        PlaceZubble(zubble, GetPointAtDistance(rider->mDistance));
        return;
    }
    // The last step may overshoot the rail, so the distance is put exactly on the end reached
    // before point and direction are read.
    rider->mDistance = rider->mDirection < 0 ? 0.0f : mLength;
    // The signed speed turns the path direction round for a backward ride: direction (1, 0) at
    // speed -6 launches with (-6, 0).
    const OZVector2 velocity = GetDirectionAtDistance(rider->mDistance) * rider->mSpeed;
    PlaceZubble(zubble, GetPointAtDistance(rider->mDistance));
    // The launch ends the use behaviour, whose end detaches the zubble and
    // deletes the record: nothing of it is read after this.
    zubble->Launch(OZVector2(), velocity);
}

void OZRailActor::OnDetach(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    Post(OZGameMsg::EndRail(), zubble);
    // Stopped before the scale is reset, so that the squeeze cannot change it again.
    zubble->StopAnimation(SqueezeKey());
    zubble->SetScale2D(OZVector2(1.0f, 1.0f));
    zubble->SetRotationDegrees(0.0f);
    if (mExitCamBhv != OZCamBhv::None) {
        SetExitCamera(zubble);
    }
    if (mRailExitTouchDelay != 0.0f) {
        zubble->SetRetouchLock(mRailExitTouchDelay);
    }
    // When the level ends the zubble stays marked as in the pipe; otherwise the mark set by
    // OnAttach is taken back here.
    if (mRailExitBhv == ExitLevel) {
        if (mpLevelScene != nullptr) {
            mpLevelScene->SetCamBhv(OZCamBhv::None);
        }
        if (gpLevelMode != nullptr) {
            gpLevelMode->SetPlayerFinished(static_cast<unsigned>(zubble->GetPlayerIndex()));
            gpLevelMode->SetChildMode(OZLevelMode::Complete);
        }
    } else {
        zubble->SetInPipe(false);
    }
    DropRider(zubble);
}

void OZRailActor::SetExitCamera(OZIZubble* zubble)
{
    if (mpLevelScene == nullptr) {
        return;
    }
    mpLevelScene->SetCamBhv(mExitCamBhv);
    if (mExitCamBhv != OZCamBhv::MultiAxis) {
        return;
    }
    auto* multiAxis = dynamic_cast<OZCameraBhvMultiAxis*>(mpLevelScene->GetLevelCameraBehavior(OZCamBhv::MultiAxis));
    if (multiAxis == nullptr) {
        return;
    }
    // Used when no camera node is among the children: the camera's height is then the zubble's own
    // at the exit.
    float fixedY = zubble->GetWorldPosition().y;
    float offsetX = 0.0f;
    float fixedX = 0.0f;
    for (size_t i = 0; i < GetChildren().Size(); ++i) {
        OZCameraNode* node = dynamic_cast<OZCameraNode*>(GetChildren()[i]);
        if (node == nullptr) {
            continue;
        }
        fixedY = node->GetWorldPosition().y;
        offsetX = node->GetTargetOffset().x;
        // With several nodes the last one sets height and offset, but the fixed x comes from the
        // last node that is a fixed camera, and stays 0 without one.
        if (node->IsFixedCamera()) {
            fixedX = node->GetWorldPosition().x;
        }
    }
    multiAxis->SetFixedY(fixedY);
    multiAxis->SetOffsetX(offsetX);
    multiAxis->SetFixedX(fixedX);
}
