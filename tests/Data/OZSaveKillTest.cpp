#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZSafeFile.h"

#include "tests/helpers/OZSaveLoop.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

// A writer really killed: a child process saves a large document again and
// again and is killed with SIGKILL at a random moment; whatever the moment, the
// next load must give the last document the child finished saving or the one it
// was saving, whole, from the main file itself. The savers are forked by a
// helper program (oz_save_loop) that the test starts once.

namespace {

using ozsaveloop::Document;

size_t TempCount(const std::string& path, const std::string& folder)
{
    size_t count = 0;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        count += OZSafeFile::IsTempNameOf(path, entry->d_name) ? 1 : 0;
    }
    if (dir != nullptr) {
        closedir(dir);
    }
    return count;
}

/// The helper, started with pipes on its standard input and output.
class Helper {
public:
    explicit Helper(const std::string& path)
    {
        int orders[2];
        int outcomes[2];
        if (pipe(orders) != 0 || pipe(outcomes) != 0) {
            return;
        }
        mPid = fork();
        if (mPid == 0) {
            dup2(orders[0], STDIN_FILENO);
            dup2(outcomes[1], STDOUT_FILENO);
            for (int fd : {orders[0], orders[1], outcomes[0], outcomes[1]}) {
                close(fd);
            }
            execl(OZ_SAVE_LOOP, OZ_SAVE_LOOP, path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(orders[0]);
        close(outcomes[1]);
        mOrders = orders[1];
        mOutcomes = outcomes[0];
    }
    ~Helper()
    {
        Close();
        if (mPid > 0) {
            waitpid(mPid, nullptr, 0);
        }
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool Started() const { return mPid > 0 && mOrders >= 0; }

    bool Round(const ozsaveloop::Order& order, ozsaveloop::Outcome& outcome)
    {
        return write(mOrders, &order, sizeof(order)) == static_cast<ssize_t>(sizeof(order)) &&
               ozsaveloop::ReadWhole(mOutcomes, &outcome, sizeof(outcome));
    }

    /// Ends the helper; its wait status.
    int Finish()
    {
        const ozsaveloop::Order stop{-1, 0};
        if (write(mOrders, &stop, sizeof(stop)) != static_cast<ssize_t>(sizeof(stop))) {
            return -1;
        }
        Close();
        int status = -1;
        waitpid(mPid, &status, 0);
        mPid = -1;
        return status;
    }

private:
    void Close()
    {
        for (int* fd : {&mOrders, &mOutcomes}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
    }

    pid_t mPid = -1;
    int mOrders = -1;
    int mOutcomes = -1;
};

} // namespace

TEST(OZSaveKill, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewDocumentWhole)
{
    // A kill tests the order of a save's steps, not the disk: the folder is in
    // memory where the system has such a place, so that a round is not spent
    // waiting for a disk's sync to finish before the kill can land.
    const bool inMemory = access("/dev/shm", W_OK | X_OK) == 0;
    oztest::ScopedEnv tmpdir("TMPDIR", inMemory ? "/dev/shm" : getenv("TMPDIR"));
    oztest::TempDir dir;
    OZFileMgr files;
    const std::string path = dir / "Profile.ozbin";

    // How long one save takes here, to spread the kills over whole saves.
    auto start = std::chrono::steady_clock::now();
    for (int generation = 0; generation < 3; ++generation) {
        ASSERT_TRUE(files.SaveJson(path, Document(generation), 1));
    }
    const auto saveTime = (std::chrono::steady_clock::now() - start) / 3;
    const int64_t spread = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 2;

    Helper helper(path);
    ASSERT_TRUE(helper.Started());
    std::mt19937 random(20240611);
    int current = 2;
    int cutOff = 0;
    const int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        const ozsaveloop::Order order{current, static_cast<int64_t>(random() % static_cast<uint32_t>(spread + 1))};
        ozsaveloop::Outcome outcome;
        ASSERT_TRUE(helper.Round(order, outcome)) << "round " << round;
        ASSERT_TRUE(WIFSIGNALED(outcome.mStatus) && WTERMSIG(outcome.mStatus) == SIGKILL)
            << "round " << round << ": the saver ended on its own: " << outcome.mStatus;
        const int confirmed = outcome.mConfirmed;

        oztest::LogCapture log;
        Json::Value root;
        ASSERT_TRUE(files.LoadJson(path, root)) << "round " << round;
        // Read from the main file, not a backup.
        EXPECT_TRUE(log.Lines().empty()) << "round " << round << ": " << log.Lines().front();
        const int loaded = root["Generation"].asInt();
        ASSERT_TRUE(loaded == confirmed || loaded == confirmed + 1)
            << "round " << round << ": loaded " << loaded << ", saved " << confirmed;
        ASSERT_EQ(root, Document(loaded)) << "round " << round;
        cutOff += loaded == confirmed ? 1 : 0;
        current = loaded;
    }
    const int status = helper.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Most kills cut a save off before its rename (the rest land after it).
    EXPECT_GT(cutOff, kRounds / 4);

    // At most the last cut-off save's temporary file is left, and the next save
    // clears it.
    EXPECT_LE(TempCount(path, dir.Path()), 1u);
    ASSERT_TRUE(files.SaveJson(path, Document(current + 1), 1));
    EXPECT_EQ(TempCount(path, dir.Path()), 0u);
    Json::Value last;
    ASSERT_TRUE(OZFileMgr().LoadJson(path, last));
    EXPECT_EQ(last["Generation"].asInt(), current + 1);
}
