#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZSafeFile.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A document that tells whether it is whole: its payload follows from its writer
// and round.
Json::Value Document(int writer, int round)
{
    Json::Value root;
    root["Writer"] = writer;
    root["Round"] = round;
    Json::Value& payload = root["Payload"];
    for (int i = 0; i < 500; ++i) {
        payload.append(writer * 100000 + round * 1000 + i);
    }
    return root;
}

bool IsWhole(const Json::Value& root)
{
    return root.isObject() && root["Writer"].isInt() && root["Round"].isInt() &&
           root == Document(root["Writer"].asInt(), root["Round"].asInt());
}

thread_local std::pair<int, int> tSaving{-1, -1};

} // namespace

TEST(OZSafeFileThreads, TwoThreadsSavingOnePathLeaveEveryLoadWholeAndTheLastSaveInPlace)
{
    oztest::TempDir dir;
    OZFileMgr files;
    const std::string path = dir / "Profile.json";
    const int kRounds = 300;

    // Called under the path's lock just before the rename: the order of these
    // calls is the order of the renames.
    std::mutex orderLock;
    std::vector<std::pair<int, int>> renames;
    OZSafeFile::BeforeRenameHook old = OZSafeFile::SetBeforeRenameHook([&](const OZString&) {
        std::lock_guard<std::mutex> guard(orderLock);
        renames.push_back(tSaving);
        return true;
    });

    oztest::LogCapture log;
    ASSERT_TRUE(files.SaveJson(path, Document(9, 0), 1));
    std::atomic<int> failedSaves{0};
    std::atomic<int> brokenLoads{0};
    std::atomic<int> writersLeft{2};
    auto writer = [&](int id) {
        for (int round = 1; round <= kRounds; ++round) {
            tSaving = {id, round};
            failedSaves += files.SaveJson(path, Document(id, round), 1) ? 0 : 1;
        }
        --writersLeft;
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    int loads = 0;
    while (writersLeft.load() > 0) {
        Json::Value root;
        brokenLoads += files.LoadJson(path, root) && IsWhole(root) ? 0 : 1;
        ++loads;
    }
    first.join();
    second.join();
    OZSafeFile::SetBeforeRenameHook(old);

    EXPECT_EQ(failedSaves.load(), 0);
    EXPECT_EQ(brokenLoads.load(), 0) << "of " << loads;
    // No load fell back to a backup or found a damaged file.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    ASSERT_EQ(renames.size(), static_cast<size_t>(1 + 2 * kRounds));
    Json::Value last;
    ASSERT_TRUE(files.LoadJson(path, last));
    EXPECT_EQ(last, Document(renames.back().first, renames.back().second));
}
