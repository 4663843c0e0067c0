/*
 * Turns a won level into saved progress and shows the result screen over the frozen level. Enter
 * resets the figures of the previous completion, then RecordLevel evaluates objectives, unlocks
 * what comes next, updates the level's records, scores the run and saves; board reports and
 * achievements follow because they add up the updated progress. Old values are read before they
 * are overwritten: the passed state, the best score and the bone medal count, whose rise tells
 * which two-player levels to announce. Score arithmetic runs in long long and is clamped to int. A
 * null manager skips the steps that need it.
 */
#include "Game/Level/OZLevelCompleteMode.h"

#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZAnalytics.h"
#include "Code/UI/OZIScreen.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Core/OZIAnnouncer.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Level/OZILevelMenus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

OZLevelCompleteMode* gpLevelCompleteMode = nullptr;

namespace {

// Static, so they can be installed before a mode exists and stay in place after it is destroyed.
OZLevelCompleteMode::HitPointReader sHitPointReader = nullptr;
OZLevelCompleteMode::ResultScreenMaker sResultScreenMaker = nullptr;

/// Analytics names and values of a completion.
const char kBeatLevelEvent[] = "BeatLevel";
const char kBeatWorldEvent[] = "BeatWorld";
const char kEndReason[] = "EndReason";
const char kEndReasonSuccess[] = "Success";
const char kLevelParameter[] = "Level";
const char kWorldParameter[] = "World";
/// The music under the result screen.
const char kResultMusic[] = "UI";
/// Leaderboards.
const char kWorldScoreBoard[] = "ZQWorld%dScore";
const char kWorldTimeBoard[] = "ZQWorld%dTime";
const char kTotalScoreBoard[] = "ZQTotalScore";

/// Objective types.
enum ObjectiveType : int {
    // The numbers are matched against OZLevelObjective::GetType, so renumbering changes which rule
    // an objective is judged by.
    CoinCollector = 1,
    BrainPower = 2,
    BoneGrinder = 3,
    AllPickups = 4,
    BeatTheClock = 5,
    CrownJewels = 6,
    UnderworldExplorer = 7,
    HighFive = 8,
    SpringFever = 9,
    ZubblesAfire = 10,
    SkulkKing = 11,
    CleanRun = 12,
    DemolitionMan = 13,
    ZubbleCracker = 14,
};

/// Score rules.
constexpr int kPickupBonus = 100;
constexpr int kHardcoreHitPointBonus = 100;
constexpr int kHitPointBonusPerPoint = 50;
constexpr int kRespawnPenalty = 100;
// A factor in quarters of a percent becomes a fraction when divided by 4 x 100.
constexpr int kQuartersPerUnit = 400;

/// Progress achievements over every world, and per world for the first three.
constexpr int kPickupsAchievement = 0;
constexpr int kPickupsThreshold = 3;
constexpr int kMedalsAchievement = 1;
constexpr int kMedalsThreshold = 6;
constexpr int kObjectivesAchievement = 2;
constexpr int kObjectivesThreshold = 9;
// Three worlds of five ids take 21 to 35, and the Hardcore ids start at 36. A fourth world would
// begin at 21 + 5 x 3 = 36 and collide with them.
constexpr size_t kAchievementWorlds = 3;
constexpr int kWorldCountTarget = 24;
/// The first world's medals, pickups, objectives, passed and all-four
/// achievements; each further world's follow five ids later.
constexpr int kFirstWorldAchievement = 21;
constexpr int kWorldAchievementStride = 5;
/// Every level of the first, second, third world passed on Hardcore.
constexpr int kFirstHardcoreAchievement = 36;

// Saturates instead of wrapping: 3,000,000,000 becomes INT_MAX, where a plain cast would give a
// negative number.
int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

/// n x 0.1 rounded up, exactly.
long long TenthRoundedUp(long long n)
{
    // Adding 9 rounds up: 41 gives 50 / 10 = 5 and 40 gives 49 / 10 = 4. A negative n needs no
    // correction, as division toward zero already goes up: -41 gives -4.
    return n >= 0 ? (n + 9) / 10 : n / 10;
}

int CurrentDifficulty()
{
    return gpZubblePlayer != nullptr ? gpZubblePlayer->GetDifficulty() : OZDifficulty::None;
}

void UnlockAchievement(int id)
{
    if (gpAchievementMgr == nullptr) {
        return;
    }
    // The cast is unchecked and relies on the manager's infos being OZAchievementInfo objects.
    auto* achievement = static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(id));
    if (achievement == nullptr) {
        // The id is part of the key, so each missing achievement gets its own single warning,
        // although the same ids are tried again after later completions.
        OZLogOnce(OZLogLevel::Warning, "LevelAchievement:" + std::to_string(id),
                  "Level: there is no achievement %d to unlock", id);
        return;
    }
    achievement->Unlock();
}

void ReportScore(long long value, const OZString& board)
{
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ReportScore(ClampToInt(value), board);
    }
}

/// The best scores of a world's levels, summed without wrapping.
long long SumBestScores(OZWorldInfo& world)
{
    long long sum = 0;
    for (const OZLevelInfo* level : world.GetLevels()) {
        sum += level->GetBestScore();
    }
    return sum;
}

// Says that the end of the world was reached, not that each level was passed, since levels can be
// skipped. A world without levels counts as not passed, and the test keeps Back() off an empty
// array.
bool IsLastLevelPassed(OZWorldInfo& world)
{
    const OZArray<OZLevelInfo*>& levels = world.GetLevels();
    return !levels.IsEmpty() && levels.Back()->IsLevelPassed();
}

/// "<number label> - <difficulty>", the analytics name of a level played.
OZString LevelLabel(const OZLevelInfo& level, int difficulty)
{
    OZString label;
    label.Format("%s - %d", level.GetNumberLabel().c_str(), difficulty);
    return label;
}

void LogEvent(const char* name, const char* parameter, const OZString& value)
{
    if (gpAnalytics != nullptr) {
        OZKeyValueDict parameters;
        parameters.SetValue(OZHashKey(parameter), value);
        gpAnalytics->LogEvent(name, &parameters);
    }
}

/// The hit points left on the scene's first zubble.
int FirstZubbleHitPoints()
{
    const OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    const OZZubbleActor* zubble = scene != nullptr ? scene->GetZubble(0) : nullptr;
    if (zubble != nullptr && sHitPointReader != nullptr) {
        return sHitPointReader(*zubble);
    }
    // The fallback is full health, not 0: ComputeScore would turn 0 hit points into a bonus of
    // -50.
    return OZIZubbleGame::GetMaxHealth();
}

} // namespace

OZLevelCompleteMode::OZLevelCompleteMode()
{
    gpLevelCompleteMode = this;
    // Gives the getter a full list of zeros even before the first completion.
    mObjectivesMet.Resize(kObjectiveSlots, 0u);
}

OZLevelCompleteMode::~OZLevelCompleteMode()
{
    // A newer instance may have taken over the global; its pointer must survive the end of this
    // one.
    if (gpLevelCompleteMode == this) {
        gpLevelCompleteMode = nullptr;
    }
}

OZLevelCompleteMode::HitPointReader OZLevelCompleteMode::GetHitPointReader()
{
    return sHitPointReader;
}

void OZLevelCompleteMode::SetHitPointReader(HitPointReader reader)
{
    sHitPointReader = reader;
}

void OZLevelCompleteMode::SetResultScreenMaker(ResultScreenMaker maker)
{
    sResultScreenMaker = maker;
}

void OZLevelCompleteMode::Enter()
{
    OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    const bool multiplayer = level != nullptr && level->IsMultiplayer();
    // A null level counts as single-player here, so the timed event is still closed, although
    // nothing is recorded for it further down.
    if (!multiplayer && gpAnalytics != nullptr) {
        OZKeyValueDict parameters;
        parameters.SetValue(OZHashKey(kEndReason), OZString(kEndReasonSuccess));
        gpAnalytics->EndTimedEvent(OZGameEvent::SinglePlayerLevel(), &parameters);
    }

    // RecordLevel may be skipped or return early, so without this reset the getters would still
    // return the figures of an earlier run.
    mPreviousBestScore = 0;
    mTimeBonus = 0;
    mPickupBonus = 0;
    mHitPointBonus = 0;
    mRiskScore = 0;
    mSafetyFee = 0;
    mScore = 0;
    mFinishedWorld = false;
    // Has to be counted before RecordLevel changes the progress; AnnounceMultiplayerLevels
    // compares it with the count afterwards.
    const int bonesBefore = OZCountBoneMedals();
    // Emptying the list first makes Resize fill every slot with 0; resizing alone would keep the 1
    // entries of the last run.
    mObjectivesMet.Clear();
    mObjectivesMet.Resize(kObjectiveSlots, 0u);
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::LevelCompleted());
    }

    // The maker runs before RecordLevel, so a screen that reads the figures while being made gets
    // zeros. They are final by the time the base Enter runs.
    SetScreen(sResultScreenMaker != nullptr ? sResultScreenMaker(multiplayer) : nullptr);
    if (!multiplayer && level != nullptr) {
        RecordLevel(*level, CurrentDifficulty());
    }

    OZGameMode::Enter();
    if (gpLevelMode != nullptr) {
        // The level freezes behind the result screen.
        gpLevelMode->SetPaused(true);
    }
    // The flag is set by UnlockNext during RecordLevel, so this test must come after it. A
    // finished world does not start the result music here.
    if (!mFinishedWorld && gpSoundMgr != nullptr) {
        gpSoundMgr->PlayMusic(kResultMusic, true);
    }
    AnnounceMultiplayerLevels(bonesBefore, OZCountBoneMedals());
    // Runs after recording so that the zubbles are judged by the progress this completion has just
    // added.
    if (gpZubbleInfoMgr != nullptr) {
        gpZubbleInfoMgr->UnlockEarned(false);
        gpZubbleInfoMgr->AwardUnlockAchievements();
    }
}

void OZLevelCompleteMode::Exit()
{
    if (gpLevelMode != nullptr) {
        gpLevelMode->SetPaused(false);
    }
    OZGameMode::Exit();
}

void OZLevelCompleteMode::RecordLevel(OZLevelInfo& level, int difficulty)
{
    const OZLevelPlayerData* player = gpLevelMode != nullptr ? gpLevelMode->GetPlayerData(0) : nullptr;
    // Without player 0's data there is nothing to score, so the level is not even marked as
    // passed. Past this point gpLevelMode is known to be non-null.
    if (player == nullptr) {
        return;
    }
    EvaluateObjectives(level);
    for (int pickup = 0; pickup < OZLevelInfo::kMaxPickupCount; ++pickup) {
        // Bits are only added to the level's progress, so a pickup found in an earlier run stays
        // collected when this run misses it.
        if (player->mPickups.TestBit(static_cast<uint32_t>(pickup))) {
            level.SetPickupCollected(pickup);
        }
    }

    // Must be read before SetLevelPassed below; afterwards it would be true every time and neither
    // BeatWorld nor BeatLevel would be sent.
    const bool passedBefore = level.IsLevelPassed();
    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(level.GetWorldNumber()) : nullptr;
    if (world != nullptr) {
        if (level.IsLastLevelOfWorld() && !passedBefore) {
            LogEvent(kBeatWorldEvent, kWorldParameter, LevelLabel(level, difficulty));
        }
        UnlockNext(level, *world);
    }
    if (!passedBefore) {
        LogEvent(kBeatLevelEvent, kLevelParameter, LevelLabel(level, difficulty));
    }

    const float levelTime = gpLevelMode->GetLevelTime();
    level.SetLevelPassed(true);
    // Replaying on a lower difficulty keeps the higher one. This relies on the difficulty values
    // rising with the difficulty.
    level.SetPassedDifficulty(std::max(level.GetPassedDifficulty(), difficulty));
    const int seconds = WholeSeconds(levelTime);
    // A best time of -1 means none yet and needs its own test, because no run takes less than -1
    // seconds. With a best of 84, a run of 83.9 s counts as 83 and replaces it.
    if (level.GetBestTime() == -1 || seconds < level.GetBestTime()) {
        level.SetBestTime(seconds);
    }

    ScoreInput input;
    input.mCoins = player->mCoins;
    // The factor is taken from the exact time, not from the whole seconds stored as the best time.
    input.mTimeBonusQuarters = level.GetTimeBonusQuarters(levelTime);
    input.mDifficulty = difficulty;
    input.mSafetyFeeLevel = level.IsLastLevelOfWorld() || level.IsSpeedOrBashLevel();
    input.mHitPoints = FirstZubbleHitPoints();
    input.mRespawns = gpLevelMode->GetRespawnCount();
    input.mSpecialPickups = gpLevelMode->CountSpecialPickups(0);
    const Score score = ComputeScore(input);
    mTimeBonus = score.mTimeBonus;
    mPickupBonus = score.mPickupBonus;
    mHitPointBonus = score.mHitPointBonus;
    mRiskScore = score.mRiskScore;
    mSafetyFee = score.mSafetyFee;
    mScore = score.mTotal;

    // The test for more than 0 comes first because a negative count cast to unsigned would become
    // a huge record.
    if (input.mCoins > 0 && static_cast<unsigned>(input.mCoins) > level.GetMostCoins()) {
        level.SetMostCoins(static_cast<unsigned>(input.mCoins));
    }
    // Kept before the record is overwritten, so that the result screen can compare the run with
    // the former best. The cast of mScore below is exact, as ComputeScore gives no total under 0.
    mPreviousBestScore = ClampToInt(level.GetBestScore());
    if (static_cast<unsigned>(mScore) > level.GetBestScore()) {
        level.SetBestScore(static_cast<unsigned>(mScore));
    }

    // Saved once, after the level's last change. The reports and achievements that follow read the
    // same level objects and so include this run.
    level.SaveProgress();
    ReportWorldScores(level.GetWorldNumber());
    AwardProgressAchievements();
}

void OZLevelCompleteMode::UnlockNext(OZLevelInfo& level, OZWorldInfo& world)
{
    OZLevelInfo* next = world.GetNextLevel(&level);
    if (next != nullptr) {
        // This also happens on a replay of a level passed before. The next level has its own saved
        // progress, so saving the finished level alone would lose the unlock.
        next->Unlock();
        next->SaveProgress();
        if (gpILevelMenus != nullptr) {
            gpILevelMenus->SetUnlockedLevel(next->GetId());
        }
        return;
    }
    // The world's last level: the world is finished.
    mFinishedWorld = true;
    // An id of -1 means that no world follows. The player then unlocks nothing, but the menus
    // still get a number one past this world: 4 after a final world with id 3.
    const int nextWorld = world.GetNextWorldId();
    if (nextWorld != -1 && gpZubblePlayer != nullptr) {
        gpZubblePlayer->SetWorldUnlocked(nextWorld);
    }
    if (gpILevelMenus != nullptr) {
        gpILevelMenus->SetUnlockedWorld(nextWorld != -1 ? nextWorld : world.GetId() + 1);
    }
}

void OZLevelCompleteMode::EvaluateObjectives(OZLevelInfo& level)
{
    const OZLevelPlayerData* player = gpLevelMode != nullptr ? gpLevelMode->GetPlayerData(0) : nullptr;
    if (player == nullptr) {
        return;
    }
    const float levelTime = gpLevelMode->GetLevelTime();
    const int respawns = gpLevelMode->GetRespawnCount();
    // By index: SetObjectiveComplete changes only the progress values.
    const OZArray<OZLevelObjective*>& objectives = level.GetObjectives();
    for (size_t i = 0; i < objectives.Size(); ++i) {
        // An objective that is not met is left alone in the level's progress, so one completed in
        // an earlier run stays complete, while mObjectivesMet describes this run only.
        if (!IsObjectiveMet(*objectives[i], *player, levelTime, respawns)) {
            continue;
        }
        // A level with more objectives than the preset slots grows the list, keeping entry i in
        // step with objective i.
        if (mObjectivesMet.Size() <= i) {
            mObjectivesMet.Resize(i + 1, 0u);
        }
        mObjectivesMet[i] = 1;
        level.SetObjectiveComplete(objectives[i]->GetType());
    }
}

bool OZLevelCompleteMode::IsObjectiveMet(const OZLevelObjective& objective, const OZLevelPlayerData& player,
                                         float levelTime, int respawns)
{
    const int parameter = objective.GetParameterInt();
    // Takes long long so that int counters and container sizes go through one comparison. A
    // parameter of 0 is met by a count of 0; a negative one is not met at all.
    const auto atLeast = [parameter](long long count) { return parameter >= 0 && count >= parameter; };
    switch (objective.GetType()) {
    case CoinCollector:
        return atLeast(player.mCoins);
    case BrainPower:
        return atLeast(player.mBrains);
    case BoneGrinder:
        return atLeast(player.mEnemiesDestroyed);
    case AllPickups:
        // Ignores the parameter and needs every pickup bit from this run; pickups saved by earlier
        // runs do not help.
        for (int pickup = 0; pickup < OZLevelInfo::kMaxPickupCount; ++pickup) {
            if (!player.mPickups.TestBit(static_cast<uint32_t>(pickup))) {
                return false;
            }
        }
        return true;
    case BeatTheClock:
        // Compares whole seconds: with a parameter of 60, a run of 60.9 s still meets it and one
        // of 61.0 s does not.
        return WholeSeconds(levelTime) <= parameter;
    case CrownJewels:
        return atLeast(player.mGems);
    case UnderworldExplorer:
        return atLeast(player.mHiddenRooms);
    case HighFive:
        return atLeast(static_cast<long long>(player.mHandsUsed.Size()));
    case SpringFever:
        return atLeast(static_cast<long long>(player.mSpringsUsed.Size()));
    case ZubblesAfire:
        return atLeast(static_cast<long long>(player.mPadsUsed.Size()));
    case SkulkKing:
        return player.mDetections == 0;
    case CleanRun:
        return player.mHits == 0 && respawns == 0;
    case DemolitionMan:
        return atLeast(player.mGunsDestroyed);
    case ZubbleCracker:
        return atLeast(player.mHeadShots);
    default:
        return false;
    }
}

OZLevelCompleteMode::Score OZLevelCompleteMode::ComputeScore(const ScoreInput& input)
{
    Score score;
    // Widened once here, so that the products and the sum below are computed in long long and
    // cannot overflow an int.
    const long long coins = input.mCoins;
    const bool hardcore = input.mDifficulty == OZDifficulty::Hardcore;
    // Truncated toward zero, as C++ integer division is.
    score.mTimeBonus = ClampToInt(coins * input.mTimeBonusQuarters / kQuartersPerUnit);
    score.mPickupBonus = ClampToInt(static_cast<long long>(kPickupBonus) * input.mSpecialPickups);
    // The fee takes the place of the hit point bonus: a Casual run on such a level with 257 coins
    // loses 25 and gets no bonus for health.
    if (input.mDifficulty == OZDifficulty::Casual && input.mSafetyFeeLevel) {
        // n x -0.1 truncated toward zero.
        score.mSafetyFee = ClampToInt(-(coins / 10));
    } else {
        // The first hit point earns nothing: 3 left give 150 - 50 = 100, and 1 left gives 0.
        // Hardcore gets a flat 100 whatever is left.
        score.mHitPointBonus = hardcore ? kHardcoreHitPointBonus
                                        : ClampToInt(static_cast<long long>(kHitPointBonusPerPoint) * input.mHitPoints -
                                                     kHitPointBonusPerPoint);
    }
    // A reward on Hardcore, where 257 coins give 26; otherwise a penalty, where 2 respawns give
    // -200.
    score.mRiskScore = hardcore ? ClampToInt(TenthRoundedUp(coins))
                                : ClampToInt(-static_cast<long long>(kRespawnPenalty) * input.mRespawns);
    const long long total =
        coins + score.mTimeBonus + score.mPickupBonus + score.mHitPointBonus + score.mRiskScore + score.mSafetyFee;
    // Example off Hardcore and without a fee: 257 coins, 80 quarters, 2 special pickups, 3 hit
    // points and 2 respawns give 257 + 51 + 200 + 100 - 200 = 408.
    score.mTotal = total > 0 ? ClampToInt(total) : 0;
    return score;
}

int OZLevelCompleteMode::WholeSeconds(float seconds)
{
    // NaN fails every comparison below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(seconds)) {
        return 0;
    }
    const double value = std::trunc(static_cast<double>(seconds));
    // The bounds are tested before the cast because converting a double outside the long long
    // range is undefined. Positive infinity ends up as INT_MAX.
    return ClampToInt(value >= static_cast<double>(LLONG_MAX)   ? LLONG_MAX
                      : value <= static_cast<double>(LLONG_MIN) ? LLONG_MIN
                                                                : static_cast<long long>(value));
}

void OZLevelCompleteMode::ReportWorldScores(int worldNumber)
{
    if (gpWorldMgr == nullptr) {
        return;
    }
    if (OZWorldInfo* world = gpWorldMgr->FindWorld(worldNumber)) {
        OZString board;
        ReportScore(SumBestScores(*world), board.Format(kWorldScoreBoard, worldNumber));
        if (IsLastLevelPassed(*world)) {
            // A level skipped on the way has no best time; a sum without it
            // would undercut every player who played it, so no time goes up.
            long long time = 0;
            bool everyLevelTimed = true;
            for (const OZLevelInfo* level : world->GetLevels()) {
                // An untimed level still adds its -1 to the sum, but the flag then keeps that sum
                // from being reported.
                everyLevelTimed = everyLevelTimed && level->GetBestTime() >= 0;
                time += level->GetBestTime();
            }
            if (everyLevelTimed) {
                OZString timeBoard;
                ReportScore(time, timeBoard.Format(kWorldTimeBoard, worldNumber));
            }
        }
    }
    long long total = 0;
    const int worldCount = static_cast<int>(gpWorldMgr->GetInfos().Size());
    for (int id = 1; id <= worldCount; ++id) {
        // Worlds are looked up by the numbers 1 to the size of the list, and a number without a
        // world is passed over. Only active worlds count here, a test the single world's board
        // above does not make.
        OZWorldInfo* world = gpWorldMgr->FindWorld(id);
        if (world != nullptr && world->IsActive()) {
            total += SumBestScores(*world);
        }
    }
    ReportScore(total, kTotalScoreBoard);
}

void OZLevelCompleteMode::AwardProgressAchievements()
{
    if (gpWorldMgr == nullptr) {
        return;
    }
    if (gpWorldMgr->CountCollectedPickups() >= kPickupsThreshold) {
        UnlockAchievement(kPickupsAchievement);
    }
    if (OZCountBoneMedals() >= kMedalsThreshold) {
        UnlockAchievement(kMedalsAchievement);
    }
    if (OZCountCompletedObjectives() >= kObjectivesThreshold) {
        UnlockAchievement(kObjectivesAchievement);
    }
    // Walked by a copy: counting builds level lists on the way.
    const OZArray<OZWorldInfo*> worlds = gpWorldMgr->GetInfos();
    for (size_t i = 0; i < kAchievementWorlds && i < worlds.Size(); ++i) {
        OZWorldInfo* world = worlds[i];
        if (!world->IsActive()) {
            continue;
        }
        // Goes by the position in the list, not by the world's id. The second entry has i = 1 and
        // first = 26: medals 26, pickups 27, objectives 28, last level passed 29, all four 30, and
        // Hardcore 37.
        const int first = kFirstWorldAchievement + kWorldAchievementStride * static_cast<int>(i);
        // The order of the conditions fixes the achievement ids, so a new one must not be inserted
        // between them. The counts must equal 24 exactly.
        const bool conditions[] = {
            world->CountBoneMedals() == kWorldCountTarget,
            world->CountCollectedPickups() == kWorldCountTarget,
            world->CountCompletedObjectives() == kWorldCountTarget,
            IsLastLevelPassed(*world),
        };
        bool all = true;
        for (int c = 0; c < 4; ++c) {
            if (conditions[c]) {
                UnlockAchievement(first + c);
            }
            all = all && conditions[c];
        }
        if (all) {
            UnlockAchievement(first + 4);
        }
        // Independent of the four conditions above: a world can earn this one without the all-four
        // achievement.
        if (world->AreAllLevelsPassedOnHardcore()) {
            UnlockAchievement(kFirstHardcoreAchievement + static_cast<int>(i));
        }
    }
}

void OZLevelCompleteMode::AnnounceMultiplayerLevels(int bonesBefore, int bonesAfter) const
{
    if (gpWorldMgr == nullptr || gpAnnouncer == nullptr || bonesAfter <= bonesBefore) {
        return;
    }
    const OZArray<OZLevelInfo*> levels = gpWorldMgr->GetMultiplayerLevels();
    for (const OZLevelInfo* level : levels) {
        const int needed = level->GetBoneMedalRequirement();
        // Picks requirements above the old count and up to the new one, so a level is not
        // announced again by later gains. Going from 10 to 13 announces 11, 12 and 13, but not 10.
        if (bonesBefore < needed && needed <= bonesAfter) {
            const OZString text = OZTextFormat::WithString(OZLocalize("ZubbleUnlocked"), level->GetLocalizedName());
            gpAnnouncer->Announce(text, level->GetPreviewTextureName(), OZIAnnouncer::FadingView);
        }
    }
}
