// Cold starts: the game's program (zubble, headless) started as a process until
// its first loaded frame, in turns with a bare SDL and EGL program started the
// same way until its first swap (bench/peer/OZBareSwap.cpp). Each start is timed
// from just before the process is spawned to the moment its line arrives: the
// game's "Loaded ... in frame N" log line (printed at --log-level info right
// after the frame in which loading finished was drawn) on its stderr, the bare
// program's "swapped" on its stdout. The first start of each is not timed (the
// files it reads are then in the page cache, as for a player's start). Both run
// on SDL's offscreen driver with GL ES 2.0 on Mesa, with saves and caches in a
// folder of their own. Prints each pair, the means, the ratio game / bare and the
// load of the machine; fails when a start fails, when the game's mean is 0.5 s
// or more, or when the ratio is over 6.
//
//   bench_ColdStartBench [timed starts of each program, default 10]

#include "bench/OZBenchSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

/// Frames the first start may take to finish loading.
constexpr long kMaxStartFrames = 240;
constexpr double kMostGameSeconds = 0.5;
constexpr double kMostGameOverBare = 6.0;

/// One start: whether its line came and the process then ended with status 0,
/// the seconds from the spawn to the line, and the line itself.
struct Start {
    bool mOk = false;
    double mSeconds = 0.0;
    std::string mLine;
    std::string mFailure;
};

/// Starts `args` (args[0] the program) with the stream `fd` (1 or 2) on a pipe
/// and the other one on /dev/null, and times it to the first line that holds
/// `marker`. The rest of the output is read to its end, so the child never
/// waits on a full pipe, and the child is then waited for.
Start Run(const std::vector<std::string>& args, int fd, const char* marker)
{
    Start start;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        start.mFailure = "no pipe";
        return start;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], fd);
    posix_spawn_file_actions_addopen(&actions, fd == 1 ? 2 : 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point begun = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        start.mFailure = std::string("cannot start ") + args[0] + ": " + strerror(spawned);
        return start;
    }
    std::string pending;
    bool found = false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        if (found) {
            continue;
        }
        pending.append(buffer, static_cast<size_t>(got));
        size_t end = 0;
        while (!found && (end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.find(marker) != std::string::npos) {
                start.mSeconds = std::chrono::duration<double>(Clock::now() - begun).count();
                start.mLine = line;
                found = true;
            }
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    start.mOk = found && exited;
    if (!found) {
        start.mFailure = std::string("no \"") + marker + "\" from " + args[0];
    } else if (!exited) {
        start.mFailure = args[0] + std::string(" ended with status ") +
                         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return start;
}

/// The frame number at the end of the game's loaded line; 0 when none.
long LoadedFrame(const std::string& line)
{
    const size_t at = line.rfind(" in frame ");
    return at == std::string::npos ? 0 : atol(line.c_str() + at + strlen(" in frame "));
}

double Mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double value : values) {
        sum += value;
    }
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    ozbench::UseHeadlessGL();
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string folder = ozbench::UseOwnSaveFolders("ozcoldstart");
    if (folder.empty()) {
        return 1;
    }

    auto gameArgs = [](long frames) {
        return std::vector<std::string>{OZ_BENCH_GAME, "--headless",           "--log-level", "info",
                                        "--frames",    std::to_string(frames), "--data",      OZ_BENCH_DATA};
    };
    const std::vector<std::string> bareArgs{OZ_BENCH_BARE_SWAP};
    const char* gameMarker = "] Loaded (load state";
    const char* bareMarker = "swapped";

    bool failed = false;
    // The untimed first starts; the game's gives the frame loading ends in, so
    // that the timed starts end by themselves right after it.
    const Start firstGame = Run(gameArgs(kMaxStartFrames), 2, gameMarker);
    const Start firstBare = Run(bareArgs, 1, bareMarker);
    const long loadedFrame = LoadedFrame(firstGame.mLine);
    for (const Start* first : {&firstGame, &firstBare}) {
        if (!first->mOk) {
            fprintf(stderr, "ColdStartBench: %s\n", first->mFailure.c_str());
            failed = true;
        }
    }
    if (!failed && loadedFrame < 1) {
        fprintf(stderr, "ColdStartBench: no frame number in \"%s\"\n", firstGame.mLine.c_str());
        failed = true;
    }
    std::vector<double> game;
    std::vector<double> bare;
    std::vector<double> loads;
    for (int i = 0; i < starts && !failed; ++i) {
        // In turns, each program first every other time.
        Start one;
        Start other;
        if (i % 2 == 0) {
            one = Run(bareArgs, 1, bareMarker);
            other = Run(gameArgs(loadedFrame), 2, gameMarker);
        } else {
            other = Run(gameArgs(loadedFrame), 2, gameMarker);
            one = Run(bareArgs, 1, bareMarker);
        }
        loads.push_back(ozbench::LoadAverage());
        for (const Start* start : {&one, &other}) {
            if (!start->mOk) {
                fprintf(stderr, "ColdStartBench: %s\n", start->mFailure.c_str());
                failed = true;
            }
        }
        if (!failed) {
            bare.push_back(one.mSeconds);
            game.push_back(other.mSeconds);
            printf("start %d: game %.1f ms to its first loaded frame (frame %ld), bare program %.1f ms to its first "
                   "swap: %.2fx; load %.2f\n",
                   i + 1, other.mSeconds * 1e3, loadedFrame, one.mSeconds * 1e3, other.mSeconds / one.mSeconds,
                   loads.back());
            fflush(stdout);
        }
    }
    bool within = false;
    if (!failed) {
        const double gameMean = Mean(game);
        const double bareMean = Mean(bare);
        const double ratio = bareMean > 0.0 ? gameMean / bareMean : 0.0;
        printf("cold start to the first loaded frame: mean %.1f ms (median %.1f ms) over %zu starts; bare SDL and EGL "
               "program to its first swap: mean %.1f ms (median %.1f ms); game / bare %.2f; load %.2f\n",
               gameMean * 1e3, Median(game) * 1e3, game.size(), bareMean * 1e3, Median(bare) * 1e3, ratio, Mean(loads));
        within = gameMean < kMostGameSeconds && ratio <= kMostGameOverBare;
        if (!within) {
            fprintf(stderr, "ColdStartBench: over its limits (game under %.1f s, at most %.0fx the bare program)\n",
                    kMostGameSeconds, kMostGameOverBare);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failed || !within ? 1 : 0;
}
