// Finds launches that finish a level in the headless game and writes them as
// the level's solution file (tests/Levels/solutions/<name>.json).
//
//   solve_level tests/Levels/solutions/W1L02.json [--keep N] [--angles N]
//               [--max-launches N] [--data DIR] [--out FILE]
//   solve_level tests/Levels/solutions/W1L02.json --preview Data/Images/W1Level2Preview.png
//
// The file names the level ("Level", "Next", "FromTitle", "Respawns" are kept);
// its first N launches (--keep, default 0) are kept as they are and the search
// goes on from there: for each further launch it plays the level from the start
// with every candidate direction (--angles of them between 10 and 170 degrees
// of elevation, left and right) and goes on from the one after which the
// zubble rests furthest along the level (to the right, more coins breaking
// ties, a death counting against it); when no launch from there gets further
// (a rest against a wall), the next best of the previous step is tried (three
// at most), until a run reaches the level's end. The objectives of
// the winning run go into the file. Each trial replays the level from its
// start, so a level of five launches takes a few minutes.
//
// With --preview the solution is played as it stands and its play frame
// "PreviewFrame" (default 30) is written, 256 x 160 (--preview-size WxH), as
// the level's preview.

#include "Code/App/OZGame.h"
#include "tests/Levels/OZLevelDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

/// The best launches tried further at each step, and the least progress (world
/// units to the right) a launch must make to be tried.
constexpr size_t kBranches = 3;
constexpr double kProgress = 0.5;

double Score(const ozlevels::RunResult& result)
{
    return result.mZubbleX + 0.05 * result.mCoins - 100.0 * result.mRespawns;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    // The seed of the level runs (tests/Levels/OZLevelRunTest.cpp), so that a
    // found run replays there the same way.
    setenv(OZGame::kRandomSeedVariable, "1", 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: solve_level SOLUTION.json [--keep N] [--angles N] [--max-launches N] "
                             "[--data DIR] [--out FILE]\n");
        return 2;
    }
    std::string path = argv[1];
    std::string out = path;
    std::string data = OZ_BUNDLE_DATA;
    size_t keep = 0;
    int angles = 16;
    size_t maxLaunches = 12;
    std::string preview;
    int previewWidth = 256;
    int previewHeight = 160;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--keep") {
            keep = std::stoul(value);
        } else if (flag == "--angles") {
            angles = std::max(2, std::stoi(value));
        } else if (flag == "--max-launches") {
            maxLaunches = std::stoul(value);
        } else if (flag == "--data") {
            data = value;
        } else if (flag == "--preview") {
            preview = value;
        } else if (flag == "--preview-size") {
            previewWidth = std::stoi(value);
            previewHeight = std::stoi(value.substr(value.find('x') + 1));
        } else if (flag == "--out") {
            out = value;
        } else {
            std::fprintf(stderr, "solve_level: unknown option %s\n", flag.c_str());
            return 2;
        }
    }

    ozlevels::Solution solution;
    std::string error;
    if (!solution.Load(path, error)) {
        std::fprintf(stderr, "solve_level: %s\n", error.c_str());
        return 1;
    }
    const std::string work = std::filesystem::temp_directory_path() / ("solve_level_" + std::to_string(getpid()));
    if (!preview.empty()) {
        std::filesystem::create_directories(work);
        ozlevels::RunOptions options;
        options.mDataFolder = data;
        options.mWorkFolder = work;
        options.mPreviewPath = preview;
        options.mPreviewWidth = previewWidth;
        options.mPreviewHeight = previewHeight;
        if (solution.mPreviewFrame < 0) {
            solution.mPreviewFrame = 30;
        }
        // A level locked behind bone medals is played on a profile that holds them.
        if (solution.mMedals > 0) {
            const std::string saved = ozlevels::SaveMedalProfile(options, solution.mMedals);
            if (!saved.empty()) {
                std::fprintf(stderr, "solve_level: %s\n", saved.c_str());
                return 1;
            }
        }
        const ozlevels::RunResult result = ozlevels::PlayLevel(solution, options);
        std::filesystem::remove_all(work);
        std::printf("%s: %s\n", preview.c_str(), result.mFailure.empty() ? "written" : result.mFailure.c_str());
        return result.mFailure.empty() ? 0 : 1;
    }
    solution.mLaunches.resize(std::min(keep, solution.mLaunches.size()));

    // The candidate directions of flight, as finger drags of 80 pixels.
    std::vector<ozlevels::Launch> candidates;
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < angles / 2; ++k) {
            const double elevation = (10.0 + 80.0 * k / std::max(1, angles / 2 - 1)) * M_PI / 180.0;
            const double dx = std::cos(elevation) * (side == 0 ? 1.0 : -1.0);
            const double dy = std::sin(elevation);
            ozlevels::Launch launch;
            launch.mDragX = static_cast<float>(-dx * 80.0);
            launch.mDragY = static_cast<float>(dy * 80.0);
            candidates.push_back(launch);
        }
    }

    ozlevels::RunOptions options;
    options.mDataFolder = data;
    options.mStopWhenSpent = true;
    options.mWorkFolder = work;
    const std::function<bool(double, size_t)> search = [&](double restX, size_t depth) -> bool {
        if (solution.mLaunches.size() >= maxLaunches) {
            return false;
        }
        struct Trial {
            ozlevels::Launch mLaunch;
            ozlevels::RunResult mResult;
            double mScore;
        };
        std::vector<Trial> trials;
        for (const ozlevels::Launch& candidate : candidates) {
            ozlevels::Solution trial = solution;
            trial.mLaunches.push_back(candidate);
            trial.mObjectives.clear();
            trial.mRespawns = -1;
            std::filesystem::remove_all(work);
            std::filesystem::create_directories(work);
            const ozlevels::RunResult result = ozlevels::PlayLevel(trial, options);
            const double score = result.mCompleted ? 1.0e6 + result.mCoins : Score(result);
            std::printf("  launch %zu drag [%4.0f, %4.0f]: %s at x %.2f, %d coins, %d respawns\n",
                        trial.mLaunches.size(), candidate.mDragX, candidate.mDragY,
                        result.mCompleted ? "complete" : "rests", result.mZubbleX, result.mCoins, result.mRespawns);
            std::fflush(stdout);
            trials.push_back({candidate, result, score});
        }
        std::stable_sort(trials.begin(), trials.end(),
                         [](const Trial& a, const Trial& b) { return a.mScore > b.mScore; });
        if (trials.front().mResult.mCompleted) {
            solution.mLaunches.push_back(trials.front().mLaunch);
            solution.mObjectives = trials.front().mResult.mObjectivesMet;
            solution.mRespawns = trials.front().mResult.mRespawns;
            return true;
        }
        // The best few launches that get on (a rest against a wall gets no
        // further: the next level of the search finds no progress and the
        // next candidate is tried).
        size_t tried = 0;
        for (const Trial& trial : trials) {
            if (tried == kBranches || trial.mResult.mZubbleX < restX + kProgress) {
                break;
            }
            ++tried;
            solution.mLaunches.push_back(trial.mLaunch);
            std::printf("launch %zu (depth %zu, choice %zu): drag [%.0f, %.0f], rests at x %.2f\n",
                        solution.mLaunches.size(), depth, tried, trial.mLaunch.mDragX, trial.mLaunch.mDragY,
                        trial.mResult.mZubbleX);
            if (search(trial.mResult.mZubbleX, depth + 1)) {
                return true;
            }
            solution.mLaunches.pop_back();
        }
        return false;
    };
    if (search(-1.0e9, 0)) {
        std::filesystem::remove_all(work);
        if (!ozlevels::WriteSolution(solution, out)) {
            std::fprintf(stderr, "solve_level: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("solved in %zu launches: %s\n", solution.mLaunches.size(), out.c_str());
        return 0;
    }
    std::filesystem::remove_all(work);
    std::fprintf(stderr, "solve_level: no solution within %zu launches\n", maxLaunches);
    return 1;
}
