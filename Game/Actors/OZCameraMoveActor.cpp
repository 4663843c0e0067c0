/*
 * Keeps a camera rectangle, axis locks and easing from the level data on top of a plain level
 * actor, and acts on none of them.
 */
#include "Game/Actors/OZCameraMoveActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZRect.h"
#include "Code/Scene/OZActorInfo.h"
#include "Game/Core/OZInfoValues.h"

namespace {

template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    // An absent key leaves the member at the value it had.
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

} // namespace

OZCameraMoveActor::OZCameraMoveActor()
{
    mClassKey = OZClassKeyOf<OZCameraMoveActor>();
    // The game's screen counts only once it has a width; until then the platform settings answer.
    // A screen of 1024 by 768 gives 1.333, and one without area leaves the aspect at 1 rather than
    // dividing by zero.
    const OZRect screen = gpGame != nullptr && gpGame->GetScreenRect().width > 0.0f ? gpGame->GetScreenRect()
                                                                                    : gPlatformSettings.GetScreenRect();
    if (screen.width > 0.0f && screen.height > 0.0f) {
        mAspect = screen.width / screen.height;
    }
}

OZCameraMoveActor::~OZCameraMoveActor() = default;

void OZCameraMoveActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    OZInfoValues::ReadVector2(info, "MinPosition", mMinPosition);
    OZInfoValues::ReadVector2(info, "MaxPosition", mMaxPosition);
    ReadIfPresent(*info, "LockXAxis", mLockXAxis);
    ReadIfPresent(*info, "LockYAxis", mLockYAxis);
    ReadIfPresent(*info, "EaseType", mEaseType);
    ReadIfPresent(*info, "EaseCurve", mEaseCurve);
    ReadIfPresent(*info, "EaseTime", mEaseTime);
}

void OZCameraMoveActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
}
