/*
 * Reads the level-wide settings of a scene file and passes some of them on to the running level.
 * LoadFromInfo fills the members; FindGroup then hands the starting setting and shadow flag to the
 * level scene and the timer flag to the play mode, so loading has to come first. GetSettingAt
 * answers from the default and the rectangles alone, whatever setting the scene has at the time.
 */
#include "Game/Level/OZZubbleSceneActor.h"

#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActorInfo.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"

OZZubbleSceneActor::OZZubbleSceneActor()
{
    mClassKey = OZClassKeyOf<OZZubbleSceneActor>();
}

void OZZubbleSceneActor::LoadFromInfo(OZActorInfo* info)
{
    OZSceneActor::LoadFromInfo(info);
    if (info != nullptr) {
        info->GetValue(mLayer, "Layer");
        info->GetValue(mFreezeTimerAtStart, "FreezeTimerAtStart");
        info->GetValue(mAllowRespawn, "AllowRespawn");
        info->GetValue(mDefaultCamBhv, "DefaultCamBhv");
        info->GetValue(mUseShadowReceivers, "UseShadowReceivers");
        info->GetValue(mStartingSetting, "StartingSetting");
        info->GetValue(mDefaultSetting, "DefaultSetting");
        const OZValue* bounds = info->FindValue("AltSettingBounds");
        if (bounds != nullptr && bounds->GetType() == OZValue::TypeArray) {
            for (const OZValue* element : *bounds->GetArray()) {
                OZRect rect;
                // An element that does not read as a rectangle is skipped and the rest are kept.
                if (OZInfoValues::ReadRect(element, rect)) {
                    mAltSettingBounds.Append(rect);
                }
            }
        }
    }
    // Comes after the reads so that Casual overrides a false from the file, and applies without an
    // info too. The difficulty is looked at only here, during loading.
    if (gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual) {
        mAllowRespawn = true;
    }
}

void OZZubbleSceneActor::FindGroup(OZScene* scene)
{
    OZSceneActor::FindGroup(scene);
    OZLevelScene* levelScene = dynamic_cast<OZLevelScene*>(scene);
    // Any other kind of scene gets the base lookup alone.
    if (levelScene == nullptr) {
        return;
    }
    if (mStartingSetting != levelScene->GetSetting()) {
        levelScene->SetSetting(mStartingSetting);
    }
    levelScene->SetUseShadowReceivers(mUseShadowReceivers);
    if (gpLevelPlayMode != nullptr) {
        gpLevelPlayMode->SetTimerFrozen(mFreezeTimerAtStart);
    }
}

int OZZubbleSceneActor::GetSettingAt(const OZVector2& point) const
{
    for (const OZRect& rect : mAltSettingBounds) {
        // A rectangle with x 10 and width 20 holds x from 10 to 30, both included. The first hit
        // returns, so overlapping rectangles do not switch the setting back.
        if (point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y &&
            point.y <= rect.y + rect.height) {
            return mDefaultSetting == OZLevelSetting::Outside ? OZLevelSetting::Inside : OZLevelSetting::Outside;
        }
    }
    return mDefaultSetting;
}
