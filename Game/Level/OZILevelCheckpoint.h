#pragma once

/// A checkpoint as the level scene sees it when it respawns a zubble there:
/// the LevelSetting the zubble respawns in. The checkpoint actor
/// (OZCheckpointActor, Game/Actors) implements it; the scene finds it on its
/// current checkpoint by a cast. Main thread.
class OZILevelCheckpoint {
public:
    virtual ~OZILevelCheckpoint() = default;

    /// The LevelSetting of a zubble respawning here.
    virtual int GetLevelSetting() const = 0;
};
