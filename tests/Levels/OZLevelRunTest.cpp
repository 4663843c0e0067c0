#include "Code/App/OZGame.h"
#include "tests/Levels/OZLevelDriver.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Each level of the bundle played from its solution file in the real game on
// the desktop host: the level reaches its complete mode with the objectives the
// solution claims, the progress save is written, and a new start reads it back.
// A two-player level is played head to head by two fingers at once, from the
// title's set-up to the two-player result screen, which names the winner, and
// back to the set-up; one locked behind bone medals is first found locked on a
// fresh profile and then played on a saved profile that holds the medals.
// The game's random seed is fixed, so that a run plays the same every time.
// A world's achievements: on a profile in which the world's other levels are
// passed with all their stamps, the world's last level is won by its solution
// and the win reports the world's achievements that the progress then meets.

namespace {

namespace fs = std::filesystem;

const std::string kSolutions = std::string(OZ_LEVEL_SOLUTIONS);

std::vector<std::string> SolutionNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSolutions)) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LevelRun : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelRun, ReachesTheEndWithTheClaimedObjectives)
{
    ozlevels::Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(kSolutions + GetParam() + ".json", error)) << error;
    if (!solution.mSkip.empty()) {
        GTEST_SKIP() << GetParam() << ": " << solution.mSkip;
    }

    // The game seeds its random generator by the time unless told a seed:
    // thrown coins and blasts must fall the same way in every run.
    setenv(OZGame::kRandomSeedVariable, "1", 1);
    oztest::TempDir work;
    ozlevels::RunOptions options;
    options.mDataFolder = OZ_TEST_DATA;
    options.mWorkFolder = work.Path();
    // The last frame of a failed run stays in the build folder.
    fs::create_directories(OZ_LEVEL_RUN_OUTPUT);
    options.mFailurePath = std::string(OZ_LEVEL_RUN_OUTPUT) + GetParam() + "-last-frame.png";
    options.mVerbose = getenv("OZ_LEVEL_RUN_VERBOSE") != nullptr;
    options.mFrameCheckPath = std::string(OZ_LEVEL_RUN_OUTPUT) + GetParam() + "-hud-frame.png";
    if (solution.mMedals > 0) {
        const std::string locked = ozlevels::CheckLevelLocked(solution, options);
        ASSERT_TRUE(locked.empty()) << GetParam() << " on a fresh profile: " << locked;
        const std::string saved = ozlevels::SaveMedalProfile(options, solution.mMedals);
        ASSERT_TRUE(saved.empty()) << saved;
    }
    const ozlevels::RunResult result = ozlevels::PlayLevel(solution, options);
    ASSERT_TRUE(result.mFailure.empty()) << GetParam() << ": " << result.mFailure
                                         << "\n  last frame: " << options.mFailurePath;
    EXPECT_TRUE(result.mCompleted);
    if (solution.mPlayers == 2) {
        // Both players' fingers were down at one time, the result screen named
        // a winner and the menu went back to the head-to-head set-up; two-player
        // levels keep no progress.
        EXPECT_GE(result.mMostFingers, 2);
        EXPECT_GE(result.mWinner, 0);
        EXPECT_TRUE(result.mBackAtHeadToHead);
        EXPECT_EQ(solution.mFrameCheck >= 0, result.mFrameChecked);
        EXPECT_EQ(solution.mPauseCheck >= 0, result.mPauseChecked);
        return;
    }

    if (solution.mTakeSkip) {
        // A skipped level stays unpassed; the skip opened the next one.
        const std::string skipped = ozlevels::CheckSkipProgress(options, solution.mLevel, solution.mNext);
        EXPECT_TRUE(skipped.empty()) << skipped;
        return;
    }
    const std::string progress = ozlevels::CheckProgress(options, solution.mLevel, solution.mNext);
    EXPECT_TRUE(progress.empty()) << progress;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRun, ::testing::ValuesIn(SolutionNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

/// A world whose achievements a run checks, and the difficulty its levels are
/// passed on (the last one by the run).
struct WorldCase {
    int mWorld;
    int mDifficulty;
};

void PrintTo(const WorldCase& worldCase, std::ostream* out)
{
    *out << "world " << worldCase.mWorld << " on difficulty " << worldCase.mDifficulty;
}

class WorldRun : public ::testing::TestWithParam<WorldCase> {};

TEST_P(WorldRun, ReportsTheWorldsAchievementsWhenItsLastLevelIsWon)
{
    const int world = GetParam().mWorld;
    const int difficulty = GetParam().mDifficulty;
    setenv(OZGame::kRandomSeedVariable, "1", 1);
    oztest::TempDir work;
    ozlevels::RunOptions options;
    options.mDataFolder = OZ_TEST_DATA;
    options.mWorkFolder = work.Path();
    fs::create_directories(OZ_LEVEL_RUN_OUTPUT);
    const std::string name = "World" + std::to_string(world) + "Achievements" + std::to_string(difficulty);
    options.mFailurePath = std::string(OZ_LEVEL_RUN_OUTPUT) + name + "-last-frame.png";
    options.mVerbose = getenv("OZ_LEVEL_RUN_VERBOSE") != nullptr;
    int levels = 0;
    std::string finale;
    const std::string saved = ozlevels::SaveWorldProfile(options, world, difficulty, levels, finale);
    ASSERT_TRUE(saved.empty()) << saved;
    if (levels < ozlevels::kWorldLevels) {
        GTEST_SKIP() << "world " << world << " is not whole yet: " << levels << " of its " << ozlevels::kWorldLevels
                     << " levels";
    }
    // The world's last level played by its solution (a one-player run that is
    // not skipped), started directly on the difficulty.
    ozlevels::Solution solution;
    bool found = false;
    for (const std::string& file : SolutionNames()) {
        ozlevels::Solution candidate;
        std::string error;
        if (candidate.Load(kSolutions + file + ".json", error) && candidate.mLevel == finale &&
            candidate.mSkip.empty() && candidate.mPlayers == 1 && candidate.mSkipOffer == 0 &&
            candidate.mDifficulty == 2) {
            solution = candidate;
            found = true;
            break;
        }
    }
    if (!found) {
        GTEST_SKIP() << "no solution plays " << finale << ", the last level of world " << world;
    }
    solution.mFromTitle = false;
    solution.mDifficulty = difficulty;
    options.mAchievementWorld = world;
    const ozlevels::RunResult result = ozlevels::PlayLevel(solution, options);
    ASSERT_TRUE(result.mFailure.empty()) << name << " (" << solution.mName << "): " << result.mFailure
                                         << "\n  last frame: " << options.mFailurePath;
    // The win passed the world: its "passed" achievement at least is reported.
    EXPECT_TRUE(result.mWorldPassed);
    EXPECT_FALSE(result.mAchievements.empty());
}

// Each world on Normal; world 1 on Hardcore too, where the win also earns the
// achievement of a world passed on Hardcore throughout.
INSTANTIATE_TEST_SUITE_P(Levels, WorldRun,
                         ::testing::Values(WorldCase{1, 2}, WorldCase{2, 2}, WorldCase{3, 2}, WorldCase{1, 3}),
                         [](const ::testing::TestParamInfo<WorldCase>& info) {
                             return "World" + std::to_string(info.param.mWorld) +
                                    (info.param.mDifficulty == 3 ? "Hardcore" : "");
                         });

} // namespace
