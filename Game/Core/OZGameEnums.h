#pragma once

// The numbers of the game's enumerations that its code compares, by name. The
// registry (OZRegisterGameEnums) turns the data files' member names into these
// numbers; both tables hold the same values.

/// The player's difficulty (profile value "Difficulty", level actor key "Difficulty").
namespace OZDifficulty {
enum Value : int {
    None = 0,
    Casual = 1,
    Normal = 2,
    Hardcore = 3,
};
} // namespace OZDifficulty

/// The level scene's camera behaviours (enumeration CamBhv; the behaviours are
/// filed under the member names).
namespace OZCamBhv {
enum Value : int {
    None = 0,
    Rail = 1,
    Chase = 2,
    Multi = 3,
    MultiAxis = 4,
};
} // namespace OZCamBhv

/// Where a point of a level lies (enumeration LevelSetting).
namespace OZLevelSetting {
enum Value : int {
    Outside = 0,
    Inside = 1,
    All = 2,
};
} // namespace OZLevelSetting
