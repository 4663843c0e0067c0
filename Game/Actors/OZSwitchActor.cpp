/*
 * Turns a touch by an accepted actor into a level event: a posted code, a change of setting or
 * falling rubble. The loaded type decides which branch runs and how the switch becomes usable
 * again: a cleared flag blocks further use, while a cooldown merely delays it. The on state is
 * changed before the sound is chosen, so the feedback matches the result. A timed switch finishes
 * its cycle in a callback scheduled with the scene.
 */
#include "Game/Actors/OZSwitchActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZLevelScene.h"

namespace {

template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

/// Sounds and music named "None" (or not named) are not played.
bool IsNamed(const OZString& name)
{
    return !name.empty() && name != OZSwitchCode::None();
}

// Compares class keys, so the boss classes need not be included here. `other` must not be null;
// CanInteract tests that first.
bool IsBoss(const OZActor* other)
{
    static const OZHashKey kBosses[] = {OZHashKey("OZHeadMaster"), OZHashKey("OZCabone"), OZHashKey("OZCleopatra"),
                                        OZHashKey("OZConman"), OZHashKey("OZFrank")};
    for (const OZHashKey& boss : kBosses) {
        if (other->IsKindOf(boss, true)) {
            return true;
        }
    }
    return false;
}

} // namespace

OZSwitchActor::OZSwitchActor()
{
    mClassKey = OZClassKeyOf<OZSwitchActor>();
    mFlags.SetBit(CanInteractFlag);
}

void OZSwitchActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        ReadIfPresent(*info, "SwitchType", mSwitchType);
        ReadIfPresent(*info, "CodeOn", mCodeOn);
        ReadIfPresent(*info, "CodeOff", mCodeOff);
        ReadIfPresent(*info, "ReleaseTime", mReleaseTime);
        ReadIfPresent(*info, "BossSwitch", mBossSwitch);
        ReadIfPresent(*info, "Music", mMusic);
        ReadIfPresent(*info, "SFXOn", mSoundOn);
        ReadIfPresent(*info, "SFXOff", mSoundOff);
    }
    // Centred on the actor: a size of 2 by 4 starts at (-1, -2).
    SetArea(new OZRectArea(OZVector2(-mSize.x * 0.5f, -mSize.y * 0.5f), OZSize(mSize.x, mSize.y)));
    // Only a Permanent switch never needs its update: the others count their
    // cooldown down, whatever the info said.
    mStatic = mSwitchType == Permanent;
}

bool OZSwitchActor::CanInteract(OZActor* other)
{
    if (other == nullptr) {
        return false;
    }
    const bool accepted = mBossSwitch ? IsBoss(other) : dynamic_cast<OZIZubble*>(other) != nullptr;
    return accepted && OZLevelActor::CanInteract(other);
}

// Clearing the flag makes the level actor's test refuse later touches; no cooldown is involved.
void OZSwitchActor::TurnOnForGood()
{
    mFlags.ClearBit(CanInteractFlag);
    mOn = true;
    OZSwitchCode::Post(mCodeOn, OZMessageMgr::Queued);
}

void OZSwitchActor::OnInteract(OZActor* /*other*/)
{
    switch (mSwitchType) {
    case Permanent:
        TurnOnForGood();
        break;
    case Toggle: {
        // For a toggle the release time is the pause before the next use, not a return to off.
        mInteractCooldown = mReleaseTime;
        const bool wasOn = mOn;
        mOn = !mOn;
        OZSwitchCode::Post(wasOn ? mCodeOff : mCodeOn, OZMessageMgr::Queued);
        break;
    }
    case TimedRelease:
        mFlags.ClearBit(CanInteractFlag);
        mOn = true;
        OZSwitchCode::Post(mCodeOn, OZMessageMgr::Queued);
        // Without a scene, or with one that is ending, no re-arming is scheduled and the switch
        // stays on and unusable.
        if (mpScene != nullptr && !mpScene->IsEnding()) {
            mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZSwitchActor::OnTimedRelease), nullptr,
                                      mReleaseTime);
        }
        break;
    case GoOutside:
    case GoInside:
        // mOn is left alone here, so the sound picked below is the off sound.
        mInteractCooldown = kSettingCooldown;
        if (mpLevelScene != nullptr) {
            mpLevelScene->SetSetting(mSwitchType == GoOutside ? OZLevelSetting::Outside : OZLevelSetting::Inside);
        }
        break;
    case DropRubble:
        if (mpLevelScene != nullptr) {
            mpLevelScene->SpawnRubble(GetWorldPosition() + OZVector2(0.0f, kRubbleHeight), true);
        }
        TurnOnForGood();
        break;
    // An unknown type changes no state but still reaches the music and sound below.
    default:
        break;
    }

    if (gpSoundMgr == nullptr) {
        return;
    }
    if (IsNamed(mMusic)) {
        gpSoundMgr->PlayMusic(mMusic, false);
    }
    const OZString& sound = mOn ? mSoundOn : mSoundOff;
    if (IsNamed(sound)) {
        gpSoundMgr->PlayEffect(sound);
    }
}

void OZSwitchActor::OnTimedRelease(const OZCallbackData* /*data*/)
{
    mFlags.SetBit(CanInteractFlag);
    mOn = false;
}

void OZSwitchActor::OnCheckpointActivated(const OZCallbackData* /*data*/)
{
    // A used DropRubble switch stays on as well but is not spared: only Permanent passes this
    // test.
    if (mSwitchType != Permanent || !mOn) {
        return;
    }
    if (OZLevelActor* ancestor = FindResetAncestor()) {
        ancestor->SetExemptFromReset(true);
    }
}
