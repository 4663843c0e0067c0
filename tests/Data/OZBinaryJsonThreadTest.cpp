/*
 * Encodes two trees that differ in member names and numbers, then has two threads decode them
 * twenty times over and compare each result with its source tree. The bytes and the source trees
 * are finished before the threads start and are only read afterwards; each decode writes to a
 * local tree, and the atomic counter is the one thing both threads change.
 */
#include "Code/Data/OZBinaryJson.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Loads on the loading thread and the main thread at once: the reader shares the
// member names of its prototypes between all reads of the process.

namespace {

Json::Value Document(int which)
{
    Json::Value root;
    for (int i = 0; i < 300; ++i) {
        Json::Value item;
        item["Id"] = i;
        item["Name"] = "Item" + std::to_string(i);
        item["Which" + std::to_string(which)] = which;
        item["Stats"]["Hits"] = i * which;
        item["Stats"]["Misses"] = i;
        root["Items"].append(item);
    }
    return root;
}

} // namespace

TEST(OZBinaryJsonThreadTest, ReadsOnTwoThreadsAtOnceGiveTheirOwnTrees)
{
    std::string bytes[2];
    const Json::Value documents[2] = {Document(1), Document(2)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OZBinaryJson::Encode(documents[i], bytes[i]));
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                Json::Value back;
                // In step, the threads read different trees: in round 0 thread 0 takes tree 0 and
                // thread 1 tree 1, in round 1 they swap.
                const std::string& mine = bytes[(t + round) % 2];
                if (!OZBinaryJson::Decode(reinterpret_cast<const unsigned char*>(mine.data()), mine.size(), back) ||
                    back != documents[(t + round) % 2]) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}
