#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZLevelActor.h"

#include <memory>
#include <vector>

/// A force field: a rectangular patch (moss in the levels) that pushes what
/// touches it with a constant force in a fixed direction, optionally cancelling
/// gravity so that the zubble clings and slides. An actor coming in plays a
/// squelch and a splatter; while it stays the push is renewed every frame (the
/// physics world clears constant forces after each frame's steps) and the
/// zubble's flight is damped. Main thread.
class OZForceActor : public OZLevelActor {
public:
    /// Below this speed (units a second) a body is pushed with kRestingPush
    /// along the force's direction instead of the full force.
    static constexpr float kSlowSpeed = 1.0f;
    static constexpr float kRestingPush = 5.0f;
    /// Seconds of damping the zubble gets while pushed.
    static constexpr float kZubbleDamping = 0.05f;

    /// Can interact.
    OZForceActor();
    /// A copy for the class creator's Clone: the values; nobody inside.
    OZForceActor(const OZForceActor& source);
    ~OZForceActor() override;

    /// The level actor's keys, the touch polygon of "Size", "OccludeGravity",
    /// and the force "ForceDir" x "ForceMagnitude".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's, then the force and the polygon take the world rotation.
    void OnAddedToScene(OZScene* scene) override;
    /// The actor's update, then actors gone or no longer overlapping leave.
    void Update() override;
    /// False for a giant zubble; else the actor's answer.
    bool CanInteract(OZActor* other) override;
    /// The push of one frame on the other's body.
    void OnInteract(OZActor* other) override;
    /// The squelch "Moss" and the splatter "MossSplatter" where the other is.
    void OnActorEntered(OZActor* other);

    bool GetOccludeGravity() const { return mOccludeGravity; }
    /// In world space once the field is in a scene.
    const OZVector2& GetForce() const { return mForce; }
    /// Whether the actor is being pushed.
    bool IsInside(const OZActor* actor) const;
    size_t GetInsideCount() const { return mInside.size(); }

private:
    bool mOccludeGravity = false;
    OZVector2 mForce;
    /// In order of arrival; each reference listens for the actor's deletion.
    std::vector<std::unique_ptr<OZActorRef<OZActor>>> mInside;
};

template <> struct OZParentClassOf<OZForceActor> {
    using Type = OZLevelActor;
};
