#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

/// A placeable marker carrying a camera movement in the level data: a rectangle
/// of camera positions, axis locks and an easing. In play it is a plain level
/// actor: nothing reads its values. Main thread.
class OZCameraMoveActor : public OZLevelActor {
public:
    /// The screen's width over its height at construction (1 without a screen).
    OZCameraMoveActor();
    OZCameraMoveActor(const OZCameraMoveActor& source) = default;
    ~OZCameraMoveActor() override;

    /// The level actor's keys, then "MinPosition", "MaxPosition", "LockXAxis",
    /// "LockYAxis", "EaseType", "EaseCurve" and "EaseTime".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; nothing else.
    void OnAddedToScene(OZScene* scene) override;

    float GetAspect() const { return mAspect; }
    const OZVector2& GetMinPosition() const { return mMinPosition; }
    const OZVector2& GetMaxPosition() const { return mMaxPosition; }
    bool GetLockXAxis() const { return mLockXAxis; }
    bool GetLockYAxis() const { return mLockYAxis; }
    /// Engine enumeration EaseType.
    int GetEaseType() const { return mEaseType; }
    /// Engine enumeration EaseCurve.
    int GetEaseCurve() const { return mEaseCurve; }
    /// Seconds.
    float GetEaseTime() const { return mEaseTime; }

private:
    float mAspect = 1.0f;
    OZVector2 mMinPosition;
    OZVector2 mMaxPosition;
    bool mLockXAxis = false;
    bool mLockYAxis = false;
    int mEaseType = 0;
    int mEaseCurve = 0;
    float mEaseTime = 0.0f;
};

template <> struct OZParentClassOf<OZCameraMoveActor> {
    using Type = OZLevelActor;
};
