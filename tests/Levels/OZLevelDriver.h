#pragma once

// Plays a level of the bundle in the real game: the game object on the desktop
// host's frame loop, headless on SDL's offscreen driver with fixed 1/60 s
// steps, touched through SDL's own event queue (mouse button and motion
// events, as a person's mouse makes them). A solution file says what to touch:
// launches (the finger's drag from the zubble, in screen pixels, made once the
// zubble rests) and plain touches at frame numbers. A two-player level is
// played by two players at once: each player's launches are touches of a
// finger of its own (SDL touch-finger events with two finger ids, through the
// host's input path as a touch screen makes them) in the player's half of the
// screen, from the title's head-to-head set-up to the two-player result
// screen and back.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ozlevels {

/// One launch: the finger goes down on the zubble, moves by `mDrag` pixels
/// (y down) and lifts; the zubble flies the other way.
struct Launch {
    float mDragX = 0.0f;
    float mDragY = 0.0f;
    /// Frames to wait after the previous launch instead of waiting for the
    /// zubble to rest (-1: wait for rest).
    int mAfter = -1;
    /// The player who launches: 0, or 1 (player 2) in a two-player run. Each
    /// player's launches follow each other; the two players' run side by side.
    int mPlayer = 0;
};

/// A plain touch in screen pixels at a frame counted from the start of play.
struct Touch {
    long mFrame = 0;
    /// "down", "move" or "up".
    std::string mPhase;
    int mX = 0;
    int mY = 0;
};

struct Solution {
    /// The file's stem ("W1L01").
    std::string mName;
    /// The level record's name ("W1Level1").
    std::string mLevel;
    /// The level the win unlocks (empty: none is checked).
    std::string mNext;
    /// Starts at the title and goes to the level through the menus by touches.
    bool mFromTitle = false;
    /// The difficulty of the profile (direct starts; the menus choose Normal).
    int mDifficulty = 2;
    /// For each objective of the level: whether the run meets it.
    std::vector<int> mObjectives;
    /// Respawns the run goes through (a run that dies on purpose).
    int mRespawns = 0;
    std::vector<Launch> mLaunches;
    std::vector<Touch> mTouches;
    /// Game messages the run must hear at least once ("SpringThrown"): what
    /// the level shows the player on the way, named by the message it posts.
    std::vector<std::string> mMeets;
    /// Why the run is not played for now (a known fault that keeps it from
    /// replaying the same way); empty: it is played.
    std::string mSkip;
    /// Seconds of play before the run gives up.
    int mMaxSeconds = 90;
    /// When not negative: the play frame written as the level's preview image.
    long mPreviewFrame = -1;
    /// 2: a head-to-head run (two players through the title's set-up, two
    /// fingers, the two-player result screen and back to the set-up).
    int mPlayers = 1;
    /// Two players: the player the result screen must name (1 or 2; 0: any).
    int mWinner = 0;
    /// Above 0: the level is locked behind this many bone medals; the run
    /// first finds it locked on a fresh profile, then plays it on a saved
    /// profile that holds exactly this many medals.
    int mMedals = 0;
    /// Two players: the play frame drawn without and with the HUD to check
    /// that the level shows around both zubbles (-1: none).
    long mFrameCheck = -1;
    /// Two players: the play frame at which the HUD's pause button is tapped;
    /// with the pause screen up, no button's frame (its text) may overlap the
    /// HUD's texts or touch areas, then Resume goes on with the run (-1: none).
    long mPauseCheck = -1;
    /// Above 0: the zubble's death (counted from the start of play) at which
    /// the level-skip offer must show on the death screen; the run checks that
    /// no offer shows at another death, answers this one "No Thanks" and goes
    /// on (the zubble respawns).
    int mSkipOffer = 0;
    /// With mSkipOffer: the run takes the skip ("Ok") instead; it ends when
    /// the next level (mNext) shows its preview, the skipped level unpassed
    /// (respawns and objectives are not checked: the level mode starts anew).
    bool mTakeSkip = false;
    /// Above 0: the zubble's hit points at the start of play and after each
    /// respawn. With 1 (Hardcore) every hit the run takes must kill: no
    /// "ZubbleDamaged" is heard and each "ZubbleHit" is followed by "ZubbleDied".
    int mHitPoints = 0;

    /// Reads a solution file; false with `error` set when it cannot.
    bool Load(const std::string& path, std::string& error);
};

struct RunOptions {
    /// The bundle ("<repo>/Data/").
    std::string mDataFolder;
    /// Where the run keeps its saves (XDG_DATA_HOME, XDG_CACHE_HOME) and its
    /// failure picture; must exist.
    std::string mWorkFolder;
    /// Where the last frame of a failed run goes (empty: <work>/failure.png).
    std::string mFailurePath;
    /// Where the preview frame goes (empty: not written), and its size.
    std::string mPreviewPath;
    int mPreviewWidth = 256;
    int mPreviewHeight = 160;
    /// Where the frame of a two-player frame check goes with its HUD (empty:
    /// not written).
    std::string mFrameCheckPath;
    /// Logs the run's progress lines on stdout.
    bool mVerbose = false;
    /// Ends the run ("spent") once every launch is made and the zubble has
    /// rested after the last one, or `mSpentSeconds` after it (the solver's
    /// trials).
    bool mStopWhenSpent = false;
    float mSpentSeconds = 8.0f;
    /// Timed runs: every frame is drawn (not only the frames the run reads).
    bool mDrawEveryFrame = false;
    /// Called at the start of each frame of PlayLevel, after the run's own
    /// step, with whether the level is in play (empty: not called).
    std::function<void(bool inPlay)> mOnFrame;
    /// Called after each frame's draw, before its swap (empty: not called).
    std::function<void()> mOnFrameDrawn;
    /// Above 0: the run plays the last level of this world (by the manager's
    /// id) on a profile saved by SaveWorldProfile and checks the world's
    /// achievements of the win: each whose condition the world's progress
    /// meets after the win is set in the profile and reported to the game
    /// service, and none of the others; before play none of them may be set.
    int mAchievementWorld = 0;
};

struct RunResult {
    bool mCompleted = false;
    /// Empty when the run did what its solution claims.
    std::string mFailure;
    long mFrames = 0;
    long mPlayFrames = 0;
    int mCoins = 0;
    int mRespawns = 0;
    std::vector<int> mObjectivesMet;
    /// The zubble's last position in world units and its furthest x.
    float mZubbleX = 0.0f;
    float mZubbleY = 0.0f;
    float mBestX = -1.0e9f;
    /// Launches made.
    size_t mLaunchesMade = 0;
    /// The run ended because its launches were spent (mStopWhenSpent).
    bool mSpent = false;
    /// The game messages the run met, in order ("CoinCollected", ...).
    std::vector<std::string> mMessages;
    /// Two players: each player's coins, the winner the result screen named
    /// (0 or 1; -1: none), the most fingers down at one time, whether the run
    /// got back to the head-to-head set-up, and the frame check made.
    std::vector<int> mPlayerCoins;
    int mWinner = -1;
    int mMostFingers = 0;
    bool mBackAtHeadToHead = false;
    bool mFrameChecked = false;
    bool mPauseChecked = false;
    /// The level-skip offer was seen (and declined) at the solution's death.
    bool mSkipOffered = false;
    /// With RunOptions::mAchievementWorld: the world's achievement ids the win
    /// reported, and whether the world's last level was passed by it.
    std::vector<int> mAchievements;
    bool mWorldPassed = false;
    /// PlayWorld: the one-player result screen's "TotalScore" and "HiScore"
    /// once its tallies ran out (empty: not seen).
    std::string mResultTotal;
    std::string mResultBest;
};

/// Plays the solution once; a failed run writes its last frame to the
/// failure path.
RunResult PlayLevel(const Solution& solution, const RunOptions& options);

/// Starts the game again on the same saves: empty when `level` is not passed
/// and `next` is open (a skipped level).
std::string CheckSkipProgress(const RunOptions& options, const std::string& level, const std::string& next);

/// Starts the game again on the same saves and reads the progress back:
/// empty when `level` is passed and `next` (may be empty) is open.
std::string CheckProgress(const RunOptions& options, const std::string& level, const std::string& next);

/// A fresh start of the game on the run's saves, through the title's
/// head-to-head set-up to the two-player level pick: empty when the level's
/// cell is locked (disabled, "x" and the medal count shown) and a tap on it
/// leaves the chosen level as it was.
std::string CheckLevelLocked(const Solution& solution, const RunOptions& options);

/// Saves a profile on the run's saves that holds exactly `medals` bone medals
/// (world 1's levels passed with their coin medals): empty when it is saved
/// and read back on a new start.
std::string SaveMedalProfile(const RunOptions& options, int medals);

/// The number of levels a whole world has.
constexpr int kWorldLevels = 8;

/// Saves a profile on the run's saves in which every level of world `world`
/// but its last (the world's sorted list) is passed on `difficulty` with all
/// its coin medals, special pickups and objectives, through the game's own
/// progress records; `levels` gets the world's level count and `finale` the
/// name of its last level. A world of fewer than kWorldLevels levels is left
/// as it is (`levels` tells). Empty when saved, else why not.
std::string SaveWorldProfile(const RunOptions& options, int world, int difficulty, int& levels, std::string& finale);

/// A world's progress as a new start of the game reads it from the saves.
struct WorldProgress {
    /// Not open to the player.
    bool mLocked = true;
    /// The world's levels in its sorted order, and for each whether it is
    /// passed and whether it is open (1) or locked (0).
    std::vector<std::string> mLevels;
    std::vector<int> mPassed;
    std::vector<int> mOpen;
    /// Each level's best score, and the sum over the world.
    std::vector<unsigned> mBestScores;
    unsigned mTotalBestScore = 0;
    /// The sum of the levels' passed difficulties (0 none, 1 to 3).
    int mPassedDifficulties = 0;
    int mBoneMedals = 0;
    int mMaxBoneMedals = 0;
    int mPickups = 0;
    int mMaxPickups = 0;
    int mObjectives = 0;
    int mMaxObjectives = 0;
    /// The special pickups collected, each named by its world's number, its
    /// level's place in the world (from 1) and its number ("W1L4Pickup2").
    std::set<std::string> mCollectedPickups;
    /// The bone medals of every world together.
    int mTotalBoneMedals = 0;
    /// Every world's counts together, each summed over the worlds' own
    /// counts: bone medals earnable, pickups collected and collectable,
    /// objectives completed and in all.
    int mTotalMaxBoneMedals = 0;
    int mTotalPickups = 0;
    int mTotalMaxPickups = 0;
    int mTotalObjectives = 0;
    int mTotalMaxObjectives = 0;
    /// The world after it (-1: none) and whether that one is open.
    int mNextWorld = -1;
    bool mNextWorldOpen = false;
    /// The world has achievements (the manager's first three worlds); the ids
    /// set and reported, whether its last level is passed, and what is wrong
    /// (empty: each is set and reported exactly when its condition is met).
    bool mHasAchievements = false;
    std::vector<int> mAchievements;
    bool mWorldPassed = false;
    std::string mAchievementFailure;
};

/// Starts the game again on the run's saves and reads world `world`'s
/// progress: empty when read, else why not.
std::string ReadWorldProgress(const RunOptions& options, int world, WorldProgress& progress);

/// What the menus show of a world's progress, read off the screens a player
/// reaches from the world select by taps.
struct WorldScreens {
    /// The world select's counters over every world, the "Value" labels of
    /// "AssetsButton", "StampsButton" and "BonesButton" ("21/96").
    std::string mAssets;
    std::string mStamps;
    std::string mBones;
    /// The world's page: its "AssetCount", "StampCount" and "BoneCount"
    /// labels ("21/24").
    std::string mPageAssets;
    std::string mPageStamps;
    std::string mPageBones;
    /// The stamp screen: the stamps shown in the world's level rows (a stamp
    /// of each objective of the level, shown when it is complete), and the
    /// rows read; -1: not read.
    int mStampScreen = -1;
    int mStampRows = 0;
    /// The bone-medal screen: the medals shown in the world's level rows, and
    /// the rows read; -1: not read.
    int mBonesScreen = -1;
    int mBonesRows = 0;
    /// The bone-medal screen's difficulty marks ("Zubble1".."Zubble3") at
    /// full alpha in the world's level rows.
    int mBonesMarks = 0;
    /// The bone-medal screen's tally of the world: its "WorldScore".
    std::string mBonesTally;
    /// The asset screen: the collected pickups on the world's shelves and
    /// the pickups there; -1: not read. Each pickup there by its view's name
    /// ("W1L4Pickup2") and whether it shows as collected.
    int mAssetScreen = -1;
    int mAssetIcons = 0;
    std::map<std::string, bool> mAssetShelves;
};

/// A world played in one program (PlayWorld).
struct WorldRun {
    /// One result per level given, in order (those not reached are not
    /// complete).
    std::vector<RunResult> mLevels;
    /// Empty when every level was won and every screen read.
    std::string mFailure;
    /// The result screens whose Next was tapped, and those of them whose
    /// tallies a tap skipped (on the world's second, fourth, ... level; the
    /// others' ran out by themselves).
    int mResultScreens = 0;
    int mSkippedTallies = 0;
    /// After the last level's Next: the menu is back at the world select,
    /// the world whose page is current there, and whether that world is open.
    bool mBackAtWorldSelect = false;
    int mCurrentWorld = -1;
    bool mCurrentWorldOpen = false;
    /// The screens read at the world select after the last level.
    WorldScreens mScreens;
};

/// Plays `levels` (one-player solutions of one world's levels, in the order
/// the world's Next leads through them) in one program on the run's saves:
/// the first from the title through the menus, each won by its launches.
/// After each win the result screen's tallies run out by themselves (on
/// the world's first, third, ... level) or a tap on the screen skips them
/// (on the others), and Next is tapped: it must show the preview of the next
/// level given (the level mode's current level), whose Begin starts its
/// play; after the last it must bring the menu back to the world select. There the world's page,
/// the world select's counters and the stamp, bone-medal and asset screens
/// are read (the tables scrolled by the mouse wheel) and the program ends.
WorldRun PlayWorld(const std::vector<Solution>& levels, const RunOptions& options);

/// Plays several worlds (each world's levels as PlayWorld takes them) in one
/// program: after a world's screens are read, the next world's first level
/// starts from the world select (its page brought to the middle and tapped,
/// the level select's cell, the preview's Begin). A run per world given; the
/// program ends at the first failure (the worlds after it are not played).
std::vector<WorldRun> PlayWorlds(const std::vector<std::vector<Solution>>& worlds, const RunOptions& options);

/// Writes a solution file with the given launches (the solver's output).
bool WriteSolution(const Solution& solution, const std::string& path);

} // namespace ozlevels
