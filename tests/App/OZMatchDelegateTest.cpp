/*
 * Drives the turn-based and real-time match delegates against in-memory doubles and checks what
 * they tell the matchmaker, the match and the social manager's listeners. The doubles append short
 * strings to logs, so one comparison covers both the calls and their order. Service answers are
 * not automatic: the turn match keeps the callbacks it is given, and a test invokes them when the
 * answer should arrive. The fixture connects the listeners to a social manager and installs that
 * manager as the global one, which is how a delegate built from a matchmaker alone can reach them.
 */
#include "Code/App/OZMatchDelegate.h"
#include "Code/App/OZRTMatchDelegate.h"
#include "Code/App/OZSocialMgr.h"
#include "Code/System/OZGameServiceMatch.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Both calls go into one log, so a test can tell a dismissal before a registration from the
// reverse.
struct Matchmaker : OZMatchmaker {
    void DismissMatchmaker() override { mLog.push_back("dismiss"); }
    void SetTurnEventDelegate(OZMatchDelegate*) override { mLog.push_back("register"); }
    Log mLog;
};

/// A turn-based match whose service answers when the test says.
struct TurnMatch : OZTurnBasedMatch {
    // All outcomes start as None, so a participant the delegate forgets shows up in the
    // comparison.
    explicit TurnMatch(std::string id, size_t participants, size_t current)
        : mId(std::move(id)), mOutcomes(participants, None), mCurrent(current)
    {
    }
    OZString GetMatchId() const override { return mId; }
    size_t GetParticipantCount() const override { return mOutcomes.size(); }
    size_t GetCurrentParticipant() const override { return mCurrent; }
    void SetOutcome(size_t participant, Outcome outcome) override { mOutcomes[participant] = outcome; }
    // Copies the bytes at once, since the array belongs to the caller, and keeps the callback
    // without calling it. The match therefore stays in the "ending" state until the test calls
    // mEnded.
    void EndMatchInTurn(const OZArray<unsigned char>& data, Ended done) override
    {
        mEndedWith.assign(data.Data(), data.Data() + data.Size());
        mEnded = std::move(done);
    }
    // Holds one callback at a time: a second load request replaces the first.
    void LoadMatchData(DataLoaded done) override { mLoaded = std::move(done); }

    std::string mId;
    std::vector<Outcome> mOutcomes;
    size_t mCurrent;
    std::vector<unsigned char> mEndedWith;
    Ended mEnded;
    DataLoaded mLoaded;
};

struct TurnListener : OZSocialMgr::TurnBasedListener {
    void OnTurnMatchFound(const OZString& id) override { mLog.push_back("found:" + id); }
    void OnTurnMatchEnded(const OZString& id) override { mLog.push_back("ended:" + id); }
    void OnTurnMatchDataLoaded(const OZString& id) override { mLog.push_back("data:" + id); }
    void OnTurnEvent(const OZString& id) override { mLog.push_back("event:" + id); }
    Log mLog;
};

struct RealTimeListener : OZSocialMgr::RealTimeListener {
    void OnMatchFound() override { mLog.push_back("found"); }
    // The bytes carry no terminator, so the string is built from the length. A null pointer with a
    // length must not get this far, as std::string cannot be built from it.
    void OnMatchData(const void* bytes, size_t length) override
    {
        mLog.push_back("data:" + std::string(static_cast<const char*>(bytes), length));
    }
    Log mLog;
};

struct RealTimeMatch : OZRealTimeMatch {
    void SetDelegate(OZRTMatchDelegate* delegate) override { mpDelegate = delegate; }
    // Folds the reliability flag into the logged text, so one comparison checks payload, channel
    // and order.
    bool SendDataToAllPlayers(const void* bytes, size_t length, bool reliable) override
    {
        mSent.push_back(std::string(static_cast<const char*>(bytes), length) +
                        (reliable ? ":reliable" : ":unreliable"));
        return true;
    }
    OZRTMatchDelegate* mpDelegate = nullptr;
    Log mSent;
};

class OZMatchDelegateTest : public ::testing::Test {
protected:
    OZMatchDelegateTest()
    {
        mSocial.SetTurnBasedListener(&mTurns);
        mSocial.SetRealTimeListener(&mRealTime);
    }
    OZSocialMgr mSocial{nullptr};
    TurnListener mTurns;
    RealTimeListener mRealTime;
    Matchmaker mMatchmaker;
    // Declared after mSocial and so destroyed before it.
    oztest::ScopedGlobal<OZSocialMgr> mSetSocial{gpSocialMgr, &mSocial};
    oztest::LogCapture mLog;
};

TEST_F(OZMatchDelegateTest, AQuitWithoutStoredDataEndsWithTheValueOneAndTheOutcomes)
{
    OZMatchDelegate delegate(&mMatchmaker);
    // Construction alone registers the delegate for turn events, before any match exists.
    EXPECT_EQ(mMatchmaker.mLog, Log({"register"}));
    auto match = std::make_shared<TurnMatch>("M1", 3, 1);
    delegate.PlayerQuitForMatch(match);
    // With nothing stored, the payload is a 32-bit 1 in the machine's own byte order, so the
    // expected bytes are copied from an integer and not written out.
    const int32_t one = 1;
    std::vector<unsigned char> expected(sizeof(one));
    memcpy(expected.data(), &one, sizeof(one));
    EXPECT_EQ(match->mEndedWith, expected);
    // Participant 1 of 0 to 2 is the current one and gets Quit; the other two get Won.
    EXPECT_EQ(match->mOutcomes, std::vector<OZTurnBasedMatch::Outcome>(
                                    {OZTurnBasedMatch::Won, OZTurnBasedMatch::Quit, OZTurnBasedMatch::Won}));
    ASSERT_TRUE(match->mEnded);
    // A non-empty error text passed to the completion callback ends up in the log.
    match->mEnded("the service is down");
    EXPECT_TRUE(mLog.Contains("the service is down"));
    EXPECT_EQ(mMatchmaker.mLog, Log({"register", "register"}));

    // With stored data the match ends with it.
    auto second = std::make_shared<TurnMatch>("M2", 2, 0);
    OZArray<unsigned char> stored;
    stored.Append('x');
    stored.Append('y');
    // Data is stored by match identifier alone: the delegate has not been handed the M2 match at
    // this point.
    ASSERT_TRUE(delegate.SetMatchData(stored, "M2"));
    delegate.PlayerQuitForMatch(second);
    EXPECT_EQ(second->mEndedWith, std::vector<unsigned char>({'x', 'y'}));
}

TEST_F(OZMatchDelegateTest, FoundMatchesAndTurnEventsReachTheListener)
{
    OZMatchDelegate delegate(&mMatchmaker);
    oztest::ScopedGlobal<OZMatchDelegate> setDelegate(gpMatchDelegate, &delegate);
    auto match = std::make_shared<TurnMatch>("M7", 2, 0);
    delegate.DidFindMatch(match);
    EXPECT_EQ(delegate.MatchForMatchID("M7"), match);
    EXPECT_EQ(mMatchmaker.mLog, Log({"register", "dismiss", "register"}));

    // The event asks the match for its data; the "data:" entry can follow only after the test runs
    // the stored callback.
    delegate.HandleTurnEvent(match, true);
    ASSERT_TRUE(match->mLoaded);
    OZArray<unsigned char> data;
    data.Append(9);
    match->mLoaded(true, data);
    EXPECT_EQ(mTurns.mLog, Log({"found:M7", "event:M7", "data:M7"}));
    ASSERT_NE(delegate.MatchDataForMatchID("M7"), nullptr);
    EXPECT_EQ(delegate.MatchDataForMatchID("M7")->Size(), 1u);

    // Data larger than a match holds is refused, not stored, and not announced.
    mTurns.mLog.clear();
    delegate.HandleTurnEvent(match, false);
    OZArray<unsigned char> huge;
    // One byte over the limit, the smallest size that must be refused.
    huge.Resize(OZMatchDelegate::kMaxMatchDataBytes + 1);
    match->mLoaded(true, huge);
    EXPECT_EQ(mTurns.mLog, Log({"event:M7"}));
    // The refused load leaves the earlier single byte in place; it neither replaces nor clears it.
    EXPECT_EQ(delegate.MatchDataForMatchID("M7")->Size(), 1u);

    // An event of a match the delegate does not know is passed on all the same.
    mTurns.mLog.clear();
    mSocial.OnTurnEvent("Unknown");
    EXPECT_EQ(mTurns.mLog, Log({"event:Unknown"}));
    delegate.WasCancelled();
    delegate.DidFailWithError("no network");
    // Three entries stood here after the match was found; the calls since then, cancellation and
    // failure among them, added four.
    EXPECT_EQ(mMatchmaker.mLog.size(), 7u);
}

TEST_F(OZMatchDelegateTest, RealTimeDataGoesToTheListenerWhenThereIsOne)
{
    OZRTMatchDelegate delegate(&mMatchmaker);
    EXPECT_FALSE(delegate.SendData("early", 5)) << "no match yet";
    auto match = std::make_shared<RealTimeMatch>();
    delegate.MatchmakerDidFindMatch(match);
    // The delegate attaches itself to the found match, which is how received data gets back to it.
    EXPECT_EQ(match->mpDelegate, &delegate);
    EXPECT_EQ(mRealTime.mLog, Log({"found"}));
    EXPECT_TRUE(delegate.SendData("hit", 3));
    EXPECT_TRUE(delegate.SendDataUnreliable("pos", 3));
    EXPECT_FALSE(delegate.SendData(nullptr, 4));
    // Two entries, not three: the null buffer was refused before it reached the match.
    EXPECT_EQ(match->mSent, Log({"hit:reliable", "pos:unreliable"}));

    delegate.MatchDidReceiveData("abc", 3);
    delegate.MatchDidReceiveData(nullptr, 10); // a null buffer with a length: dropped
    std::vector<char> huge(OZRTMatchDelegate::kMaxMatchDataBytes + 1, 'z');
    delegate.MatchDidReceiveData(huge.data(), huge.size());
    // Of the three buffers one arrives; the null one and the one a byte over the limit leave no
    // entry.
    EXPECT_EQ(mRealTime.mLog, Log({"found", "data:abc"}));

    // Without a listener the data is dropped.
    mSocial.SetRealTimeListener(nullptr);
    delegate.MatchDidReceiveData("lost", 4);
    // Still the two entries from before, so the data was dropped without a call through the null
    // listener.
    EXPECT_EQ(mRealTime.mLog.size(), 2u);
    delegate.MatchmakerDidFail("timed out");
    EXPECT_TRUE(mLog.Contains("Error finding match: timed out"));
    delegate.MatchDidFail("dropped");
    EXPECT_TRUE(mLog.Contains("Match didFailWithError dropped"));
}

} // namespace
