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

// The whole game played from a fresh profile on Normal in one program: every
// level of its worlds (the first kWorlds, or OZ_WHOLE_GAME_WORLDS) in the
// order the game opens them, the first through the menus (the title, the
// world and level select, the preview's Begin), each next one of a world
// through the result screen's Next and its preview's Begin, each next world's
// first from the world select that the world's last Next brings back, each
// played by its own solution's launches, all on the same saves. After each
// world's last level the world select shows the next world open; there the
// world's page, the counters and the stamp, bone-medal and asset screens must
// show what the saves hold. After the program every level must be passed,
// each next world open, the worlds' bone medals, pickups and objectives must
// add up, and each world's achievements must be set and reported exactly when
// its progress meets their conditions.

namespace {

namespace fs = std::filesystem;

const std::string kSolutions = std::string(OZ_LEVEL_SOLUTIONS);
/// The worlds the run plays through, from the first, unless the variable
/// below names another count.
constexpr int kWorlds = 4;
const char* const kWorldsVariable = "OZ_WHOLE_GAME_WORLDS";
/// The worlds the world select lists.
constexpr int kListedWorlds = 4;

/// The worlds to play: kWorlds, or the variable's count (1 to kListedWorlds).
int WorldsToPlay()
{
    const char* text = getenv(kWorldsVariable);
    if (text == nullptr || *text == '\0') {
        return kWorlds;
    }
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (*end != '\0' || count < 1 || count > kListedWorlds) {
        std::printf("[whole game] %s=\"%s\" is not a count of worlds from 1 to %d; playing %d\n", kWorldsVariable, text,
                    kListedWorlds, kWorlds);
        return kWorlds;
    }
    return static_cast<int>(count);
}

/// "count/total", as the menus show a count.
std::string Ratio(int count, int total)
{
    return std::to_string(count) + "/" + std::to_string(total);
}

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

/// The counts of every world together as the world select showed them
/// after a world: the sums of the worlds' own counts so far (the worlds after
/// it are not played yet).
struct Totals {
    int mPickups = 0;
    int mObjectives = 0;
    int mBoneMedals = 0;
};

/// What the world select and its screens showed after world `world` equals
/// what the saves hold: the world's own counts and, for the counters over
/// every world, `totals`.
void CheckScreens(int world, const ozlevels::WorldProgress& progress, const Totals& totals,
                  const ozlevels::WorldScreens& shown)
{
    std::printf("[whole game] world %d's page: assets %s, stamps %s, bones %s; the world select: assets %s, "
                "stamps %s, bones %s; the stamp screen: %d stamps in %d rows, the bone-medal screen: %d medals in "
                "%d rows with %d difficulty marks and a score tally of %s, the asset screen: %d of %d pickups\n",
                world, shown.mPageAssets.c_str(), shown.mPageStamps.c_str(), shown.mPageBones.c_str(),
                shown.mAssets.c_str(), shown.mStamps.c_str(), shown.mBones.c_str(), shown.mStampScreen,
                shown.mStampRows, shown.mBonesScreen, shown.mBonesRows, shown.mBonesMarks, shown.mBonesTally.c_str(),
                shown.mAssetScreen, shown.mAssetIcons);
    EXPECT_EQ(Ratio(progress.mPickups, progress.mMaxPickups), shown.mPageAssets) << "world " << world << "'s page";
    EXPECT_EQ(Ratio(progress.mObjectives, progress.mMaxObjectives), shown.mPageStamps)
        << "world " << world << "'s page";
    EXPECT_EQ(Ratio(progress.mBoneMedals, progress.mMaxBoneMedals), shown.mPageBones) << "world " << world << "'s page";
    EXPECT_EQ(Ratio(totals.mPickups, progress.mTotalMaxPickups), shown.mAssets)
        << "the world select after world " << world;
    EXPECT_EQ(Ratio(totals.mObjectives, progress.mTotalMaxObjectives), shown.mStamps)
        << "the world select after world " << world;
    EXPECT_EQ(Ratio(totals.mBoneMedals, progress.mTotalMaxBoneMedals), shown.mBones)
        << "the world select after world " << world;
    EXPECT_EQ(ozlevels::kWorldLevels, shown.mStampRows) << "the stamp screen's rows of world " << world;
    EXPECT_EQ(progress.mObjectives, shown.mStampScreen) << "the stamp screen's stamps of world " << world;
    EXPECT_EQ(ozlevels::kWorldLevels, shown.mBonesRows) << "the bone-medal screen's rows of world " << world;
    EXPECT_EQ(progress.mBoneMedals, shown.mBonesScreen) << "the bone-medal screen's medals of world " << world;
    EXPECT_EQ(progress.mPassedDifficulties, shown.mBonesMarks)
        << "the bone-medal screen's difficulty marks of world " << world;
    EXPECT_EQ(std::to_string(progress.mTotalBestScore), shown.mBonesTally)
        << "the bone-medal screen's score tally of world " << world;
    // The asset screen's shelves hold every special pickup of the world's
    // levels: each shows as collected exactly when the saves hold it.
    EXPECT_EQ(progress.mMaxPickups, shown.mAssetIcons) << "the asset screen's shelves of world " << world;
    EXPECT_EQ(shown.mAssetIcons, static_cast<int>(shown.mAssetShelves.size()));
    int collected = 0;
    for (const auto& [name, shownCollected] : shown.mAssetShelves) {
        const bool saved = progress.mCollectedPickups.count(name) != 0;
        collected += saved ? 1 : 0;
        EXPECT_EQ(saved, shownCollected) << "the asset screen's " << name << " of world " << world;
    }
    EXPECT_EQ(collected, shown.mAssetScreen) << "the asset screen's pickups of world " << world;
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
    options.mFailurePath = std::string(OZ_LEVEL_RUN_OUTPUT) + "WholeGame-last-frame.png";
    const int worlds = WorldsToPlay();
    const auto start = std::chrono::steady_clock::now();
    // Each world's levels in its order, each by its solution, as a fresh
    // profile holds them; the first world starts at its first level.
    std::vector<std::vector<ozlevels::Solution>> solutions;
    for (int world = 1; world <= worlds; ++world) {
        ozlevels::WorldProgress progress;
        const std::string failure = ozlevels::ReadWorldProgress(options, world, progress);
        ASSERT_TRUE(failure.empty()) << failure;
        ASSERT_EQ(ozlevels::kWorldLevels, static_cast<int>(progress.mLevels.size())) << "world " << world;
        if (world == 1) {
            ASSERT_FALSE(progress.mLocked) << "world 1 is locked on a fresh profile";
            ASSERT_EQ(progress.mLevels[0], NextLevel(progress)) << "world 1 does not start at its first level";
        }
        solutions.emplace_back();
        for (const std::string& level : progress.mLevels) {
            ozlevels::Solution solution;
            ASSERT_TRUE(FindSolution(level, solution)) << "no one-player Normal solution plays " << level;
            solution.mFromTitle = true;
            solutions.back().push_back(solution);
        }
    }
    const std::vector<ozlevels::WorldRun> runs = ozlevels::PlayWorlds(solutions, options);
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int passed = 0;
    for (size_t w = 0; w < runs.size(); ++w) {
        for (size_t i = 0; i < runs[w].mLevels.size(); ++i) {
            if (runs[w].mLevels[i].mCompleted && runs[w].mLevels[i].mFailure.empty()) {
                ++passed;
                std::printf("[whole game] %s passed by %s (%ld play frames)\n", solutions[w][i].mLevel.c_str(),
                            solutions[w][i].mName.c_str(), runs[w].mLevels[i].mPlayFrames);
            }
        }
    }
    std::printf("[whole game] %d levels of worlds 1-%d in one program in %.1f s\n", passed, worlds, played);
    std::fflush(stdout);
    Totals totals;
    for (int world = 1; world <= worlds; ++world) {
        const ozlevels::WorldRun& run = runs[static_cast<size_t>(world - 1)];
        ASSERT_TRUE(run.mFailure.empty())
            << "world " << world << ": " << run.mFailure << "\n  last frame: " << options.mFailurePath;
        // Each win went through the result screen; the last Next went back
        // to the world select, on the next world's page, open.
        EXPECT_EQ(ozlevels::kWorldLevels, run.mResultScreens) << "world " << world;
        EXPECT_EQ(ozlevels::kWorldLevels / 2, run.mSkippedTallies) << "world " << world;
        EXPECT_TRUE(run.mBackAtWorldSelect) << "world " << world;
        ozlevels::WorldProgress progress;
        const std::string failure = ozlevels::ReadWorldProgress(options, world, progress);
        ASSERT_TRUE(failure.empty()) << failure;
        ASSERT_FALSE(progress.mLocked) << "world " << world << " is locked after the worlds before it";
        if (progress.mNextWorld > 0 && progress.mNextWorld <= kListedWorlds) {
            EXPECT_EQ(progress.mNextWorld, run.mCurrentWorld) << "the world select after world " << world;
            EXPECT_TRUE(run.mCurrentWorldOpen) << "world " << run.mCurrentWorld << " at the world select";
        }
        // The world is whole: every level passed after a new start; its counts add up.
        for (size_t i = 0; i < progress.mLevels.size(); ++i) {
            EXPECT_EQ(1, progress.mPassed[i]) << progress.mLevels[i] << " is not passed after a new start";
            // Played once from a fresh profile: the result screen's total is
            // the level's best, and the best the saves hold.
            const std::string best = std::to_string(progress.mBestScores[i]);
            EXPECT_EQ(best, run.mLevels[i].mResultTotal) << "the result screen's total of " << progress.mLevels[i];
            EXPECT_EQ(best, run.mLevels[i].mResultBest) << "the result screen's best of " << progress.mLevels[i];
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
        // What the menus showed after the world equals what the saves hold.
        totals.mPickups += progress.mPickups;
        totals.mObjectives += progress.mObjectives;
        totals.mBoneMedals += progress.mBoneMedals;
        CheckScreens(world, progress, totals, run.mScreens);
        if (world == worlds) {
            // No world after the last played holds anything yet.
            EXPECT_EQ(progress.mTotalPickups, totals.mPickups);
            EXPECT_EQ(progress.mTotalObjectives, totals.mObjectives);
            EXPECT_EQ(progress.mTotalBoneMedals, totals.mBoneMedals);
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
    std::printf("[whole game] %d levels of worlds 1-%d in %.1f s\n", passed, worlds, seconds);
}

} // namespace
