#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZRect.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZSceneActor.h"

/// The root actor of a level's scene, the class made for scene-actor values.
/// It carries the level-wide keys of the scene file: whether the player may
/// respawn, the camera behaviour to start with, the starting and default level
/// setting with the rectangles where the other setting applies, whether shadow
/// receivers are drawn and whether the level timer waits for play. Main thread.
class OZZubbleSceneActor : public OZSceneActor {
public:
    /// The defaults; the class key is this class's.
    OZZubbleSceneActor();
    OZZubbleSceneActor(const OZZubbleSceneActor& source) = default;

    /// The scene actor's keys ("Size"), then "Layer", "FreezeTimerAtStart",
    /// "AllowRespawn", "DefaultCamBhv", "UseShadowReceivers", "StartingSetting",
    /// "DefaultSetting" and "AltSettingBounds" (appended in order). On Casual
    /// difficulty the player may always respawn.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The base lookup; then, in a level scene, the scene takes the starting
    /// setting (queuing "LevelSettingChanged" when it changes) and the shadow
    /// receiver flag, and the play mode's timer waits when the level says so.
    void FindGroup(OZScene* scene) override;

    /// The LevelSetting of a point: inside the first alternative rectangle that
    /// holds it (edges included) the other one of the default (Inside for a
    /// default of Outside, else Outside); elsewhere the default.
    int GetSettingAt(const OZVector2& point) const;

    int GetLayer() const { return mLayer; }
    bool GetFreezeTimerAtStart() const { return mFreezeTimerAtStart; }
    bool GetAllowRespawn() const { return mAllowRespawn; }
    int GetDefaultCamBhv() const { return mDefaultCamBhv; }
    int GetStartingSetting() const { return mStartingSetting; }
    int GetDefaultSetting() const { return mDefaultSetting; }
    const OZArray<OZRect>& GetAltSettingBounds() const { return mAltSettingBounds; }
    bool GetUseShadowReceivers() const { return mUseShadowReceivers; }

private:
    int mLayer = 0;
    bool mFreezeTimerAtStart = false;
    bool mAllowRespawn = false;
    int mDefaultCamBhv = 0;
    int mStartingSetting = 0;
    int mDefaultSetting = 0;
    OZArray<OZRect> mAltSettingBounds;
    bool mUseShadowReceivers = false;
};

template <> struct OZParentClassOf<OZZubbleSceneActor> {
    using Type = OZSceneActor;
};
