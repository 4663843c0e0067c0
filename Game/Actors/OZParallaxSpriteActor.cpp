/*
 * Repositions a layer whenever the camera reports a changed transform, and takes its children off
 * or puts them back as the level's setting changes. Loading fixes the factor in the form the
 * camera callback expects, and scene entry subscribes and records the centre. The two message
 * callbacks then do the work until scene exit. Children taken off live in a separate list that
 * this actor owns, so exit hands them back and destruction deletes the remainder.
 */
#include "Game/Actors/OZParallaxSpriteActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZScene.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>

namespace {

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

// A missing key leaves the target untouched, so the defaults set in the class survive loading.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

} // namespace

OZParallaxSpriteActor::OZParallaxSpriteActor()
{
    mClassKey = OZClassKeyOf<OZParallaxSpriteActor>();
}

// The two listener flags start false in the copy, so it subscribes for itself on entering a scene.
OZParallaxSpriteActor::OZParallaxSpriteActor(const OZParallaxSpriteActor& source)
    : OZLevelActor(source), mLevelSetting(source.mLevelSetting), mFactor(source.mFactor),
      mFactorScale(source.mFactorScale), mUseParentAsCenter(source.mUseParentAsCenter), mCenter(source.mCenter),
      mUseOffsetBounds(source.mUseOffsetBounds), mOffsetMin(source.mOffsetMin), mOffsetMax(source.mOffsetMax),
      mScaleWithZoom(source.mScaleWithZoom)
{
}

OZParallaxSpriteActor::~OZParallaxSpriteActor()
{
    if (gpMessageMgr != nullptr && (mFollowing || mFollowingSetting)) {
        gpMessageMgr->RemoveListener(OZMsg::CameraTransformModified(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::LevelSettingChanged(), this);
    }
    // Hidden children were removed from the child list, so they have to be deleted from here.
    mHiddenChildren.DeleteAll();
}

void OZParallaxSpriteActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    ReadIfPresent(*info, "LevelSetting", mLevelSetting);
    ReadIfPresent(*info, "Factor", mFactor);
    OZInfoValues::ReadVector2(info, "FactorScale", mFactorScale);
    ReadIfPresent(*info, "UseParentAsCenter", mUseParentAsCenter);
    // The mode must be known before the factor is turned round. A "Factor" of 0.25 is stored as
    // 0.75, so a camera at x = 8 puts the layer at 6; a factor of 0 gives 1 and the layer keeps up
    // with the camera fully.
    if (!mUseParentAsCenter) {
        mFactor = 1.0f - mFactor;
    }
    ReadIfPresent(*info, "UseOffsetBounds", mUseOffsetBounds);
    if (mUseOffsetBounds) {
        OZInfoValues::ReadVector2(info, "OffsetMin", mOffsetMin);
        OZInfoValues::ReadVector2(info, "OffsetMax", mOffsetMax);
    }
    ReadIfPresent(*info, "ScaleWithZoom", mScaleWithZoom);
}

void OZParallaxSpriteActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (gpMessageMgr != nullptr && !mFollowing) {
        gpMessageMgr->AddListener(OZMsg::CameraTransformModified(),
                                  OZMakeCallback(this, &OZParallaxSpriteActor::OnCameraMoved));
        mFollowing = true;
    }
    if (mLevelSetting != OZLevelSetting::All) {
        if (gpMessageMgr != nullptr && !mFollowingSetting) {
            gpMessageMgr->AddListener(OZGameMsg::LevelSettingChanged(),
                                      OZMakeCallback(this, &OZParallaxSpriteActor::ApplyLevelSetting));
            mFollowingSetting = true;
        }
        if (!IsEditor()) {
            // The message reports later changes only, so the setting in force at entry is applied
            // by hand.
            ApplyLevelSetting(nullptr);
        }
    }
    if (mUseParentAsCenter) {
        // Without a parent the layer has no centre of its own: the origin serves.
        mCenter = mpParent != nullptr ? mpParent->GetWorldPosition() : OZVector2();
    }
}

void OZParallaxSpriteActor::OnRemovedFromScene(OZScene* scene)
{
    if (gpMessageMgr != nullptr) {
        if (mFollowing) {
            gpMessageMgr->RemoveListener(OZMsg::CameraTransformModified(), this);
        }
        if (mFollowingSetting) {
            gpMessageMgr->RemoveListener(OZGameMsg::LevelSettingChanged(), this);
        }
    }
    // With the flags down, the next scene entry subscribes again.
    mFollowing = false;
    mFollowingSetting = false;
    OZLevelActor::OnRemovedFromScene(scene);
    // Out of a scene the layer holds its children again, so that the display a
    // later entry replaces is never also held hidden.
    for (OZActor* child : mHiddenChildren) {
        AddChild(child);
    }
    mHiddenChildren.Clear();
}

void OZParallaxSpriteActor::OnCameraMoved(const OZCallbackData* /*data*/)
{
    OZCamera* camera = mpScene != nullptr ? mpScene->GetCamera() : nullptr;
    if (camera == nullptr) {
        return;
    }
    const OZVector3& position = camera->GetPosition();
    if (mUseParentAsCenter) {
        // The stored factor is the plain one here. With 0.25, a scale of 1 and a camera 8 units
        // from the centre, the offset is 8 * 0.75 = 6; a maximum of 4 then cuts it to 4.
        float ox = (position.x - mCenter.x) * (1.0f - mFactor * mFactorScale.x);
        float oy = (position.y - mCenter.y) * (1.0f - mFactor * mFactorScale.y);
        if (mUseOffsetBounds) {
            ox = std::min(std::max(ox, mOffsetMin.x), mOffsetMax.x);
            oy = std::min(std::max(oy, mOffsetMin.y), mOffsetMax.y);
        }
        SetWorldPosition(OZVector2(mCenter.x + ox, mCenter.y + oy));
    } else {
        // This sets the position relative to the parent, unlike the centred branch, and uses
        // neither the per-axis scale nor the bounds.
        SetPosition(OZVector2(position.x * mFactor, position.y * mFactor));
    }
    if (mScaleWithZoom) {
        const float zoom = camera->GetZoom();
        // A zoom of 0.5 doubles the layer; zero or a negative zoom keeps it at its normal size.
        const float scale = zoom > 0.0f ? 2.0f * zoom + 1.0f : 1.0f;
        SetScale2D(OZVector2(scale, scale));
    }
    // This comes last so that the children receive the new position and scale together.
    ApplyTransformToChildren();
}

void OZParallaxSpriteActor::ApplyLevelSetting(const OZCallbackData* /*data*/)
{
    const OZLevelScene* scene = dynamic_cast<const OZLevelScene*>(mpScene);
    if (IsEditor() || scene == nullptr) {
        return;
    }
    // When nothing is hidden the loop has no work, so a repeated matching message changes nothing.
    if (scene->GetSetting() == mLevelSetting) {
        for (OZActor* child : mHiddenChildren) {
            AddChild(child);
        }
        mHiddenChildren.Clear();
        return;
    }
    // Taking from the back holds children A, B, C as C, B, A, and they are added back in that
    // order. A second mismatching setting finds no children and leaves the hidden list as it is.
    while (!mChildren.IsEmpty()) {
        OZActor* child = mChildren.Back();
        RemoveChild(child);
        mHiddenChildren.Append(child);
    }
}
