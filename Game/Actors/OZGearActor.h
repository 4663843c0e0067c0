#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

/// A wheel or cog that turns while it is carried around, as if it rolled along
/// its path: every frame it measures how far its world position moved and
/// turns by as many revolutions as that distance holds circumferences (its
/// "Size" width is its diameter), times its "Scalar". It has no other effect on
/// play. Main thread.
class OZGearActor : public OZLevelActor {
public:
    OZGearActor();
    OZGearActor(const OZGearActor& source) = default;
    ~OZGearActor() override;

    /// The level actor's keys, then "Scalar", "XDirectional" and
    /// "YDirectional"; the circumference from the width; the world position as
    /// the last one.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the world position in the scene becomes the last one,
    /// so that being placed under a parent is not taken for a move.
    void OnAddedToScene(OZScene* scene) override;
    /// The level actor's update; then a turn of -360 degrees x scalar per
    /// circumference moved, reversed for leftward (XDirectional) or downward
    /// (YDirectional) motion.
    void Update() override;

    float GetScalar() const { return mScalar; }
    /// World units; 0 turns nothing.
    float GetCircumference() const { return mCircumference; }
    const OZVector2& GetLastPosition() const { return mLastPosition; }

private:
    float mScalar = 1.0f;
    float mCircumference = 0.0f;
    OZVector2 mLastPosition;
    bool mXDirectional = false;
    bool mYDirectional = false;
};

template <> struct OZParentClassOf<OZGearActor> {
    using Type = OZLevelActor;
};
