/*
 * Checks that a callback table calls the callbacks of an event in the order added, deletes them
 * itself, and copes with changes made while it is firing. Listeners append their names to one
 * shared log, so the log shows the order of calls. A listener's action runs inside its callback,
 * which lets a test remove, add or fire in the middle of a walk.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZCallbackTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const int kClick = 3;
const int kOther = 4;

struct Listener {
    Listener(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    void OnEvent(const OZCallbackData* data)
    {
        // Logged before the action runs, so an action sees its own listener's name in the log and
        // nested calls appear after it.
        mLog.push_back(mName);
        mSender = data->mpSender;
        if (mAction) {
            mAction();
        }
    }
    // Makes a new callback on each call; the table it is added to deletes it.
    OZCallback* Callback() { return OZMakeCallback(this, &Listener::OnEvent); }

    std::string mName;
    std::vector<std::string>& mLog;
    void* mSender = nullptr;
    std::function<void()> mAction;
};

// A callback that counts its destructions, to check ownership.
struct CountedCallback : OZCallback {
    CountedCallback(const void* target, int& deletions) : mpTarget(target), mDeletions(deletions) {}
    ~CountedCallback() override { ++mDeletions; }
    void Invoke(const OZCallbackData*) override {}
    bool IsTarget(const void* target) const override { return target == mpTarget; }
    const void* mpTarget;
    int& mDeletions;
};

TEST(OZCallbackTable, FiresInRegistrationOrderWithTheSenderAsPayload)
{
    std::vector<std::string> log;
    Listener a("a", log), b("b", log);
    int sender = 0;
    struct Case {
        void* sender;
        bool expectTable;
    };
    // A table built without a sender passes itself instead.
    for (const Case& c : {Case{&sender, false}, Case{nullptr, true}}) {
        log.clear();
        OZCallbackTable table(c.sender);
        table.AddCallback(a.Callback(), kClick);
        table.AddCallback(b.Callback(), kClick);
        table.Fire(kOther); // no list: nothing happens
        table.Fire(kClick);
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(a.mSender, c.expectTable ? static_cast<void*>(&table) : c.sender);

        OZCallbackData given(&log);
        table.Fire(kClick, &given);
        EXPECT_EQ(b.mSender, &log);
    }
}

TEST(OZCallbackTable, RemoveDeletesEveryCallbackOfTheTargetAndKeepsTheOthersInOrder)
{
    int deletions = 0;
    int x = 0, y = 0;
    {
        // The inner scope ends the table's life before the last count is read.
        OZCallbackTable table;
        table.AddCallback(new CountedCallback(&x, deletions), kClick);
        table.AddCallback(new CountedCallback(&y, deletions), kClick);
        table.AddCallback(new CountedCallback(&x, deletions), kClick);
        table.AddCallback(new CountedCallback(&x, deletions), kOther);
        // Takes both entries of x for this event and leaves y and the x entry of the other event,
        // so two deletions now and two more when the table goes.
        table.RemoveCallbacks(&x, kClick);
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(table.GetCallbackCount(kClick), 1u);
        EXPECT_EQ(table.GetCallbackCount(kOther), 1u);
        table.RemoveCallbacks(&x, 99); // unknown event: nothing
    }
    EXPECT_EQ(deletions, 4); // the table deletes what is left
}

TEST(OZCallbackTable, RemovalDuringFiringDoesNotSkipTheNextCallback)
{
    std::vector<std::string> log;
    Listener a("a", log), b("b", log), c("c", log), d("d", log);
    OZCallbackTable table;
    struct Case {
        const char* name;
        std::function<void()> action; // run by "a"
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // a removes itself: b, c and d still hear this firing.
        {"self", [&] { table.RemoveCallbacks(&a, kClick); }, {"a", "b", "c", "d"}},
        // a removes b, which has not run yet: b is not called, c still is.
        {"later one", [&] { table.RemoveCallbacks(&b, kClick); }, {"a", "c", "d"}},
    };
    for (const Case& testCase : cases) {
        log.clear();
        // The table is shared by the cases, so what the last one left is cleared to restore the
        // order a, b, c, d. On the first pass there is nothing to remove.
        table.RemoveCallbacks(&a, kClick);
        table.RemoveCallbacks(&b, kClick);
        table.RemoveCallbacks(&c, kClick);
        table.RemoveCallbacks(&d, kClick);
        table.AddCallback(a.Callback(), kClick);
        table.AddCallback(b.Callback(), kClick);
        table.AddCallback(c.Callback(), kClick);
        table.AddCallback(d.Callback(), kClick);
        a.mAction = testCase.action;
        table.Fire(kClick);
        EXPECT_EQ(log, testCase.expected) << testCase.name;
        a.mAction = nullptr;
        EXPECT_EQ(table.GetCallbackCount(kClick), 3u) << testCase.name;
    }
    // After the firing the gaps are closed: the next firing is plain.
    log.clear();
    table.Fire(kClick);
    // Left over from the second case, which removed b.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d"}));
}

TEST(OZCallbackTable, CallbackAddedDuringFiringIsInvokedInThatFiring)
{
    std::vector<std::string> log;
    Listener a("a", log), late("late", log);
    OZCallbackTable table;
    a.mAction = [&] {
        // Listener a has already logged itself, so the size is 1 on its first call only and late
        // is added once.
        if (log.size() == 1) {
            table.AddCallback(late.Callback(), kClick);
        }
    };
    table.AddCallback(a.Callback(), kClick);
    table.Fire(kClick);
    // The walk has to look at the current length, not the one it started with, to reach late.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST(OZCallbackTable, NestedFiringWithRemovalKeepsBothWalksWhole)
{
    std::vector<std::string> log;
    Listener a("a", log), b("b", log), c("c", log);
    OZCallbackTable table;
    bool nested = false;
    a.mAction = [&] {
        // Without the flag the inner firing would start another, without end.
        if (!nested) {
            nested = true;
            table.Fire(kClick); // inner walk: a (no action now), then b removes c
        }
    };
    b.mAction = [&] { table.RemoveCallbacks(&c, kClick); };
    table.AddCallback(a.Callback(), kClick);
    table.AddCallback(b.Callback(), kClick);
    table.AddCallback(c.Callback(), kClick);
    table.Fire(kClick);
    // The outer call of a logs first, then the inner walk logs a and b and skips the removed c.
    // Back in the outer walk, b runs again, finds no c to remove, and the walk ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
    EXPECT_EQ(table.GetCallbackCount(kClick), 2u);
}

} // namespace
