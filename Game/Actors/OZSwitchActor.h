#pragma once

#include "Code/Core/OZString.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

/// The lever, plate or button of a level, used by the zubble touching it (or,
/// for a boss switch, by a boss). By its type it posts its code once
/// (Permanent), toggles between two codes (Toggle), posts a code and re-arms
/// after a delay (TimedRelease), moves the level outside or inside, or drops
/// deadly rubble and then stays spent. Codes go out queued through
/// OZSwitchCode. Main thread.
class OZSwitchActor : public OZLevelActor {
public:
    /// Values of "SwitchType".
    enum SwitchType : int {
        Permanent = 0,
        Toggle = 1,
        TimedRelease = 2,
        GoOutside = 3,
        GoInside = 4,
        DropRubble = 5,
    };
    /// Seconds a GoOutside or GoInside switch waits between uses.
    static constexpr float kSettingCooldown = 0.25f;
    /// How far above the switch DropRubble drops its rubble.
    static constexpr float kRubbleHeight = 9.0f;

    /// Usable (CanInteractFlag), off.
    OZSwitchActor();
    /// A copy for the class creator's Clone: the values and codes; no scene.
    OZSwitchActor(const OZSwitchActor& source) = default;
    ~OZSwitchActor() override = default;

    /// The level actor's keys, then "SwitchType", "CodeOn", "CodeOff",
    /// "ReleaseTime", "BossSwitch", "Music", "SFXOn" and "SFXOff"; the touch
    /// rectangle of the size; static exactly when Permanent.
    void LoadFromInfo(OZActorInfo* info) override;
    /// A boss switch takes only the bosses, any other only a zubble; then the
    /// actor's test (flag and cooldown).
    bool CanInteract(OZActor* other) override;
    /// One use by the switch type, then the music and the sound of the new state.
    void OnInteract(OZActor* other) override;
    /// A used Permanent switch spares its nearest resetting ancestor at later respawns.
    void OnCheckpointActivated(const OZCallbackData* data) override;
    /// The scheduled re-arming of a TimedRelease switch: usable and off, silently.
    void OnTimedRelease(const OZCallbackData* data);

    bool IsOn() const { return mOn; }
    int GetSwitchType() const { return mSwitchType; }
    const OZString& GetCodeOn() const { return mCodeOn; }
    const OZString& GetCodeOff() const { return mCodeOff; }
    float GetReleaseTime() const { return mReleaseTime; }
    bool IsBossSwitch() const { return mBossSwitch; }
    const OZString& GetMusic() const { return mMusic; }

private:
    /// Spent and on, with the code-on posted (Permanent, DropRubble).
    void TurnOnForGood();

    bool mOn = false;
    int mSwitchType = Permanent;
    OZString mCodeOn;
    OZString mCodeOff;
    float mReleaseTime = 0.0f;
    bool mBossSwitch = false;
    OZString mMusic;
    OZString mSoundOn;
    OZString mSoundOff;
};

template <> struct OZParentClassOf<OZSwitchActor> {
    using Type = OZLevelActor;
};
