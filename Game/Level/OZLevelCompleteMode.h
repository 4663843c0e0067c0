#pragma once

#include "Code/App/OZGameMode.h"
#include "Code/Core/OZArray.h"

class OZIScreen;
class OZLevelInfo;
class OZLevelObjective;
class OZLevelPlayerData;
class OZWorldInfo;
class OZZubbleActor;

/// Child mode 3 of the level mode: the level was won. Entering closes the
/// level's analytics event, evaluates the objectives, scores the run, records
/// and saves the level's progress, unlocks the next level or world, reports the
/// world and total scores to the game service, awards the progress
/// achievements, shows the result screen, freezes the level behind it and
/// announces the two-player levels and zubbles the new progress unlocked.
/// Two-player levels get only the result screen, the music and the
/// announcements. Reached through gpLevelCompleteMode while it exists. Main
/// thread.
class OZLevelCompleteMode : public OZGameMode {
public:
    /// Objective slots of a level.
    static constexpr size_t kObjectiveSlots = 3;

    /// What a run's score is made of.
    struct ScoreInput {
        /// Player 0's coins.
        int mCoins = 0;
        /// The time bonus factor of the run's time, in quarters of a percent
        /// (OZLevelInfo::GetTimeBonusQuarters).
        int mTimeBonusQuarters = 80;
        int mDifficulty = 0;
        /// The level is the last of its world, or a "Speed" or "Bash" level.
        bool mSafetyFeeLevel = false;
        /// Hit points left on the first zubble.
        int mHitPoints = 0;
        int mRespawns = 0;
        /// Special pickups collected in the run.
        int mSpecialPickups = 0;
    };
    /// The parts of a run's score and their sum.
    struct Score {
        int mTimeBonus = 0;
        int mPickupBonus = 0;
        int mHitPointBonus = 0;
        int mRiskScore = 0;
        int mSafetyFee = 0;
        /// Coins plus every part; 0 when that is 0 or less.
        int mTotal = 0;
    };
    /// Reads the hit points of a zubble (installed by the characters, which own them).
    using HitPointReader = int (*)(const OZZubbleActor& zubble);
    /// Makes the result screen (two-player or single-player); owned by the caller.
    using ResultScreenMaker = OZIScreen* (*)(bool multiplayer);

    /// Becomes gpLevelCompleteMode.
    OZLevelCompleteMode();
    /// Clears gpLevelCompleteMode when it is this one.
    ~OZLevelCompleteMode() override;

    /// The whole completion of the level mode's level (see the class comment);
    /// without a level (chosen by scene name) nothing is scored, saved or
    /// unlocked.
    void Enter() override;
    /// Leaving the result (a restart, the next level, the menus) lets the
    /// level mode run again, then the base exit dismisses the screen.
    void Exit() override;

    /// Marks each objective of the level that the run met, in the met list and,
    /// by its type, in the level's progress.
    void EvaluateObjectives(OZLevelInfo& level);
    /// "ZQWorld<w>Score" (the world's best scores), "ZQWorld<w>Time" (its best
    /// times, once its last level is passed and every level has one) and
    /// "ZQTotalScore" (the best scores of every active world).
    void ReportWorldScores(int worldNumber);
    /// The achievements of special pickups, bone medals and objectives over all
    /// worlds, and of each of the first three worlds of the list.
    void AwardProgressAchievements();

    /// Whether one objective is met by player 0's statistics of the run, the
    /// run's time and its respawns. Counts are compared with the parameter only
    /// when the parameter is not negative; an unknown type is never met.
    static bool IsObjectiveMet(const OZLevelObjective& objective, const OZLevelPlayerData& player, float levelTime,
                               int respawns);
    /// The score of a run, in whole numbers throughout (tenths and quarter
    /// percents are exact).
    static Score ComputeScore(const ScoreInput& input);
    /// Whole seconds of a time, truncated (clamped to the int range; 0 for NaN).
    static int WholeSeconds(float seconds);

    /// Null: every zubble counts as unhurt (the difficulty's maximum health).
    static void SetHitPointReader(HitPointReader reader);
    static HitPointReader GetHitPointReader();
    /// Null: the mode shows no screen.
    static void SetResultScreenMaker(ResultScreenMaker maker);

    // What the latest completion set, for the result screens.
    int GetPreviousBestScore() const { return mPreviousBestScore; }
    int GetTimeBonus() const { return mTimeBonus; }
    int GetPickupBonus() const { return mPickupBonus; }
    int GetHitPointBonus() const { return mHitPointBonus; }
    int GetRiskScore() const { return mRiskScore; }
    int GetSafetyFee() const { return mSafetyFee; }
    /// The run's score (0 when nothing was scored).
    int GetScore() const { return mScore; }
    /// Entry i is 1 when objective i was met in this run.
    const OZArray<unsigned>& GetObjectivesMet() const { return mObjectivesMet; }
    /// This completion finished a world (its last level, with the world known).
    bool HasFinishedWorld() const { return mFinishedWorld; }
    /// The screen of the latest completion (owned by the mode), or null.
    OZIScreen* GetResultScreen() const { return GetScreen(); }

private:
    /// Steps 6 to 11 of a single-player completion of a level.
    void RecordLevel(OZLevelInfo& level, int difficulty);
    /// The next level of the world unlocked and saved, or the next world.
    void UnlockNext(OZLevelInfo& level, OZWorldInfo& world);
    /// The two-player levels whose bone medals the run reached, announced.
    void AnnounceMultiplayerLevels(int bonesBefore, int bonesAfter) const;

    int mPreviousBestScore = 0;
    int mTimeBonus = 0;
    int mPickupBonus = 0;
    int mHitPointBonus = 0;
    int mRiskScore = 0;
    int mSafetyFee = 0;
    int mScore = 0;
    bool mFinishedWorld = false;
    OZArray<unsigned> mObjectivesMet;
};

/// The level's complete mode; null when there is none.
extern OZLevelCompleteMode* gpLevelCompleteMode;
