/*
 * Drives the level mode through whole wins and checks what each one leaves behind. The fixture
 * writes the world, level, achievement and zubble data, loads managers from it and points the
 * game's globals at them and at fakes and recorders. Win enters the level mode, fills in the run
 * and waits for the complete child mode, whose results the tests then read. Leave closes a win
 * before the next begins, and Reload rebuilds the level records so that only what reached the
 * progress files remains. Hit points and the log of screens pass through file-level variables,
 * because the hooks are plain functions.
 */
#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/App/OZAnalytics.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/UI/OZIScreen.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Data/OZValue.h"
#include "Code/System/OZFakeAnalyticsClient.h"
#include "Code/System/OZFakeGameService.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Core/OZIAnnouncer.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "tests/Game/Level/OZLevelTestSupport.h"
#include "tests/Game/OZGameDataTestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A won level from the level mode's point of view: the complete mode scores
// it, writes the progress, unlocks what follows and reports to the game
// service, against real level records, progress files and profiles in a
// temporary documents folder, a signed-in fake game service and a recording
// analytics client.

namespace {

// World 1: A, Speed (a "Speed" level), C (its last); world 2: A, B (its last,
// no next world); world 3 is inactive; 901 has no world; two two-player levels.
const char kWorlds[] = R"({
    "1_World1": {"Active": true, "NextWorld": 2},
    "2_World2": {"Active": true, "NextWorld": -1},
    "3_World3": {"Active": false, "NextWorld": -1}
})";
// W1A's objectives pair up with their parameters by position: type 1 with 10, type 12 with 0, type
// 4 with 0. BoneMedalCount is the number of medals that opens a two-player level, so the first 3
// medals pass DuelA's 2, and 6 meet DuelB's exactly. The tests depend on these values, so a
// changed par or count moves their expected scores and announcements.
const char kLevels[] = R"({
    "101_W1A": {"UnlockIndex": 1, "TimePar": 60, "BonePar": 10, "Objectives": [1, 12, 4],
                "ObjectivesParams": [10, 0, 0]},
    "102_W1Speed": {"UnlockIndex": 2, "TimePar": 60, "BonePar": 10, "SceneFileName": "W1Speed"},
    "103_W1C": {"UnlockIndex": 3, "TimePar": 60, "BonePar": 10},
    "201_W2A": {"UnlockIndex": 1, "TimePar": 60},
    "202_W2B": {"UnlockIndex": 2, "TimePar": 60},
    "301_W3A": {"UnlockIndex": 1},
    "901_Lost": {"UnlockIndex": 1, "TimePar": 60},
    "10001_DuelA": {"Multiplayer": true, "BoneMedalCount": 2},
    "10002_DuelB": {"Multiplayer": true, "BoneMedalCount": 6}
})";

/// The hit points the installed reader gives every zubble.
int sHitPoints = 3;
// The actor is ignored: Win stores the run's hit points in sHitPoints before it finishes the
// player, and the complete mode gets that value back through this hook.
int ReadHitPoints(const OZZubbleActor&)
{
    return sHitPoints;
}

/// A screen that is presented while shown, and counts the screens made.
class TestScreen : public OZIScreen {
public:
    void Show() override { mPresented = true; }
    // Takes over the completion: it runs inside this call and is then deleted, so the caller must
    // not use it afterwards. Null means nobody is waiting. With IsAnimating always false, a
    // dismissal needs no further frames.
    bool Dismiss(OZCallback* completion) override
    {
        mPresented = false;
        if (completion != nullptr) {
            completion->Invoke(nullptr);
            delete completion;
        }
        return true;
    }
    bool IsPresented() const override { return mPresented; }
    bool IsAnimating() const override { return false; }

    bool mPresented = false;
};
// One entry per screen made, in order, holding the multiplayer flag the maker was given. It
// outlives a single test, so the fixture's constructor clears it.
std::vector<bool> sScreensMade;
OZIScreen* MakeScreen(bool multiplayer)
{
    sScreensMade.push_back(multiplayer);
    return new TestScreen();
}

// Keeps the announcements in the order they arrive. Tests address them by index, so that order is
// part of what they check.
class RecordingAnnouncer : public OZIAnnouncer {
public:
    struct Entry {
        OZString mText;
        OZString mIcon;
        int mKind;
    };
    void Announce(const OZString& text, const OZString& iconName, int kind) override
    {
        mEntries.push_back({text, iconName, kind});
    }
    std::vector<Entry> mEntries;
};

/// A level mode whose scene the test hands it.
class SceneLevelMode : public OZLevelMode {
public:
    // Win calls this before Enter, so the mode starts with the fixture's scene already in place.
    void SetScene(OZLevelScene* scene) { mpScene = scene; }
};

// Counts deliveries and ignores the payload. A queued message counts only once it has been
// delivered, which is why Win ends with a flush.
class Counter {
public:
    void OnMessage(const OZCallbackData*) { ++mCount; }
    int mCount = 0;
};

/// What one run of a level does before it is won.
struct RunSetup {
    int mDifficulty = OZDifficulty::Normal;
    int mCoins = 0;
    // Equal to the TimePar of the single-player levels that set one, so a run that leaves it alone
    // is neither early nor late and gets the 20 percent time bonus.
    float mTime = 60.0f;
    int mRespawns = 0;
    // Full hit points. Outside Hardcore, 3 are worth a bonus of 100, 2 are worth 50 and 1 is worth
    // nothing, so a default run scores 100 even without coins.
    int mHitPoints = 3;
    /// Special pickups 0..2 collected.
    std::vector<int> mPickups;
    int mHits = 0;
};

// The arguments are positional, so setting a late one means spelling out those before it: (Normal,
// 3, 60.0f, 0, 3, {0, 1, 2}, 1) is 3 coins, par time, no respawn, 3 hit points, all pickups and
// one hit.
RunSetup MakeRun(int difficulty, int coins = 0, float time = 60.0f, int respawns = 0, int hitPoints = 3,
                 std::vector<int> pickups = {}, int hits = 0)
{
    RunSetup run;
    run.mDifficulty = difficulty;
    run.mCoins = coins;
    run.mTime = time;
    run.mRespawns = respawns;
    run.mHitPoints = hitPoints;
    run.mPickups = std::move(pickups);
    run.mHits = hits;
    return run;
}

class OZLevelCompletionTest : public oztest::GameDataTestEnv {
protected:
    // The members are already built when this body runs, so the player is installed before Reload
    // makes level records that look for progress in its folder. The info files have to be written
    // before the managers load them.
    OZLevelCompletionTest()
    {
        WriteInfo("Worlds", kWorlds);
        WriteInfo("Levels", kLevels);
        std::string achievements = "{";
        // The ids are those the tests ask about. The separator depends on 0 coming first: it gives
        // "0_A0": {} with no comma, and each later id puts one in front of itself.
        for (int id : {0, 1, 2, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}) {
            achievements += (id == 0 ? "" : ", ") + ("\"" + std::to_string(id) + "_A" + std::to_string(id) + "\": {}");
        }
        WriteInfo("Achievements", achievements + "}");
        // Prize waits for level id 101, which is W1A, so the first win there unlocks it.
        WriteInfo("Zubbles", R"({"0_Zub": {"Name": "Zub"}, "1_Prize": {"Name": "Prize", "UnlockLevel": 101}})");
        mAchievements.LoadFile("Achievements");
        Reload();
        mZubbles = std::make_unique<OZZubbleInfoMgr>();
        gpZubbleInfoMgr = mZubbles.get();
        mZubbles->LoadFile("Zubbles");

        mSocial.AuthenticateLocalPlayer();
        mSocial.Update();
        gpAnalyticsClient = &mClient;
        OZLevelCompleteMode::SetHitPointReader(&ReadHitPoints);
        OZLevelCompleteMode::SetResultScreenMaker(&MakeScreen);
        sScreensMade.clear();
        sHitPoints = 3;

        mMode = std::make_unique<SceneLevelMode>();
        mScene.AddPlayerZubble();
        mMessages.AddListener(OZGameMsg::LevelCompleted(), OZMakeCallback(&mCompleted, &Counter::OnMessage));
    }
    ~OZLevelCompletionTest() override
    {
        // The mode goes first, while the hooks and managers are still installed. The managers are
        // destroyed only after this body, when the globals cleared below no longer point at them.
        mMode.reset();
        OZLevelCompleteMode::SetHitPointReader(nullptr);
        OZLevelCompleteMode::SetResultScreenMaker(nullptr);
        gpAnalyticsClient = nullptr;
        gpZubbleInfoMgr = nullptr;
        gpWorldMgr = nullptr;
        gpLevelInfoMgr = nullptr;
    }

    /// The level and world managers made again, as a player switch (or the next
    /// start of the game) does: every level reads its progress file.
    void Reload()
    {
        // The globals are cleared before the old managers die, so nothing can reach a destroyed
        // one through them. The worlds go before the levels and come back after them, so a world
        // manager never exists here without level records behind it.
        gpWorldMgr = nullptr;
        gpLevelInfoMgr = nullptr;
        mWorlds.reset();
        mLevels = std::make_unique<OZTypedInfoMgr<OZLevelInfo>>(OZHashKey::Null);
        gpLevelInfoMgr = mLevels.get();
        mLevels->LoadFile("Levels");
        mWorlds = std::make_unique<OZWorldMgr>();
        gpWorldMgr = mWorlds.get();
        mWorlds->LoadFile("Worlds");
    }
    // The pointer dies with the next Reload, so a test has to ask for the level again after one
    // instead of keeping the old pointer.
    OZLevelInfo* Level(const char* name) { return mLevels->FindInfo(name); }
    // The id must be among those the constructor wrote, since the record found is used at once.
    bool Unlocked(int id) { return static_cast<OZAchievementInfo*>(mAchievements.FindInfoById(id))->IsUnlocked(); }
    std::string ProgressFile(const char* name) { return mPlayer.GetFolder() + name + ".ozbin"; }

    /// Plays the level (null: a scene chosen by name) as the run says and wins
    /// it through the level mode's complete child mode.
    void Win(const char* level, const RunSetup& run = RunSetup())
    {
        // The difficulty belongs to the player's profile, not to the level mode, and is set before
        // the level is entered.
        mPlayer.SetDifficulty(run.mDifficulty);
        if (level != nullptr) {
            mMode->SetLevel(Level(level));
        } else {
            mMode->SetLevelName("TestMap");
        }
        mMode->SetScene(&mScene);
        mMode->Enter();
        // Respawns reach the mode as messages rather than as a number written into its data, so
        // they are posted after Enter. Immediate delivers each one here instead of leaving it for
        // the flush at the end.
        for (int i = 0; i < run.mRespawns; ++i) {
            mMessages.PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
        }
        OZLevelPlayerData* player = mMode->GetPlayerData(0);
        player->mCoins = run.mCoins;
        player->mHits = run.mHits;
        // Bits are only added, so a run counts on starting with none set. The score table shows
        // that it does: a run with pickups 0 and 2 is followed by one whose pickup bonus is 0.
        for (int pickup : run.mPickups) {
            player->mPickups.SetBit(static_cast<uint32_t>(pickup));
        }
        mMode->SetLevelTime(run.mTime);
        sHitPoints = run.mHitPoints;
        mMode->SetPlayerFinished(0);
        mMode->SetChildMode(OZLevelMode::Complete);
        // The requested child mode takes over during an Update, not at once. The bound of three
        // frames turns a mode that never arrives into the failed assertion below instead of an
        // endless loop.
        for (int frame = 0; frame < 3 && mMode->GetChildMode() != gpLevelCompleteMode; ++frame) {
            mMode->Update();
        }
        // A failed ASSERT returns from Win only; the test that called it carries on with its own
        // checks.
        ASSERT_EQ(mMode->GetChildMode(), gpLevelCompleteMode);
        // Delivers the queued "LevelCompleted", so mCompleted is up to date as soon as Win
        // returns.
        mMessages.Flush();
    }
    /// Leaves the level as the result screen's buttons do: the child mode is
    /// taken away (which lets the level run again) and the level mode leaves.
    void Leave()
    {
        // Going through the child manager takes effect at once, unlike SetChildMode in Win, so no
        // Update is needed before the checks.
        mMode->GetChildMgr()->ChangeMode(OZGameModeMgr::NoMode);
        ASSERT_EQ(mMode->GetChildMode(), nullptr);
        EXPECT_FALSE(mMode->IsPaused());
        mMode->Exit();
    }
    OZLevelCompleteMode& Complete() { return *gpLevelCompleteMode; }
    /// The scores reported to a leaderboard, in order.
    std::vector<long long> Scores(const char* board) const
    {
        // The service collects over the whole test, so the list also holds the scores of earlier
        // wins; tests compare the full history or its last entry.
        std::vector<long long> values;
        for (const auto& score : mService.mScores) {
            if (score.mCategory == board) {
                values.push_back(score.mValue);
            }
        }
        return values;
    }
    int Reports(const char* identifier) const
    {
        // Counts over the whole test, so a result of 1 after two wins proves that the second win
        // reported nothing.
        int count = 0;
        for (const auto& report : mService.mReports) {
            count += report.mIdentifier == identifier ? 1 : 0;
        }
        return count;
    }
    /// The calls of the analytics client of a kind and name, as "name:param=value" texts.
    std::vector<std::string> Analytics(const char* kind) const
    {
        std::vector<std::string> calls;
        for (const auto& call : mClient.mCalls) {
            if (call.mKind != kind) {
                continue;
            }
            // Parameters are appended in order, and only their string value is shown. W1A, id 101,
            // beaten for the first time reads "BeatLevel:Level=1-1 - 2".
            std::string text = call.mName;
            for (const auto& parameter : call.mParameters) {
                text += ":" + parameter.first + "=" + parameter.second.mString;
            }
            calls.push_back(text);
        }
        return calls;
    }
    std::string Music() const
    {
        // No music gives an empty text, so tests can compare the result without checking for null.
        return mSound->GetMusic() != nullptr ? std::string(mSound->GetMusic()->GetName()) : std::string();
    }

    oztest::LogCapture mLog;
    OZZubblePlayer mPlayer{0};
    // Each ScopedGlobal stands after the object it points to. Members are destroyed in reverse
    // order, so the scope ends while its object still exists; keep this order when adding members.
    oztest::ScopedGlobal<OZZubblePlayer> mSetPlayer{gpZubblePlayer, &mPlayer};
    // The same object serves as the zubble player and as the current profile, so a world unlocked
    // in the profile can be read straight from mPlayer.
    oztest::ScopedGlobal<OZPlayerInfo> mSetProfile{gpCurrentPlayerInfo, &mPlayer};
    OZAchievementMgr mAchievements;
    oztest::ScopedGlobal<OZAchievementMgr> mSetAchievements{gpAchievementMgr, &mAchievements};
    std::unique_ptr<OZTypedInfoMgr<OZLevelInfo>> mLevels;
    std::unique_ptr<OZWorldMgr> mWorlds;
    std::unique_ptr<OZZubbleInfoMgr> mZubbles;
    OZFakeGameService mService;
    OZSocialMgr mSocial{&mService};
    oztest::ScopedGlobal<OZSocialMgr> mSetSocial{gpSocialMgr, &mSocial};
    OZFakeAnalyticsClient mClient;
    OZAnalytics mAnalytics{nullptr};
    oztest::ScopedGlobal<OZAnalytics> mSetAnalytics{gpAnalytics, &mAnalytics};
    RecordingAnnouncer mAnnouncer;
    oztest::ScopedGlobal<OZIAnnouncer> mSetAnnouncer{gpAnnouncer, &mAnnouncer};
    OZMenuMode mMenus;
    std::unique_ptr<OZSoundMgr> mSound{new OZSoundMgr()};
    oztest::ScopedGlobal<OZSoundMgr> mSetSound{gpSoundMgr, mSound.get()};
    oztest::ScopedZubbleCreator mCreator;
    OZLevelScene mScene;
    std::unique_ptr<SceneLevelMode> mMode;
    Counter mCompleted;
};

// Each row is a full win on shared progress, not a bare calculation. The total is the coins plus
// the five parts, and never less than zero: two respawns without coins give 0 + 100 - 200, which
// is stored as 0.
TEST_F(OZLevelCompletionTest, TheScoreOfARun)
{
    // Par 60 s everywhere; W1C is world 1's last level, W1Speed a "Speed" level.
    const struct {
        const char* what;
        const char* level;
        RunSetup run;
        // Worked row: 40 coins at 59.5 s earn 20.25 percent, 8.1 cut to 8; two pickups add 200 and
        // one hit point adds nothing, so the score is 248. riskScore takes both the Hardcore extra
        // (15 coins give 2) and the -100 for each respawn. safetyFee is zero or negative: on the
        // casual speed level, 25 + 4 - 2 = 27.
        int timeBonus, pickupBonus, hitPointBonus, riskScore, safetyFee, score;
    } cases[] = {
        {"casual, last level: the safety fee, no hit-point bonus", "W1C", MakeRun(OZDifficulty::Casual, 15), 3, 0, 0, 0,
         -1, 17},
        {"hardcore, last level: a tenth of the coins rounded up, a flat 100", "W1C",
         MakeRun(OZDifficulty::Hardcore, 15, 60.0f, 0, 1), 3, 0, 100, 2, 0, 120},
        {"normal, two respawns, no coins: below zero is zero", "W1A", MakeRun(OZDifficulty::Normal, 0, 60.0f, 2, 3), 0,
         0, 100, -200, 0, 0},
        {"half a second early, two pickups, one hit point", "W1A",
         MakeRun(OZDifficulty::Normal, 40, 59.5f, 0, 1, {0, 2}), 8, 200, 0, 0, 0, 248},
        {"casual on a speed level, half a second late", "W1Speed", MakeRun(OZDifficulty::Casual, 25, 60.5f, 0, 0), 4, 0,
         0, 0, -2, 27},
        {"casual elsewhere keeps the hit-point bonus and the respawn penalty", "W1A",
         MakeRun(OZDifficulty::Casual, 10, 60.0f, 1, 2), 2, 0, 50, -100, 0, 0},
        {"four seconds early: 21 percent of 300 is 63, not a point less", "W1A",
         MakeRun(OZDifficulty::Normal, 300, 56.0f), 63, 0, 100, 0, 0, 463},
        {"sixty seconds early: 35 percent of 100", "W1A", MakeRun(OZDifficulty::Hardcore, 100, 0.0f), 35, 0, 100, 10, 0,
         245},
        {"thirty coins on hardcore: exactly 3", "W1A", MakeRun(OZDifficulty::Hardcore, 30), 6, 0, 100, 3, 0, 139},
        {"two hundred seconds late: no time bonus", "W1A", MakeRun(OZDifficulty::Normal, 50, 260.0f), 0, 0, 100, 0, 0,
         150},
    };
    for (const auto& c : cases) {
        Win(c.level, c.run);
        EXPECT_EQ(Complete().GetTimeBonus(), c.timeBonus) << c.what;
        EXPECT_EQ(Complete().GetPickupBonus(), c.pickupBonus) << c.what;
        EXPECT_EQ(Complete().GetHitPointBonus(), c.hitPointBonus) << c.what;
        EXPECT_EQ(Complete().GetRiskScore(), c.riskScore) << c.what;
        EXPECT_EQ(Complete().GetSafetyFee(), c.safetyFee) << c.what;
        EXPECT_EQ(Complete().GetScore(), c.score) << c.what;
        // The best score carries over between rows on the same level, so it can be above this
        // row's: W1A keeps 463 while the next row scores 245.
        EXPECT_GE(static_cast<int>(Level(c.level)->GetBestScore()), c.score) << c.what;
        Leave();
    }
}

// Checks the time factor at its limits first, then the integer arithmetic over a range of coin
// counts, without playing a level.
TEST_F(OZLevelCompletionTest, TheTimeBonusFactorAndTheScoreArithmetic)
{
    const OZLevelInfo* level = Level("W1A");
    const struct {
        float time;
        // The factor is 0.20 at par and moves by 0.0025 for each second, with half a second
        // counting as a whole one: 59.5 gives 0.2025, while 60.5 and 61 both give 0.1975. It stays
        // between 0, reached 80 seconds late, and 0.50, reached 120 seconds early. NaN gives 0.
        float factor;
    } cases[] = {
        {60.0f, 0.20f}, {59.5f, 0.2025f}, {60.5f, 0.1975f},  {61.0f, 0.1975f}, {139.5f, 0.0f}, {139.0f, 0.0025f},
        {0.0f, 0.35f},  {-60.0f, 0.50f},  {-1.0e30f, 0.50f}, {1.0e30f, 0.0f},  {NAN, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(level->GetTimeBonusFactor(c.time), c.factor, 1.0e-6f) << c.time;
    }
    // The same factor as a whole number of quarter percents: 35 percent is 140. The bonus is then
    // coins * 140 / 400 in integers, with no float involved.
    EXPECT_EQ(level->GetTimeBonusQuarters(0.0f), 140);

    // Whole numbers all through: no coin count loses a point to rounding, and
    // sums too large for an int stay at its largest value.
    for (int coins = 0; coins <= 1000; ++coins) {
        OZLevelCompleteMode::ScoreInput input;
        input.mCoins = coins;
        input.mDifficulty = OZDifficulty::Hardcore;
        input.mTimeBonusQuarters = 140;
        const OZLevelCompleteMode::Score score = OZLevelCompleteMode::ComputeScore(input);
        // Adding 9 before dividing rounds up, so 1 coin already earns 1 and 30 coins earn exactly
        // 3.
        ASSERT_EQ(score.mRiskScore, (coins + 9) / 10) << coins;
        // This division rounds down: 3 coins give 420 / 400, which is 1.
        ASSERT_EQ(score.mTimeBonus, coins * 140 / 400) << coins;
        input.mDifficulty = OZDifficulty::Casual;
        // The fee needs both Casual and a level that charges it. In the score table W1C and
        // W1Speed do, and W1A does not. It rounds down, so 9 coins cost nothing and 15 cost 1.
        input.mSafetyFeeLevel = true;
        ASSERT_EQ(OZLevelCompleteMode::ComputeScore(input).mSafetyFee, -(coins / 10)) << coins;
    }
    OZLevelCompleteMode::ScoreInput huge;
    // The coins alone fill an int. A 50 percent bonus and three pickups on top would overflow a
    // plain int sum, so the total has to be capped instead of wrapping to a negative number.
    huge.mCoins = INT_MAX;
    huge.mTimeBonusQuarters = 200;
    huge.mSpecialPickups = 3;
    EXPECT_EQ(OZLevelCompleteMode::ComputeScore(huge).mTotal, INT_MAX);
    EXPECT_EQ(OZLevelCompleteMode::WholeSeconds(42.75f), 42);
    // Converting a float outside the range of int is undefined in C++, so large values and NaN
    // need an answer of their own before the conversion.
    EXPECT_EQ(OZLevelCompleteMode::WholeSeconds(1.0e30f), INT_MAX);
    EXPECT_EQ(OZLevelCompleteMode::WholeSeconds(NAN), 0);
}

// Calls the objective check directly with hand-made player data, so each type can be tried just at
// and just below its target without a level being played.
TEST_F(OZLevelCompletionTest, EachKindOfObjective)
{
    // Only their addresses matter: they stand for different hands, springs and pads in the sets of
    // things used.
    OZActor a, b, c;
    const struct {
        const char* what;
        int type;
        // The target to reach for the counting types. A negative one must fail even though 5 coins
        // are more than -1 as signed numbers.
        int parameter;
        std::function<void(OZLevelPlayerData&)> play;
        // Type 5 cuts the time to whole seconds before comparing: 60.9 counts as 60 and meets 60,
        // 61.0 does not. Its comparison is signed; read as unsigned, -1 would be a huge limit and
        // 0 seconds would meet it.
        float time;
        int respawns;
        bool met;
    } cases[] = {
        {"coins reached", 1, 10, [](OZLevelPlayerData& p) { p.mCoins = 10; }, 60.0f, 0, true},
        {"coins short", 1, 10, [](OZLevelPlayerData& p) { p.mCoins = 9; }, 60.0f, 0, false},
        {"a negative parameter is never met", 1, -1, [](OZLevelPlayerData& p) { p.mCoins = 5; }, 60.0f, 0, false},
        {"brains", 2, 2, [](OZLevelPlayerData& p) { p.mBrains = 2; }, 60.0f, 0, true},
        {"enemies", 3, 3, [](OZLevelPlayerData& p) { p.mEnemiesDestroyed = 2; }, 60.0f, 0, false},
        {"all three pickups", 4, 0,
         [](OZLevelPlayerData& p) {
             for (uint32_t i = 0; i < 3; ++i) {
                 p.mPickups.SetBit(i);
             }
         },
         60.0f, 0, true},
        {"two pickups are not all", 4, 0,
         [](OZLevelPlayerData& p) {
             p.mPickups.SetBit(0);
             p.mPickups.SetBit(2);
         },
         60.0f, 0, false},
        {"the clock in whole seconds", 5, 60, [](OZLevelPlayerData&) {}, 60.9f, 0, true},
        {"the clock beaten by a second too few", 5, 60, [](OZLevelPlayerData&) {}, 61.0f, 0, false},
        {"the clock compares signed", 5, -1, [](OZLevelPlayerData&) {}, 0.0f, 0, false},
        {"gems", 6, 1, [](OZLevelPlayerData& p) { p.mGems = 1; }, 60.0f, 0, true},
        {"hidden rooms", 7, 2, [](OZLevelPlayerData& p) { p.mHiddenRooms = 1; }, 60.0f, 0, false},
        {"distinct hands", 8, 2,
         [&](OZLevelPlayerData& p) {
             // The second insertion of the same actor must not count. With b the set holds two,
             // just enough for the target of 2.
             p.mHandsUsed.Insert(&a);
             p.mHandsUsed.Insert(&a);
             p.mHandsUsed.Insert(&b);
         },
         60.0f, 0, true},
        {"distinct springs", 9, 2, [&](OZLevelPlayerData& p) { p.mSpringsUsed.Insert(&c); }, 60.0f, 0, false},
        {"distinct pads", 10, 1, [&](OZLevelPlayerData& p) { p.mPadsUsed.Insert(&c); }, 60.0f, 0, true},
        {"never detected", 11, 0, [](OZLevelPlayerData&) {}, 60.0f, 0, true},
        {"detected once", 11, 0, [](OZLevelPlayerData& p) { p.mDetections = 1; }, 60.0f, 0, false},
        {"a clean run", 12, 0, [](OZLevelPlayerData&) {}, 60.0f, 0, true},
        {"a clean run after a respawn", 12, 0, [](OZLevelPlayerData&) {}, 60.0f, 1, false},
        {"a hit spoils the clean run", 12, 0, [](OZLevelPlayerData& p) { p.mHits = 1; }, 60.0f, 0, false},
        {"guns", 13, 1, [](OZLevelPlayerData& p) { p.mGunsDestroyed = 1; }, 60.0f, 0, true},
        {"head shots", 14, 3, [](OZLevelPlayerData& p) { p.mHeadShots = 3; }, 60.0f, 0, true},
        {"an unknown type", 15, 0, [](OZLevelPlayerData&) {}, 60.0f, 0, false},
        {"type 0", 0, 0, [](OZLevelPlayerData&) {}, 60.0f, 0, false},
    };
    for (const auto& test : cases) {
        // Fresh data for each case, so nothing a former case filled in can meet a later objective.
        OZLevelPlayerData player(0, nullptr);
        test.play(player);
        const OZLevelObjective objective(test.type, new OZValue(test.parameter));
        // The time and the respawns are passed in because they are not part of the player's data;
        // the clean run needs the respawns as well as the hits.
        EXPECT_EQ(OZLevelCompleteMode::IsObjectiveMet(objective, player, test.time, test.respawns), test.met)
            << test.what;
    }
}

TEST_F(OZLevelCompletionTest, TheObjectivesMetAreStampedInTheProgress)
{
    // W1A: 10 coins, a clean run, all three pickups.
    Win("W1A", MakeRun(OZDifficulty::Normal, 12, 60.0f, 0, 3, {0, 1}));
    // One entry per objective, in the level's order: 12 coins reach 10, there was no hit or
    // respawn, but pickup 2 is missing.
    EXPECT_EQ(Complete().GetObjectivesMet(), OZArray<unsigned>({1, 1, 0}));
    EXPECT_TRUE(Level("W1A")->IsObjectiveComplete(0));
    EXPECT_TRUE(Level("W1A")->IsObjectiveComplete(1));
    EXPECT_FALSE(Level("W1A")->IsObjectiveComplete(2));
    EXPECT_TRUE(Level("W1A")->IsPickupCollected(0));
    EXPECT_TRUE(Level("W1A")->IsPickupCollected(1));
    Leave();

    // A later run with a hit and the last pickup adds its stamp and pickup; the
    // earlier ones stay.
    Win("W1A", MakeRun(OZDifficulty::Normal, 3, 60.0f, 0, 3, {0, 1, 2}, 1));
    // This array describes the latest run only: 3 coins miss the target, the hit spoils the clean
    // run, and all pickups are there. The saved record adds it to the earlier {1, 1, 0}, which
    // makes 3 of 3.
    EXPECT_EQ(Complete().GetObjectivesMet(), OZArray<unsigned>({0, 0, 1}));
    EXPECT_EQ(Level("W1A")->CountCompletedObjectives(), 3);
    EXPECT_EQ(Level("W1A")->CountCollectedPickups(), 3);
    Leave();
}

TEST_F(OZLevelCompletionTest, ProgressIsSavedAndReadBackAfterARestart)
{
    Win("W1A", MakeRun(OZDifficulty::Normal, 12, 42.75f, 0, 3, {1}));
    // Kept because a later win replaces the mode's score. It is 214: 12 coins, a time bonus of 2,
    // 100 for the pickup and 100 for full hit points.
    const int firstScore = Complete().GetScore();
    EXPECT_EQ(Complete().GetPreviousBestScore(), 0);
    EXPECT_EQ(mCompleted.mCount, 1) << "\"LevelCompleted\" is queued once";
    EXPECT_TRUE(mMode->IsPaused()) << "the level freezes behind the result screen";
    ASSERT_EQ(sScreensMade, std::vector<bool>({false}));
    EXPECT_EQ(Complete().GetResultScreen(), Complete().GetScreen());
    EXPECT_TRUE(static_cast<TestScreen*>(Complete().GetScreen())->IsPresented());
    EXPECT_EQ(Music(), "UI");
    // 102 is the id of W1Speed, the level that follows W1A in world 1.
    EXPECT_EQ(mMenus.GetUnlockedLevel(), 102);
    EXPECT_EQ(Analytics("end"), std::vector<std::string>({"SinglePlayerLevel:EndReason=Success"}));
    EXPECT_EQ(Analytics("event"), std::vector<std::string>({"BeatLevel:Level=1-1 - 2"}));
    Leave();
    EXPECT_FALSE(static_cast<TestScreen*>(Complete().GetScreen())->IsPresented()) << "leaving dismisses it";

    // The game starts again: the records read the files.
    Reload();
    const OZLevelInfo* level = Level("W1A");
    EXPECT_TRUE(level->IsLevelPassed());
    EXPECT_FALSE(level->IsLocked());
    EXPECT_EQ(level->GetPassedDifficulty(), OZDifficulty::Normal);
    // The 42.75 seconds are stored as whole seconds, cut rather than rounded.
    EXPECT_EQ(level->GetBestTime(), 42);
    EXPECT_EQ(level->GetMostCoins(), 12u);
    EXPECT_EQ(level->GetBestScore(), static_cast<unsigned>(firstScore));
    EXPECT_TRUE(level->IsPickupCollected(1));
    EXPECT_TRUE(level->IsObjectiveComplete(0));
    EXPECT_FALSE(Level("W1Speed")->IsLocked()) << "the next level was unlocked and saved";
    EXPECT_TRUE(Level("W1C")->IsLocked());

    // A worse run on an easier difficulty keeps every best.
    Win("W1A", MakeRun(OZDifficulty::Casual, 5, 50.0f, 0, 1));
    EXPECT_EQ(Complete().GetPreviousBestScore(), firstScore);
    Leave();
    Reload();
    level = Level("W1A");
    EXPECT_EQ(level->GetPassedDifficulty(), OZDifficulty::Normal) << "never lowered";
    EXPECT_EQ(level->GetBestTime(), 42);
    EXPECT_EQ(level->GetMostCoins(), 12u);
    EXPECT_EQ(level->GetBestScore(), static_cast<unsigned>(firstScore));
    EXPECT_EQ(Analytics("event").size(), 1u) << "no second \"BeatLevel\" for a level passed before";

    // A better one on Hardcore improves them.
    Win("W1A", MakeRun(OZDifficulty::Hardcore, 200, 30.5f));
    Leave();
    Reload();
    level = Level("W1A");
    EXPECT_EQ(level->GetPassedDifficulty(), OZDifficulty::Hardcore);
    EXPECT_EQ(level->GetBestTime(), 30);
    EXPECT_EQ(level->GetMostCoins(), 200u);
    // The 200 coins, the flat 100 and the Hardcore extra of 20 already make 320, well above the
    // first score.
    EXPECT_GT(level->GetBestScore(), static_cast<unsigned>(firstScore));
}

TEST_F(OZLevelCompletionTest, ACorruptProgressFileFallsBackToItsPreviousSave)
{
    // Two wins are needed so that the second save has a previous version to fall back on. They
    // differ in coins and time, which tells the checks below which of the two was read.
    Win("W1A", MakeRun(OZDifficulty::Normal, 5, 50.0f));
    Leave();
    Win("W1A", MakeRun(OZDifficulty::Normal, 9, 40.0f));
    Leave();
    // The latest save is damaged (a torn write, a bad sector): its previous
    // version stands in, so the level stays passed.
    ASSERT_TRUE(oztest::WriteFile(ProgressFile("W1A"), std::string("OZBIN\x01garbage", 13)));
    Reload();
    const OZLevelInfo* level = Level("W1A");
    EXPECT_TRUE(level->IsLevelPassed());
    EXPECT_EQ(level->GetMostCoins(), 5u);
    EXPECT_EQ(level->GetBestTime(), 50);

    // The next win saves over the damage.
    Win("W1A", MakeRun(OZDifficulty::Normal, 7, 45.0f));
    Leave();
    Reload();
    // The 9 coins and 40 seconds went with the damaged file, so 7 and 45 are now the bests,
    // measured against the recovered 5 and 50.
    EXPECT_EQ(Level("W1A")->GetMostCoins(), 7u);
    EXPECT_EQ(Level("W1A")->GetBestTime(), 45);
}

TEST_F(OZLevelCompletionTest, TheLastLevelOfAWorldOpensTheNextWorld)
{
    // W1A and W1Speed have not been passed here: winning the last level is enough to finish the
    // world.
    Win("W1C");
    EXPECT_TRUE(Complete().HasFinishedWorld());
    EXPECT_TRUE(mPlayer.IsWorldUnlocked(2));
    EXPECT_EQ(mMenus.GetUnlockedWorld(), 2);
    // The world's event comes before the level's, and the comparison checks that order too.
    EXPECT_EQ(Analytics("event"), std::vector<std::string>({"BeatWorld:World=1-3 - 2", "BeatLevel:Level=1-3 - 2"}));
    EXPECT_NE(Music(), "UI") << "finishing a world plays no result music";
    Leave();

    // World 2 has no next world: the menus hear of world 3, the profile opens nothing.
    Win("W2B");
    EXPECT_TRUE(Complete().HasFinishedWorld());
    EXPECT_EQ(mMenus.GetUnlockedWorld(), 3);
    EXPECT_FALSE(mPlayer.IsWorldUnlocked(3));
    EXPECT_NE(Music(), "UI");
    Leave();

    // Passed before: no event, but the unlock is told again.
    mMenus.SetUnlockedWorld(OZMenuMode::kNone);
    const size_t events = Analytics("event").size();
    Win("W1C");
    EXPECT_EQ(Analytics("event").size(), events);
    EXPECT_EQ(mMenus.GetUnlockedWorld(), 2);
    Leave();
}

TEST_F(OZLevelCompletionTest, ALevelWithoutAWorldIsScoredAndSavedOnly)
{
    Win("Lost", MakeRun(OZDifficulty::Normal, 4));
    // 20 percent of 4 coins is 0.8, which is cut to 0; the 100 is for full hit points.
    EXPECT_EQ(Complete().GetScore(), 4 + 0 + 100);
    EXPECT_FALSE(Complete().HasFinishedWorld());
    EXPECT_EQ(mMenus.GetUnlockedLevel(), OZMenuMode::kNone);
    EXPECT_EQ(mMenus.GetUnlockedWorld(), OZMenuMode::kNone);
    EXPECT_EQ(Analytics("event"), std::vector<std::string>({"BeatLevel:Level=9-1 - 2"}));
    EXPECT_EQ(Music(), "UI");
    Leave();
    Reload();
    EXPECT_TRUE(Level("Lost")->IsLevelPassed());
    EXPECT_TRUE(Scores("ZQWorld9Score").empty());
    // The missing world costs only its own board; the win is still reported once to the total.
    EXPECT_EQ(Scores("ZQTotalScore").size(), 1u);
}

TEST_F(OZLevelCompletionTest, TwoPlayerLevelsAndScenesByNameAreNotScored)
{
    // The coins are given so that a score of 0 means the level was left unscored, not that there
    // was nothing to count.
    Win("DuelA", MakeRun(OZDifficulty::Normal, 30));
    EXPECT_EQ(sScreensMade, std::vector<bool>({true}));
    EXPECT_EQ(Complete().GetScore(), 0);
    EXPECT_TRUE(mMode->IsPaused());
    EXPECT_EQ(Music(), "UI");
    Leave();
    // No progress file may appear for a two-player level; a missing file reads as empty.
    EXPECT_TRUE(oztest::ReadFile(ProgressFile("DuelA")).empty());

    Win(nullptr, MakeRun(OZDifficulty::Normal, 30));
    EXPECT_EQ(sScreensMade, std::vector<bool>({true, false}));
    EXPECT_EQ(Complete().GetScore(), 0);
    EXPECT_EQ(Complete().GetObjectivesMet(), OZArray<unsigned>({0, 0, 0}));
    EXPECT_TRUE(mMode->IsPaused());
    Leave();
    EXPECT_TRUE(mService.mScores.IsEmpty());
    EXPECT_EQ(Analytics("end").size(), 1u) << "only the single-player scene ends the timed event";
    EXPECT_TRUE(Analytics("event").empty());
    // Both wins still send "LevelCompleted", though neither is scored.
    EXPECT_EQ(mCompleted.mCount, 2);
}

TEST_F(OZLevelCompletionTest, ScoresGoToTheLeaderboardsOncePerWin)
{
    // World 3 is inactive: its best score counts for no total.
    Level("W3A")->SetBestScore(1000);
    ASSERT_TRUE(Level("W3A")->SaveProgress());

    Win("W1A", MakeRun(OZDifficulty::Normal, 10));
    const long long a = Level("W1A")->GetBestScore();
    EXPECT_EQ(Scores("ZQWorld1Score"), std::vector<long long>({a}));
    EXPECT_EQ(Scores("ZQTotalScore"), std::vector<long long>({a}));
    EXPECT_TRUE(Scores("ZQWorld1Time").empty()) << "the world's last level is not passed";
    Leave();

    // W1Speed is skipped (opened, never passed); W1C passed: the world's time
    // has a hole and is not reported.
    Win("W1C", MakeRun(OZDifficulty::Normal, 10, 70.0f));
    const long long c = Level("W1C")->GetBestScore();
    // The board receives the sum of the world's best scores, not the score of the latest run, so
    // the second report is a + c.
    EXPECT_EQ(Scores("ZQWorld1Score"), std::vector<long long>({a, a + c}));
    EXPECT_TRUE(Scores("ZQWorld1Time").empty());
    Leave();

    Win("W1Speed", MakeRun(OZDifficulty::Normal, 10, 80.0f));
    const long long s = Level("W1Speed")->GetBestScore();
    // The sum of the three best times, 210. It is first sent by the win that fills the gap,
    // although that is not the world's last level.
    EXPECT_EQ(Scores("ZQWorld1Time"), std::vector<long long>({60 + 80 + 70}));
    EXPECT_EQ(Scores("ZQTotalScore"), std::vector<long long>({a, a + c, a + c + s}));
    Leave();

    Win("W2A", MakeRun(OZDifficulty::Normal, 1));
    const long long w2 = Level("W2A")->GetBestScore();
    EXPECT_EQ(Scores("ZQWorld2Score"), std::vector<long long>({w2}));
    EXPECT_EQ(Scores("ZQTotalScore").back(), a + c + s + w2);
    Leave();
    // Four wins send four world scores and four totals, and the single complete set of times for
    // world 1 makes nine.
    EXPECT_EQ(mService.mScores.Size(), 9u) << "one report per board and win";
}

TEST_F(OZLevelCompletionTest, ProgressAchievementsAreReportedOnce)
{
    // Three pickups over all worlds: achievement 0; the passed level also
    // earns the zubble that waits for it (and the first collection achievement).
    Win("W1A", MakeRun(OZDifficulty::Normal, 10, 60.0f, 0, 3, {0, 1, 2}));
    EXPECT_TRUE(Unlocked(0));
    EXPECT_FALSE(Unlocked(1)) << "3 bone medals";
    EXPECT_FALSE(Unlocked(2)) << "3 objectives";
    EXPECT_FALSE(OZZubbleInfo::IsLocked(static_cast<OZZubbleInfo*>(mZubbles->FindInfoById(1))));
    EXPECT_TRUE(Unlocked(18));
    // The two-player level comes before the zubble in the list, and the checks below rely on that
    // order.
    ASSERT_EQ(mAnnouncer.mEntries.size(), 2u);
    EXPECT_EQ(mAnnouncer.mEntries[0].mIcon, "DuelAPreview") << "3 medals reach the first two-player level";
    EXPECT_EQ(mAnnouncer.mEntries[1].mIcon, "ZubbleIcons/Prize");
    Leave();

    Win("W1A", MakeRun(OZDifficulty::Normal, 10, 60.0f, 0, 3, {0, 1, 2}));
    Leave();
    // The count covers both wins, so the repeated run, which meets the same conditions again, must
    // not have added a report.
    EXPECT_EQ(Reports("A0"), 1) << "an unlocked achievement is not reported again";
    EXPECT_EQ(Reports("A18"), 1);
    EXPECT_EQ(mAnnouncer.mEntries.size(), 2u) << "nothing new reached";

    // Three more medals: 6 in all (achievement 1), the second two-player level
    // needs exactly 6.
    Win("W1Speed", MakeRun(OZDifficulty::Normal, 10));
    EXPECT_TRUE(Unlocked(1));
    ASSERT_EQ(mAnnouncer.mEntries.size(), 3u);
    EXPECT_EQ(mAnnouncer.mEntries[2].mIcon, "DuelBPreview");
    EXPECT_EQ(mAnnouncer.mEntries[2].mKind, OZIAnnouncer::FadingView);
    Leave();

    // World 1 passed, every level on Hardcore: its passed and Hardcore
    // achievements; not its counts of 24.
    Level("W1A")->SetPassedDifficulty(OZDifficulty::Hardcore);
    Level("W1Speed")->SetPassedDifficulty(OZDifficulty::Hardcore);
    Win("W1C", MakeRun(OZDifficulty::Hardcore, 10));
    EXPECT_TRUE(Unlocked(24));
    EXPECT_TRUE(Unlocked(36));
    for (int id : {21, 22, 23, 25, 26, 29, 37}) {
        EXPECT_FALSE(Unlocked(id)) << id;
    }
    Leave();
    // Each report is checked against the whole list, so an achievement sent twice at any point in
    // this test fails here.
    for (const auto& report : mService.mReports) {
        EXPECT_EQ(Reports(report.mIdentifier.c_str()), 1) << report.mIdentifier;
    }
}

TEST_F(OZLevelCompletionTest, AFullWorldEarnsEveryWorldAchievement)
{
    // Eight levels of three objectives each (coins of at least 0, always met)
    // and a coin par of 1: each win is worth three medals, three stamps and
    // three pickups; 24 of each complete the world.
    std::string levels = "{";
    // The id is the text "10" followed by i, giving 101_L1 to 108_L8, so i has to stay a single
    // digit: 10 would produce 1010 and no longer belong to world 1.
    for (int i = 1; i <= 8; ++i) {
        levels += (i == 1 ? "" : ", ") + std::string("\"10") + std::to_string(i) + "_L" + std::to_string(i) +
                  "\": {\"UnlockIndex\": " + std::to_string(i) +
                  ", \"BonePar\": 1, \"Objectives\": [1, 1, 1], \"ObjectivesParams\": [0, 0, 0]}";
    }
    WriteInfo("Levels", levels + "}");
    WriteInfo("Worlds", R"({"1_World1": {"Active": true, "NextWorld": 2}, "2_World2": {"Active": false}})");
    // The constructor has already loaded the standard levels, so the new files count only once the
    // managers are made again.
    Reload();
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "L" + std::to_string(i);
        Win(name.c_str(), MakeRun(OZDifficulty::Normal, 1, 60.0f, 0, 3, {0, 1, 2}));
        // After seven wins there are 21 of each, after the eighth 24, so the achievement must
        // appear with the last win and not before.
        EXPECT_EQ(Unlocked(25), i == 8) << name;
        Leave();
    }
    for (int id : {0, 1, 2, 21, 22, 23, 24, 25}) {
        EXPECT_TRUE(Unlocked(id)) << id;
    }
    EXPECT_FALSE(Unlocked(36)) << "passed on Normal";
}

} // namespace
