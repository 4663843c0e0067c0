#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZSafeFile.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

// A writer really killed: a child process saves a large document again and
// again and is killed with SIGKILL at a random moment; whatever the moment, the
// next load must give the last document the child finished saving or the one it
// was saving, whole, from the main file itself.

namespace {

/// A document of about 150 KB that tells whether it is whole: its items follow
/// from its generation (the large text is the same in every generation).
Json::Value Document(int generation)
{
    static const std::string sBlob = [] {
        std::string blob(128 * 1024, ' ');
        for (size_t i = 0; i < blob.size(); ++i) {
            blob[i] = static_cast<char>('a' + (i * 31) % 26);
        }
        return blob;
    }();
    Json::Value root;
    root["Generation"] = generation;
    root["Blob"] = sBlob;
    Json::Value& items = root["Items"];
    for (int i = 0; i < 600; ++i) {
        Json::Value& item = items[i];
        item["Id"] = generation * 10000 + i;
        item["Name"] = "Item " + std::to_string(generation) + "." + std::to_string(i);
    }
    return root;
}

/// The child: saves generation after generation from `first` on, telling the
/// parent through `report` after each save has returned. Never returns.
[[noreturn]] void SaveForever(const std::string& path, int first, int report)
{
    OZFileMgr files;
    for (int generation = first;; ++generation) {
        if (!files.SaveJson(path, Document(generation), 1)) {
            _exit(2);
        }
        const int32_t done = generation;
        if (write(report, &done, sizeof(done)) != static_cast<ssize_t>(sizeof(done))) {
            _exit(3);
        }
    }
}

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

/// One round as the spawner runs it: the saver's start and how long it lives,
/// then what became of it.
struct Order {
    int32_t mCurrent;
    int64_t mMicroseconds;
};
struct Outcome {
    int32_t mConfirmed; // the last generation the saver reported saved
    int32_t mStatus;    // its wait status
};

bool ReadWhole(int fd, void* bytes, size_t size)
{
    char* cursor = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t got = read(fd, cursor, size);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        cursor += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

/// The spawner: a small process forked before the test allocates much, so that
/// forking a saver from it stays cheap however large the test process grows.
/// For each order it forks a saver, lets it run, kills it with SIGKILL and
/// reports. Never returns.
[[noreturn]] void Spawn(const std::string& path, int orders, int outcomes)
{
    Order order;
    while (ReadWhole(orders, &order, sizeof(order)) && order.mCurrent >= 0) {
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
        Outcome outcome{order.mCurrent, 0};
        int status = 0;
        waitpid(saver, &status, 0);
        outcome.mStatus = status;
        int32_t done = 0;
        while (ReadWhole(report[0], &done, sizeof(done))) {
            outcome.mConfirmed = done;
        }
        close(report[0]);
        if (write(outcomes, &outcome, sizeof(outcome)) != static_cast<ssize_t>(sizeof(outcome))) {
            _exit(6);
        }
    }
    _exit(0);
}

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

    int orders[2];
    int outcomes[2];
    ASSERT_EQ(pipe(orders), 0);
    ASSERT_EQ(pipe(outcomes), 0);
    const pid_t spawner = fork();
    ASSERT_GE(spawner, 0);
    if (spawner == 0) {
        close(orders[1]);
        close(outcomes[0]);
        Spawn(path, orders[0], outcomes[1]);
    }
    close(orders[0]);
    close(outcomes[1]);

    std::mt19937 random(20240611);
    int current = 2;
    int killedWhileSaving = 0;
    const int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        const Order order{current, static_cast<int64_t>(random() % static_cast<uint32_t>(spread + 1))};
        ASSERT_EQ(write(orders[1], &order, sizeof(order)), static_cast<ssize_t>(sizeof(order)));
        Outcome outcome;
        ASSERT_TRUE(ReadWhole(outcomes[0], &outcome, sizeof(outcome))) << "round " << round;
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
        killedWhileSaving += loaded == confirmed ? 1 : 0;
        current = loaded;
    }
    const Order stop{-1, 0};
    ASSERT_EQ(write(orders[1], &stop, sizeof(stop)), static_cast<ssize_t>(sizeof(stop)));
    int status = 0;
    ASSERT_EQ(waitpid(spawner, &status, 0), spawner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(orders[1]);
    close(outcomes[0]);

    // Most kills land inside a save (the rest between one and the next).
    EXPECT_GT(killedWhileSaving, kRounds / 4);

    // At most the last cut-off save's temporary file is left, and the next save
    // clears it.
    EXPECT_LE(TempCount(path, dir.Path()), 1u);
    ASSERT_TRUE(files.SaveJson(path, Document(current + 1), 1));
    EXPECT_EQ(TempCount(path, dir.Path()), 0u);
    Json::Value backup;
    ASSERT_TRUE(OZFileMgr().LoadJson(path, backup));
    EXPECT_EQ(backup["Generation"].asInt(), current + 1);
}
