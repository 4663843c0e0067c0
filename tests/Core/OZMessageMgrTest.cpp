/*
 * Checks the message manager on a single thread: listeners register a callback under a key, and a
 * post either reaches them at once or waits in a queue for Flush. Test listeners append their
 * names to a shared log, so the log shows who was called and in what order, and an optional action
 * lets them post, add or remove from inside a delivery. The manager deletes the payloads it is
 * given. Removal goes by the listener's address, so a listener must stay in place while it is
 * registered.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const OZHashKey kPing("TestPing");
const OZHashKey kPong("TestPong");

// A listener that records what it heard into a shared log and can run an
// action from inside its call.
struct Listener {
    Listener(std::string name, std::vector<std::string>& log) : mName(std::move(name)), mLog(log) {}

    // The name is logged before the action runs, so whatever the action causes appears after it in
    // the log.
    void OnMessage(const OZCallbackData* data)
    {
        mLog.push_back(mName);
        mLastData = data;
        if (mAction) {
            mAction();
        }
    }

    // Makes a new callback on each call. The tests hand it straight to AddListener and keep no
    // pointer, as removal needs only the listener's address.
    OZCallback* Callback() { return OZMakeCallback(this, &Listener::OnMessage); }

    std::string mName;
    std::vector<std::string>& mLog;
    // Kept for comparing addresses only: the payload may already be deleted once the post returns.
    const OZCallbackData* mLastData = nullptr;
    std::function<void()> mAction;
};

// A payload that reports its deletion.
struct CountedData : OZMessageData {
    explicit CountedData(int& deletions) : mDeletions(deletions) {}
    ~CountedData() override { ++mDeletions; }
    int& mDeletions;
};

// Gives each test a fresh manager and log. Listeners are locals of the test body and die before
// the manager, which relies on its destructor calling no listener.
class OZMessageMgrTest : public ::testing::Test {
protected:
    OZMessageMgr mMgr;
    std::vector<std::string> mLog;
};

TEST_F(OZMessageMgrTest, ImmediateDeliveryIsNewestFirst)
{
    Listener first("first", mLog), second("second", mLog), third("third", mLog);
    mMgr.AddListener(kPing, first.Callback());
    mMgr.AddListener(kPing, second.Callback());
    mMgr.AddListener(kPing, third.Callback());
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mLog, (std::vector<std::string>{"third", "second", "first"}));
    // Without a payload every listener gets the shared empty one.
    EXPECT_EQ(first.mLastData, &OZMessageData::Empty());
}

TEST_F(OZMessageMgrTest, PayloadIsDeletedOnceWithOrWithoutListeners)
{
    int deletions = 0;
    Listener listener("l", mLog);
    mMgr.AddListener(kPing, listener.Callback());
    CountedData* data = new CountedData(deletions);
    mMgr.PostMessage(kPing, data, OZMessageMgr::Immediate);
    EXPECT_EQ(listener.mLastData, data);
    EXPECT_EQ(deletions, 1);

    mMgr.PostMessage(OZHashKey("NobodyListens"), new CountedData(deletions), OZMessageMgr::Immediate);
    EXPECT_EQ(deletions, 2);
    // Without a mode the message is queued, so this payload has to be gone once Flush returns.
    mMgr.PostMessage(OZHashKey("NobodyListens"), new CountedData(deletions));
    mMgr.Flush();
    EXPECT_EQ(deletions, 3);
}

TEST_F(OZMessageMgrTest, ListenerAddedDuringDeliveryHearsOnlyTheNextOne)
{
    Listener adder("adder", mLog), late("late", mLog);
    adder.mAction = [&] {
        // Adds the late listener on the first delivery only. In the second one it is called before
        // the adder, so by then it has data and the log holds two names.
        if (late.mLastData == nullptr && mLog.size() == 1) {
            mMgr.AddListener(kPing, late.Callback());
        }
    };
    mMgr.AddListener(kPing, adder.Callback());
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mLog, (std::vector<std::string>{"adder"}));
    mLog.clear();
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mLog, (std::vector<std::string>{"late", "adder"}));
}

TEST_F(OZMessageMgrTest, ListenerRemovedBeforeItsTurnIsSkipped)
{
    Listener older("older", mLog), remover("remover", mLog);
    // The remover is registered last and so called first; the older listener is still waiting for
    // its turn when it is removed.
    remover.mAction = [&] { mMgr.RemoveListener(kPing, &older); };
    mMgr.AddListener(kPing, older.Callback());
    mMgr.AddListener(kPing, remover.Callback());
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mLog, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(mMgr.GetListenerCount(kPing), 1u);
}

TEST_F(OZMessageMgrTest, ListenerMayRemoveItselfDuringDelivery)
{
    Listener self("self", mLog), other("other", mLog);
    // Removal from inside the listener's own call must not make the delivery skip the next
    // listener: "other" is still heard in the same post.
    self.mAction = [&] { mMgr.RemoveListener(kPing, &self); };
    mMgr.AddListener(kPing, other.Callback());
    mMgr.AddListener(kPing, self.Callback());
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mLog, (std::vector<std::string>{"self", "other", "other"}));
}

TEST_F(OZMessageMgrTest, RemoveTakesTheOldestRegistrationOfTheTarget)
{
    // One target registered twice, once for each of two member functions.
    struct Twice {
        std::vector<std::string>* mpLog;
        void A(const OZCallbackData*) { mpLog->push_back("A"); }
        void B(const OZCallbackData*) { mpLog->push_back("B"); }
    } twice{&mLog};
    mMgr.AddListener(kPing, OZMakeCallback(&twice, &Twice::A));
    mMgr.AddListener(kPing, OZMakeCallback(&twice, &Twice::B));
    // Both registrations have the same target, and one call removes just one of them. A, the
    // older, goes, so B is still heard.
    mMgr.RemoveListener(kPing, &twice);
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mLog, (std::vector<std::string>{"B"}));
    mMgr.RemoveListener(kPing, &twice);
    mMgr.RemoveListener(kPing, &twice); // nothing left: no effect
    mMgr.RemoveListener(kPong, &twice); // unknown key: no effect
    mLog.clear();
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(OZMessageMgrTest, FlushDeliversInOrderIncludingMessagesQueuedDuringIt)
{
    Listener onPing("ping", mLog), onPong("pong", mLog), onLate("late", mLog);
    const OZHashKey late("TestLate");
    // Queued while Flush is running, so it goes behind "pong", which was already waiting, and is
    // still delivered by the same Flush. This covers posts from the flushing thread itself.
    onPing.mAction = [&] { mMgr.PostMessage(late); };
    mMgr.AddListener(kPing, onPing.Callback());
    mMgr.AddListener(kPong, onPong.Callback());
    mMgr.AddListener(late, onLate.Callback());
    mMgr.PostMessage(kPing);
    mMgr.PostMessage(kPong);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(mMgr.GetQueuedCount(), 2u);
    mMgr.Flush();
    EXPECT_EQ(mLog, (std::vector<std::string>{"ping", "pong", "late"}));
    EXPECT_EQ(mMgr.GetQueuedCount(), 0u);
}

TEST_F(OZMessageMgrTest, ImmediatePostFromAListenerIsDeliveredNested)
{
    Listener onPing("ping", mLog), onPong("pong", mLog);
    // An immediate post does not wait for the outer delivery to end: the inner listener and its
    // action run inside this call.
    onPing.mAction = [&] { mMgr.PostMessage(kPong, nullptr, OZMessageMgr::Immediate); };
    onPong.mAction = [&] { mLog.push_back("pong-done"); };
    mMgr.AddListener(kPing, onPing.Callback());
    mMgr.AddListener(kPong, onPong.Callback());
    mMgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mLog, (std::vector<std::string>{"ping", "pong", "pong-done"}));
}

// Removal only empties a slot; Flush drops the empty ones once there are more than 350. With 360
// listeners, removing 350 leaves all 360 slots, while removing 351 leaves 360 - 351 = 9.
TEST_F(OZMessageMgrTest, CompactsOnlyAfterMoreThan350Removals)
{
    struct Case {
        int removed;
        size_t slotsAfterFlush;
    };
    for (const Case& c : {Case{350, 360}, Case{351, 9}}) {
        OZMessageMgr mgr;
        std::vector<Listener> listeners;
        listeners.reserve(360);
        for (int i = 0; i < 360; ++i) {
            listeners.emplace_back(std::to_string(i), mLog);
        }
        // Registration waits until the vector is full, because growth would move the listeners and
        // leave callbacks bound to their old addresses.
        for (Listener& listener : listeners) {
            mgr.AddListener(kPing, listener.Callback());
        }
        for (int i = 0; i < c.removed; ++i) {
            mgr.RemoveListener(kPing, &listeners[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(mgr.GetSlotCount(kPing), 360u);
        mgr.Flush();
        EXPECT_EQ(mgr.GetSlotCount(kPing), c.slotsAfterFlush) << c.removed << " removed";

        // The survivors keep their order and their removal still works after
        // the indices moved.
        mLog.clear();
        mgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
        ASSERT_EQ(mLog.size(), 360u - static_cast<size_t>(c.removed));
        // The oldest listeners were removed, so delivery runs from 359 down to the number removed:
        // 350 in the first case, 351 in the second.
        EXPECT_EQ(mLog.front(), "359");
        EXPECT_EQ(mLog.back(), std::to_string(c.removed));
        // Compaction shifts the survivors to lower slots, so a stale index would remove the wrong
        // listener here, or none.
        mgr.RemoveListener(kPing, &listeners[359]);
        mLog.clear();
        mgr.PostMessage(kPing, nullptr, OZMessageMgr::Immediate);
        EXPECT_EQ(mLog.front(), "358");
    }
}

TEST_F(OZMessageMgrTest, DestructionDeletesQueuedPayloadsUndelivered)
{
    int deletions = 0;
    Listener listener("l", mLog);
    {
        // The inner scope destroys the manager with both messages still queued, one for a key with
        // a listener and one for a key without.
        OZMessageMgr mgr;
        mgr.AddListener(kPing, listener.Callback());
        mgr.PostMessage(kPing, new CountedData(deletions));
        mgr.PostMessage(kPong, new CountedData(deletions));
    }
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(mLog.empty());
}

TEST(OZCallback, TypedCallbackBindsABaseClassMember)
{
    struct Base {
        virtual ~Base() = default;
        virtual void Hit(const OZCallbackData*) { mWho = "base"; }
        std::string mWho;
    };
    struct Derived : Base {
        void Hit(const OZCallbackData*) override { mWho = "derived"; }
    };
    Derived derived;
    // The member belongs to Base while the object is a Derived, and the stored target must still
    // be the address that was passed in, since removal compares it.
    OZCallback* callback = OZMakeCallback(&derived, &Base::Hit);
    EXPECT_EQ(callback->GetTarget(), &derived);
    EXPECT_TRUE(callback->IsTarget(&derived));
    OZCallback* copy = callback->Clone();
    // The original is deleted before the copy is invoked, so the copy must not depend on it. Each
    // of the two is deleted separately.
    delete callback;
    copy->Invoke(&OZMessageData::Empty());
    // Virtual members resolve through the owner at call time.
    EXPECT_EQ(derived.mWho, "derived");
    delete copy;
}

} // namespace
