#pragma once

/// What the level's modes and help offers ask of the menus: the world or
/// level just unlocked, handed to the world select screen, and the way back to
/// the world select. The menu mode (OZMenuMode, Game/Menus) implements it and
/// is gpILevelMenus while it lives. Main thread.
class OZILevelMenus {
public:
    virtual ~OZILevelMenus() = default;

    /// World select next, and the game switched to the menus.
    virtual void ReturnToWorldSelect() = 0;
    /// The world (number) or level (id) just unlocked, for the world screen's
    /// unlock presentation on its next showing.
    virtual void SetUnlockedWorld(int world) = 0;
    virtual void SetUnlockedLevel(int levelId) = 0;
};

/// The menu mode as the level sees it, set by its constructor; null when there
/// is none.
extern OZILevelMenus* gpILevelMenus;
