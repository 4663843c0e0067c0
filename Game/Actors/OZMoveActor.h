#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Game/Actors/OZLevelActor.h"

#include <cstdint>

class OZMoveNode;

/// Moves the actors placed under it along paths of move nodes. Each move-node
/// child starts one path (a row) that runs through its first child, that
/// child's first child and so on; every other child is moved. A row starts at
/// once when the mover has no key codes, else when the switch code of its
/// index among "KeyCodes" arrives; each moved actor then follows the path's
/// node positions (plus its own starting offset) and rotations, timed by the
/// nodes' move times, eased, optionally looping and staggered. The treasure
/// door (first moved actor an instance of "LeftTreasureDoor") runs a gear
/// sound while it moves. Main thread.
class OZMoveActor : public OZLevelActor {
public:
    /// The prototype whose instances make a mover the treasure door.
    static const char* const kTreasureDoorName;
    /// The gear sound's starting volume; it rises by as much again.
    static constexpr float kGearsVolume = 0.5f;
    /// The seconds the gear volume takes to rise.
    static constexpr float kGearsRiseTime = 10.0f;

    OZMoveActor();
    /// The values; no paths, moved actors, listeners or sound.
    OZMoveActor(const OZMoveActor& source);
    ~OZMoveActor() override;

    /// The level actor's keys, then "UpdateEditor", "ActorTimeOffset", "Loop",
    /// "EaseType", "EaseCurve" and "KeyCodes" (its "None" entries dropped).
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's; the gear volume follows its tween.
    void Update() override;
    /// The level actor's; then the paths and moved actors are collected, row 0
    /// starts when no code is needed, and the listeners are set.
    void OnAddedToScene(OZScene* scene) override;
    /// The listeners go and the gear sound stops; the level actor's between.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The level actor's; the treasure door's running gears stop with a sting.
    void OnGroupLeftView() override;

    /// Starts every moved actor on the path of the row; a row without a path
    /// does nothing.
    void StartMove(int row);
    /// "SwitchTriggered": every row whose key code equals the code starts, in
    /// index order.
    void OnSwitchTriggered(const OZCallbackData* data);
    /// "LevelCompleted" (treasure door only): running gears stop with a sting.
    void OnLevelCompleted(const OZCallbackData* data);
    /// The end of a "Mover" animation: actors driving their bodies by velocity
    /// come to rest.
    void OnMoveFinished(const OZCallbackData* data);

    const OZArray<OZArray<OZMoveNode*>>& GetPaths() const { return mPaths; }
    const OZArray<OZString>& GetKeyCodes() const { return mKeyCodes; }
    const OZArray<OZActor*>& GetMovedActors() const { return mMovedActors; }
    bool IsTreasureDoor() const { return mIsTreasureDoor; }
    uint32_t GetGearsSoundId() const { return mGearsSoundId; }
    /// The gear volume now (the tween's last value).
    float GetGearsVolume() const { return mGearsVolume; }

private:
    void BuildPaths();
    void CollectPath(OZMoveNode* first);
    void AnimateAlongPath(size_t actorIndex, size_t row, float startTime);
    /// Stops the gear sound and plays the closing sting, when the gears run.
    void StopGears(bool sting);

    int32_t mEaseCurve = 0;
    int32_t mEaseType = 0;
    uint32_t mGearsSoundId = 0;
    OZEase<float> mGearsVolumeEase;
    float mGearsVolume = 0.0f;
    bool mIsTreasureDoor = false;
    bool mUpdateEditor = false;
    bool mLoop = false;
    float mActorTimeOffset = 0.0f;
    OZArray<OZArray<OZMoveNode*>> mPaths;
    OZArray<OZString> mKeyCodes;
    OZArray<OZActor*> mMovedActors;
    OZArray<OZVector2> mStartPositions;
    OZArray<float> mStartRotations;
    bool mListensForCodes = false;
    bool mListensForCompletion = false;
};

template <> struct OZParentClassOf<OZMoveActor> {
    using Type = OZLevelActor;
};
