/*
 * Checks how an object's count leads to its end, both when a release takes effect at once and when
 * it is queued for later. The tracked subclass writes its cleanup and its destruction into a log
 * owned by the test, so one comparison shows that both happened and in which order. The queue of
 * deferred releases is reached through static functions and is shared by the tests, so a test that
 * queues something must also process it before it ends.
 */
#include "Code/Core/OZObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records its cleanup and destruction; may queue a release of another object
// from its destructor.
class Tracked : public OZObject {
public:
    Tracked(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}
    ~Tracked() override
    {
        mLog.push_back("delete " + mName);
        // When this destructor runs inside ProcessDeferredReleases, the call adds to the queue
        // while that queue is being worked through.
        if (mpReleaseOnDelete != nullptr) {
            mpReleaseOnDelete->ReleaseLater();
        }
    }
    void Cleanup() override { mLog.push_back("cleanup " + mName); }

    std::string mName;
    // Only a reference: the log must be declared before the object and outlive it, since the
    // destructor still writes to it.
    std::vector<std::string>& mLog;
    OZObject* mpReleaseOnDelete = nullptr;
};

TEST(OZObject, CountStartsAtOneAndReleaseAtZeroCleansUpThenDeletes)
{
    std::vector<std::string> log;
    Tracked* object = new Tracked("a", log);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Retain();
    object->Release();
    EXPECT_TRUE(log.empty());
    object->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"cleanup a", "delete a"}));
}

TEST(OZObject, DeferredReleaseHappensAtTheEndOfTheUpdate)
{
    std::vector<std::string> log;
    Tracked* once = new Tracked("once", log);
    Tracked* kept = new Tracked("kept", log);
    once->ReleaseLater();
    kept->ReleaseLater();
    // The count goes 1, 2 here, and back to 1 when the queued release is processed, so a reference
    // taken after queueing saves the object.
    kept->Retain();
    EXPECT_EQ(OZObject::GetDeferredReleaseCount(), 2u);
    EXPECT_TRUE(log.empty());
    OZObject::ProcessDeferredReleases();
    EXPECT_EQ(log, (std::vector<std::string>{"cleanup once", "delete once"}));
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(OZObject::GetDeferredReleaseCount(), 0u);
    kept->Release();
}

TEST(OZObject, QueuedTwiceLosesTwoReferences)
{
    std::vector<std::string> log;
    Tracked* object = new Tracked("twice", log);
    object->Retain();
    object->ReleaseLater();
    object->ReleaseLater();
    OZObject::ProcessDeferredReleases();
    EXPECT_EQ(log, (std::vector<std::string>{"cleanup twice", "delete twice"}));
}

TEST(OZObject, ReleasesQueuedByADestructorRunInTheSamePass)
{
    std::vector<std::string> log;
    Tracked* child = new Tracked("child", log);
    Tracked* parent = new Tracked("parent", log);
    parent->mpReleaseOnDelete = child;
    parent->ReleaseLater();
    OZObject::ProcessDeferredReleases();
    EXPECT_EQ(log, (std::vector<std::string>{"cleanup parent", "delete parent", "cleanup child", "delete child"}));
    EXPECT_EQ(OZObject::GetDeferredReleaseCount(), 0u);
}

TEST(OZObject, ACopyStartsWithItsOwnCount)
{
    std::vector<std::string> log;
    Tracked original("original", log);
    original.Retain();
    // Copies the name and the log reference but not the count of 2. Both objects live on the
    // stack, so neither may be released down to zero, which would delete it.
    Tracked copy(original);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(original.GetRefCount(), 2);
}

} // namespace
