#pragma once

#include "Code/App/OZGameMode.h"
#include "Game/Level/OZILevelMenus.h"

class OZWorldScreen;

/// Top-level mode 0: everything the player sees outside a level. It owns five
/// child modes, one per front-end place (0 title, 1 test map, 2 world select, 3
/// content download, 4 chest game), remembers the child to enter the next time
/// the game switches back to it (after a level, a head-to-head game or from the
/// character select screen) and the child that was current before the last
/// switch, and carries two hand-overs from level play to the world select
/// screen: the world and the level that were just unlocked. One instance,
/// reached through GetInstance (and gpMenuMode; level play reaches it as
/// gpILevelMenus). Main thread; the game makes it on the loading thread, before
/// the main thread uses it.
class OZMenuMode : public OZGameMode, public OZILevelMenus {
public:
    /// The child modes, by id.
    enum ChildMode : int {
        Title = 0,
        TestMap = 1,
        WorldSelect = 2,
        Download = 3,
        ChestGame = 4,
    };
    /// The mode's id among the game's top-level modes.
    static constexpr int kModeId = 0;
    /// "None" of the unlocked level and world.
    static constexpr int kNone = -1;
    /// "None" of the previous child mode.
    static constexpr int kNoChildMode = NotFiled;
    /// The music the menus play.
    static constexpr const char* kMusicName = "UI";

    /// Files the children under 0, 1, 3, 4, 2 (the title and download screens
    /// made once, the world screen kept as mpWorldScreen) and becomes the instance.
    OZMenuMode();
    /// Clears the instance when it is this one; the children go with the mode.
    ~OZMenuMode() override;

    static OZMenuMode* GetInstance();

    /// The mode's entry, then the "UI" track (not forced, so one already playing
    /// goes on), then the child mode to enter.
    void Enter() override;
    /// The mode's exit; the next entry enters the title again unless told otherwise.
    void Exit() override;
    /// Notes the current child (when there is one) as the previous one, then asks
    /// for the switch, which happens at the next update.
    void SetChildMode(int id) override;
    /// Switches back to the previous child; nothing when there was none.
    void ReturnToPreviousChildMode();
    /// The child the next Enter enters (level play sets Title or WorldSelect, the
    /// character select screen ChestGame).
    void SetChildModeToEnter(int id) { mChildModeToEnter = id; }
    int GetChildModeToEnter() const { return mChildModeToEnter; }
    int GetPreviousChildMode() const { return mPreviousChildMode; }
    /// World select next, and the game switched to the menus.
    void ReturnToWorldSelect() override;
    /// The world (number) or level (id) just unlocked, for the world screen's
    /// unlock presentation on its next showing; only stored here.
    void SetUnlockedWorld(int world) override;
    void SetUnlockedLevel(int levelId) override;
    int GetUnlockedWorld() const;
    int GetUnlockedLevel() const;

    /// Child 2's screen (owned by that child).
    OZWorldScreen* GetWorldScreen() const { return mpWorldScreen; }

private:
    int mPreviousChildMode = kNoChildMode;
    int mChildModeToEnter = Title;
    OZWorldScreen* mpWorldScreen = nullptr;
};

/// The menu mode, set by its constructor; null when there is none.
extern OZMenuMode* gpMenuMode;
