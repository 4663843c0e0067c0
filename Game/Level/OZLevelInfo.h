#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZInfo.h"

namespace Json {
class Value;
}
class OZActorInfo;
class OZLevelObjective;
template <typename T> class OZTypedInfoMgr;

/// One level: an entry of the info file "Levels" (id = world number x 100 + its
/// place, name = the key of its progress file, texts and actor infos) with its
/// definition (scene, music, par time, coin par, objectives) and the current
/// player's saved progress (passed, best score and time, most coins, special
/// pickups, objectives, locked). The per-player level manager makes the records:
/// SetIdAndName reads the progress file of the player current at that moment,
/// then SetValues reads the definition. Progress is written only by
/// SaveProgress. Main thread once loaded.
class OZLevelInfo : public OZInfo {
public:
    /// Special pickups a level has (bits 0..2 of "Pickups").
    static constexpr int kMaxPickupCount = 3;
    /// Objective values of a level never saved.
    static constexpr int kDefaultObjectiveSlots = 3;

    /// Progress of a level never saved: three zero objective values, not passed,
    /// locked, no best time.
    OZLevelInfo();
    ~OZLevelInfo() override;

    /// Stores both (world number = id / 100), then reads the current player's
    /// progress file of the level when there is one.
    void SetIdAndName(int id, const OZString& name) override;
    /// The base's values, then the definition; a level whose "UnlockIndex" is 1,
    /// or a two-player level, is unlocked whatever its progress says.
    void SetValues(OZValueDictionary* values) override;

    /// Writes the progress record: "Version", "Objectives", "BestScore",
    /// "MostCoins", "Pickups", "LevelPassed", "Locked", "BestTime",
    /// "PassedDifficulty", in that order.
    void WriteProgress(Json::Value& json) const;
    /// Reads the progress record; a missing member takes its default (no
    /// objective values, 0, clear, false, locked, -1, 0), and a passed level
    /// without a difficulty counts as passed on Normal.
    void ReadProgress(const Json::Value& json);
    /// Writes the progress record to the level's progress file (binary, safe
    /// save). False, logged, when the level has no progress file (no current
    /// player, or a name that cannot be a file name) or the save failed.
    bool SaveProgress() const;
    /// The current player's folder + the level name; empty without a current
    /// player or for a name that is not a plain file name (logged once).
    OZString GetProgressPath() const;

    /// Objective values := three zeros, best score := 0, then SaveProgress.
    void ResetObjectives();
    /// Not saved by itself.
    void Unlock() { mLocked = false; }
    /// Every objective of that type gets progress value 1 (the values grow).
    void SetObjectiveComplete(int type);
    /// The progress value of objective i is above 0 (false beyond the values).
    bool IsObjectiveComplete(int index) const;
    bool IsPickupCollected(int index) const { return index >= 0 && mPickups.TestBit(static_cast<uint32_t>(index)); }
    int GetMaxPickupCount() const { return kMaxPickupCount; }
    /// Bits 0..2 of "Pickups" that are set.
    int CountCollectedPickups() const;
    /// 0..3: 1 for a passed level, 1 more for "MostCoins" >= "BonePar", 1 more for
    /// "MostCoins" > "BonePar" x 0.66.
    int GetBoneMedalCount() const;
    /// Progress values above 0 among the first n, n the defined objectives.
    int CountCompletedObjectives() const;
    /// The level is the last of its world's sorted list (false without the world).
    bool IsLastLevelOfWorld() const;
    /// "SceneFileName" contains "Speed" or "Bash".
    bool IsSpeedOrBashLevel() const;
    /// The share of the coins a run of that many seconds earns as its time
    /// bonus: 0.20 at "TimePar", 0.0025 less for every started second late (0
    /// from 80), 0.0025 more for every started second early (at most 0.50).
    float GetTimeBonusFactor(float levelTime) const;
    /// The same factor in quarters of a percent (80 at par, 0 to 200), exact.
    int GetTimeBonusQuarters(float levelTime) const;
    /// Does nothing (the debug menu's "Award All Stamps" calls it per level).
    void AwardAllObjectives() {}

    /// Texts: the localized "<name>Name"; "<world>-<unlock index>"; "<name>Preview";
    /// the localized "CollectorGoal" filled with "BonePar"; the localized
    /// "AssetGoal"; the localized "CollectorStatus" filled with n (-1: "MostCoins");
    /// the localized "AssetStatus" followed by n (-1: the collected pickups).
    OZString GetLocalizedName() const;
    OZString GetNumberLabel() const;
    OZString GetPreviewTextureName() const;
    OZString GetCollectorGoalText() const;
    OZString GetAssetGoalText() const;
    OZString GetCollectorStatusText(int count) const;
    OZString GetAssetStatusText(int count) const;
    /// Appends the actor infos named <name>Pickup0, <name>Pickup1, ... of the
    /// global actor manager, up to the first name without one; when there is no
    /// <name>Pickup0, those named after the level's place, W<world>L<number>Pickup0,
    /// ... (number = id - 100 x world).
    void GetSpecialPickupInfos(OZArray<OZActorInfo*>& infos) const;

    // Definition.
    int GetWorldNumber() const { return mWorldNumber; }
    const OZString& GetSceneFileName() const { return mSceneFileName; }
    const OZString& GetMusic() const { return mMusic; }
    bool IsMultiplayer() const { return mMultiplayer; }
    int GetBoneMedalRequirement() const { return mBoneMedalCount; }
    unsigned GetTimePar() const { return mTimePar; }
    unsigned GetBonePar() const { return mBonePar; }
    int GetUnlockIndex() const { return mUnlockIndex; }
    const OZArray<OZLevelObjective*>& GetObjectives() const { return mObjectives; }

    // Progress.
    const OZArray<int>& GetObjectiveProgress() const { return mObjectiveProgress; }
    unsigned GetBestScore() const { return mBestScore; }
    void SetBestScore(unsigned score) { mBestScore = score; }
    unsigned GetMostCoins() const { return mMostCoins; }
    void SetMostCoins(unsigned coins) { mMostCoins = coins; }
    const OZBitArray& GetPickups() const { return mPickups; }
    void SetPickupCollected(int index) { mPickups.SetBit(static_cast<uint32_t>(index)); }
    bool IsLevelPassed() const { return mLevelPassed; }
    void SetLevelPassed(bool passed) { mLevelPassed = passed; }
    bool IsLocked() const { return mLocked; }
    /// Whole seconds; -1 for none.
    int GetBestTime() const { return mBestTime; }
    void SetBestTime(int seconds) { mBestTime = seconds; }
    int GetPassedDifficulty() const { return mPassedDifficulty; }
    void SetPassedDifficulty(int difficulty) { mPassedDifficulty = difficulty; }

private:
    int mWorldNumber = 0;
    OZString mSceneFileName;
    OZString mMusic;
    bool mMultiplayer = false;
    int mBoneMedalCount = 0;
    unsigned mTimePar = 90;
    unsigned mBonePar = 100;
    int mUnlockIndex = -1;
    /// Owned.
    OZArray<OZLevelObjective*> mObjectives;

    OZArray<int> mObjectiveProgress;
    unsigned mBestScore = 0;
    unsigned mMostCoins = 0;
    OZBitArray mPickups;
    bool mLevelPassed = false;
    bool mLocked = true;
    int mBestTime = -1;
    int mPassedDifficulty = 0;
};

/// Two-player levels by "BoneMedalCount", compared unsigned.
bool OZLevelInfoLessByMultiplayerOrder(const OZLevelInfo* a, const OZLevelInfo* b);
/// Levels by "UnlockIndex", compared unsigned, so that -1 sorts last.
bool OZLevelInfoLessByNumber(const OZLevelInfo* a, const OZLevelInfo* b);

/// The current player's level manager (loaded from "Levels"), made again on every
/// player switch; null before the first. Owned by the game.
extern OZTypedInfoMgr<OZLevelInfo>* gpLevelInfoMgr;
