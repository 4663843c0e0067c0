/*
 * Catches a touching zubble, pins it to the pad and launches it toward a child actor supplied by
 * the level. Loading sets the timings, touch circle and display, and entering the scene adds the
 * base sprite; after that CanInteract judges a touch and OnInteract carries it out. The base
 * pointer is shared by setup and throw, since the throw must tell the spring's own children from
 * the target. The bounce that a throw starts goes back to idle when the animation ends.
 */
#include "Game/Actors/OZSpringActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"

namespace {

// Leaves `out` untouched when the key is absent, so the member's default survives a sparse info.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

} // namespace

OZSpringActor::OZSpringActor()
{
    mClassKey = OZClassKeyOf<OZSpringActor>();
    SetFlag(CanInteractFlag, true);
}

// The base sprite is not taken over: it belongs to the source's tree, and a null mpBase makes
// OnAddedToScene build one for the copy.
OZSpringActor::OZSpringActor(const OZSpringActor& source)
    : OZLevelActor(source), mTravelTime(source.mTravelTime), mTouchDelay(source.mTouchDelay)
{
}

OZSpringActor::~OZSpringActor() = default;

void OZSpringActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        ReadIfPresent(*info, "TravelTime", mTravelTime);
        ReadIfPresent(*info, "TouchDelay", mTouchDelay);
    }
    // Resolved after both keys are read, so the delay follows a loaded travel time: TravelTime 2
    // without TouchDelay turns -1 into 2.
    if (mTouchDelay < 0.0f) {
        mTouchDelay = mTravelTime;
    }
    SetArea(new OZCircleArea(OZVector2(), mSize.x * kTouchRadiusFactor));
    OZDisplayInfo* display = GetOrAddDisplayInfo(mDisplayKey);
    display->mType = OZDisplayInfo::AnimMesh;
    display->mName = "Spring";
    display->mTexName = "Spring";
    display->mAnimPath = "Spring/";
}

void OZSpringActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // A second entry into a scene finds the base and adds no duplicate.
    if (mpBase == nullptr) {
        mpBase = new OZSpriteActor(OZString("SpringBase"), mSize);
        mpBase->SetBounds(mSize, OZVector2());
        AddChild(mpBase);
    }
}

bool OZSpringActor::CanInteract(OZActor* other)
{
    const OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr || zubble->IsGiant()) {
        return false;
    }
    // A hook that is not installed blocks nothing.
    if (OZZubbleHooks::sGetRiddenRail != nullptr && OZZubbleHooks::sGetRiddenRail(zubble) != nullptr) {
        return false;
    }
    if (OZZubbleHooks::sIsSpringBlocked != nullptr && OZZubbleHooks::sIsSpringBlocked(zubble)) {
        return false;
    }
    return OZLevelActor::CanInteract(other);
}

void OZSpringActor::OnInteract(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    SetInteractCooldown(kCooldown);
    const OZVector2 position = GetWorldPosition();
    // The zubble goes with its body, so that neither pulls the other back.
    if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
        body->SetTransform(position, OZAngle());
    }
    zubble->SetWorldPosition(position);

    // The first child that is not the spring's own display or base is the target.
    OZActor* target = nullptr;
    for (size_t i = 0; i < mChildren.Size() && target == nullptr; ++i) {
        if (mChildren[i] != mpDisplay && mChildren[i] != mpBase) {
            target = mChildren[i];
        }
    }
    if (target != nullptr) {
        // The offset is measured from the pad, where the zubble was just put: a target at (5, 3)
        // and a pad at (2, 1) give (3, 2).
        zubble->LaunchToward(target->GetWorldPosition() - position, mTravelTime);
        if (OZAnimMeshActor* animated = dynamic_cast<OZAnimMeshActor*>(mpDisplay)) {
            if (OZAnimMgr* manager = animated->GetAnimMgr()) {
                manager->PlayVariant(OZHashName("Bounce"));
            }
        }
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->PlayEffect("Spring");
        }
        OZLevelPlayerData* data = gpLevelMode != nullptr
                                      ? gpLevelMode->GetPlayerData(static_cast<unsigned>(zubble->GetPlayerIndex()))
                                      : nullptr;
        if (data != nullptr) {
            data->mSpringsUsed.Insert(this);
        }
    }
    // Outside the target branch, so a zubble that is merely held gets the lock too.
    if (OZZubbleHooks::sSetRetouchLock != nullptr) {
        OZZubbleHooks::sSetRetouchLock(zubble, mTouchDelay);
    }
}

void OZSpringActor::OnAnimationFinished()
{
    if (OZAnimMeshActor* animated = dynamic_cast<OZAnimMeshActor*>(mpDisplay)) {
        if (OZAnimMgr* manager = animated->GetAnimMgr()) {
            manager->PlayVariant(OZAnimMgr::kIdle);
        }
    }
}
