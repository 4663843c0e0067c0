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

/// The physics collision categories (enumeration CollisionFlag): single bits,
/// a fixture's category one of them and its mask the categories it meets.
namespace OZCollisionFlag {
enum Value : int {
    None = 0,
    Default = 1,
    Pickups = 2,
    Zubble = 4,
    GiantZubble = 8,
    Bones = 16,
    Misc = 32,
    /// The mask that meets every category (a fixture's default).
    All = 0xFFFF,
    /// Every category but the pickups (61): the zubbles' and the bones' mask.
    AllButPickups = Default | Zubble | GiantZubble | Bones | Misc,
    /// Every category but the bones (47): a falling boss's body.
    AllButBones = Default | Pickups | Zubble | GiantZubble | Misc,
    /// The six named categories (63): a level actor's mask unless its data says otherwise.
    AllNamed = Default | Pickups | Zubble | GiantZubble | Bones | Misc,
};
} // namespace OZCollisionFlag

/// What breaks a breakable (enumeration BreakFlag): single bits, an actor's
/// break category one or more of them and a breakable's mask those it yields to.
namespace OZBreakFlag {
enum Value : unsigned {
    None = 0,
    Zubble = 1,
    GiantZubble = 2,
    Boss = 4,
    Bomb = 8,
    WreckingBall = 16,
    Laser = 32,
};
} // namespace OZBreakFlag
