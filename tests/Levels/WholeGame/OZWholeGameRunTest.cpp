#include "Code/App/OZGame.h"
#include "tests/Levels/OZLevelDriver.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The whole game played from a fresh profile on Normal: every level of its
// worlds (the first kWorlds) in the order the game opens them, each through the menus (the title, the
// world and level select, the preview's Begin) and played by its own
// solution's launches, all on the same saves. After each world the next world
// must be open, the world's bone medals, pickups and objectives must add up,
// and each of the world's achievements must be set and reported exactly when
// the world's progress meets its condition.

namespace {

namespace fs = std::filesystem;

const std::string kSolutions = std::string(OZ_LEVEL_SOLUTIONS);
/// The worlds the run plays through, from the first.
constexpr int kWorlds = 4;

/// The one-player Normal solution that plays `level` (the first by file name).
bool FindSolution(const std::string& level, ozlevels::Solution& solution)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSolutions)) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        ozlevels::Solution candidate;
        std::string error;
        if (candidate.Load(kSolutions + name + ".json", error) && candidate.mLevel == level &&
            candidate.mSkip.empty() && candidate.mPlayers == 1 && candidate.mSkipOffer == 0 &&
            candidate.mDifficulty == 2) {
            solution = candidate;
            return true;
        }
    }
    return false;
}

/// The first level of the world's list that is open and not passed yet.
std::string NextLevel(const ozlevels::WorldProgress& progress)
{
    for (size_t i = 0; i < progress.mLevels.size(); ++i) {
        if (progress.mOpen[i] != 0 && progress.mPassed[i] == 0) {
            return progress.mLevels[i];
        }
    }
    return std::string();
}

TEST(WholeGame, FinishesEveryLevelOfItsWorldsInOrderThroughTheMenus)
{
    setenv(OZGame::kRandomSeedVariable, "1", 1);
    oztest::TempDir work;
    ozlevels::RunOptions options;
    options.mDataFolder = OZ_TEST_DATA;
    options.mWorkFolder = work.Path();
    fs::create_directories(OZ_LEVEL_RUN_OUTPUT);
    options.mVerbose = getenv("OZ_LEVEL_RUN_VERBOSE") != nullptr;
    const auto start = std::chrono::steady_clock::now();
    int played = 0;
    for (int world = 1; world <= kWorlds; ++world) {
        ozlevels::WorldProgress progress;
        std::string failure = ozlevels::ReadWorldProgress(options, world, progress);
        ASSERT_TRUE(failure.empty()) << failure;
        ASSERT_FALSE(progress.mLocked) << "world " << world << " is locked after the worlds before it";
        ASSERT_EQ(ozlevels::kWorldLevels, static_cast<int>(progress.mLevels.size())) << "world " << world;
        for (int step = 0; step < ozlevels::kWorldLevels; ++step) {
            const std::string level = NextLevel(progress);
            ASSERT_FALSE(level.empty()) << "world " << world << ": no open level left to play after " << step;
            ozlevels::Solution solution;
            ASSERT_TRUE(FindSolution(level, solution)) << "no one-player Normal solution plays " << level;
            solution.mFromTitle = true;
            options.mFailurePath = std::string(OZ_LEVEL_RUN_OUTPUT) + "WholeGame-" + solution.mName + "-last-frame.png";
            const ozlevels::RunResult result = ozlevels::PlayLevel(solution, options);
            ASSERT_TRUE(result.mFailure.empty()) << level << " (" << solution.mName << "): " << result.mFailure
                                                 << "\n  last frame: " << options.mFailurePath;
            ++played;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("[whole game] %s passed by %s (%ld play frames), %d levels in %.1f s\n", level.c_str(),
                        solution.mName.c_str(), result.mPlayFrames, played, seconds);
            std::fflush(stdout);
            failure = ozlevels::ReadWorldProgress(options, world, progress);
            ASSERT_TRUE(failure.empty()) << failure;
            const auto at = std::find(progress.mLevels.begin(), progress.mLevels.end(), level);
            ASSERT_NE(progress.mLevels.end(), at);
            EXPECT_EQ(1, progress.mPassed[static_cast<size_t>(at - progress.mLevels.begin())])
                << level << " is not passed after a new start";
        }
        // The world is whole: every level passed; its counts add up.
        for (size_t i = 0; i < progress.mLevels.size(); ++i) {
            EXPECT_EQ(1, progress.mPassed[i]) << progress.mLevels[i] << " is not passed";
        }
        std::printf("[whole game] world %d: %d of %d bone medals, %d of %d pickups, %d of %d objectives, "
                    "%d achievements\n",
                    world, progress.mBoneMedals, progress.mMaxBoneMedals, progress.mPickups, progress.mMaxPickups,
                    progress.mObjectives, progress.mMaxObjectives, static_cast<int>(progress.mAchievements.size()));
        EXPECT_GE(progress.mBoneMedals, ozlevels::kWorldLevels) << "each passed level holds a bone medal";
        EXPECT_LE(progress.mBoneMedals, progress.mMaxBoneMedals);
        EXPECT_LE(progress.mPickups, progress.mMaxPickups);
        EXPECT_LE(progress.mObjectives, progress.mMaxObjectives);
        if (progress.mNextWorld >= 0) {
            EXPECT_TRUE(progress.mNextWorldOpen)
                << "world " << progress.mNextWorld << " is not open after world " << world;
        }
        if (world <= 3) {
            EXPECT_TRUE(progress.mHasAchievements) << "world " << world;
            EXPECT_TRUE(progress.mAchievementFailure.empty())
                << "world " << world << ": " << progress.mAchievementFailure;
            EXPECT_TRUE(progress.mWorldPassed);
            EXPECT_FALSE(progress.mAchievements.empty()) << "world " << world << ": no achievement reported";
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[whole game] %d levels of worlds 1-%d in %.1f s\n", played, kWorlds, seconds);
}

} // namespace
