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
