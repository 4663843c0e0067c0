#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class OZCallbackData;

/// A background or foreground layer that follows the camera at a fraction of
/// its movement, so that it seems nearer or farther than the level plane. Its
/// children are the visible layer. It follows either the camera's position
/// itself (scaled by 1 - "Factor") or, about a fixed centre (its parent's world
/// position on entry), a fraction of the camera's offset per axis, optionally
/// bounded; it can grow with the camera's zoom and show its children only while
/// the level is in one setting. Main thread.
class OZParallaxSpriteActor : public OZLevelActor {
public:
    OZParallaxSpriteActor();
    /// A copy for the class creator's Clone: the settings; no hidden children
    /// (they belong to the source).
    OZParallaxSpriteActor(const OZParallaxSpriteActor& source);
    /// Deletes the children it holds hidden.
    ~OZParallaxSpriteActor() override;

    /// The level actor's keys, then "LevelSetting", "Factor" (kept as 1 -
    /// factor outside the centred mode), "FactorScale", "UseParentAsCenter",
    /// "UseOffsetBounds" with "OffsetMin" and "OffsetMax", and "ScaleWithZoom".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; follows the camera from now on; a layer of one
    /// setting follows the level's setting (applied at once outside the
    /// editor); in the centred mode the parent's world position is the centre.
    void OnAddedToScene(OZScene* scene) override;
    /// The listeners removed, then the level actor's.
    void OnRemovedFromScene(OZScene* scene) override;

    /// "CameraTransformModified": the layer placed against the scene camera's
    /// position and scaled by its zoom; the children's transforms applied.
    void OnCameraMoved(const OZCallbackData* data);
    /// "LevelSettingChanged": the hidden children come back (in their hidden
    /// order) when the level's setting is the layer's; otherwise every child is
    /// taken off, last first, and held hidden. Nothing in the editor.
    void ApplyLevelSetting(const OZCallbackData* data);

    int GetLevelSetting() const { return mLevelSetting; }
    /// The factor as stored: 1 - "Factor" outside the centred mode.
    float GetFactor() const { return mFactor; }
    const OZVector2& GetCenter() const { return mCenter; }
    /// The children taken off while the level is in another setting (owned).
    const OZArray<OZActor*>& GetHiddenChildren() const { return mHiddenChildren; }

private:
    int mLevelSetting = 2;
    float mFactor = 0.0f;
    OZVector2 mFactorScale{1.0f, 1.0f};
    bool mUseParentAsCenter = false;
    OZVector2 mCenter;
    bool mUseOffsetBounds = false;
    OZVector2 mOffsetMin;
    OZVector2 mOffsetMax;
    OZArray<OZActor*> mHiddenChildren;
    bool mScaleWithZoom = false;
    bool mFollowing = false;
    bool mFollowingSetting = false;
};

template <> struct OZParentClassOf<OZParallaxSpriteActor> {
    using Type = OZLevelActor;
};
