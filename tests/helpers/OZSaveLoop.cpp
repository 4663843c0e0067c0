// oz_save_loop PATH: the save-kill test's helper. For each order read from its
// standard input it forks a saver that saves generation after generation of
// the test document to PATH through the file manager, lets it run for the time
// ordered, kills it with SIGKILL and writes the outcome to its standard output.
// A small process of its own, so that forking a saver stays cheap.

#include "Code/Core/OZFileMgr.h"
#include "tests/helpers/OZSaveLoop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

/// The saver: reports each generation through `report` once its save returned.
[[noreturn]] void SaveForever(const std::string& path, int first, int report)
{
    OZFileMgr files;
    for (int generation = first;; ++generation) {
        if (!files.SaveJson(path, ozsaveloop::Document(generation), 1)) {
            _exit(2);
        }
        const int32_t done = generation;
        if (write(report, &done, sizeof(done)) != static_cast<ssize_t>(sizeof(done))) {
            _exit(3);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        _exit(64);
    }
    const std::string path = argv[1];
    ozsaveloop::Order order;
    while (ozsaveloop::ReadWhole(STDIN_FILENO, &order, sizeof(order)) && order.mCurrent >= 0) {
        int report[2];
        if (pipe(report) != 0) {
            _exit(4);
        }
        const pid_t saver = fork();
        if (saver < 0) {
            _exit(5);
        }
        if (saver == 0) {
            close(report[0]);
            SaveForever(path, order.mCurrent + 1, report[1]);
        }
        close(report[1]);
        usleep(static_cast<useconds_t>(order.mMicroseconds));
        kill(saver, SIGKILL);
        ozsaveloop::Outcome outcome{order.mCurrent, 0};
        int status = 0;
        waitpid(saver, &status, 0);
        outcome.mStatus = status;
        int32_t done = 0;
        while (ozsaveloop::ReadWhole(report[0], &done, sizeof(done))) {
            outcome.mConfirmed = done;
        }
        close(report[0]);
        if (write(STDOUT_FILENO, &outcome, sizeof(outcome)) != static_cast<ssize_t>(sizeof(outcome))) {
            _exit(6);
        }
    }
    // No exit-time work (leak checks, destructors): the helper only forked.
    _exit(0);
}
