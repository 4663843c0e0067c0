#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Game/Level/OZICameraRailNode.h"
#include "Game/Level/OZLevelCameraBehavior.h"

/// The level camera that follows the followed actor along the level's
/// camera-node rails: each frame it asks the rail it chose at Begin for the
/// corridor closest to the actor, aims at the point clamped into it (or at a
/// fixed camera point) plus the corridor's blended target offset, moves there
/// at its follow speed and takes the corridor's blended zoom. A jump of the
/// aim of more than 0.4 in one frame slows the camera to 3.75 units per
/// second, recovering to 25 within 0.6 s. Main thread.
class OZCameraBhvRail : public OZLevelCameraBehavior {
public:
    /// Units per second.
    static constexpr float kFollowSpeed = 25.0f;
    /// 0.15 x 25 in single precision.
    static constexpr float kSlowFollowSpeed = 3.7500002f;

    explicit OZCameraBhvRail(OZCamera* camera);

    /// With a followed actor and nodes: the rail whose closest corridor is
    /// nearest to the actor becomes the rail followed, the follow speed eases
    /// up from slow, and the zoom eases to the corridor's over 0.5 s.
    void Begin() override;
    /// The rotation back to zero, a shake at the next begin, the followed actor,
    /// the lock and the current node dropped.
    void End() override;
    void Update() override;

    void SetFollowedActor(OZActor* actor) override { mpFollowed = actor; }
    /// True keeps the camera's offset to the followed actor of now (not on a
    /// fixed-camera node, nor without a followed actor); false drops the lock.
    void LockTargetOffset(bool lock) override;
    /// Appends a camera node (anything else is ignored). Not owned.
    void AddNode(OZActor* node) override;
    /// Stored only: the rail is not limited.
    void SetLimits(const OZVector3& min, const OZVector3& max) override;
    /// The zoom the camera is taken to have; the next update gives the camera
    /// the wanted zoom again when they differ.
    void SetZoom(float zoom) override { mAppliedZoom = zoom; }

    OZActor* GetFollowedActor() const { return mpFollowed; }
    /// The current node and the first node of the rail followed, or null.
    OZActor* GetNode() const { return mpNode != nullptr ? mpNode->GetRailActor() : nullptr; }
    OZActor* GetNodeGroup() const { return mpNodeGroup != nullptr ? mpNodeGroup->GetRailActor() : nullptr; }
    const OZArray<OZICameraRailNode*>& GetNodes() const { return mNodes; }
    const OZVector2& GetTargetPoint() const { return mTargetPoint; }
    float GetFollowSpeed() const { return mFollowSpeed; }
    float GetZoom() const { return mZoom; }
    bool IsOffsetLocked() const { return mOffsetLocked; }
    bool IsZoomEasing() const { return !mZoomEase.IsFinished(); }

private:
    /// Chooses the rail and node nearest to the followed actor (Begin's first
    /// steps); false without a followed actor or nodes.
    bool ChooseRail();
    void StartFollowSpeedEase();
    /// The zoom eases from the camera's to `zoom` over 0.5 s when they differ.
    void EaseZoomFromCamera(float zoom);

    /// The current node, or null.
    OZICameraRailNode* mpNode = nullptr;
    OZEase<float> mFollowSpeedEase;
    OZEase<float> mZoomEase;
    /// Not owned; null when none.
    OZActor* mpFollowed = nullptr;
    OZVector3 mMinLimit{-100.0f, -100.0f, -100.0f};
    OZVector3 mMaxLimit{100.0f, 100.0f, 100.0f};
    bool mOffsetLocked = false;
    float mAppliedZoom = 0.0f;
    float mZoom = 0.0f;
    OZVector2 mLockedOffset;
    OZVector2 mTargetPoint;
    OZVector3 mPosition;
    /// The first node of the rail followed, whose registry the search walks.
    OZICameraRailNode* mpNodeGroup = nullptr;
    float mFollowSpeed = kFollowSpeed;
    /// The first nodes of the level's rails. Not owned.
    OZArray<OZICameraRailNode*> mNodes;
};
