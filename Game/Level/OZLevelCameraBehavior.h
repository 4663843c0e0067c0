#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Scene/OZCameraBehavior.h"

class OZActor;
class OZCamera2D;
class OZSize;

/// The base of the level's camera behaviours (rail, chase, multi and
/// multi-axis): what the level scene asks of them (a followed actor, a locked
/// offset to it, a list of framed targets, the rail's camera nodes) and the
/// short shake all four share. The operations a behaviour does not have do
/// nothing here. Main thread.
class OZLevelCameraBehavior : public OZCameraBehavior {
public:
    /// How long a shake runs, in seconds.
    static constexpr float kShakeDuration = 0.2f;
    /// A minimum horizontal follow speed of this value means none.
    static constexpr float kNoMinSpeed = -1.0f;

    using OZCameraBehavior::OZCameraBehavior;

    /// The actor the camera follows (rail and chase); null for none. Not owned.
    virtual void SetFollowedActor(OZActor* /*actor*/) {}
    /// True keeps the current offset between the camera and the followed actor
    /// (rail and chase); false drops the lock.
    virtual void LockTargetOffset(bool /*lock*/) {}
    /// Appends an actor to the list of framed targets (multi and multi-axis).
    /// Not owned.
    virtual void AddTarget(OZActor* /*actor*/) {}
    /// Drops every entry of an actor from the framed targets (an actor about to
    /// be deleted, such as a respawned zubble).
    virtual void RemoveTarget(OZActor* /*actor*/) {}
    /// Appends a camera node to the rail's node list (the level's root children
    /// that are camera nodes, in child order, when the scene is activated).
    virtual void AddNode(OZActor* /*node*/) {}
    /// Restarts the shake: the camera rocks for the next 0.2 s.
    virtual void RestartShake() { mShakeTime = 0.0f; }
    /// The area the camera's view stays inside (chase, multi, multi-axis; the
    /// rail stores it only).
    virtual void SetLimits(const OZVector3& /*min*/, const OZVector3& /*max*/) {}
    /// The zoom given to the camera.
    virtual void SetZoom(float /*zoom*/) {}
    /// Eases the zoom to a value (chase, multi, multi-axis).
    virtual void EaseZoomTo(float /*zoom*/) {}
    /// The offset from the followed actor to the camera target (chase).
    virtual void SetAnchor(const OZVector2& /*anchor*/) {}

    /// Seconds into the shake; 0.2 or more when none runs.
    float GetShakeTime() const { return mShakeTime; }

protected:
    /// The camera as the 2-D camera it is in a level scene, or null.
    OZCamera2D* GetCamera2D() const;
    /// The frame's gameplay step (0 without a frame clock).
    static float GetFrameDelta();
    /// Advances a running shake by dt and rocks the camera: sin(50 t) / ((t + 1)
    /// x 10) x 6 degrees, back to exactly 0 once the shake is over.
    void UpdateShake(float dt);
    /// The end every behaviour shares: the camera's rotation back to zero, and
    /// the shake timer at 0 so that the next begin starts with a shake.
    void EndShake();
    /// The point kept inside the limits so that the view (of `view` size) stays
    /// within them; a range narrower than the view puts the point at lo + (lo -
    /// hi) / 2 on that axis. z is clamped to the limits' z.
    static OZVector3 ClampToLimits(const OZVector3& point, const OZVector3& min, const OZVector3& max,
                                   const OZSize& view);
    /// The follow step of chase and multi: the camera at `from` moves for dt at
    /// the velocity (target - from) / dt x rate, so it covers `rate` of the way
    /// every frame; the velocity's x is raised to `minSpeedX` unless that is
    /// kNoMinSpeed. z stays. A frame of no time (a frozen clock) moves nothing:
    /// the speed would be a division by zero.
    static OZVector3 FollowStep(const OZVector3& from, const OZVector3& target, float rate, float dt,
                                float minSpeedX = kNoMinSpeed);
    /// Starts a zoom ease from `from` to `to` over `seconds`; a type or curve
    /// of -1 keeps the ease's own.
    static void StartZoomEase(OZEase<float>& ease, float from, float to, float seconds, int type, int curve);

    float mShakeTime = kShakeDuration;
};
