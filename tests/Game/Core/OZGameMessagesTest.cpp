/*
 * Posts messages through a manager of the test's own and compares what a recording listener was
 * handed, for immediate delivery and for the queue. Listeners are registered first; an immediate
 * post has called them when it returns, a queued one calls them during Flush(). The remaining
 * tests need no delivery: they check that the message keys have different hashes, and that the
 * camera names and the enemy skin positions agree with the registered enums.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameConstants.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Registration/OZRegisterGameEnums.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

/// A listener that notes what it was handed while it was called.
class Listener {
public:
    // Keeps every sender in order of arrival, while mWasEmpty and mRecord describe the latest call
    // only.
    void OnMessage(const OZCallbackData* data)
    {
        ++mCalls;
        // Null data is noted as address 1, so that it can be told from a payload whose sender is
        // null.
        mSenders.push_back(data != nullptr ? data->mpSender : reinterpret_cast<void*>(1));
        // Compares addresses: only the one shared empty payload counts, not just any payload
        // without a sender.
        mWasEmpty = data == &OZMessageData::Empty();
        // The payload is read as a record only when the test asked for it, since other messages
        // carry something else.
        const OZCollectRecord* record = mReadsRecords ? OZCollectRecord::FromData(data) : nullptr;
        if (record != nullptr) {
            // Copied now: the record is gone once the delivery has returned.
            mRecord = *record;
        }
    }

    int mCalls = 0;
    std::vector<void*> mSenders;
    bool mWasEmpty = false;
    /// Only the collect messages carry a record.
    bool mReadsRecords = false;
    OZCollectRecord mRecord;
};

class OZGameMessagesTest : public ::testing::Test {
protected:
    void Listen(const OZHashKey& key) { mMessages.AddListener(key, OZMakeCallback(&mListener, &Listener::OnMessage)); }

    OZMessageMgr mMessages;
    // Code that posts through the global pointer, such as PostNow, reaches mMessages this way. It
    // is declared after the manager and therefore destroyed before it.
    oztest::ScopedGlobal<OZMessageMgr> mSetMessages{gpMessageMgr, &mMessages};
    Listener mListener;
};

TEST_F(OZGameMessagesTest, AKeyBuiltFromItsNameElsewhereReachesTheSameListeners)
{
    // The checkpoint and the pickup listen with their unit's key; the level
    // scene posts with its own: both are the hash of the same name.
    Listen(OZGameMsg::ZubbleRespawn());
    // The key is built from the text here instead of taken from OZGameMsg, so the post arrives
    // only if lookup goes by the name's hash and not by the key object.
    mMessages.PostMessage(OZHashKey("ZubbleRespawn"), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(mListener.mCalls, 1);
    EXPECT_TRUE(mListener.mWasEmpty) << "a post without payload hands the shared empty payload";
}

TEST_F(OZGameMessagesTest, ACollectRecordIsReadDuringItsImmediateDelivery)
{
    Listen(OZGameMsg::GemCollected());
    mListener.mReadsRecords = true;
    {
        // Only lends its address as an actor pointer; the pointer is compared and never followed.
        int actorStandIn = 0;
        OZCollectRecord record;
        record.mPlayerIndex = 1;
        record.mX = 2.5f;
        record.mY = -0.25f;
        record.mpActor = reinterpret_cast<OZActor*>(&actorStandIn);
        // The record lives on the stack of this block. A queued post would leave the manager with
        // a payload that is gone by the flush, which is why PostNow has to deliver at once.
        record.PostNow(OZGameMsg::GemCollected());
        EXPECT_EQ(mListener.mCalls, 1) << "delivered before PostNow returns";
        EXPECT_EQ(mListener.mRecord.mpActor, record.mpActor);
    }
    EXPECT_EQ(mMessages.GetQueuedCount(), 0u) << "nothing waits for the flush, after the record is gone";
    // Read from the listener's copy after the record itself has gone out of scope. The numbers are
    // exact in binary, so they can be compared for equality.
    EXPECT_EQ(mListener.mRecord.mPlayerIndex, 1);
    EXPECT_EQ(mListener.mRecord.mX, 2.5f);
    EXPECT_EQ(mListener.mRecord.mY, -0.25f);
    EXPECT_EQ(OZCollectRecord::FromData(nullptr), nullptr);
}

TEST_F(OZGameMessagesTest, QueuedSubjectsMayBeNullAndMessagesWithoutListenersAreDropped)
{
    Listen(OZGameMsg::HeadShotKill());
    int bone = 0;
    mMessages.PostMessage(OZGameMsg::HeadShotKill(), new OZMessageData(nullptr), OZMessageMgr::Queued);
    mMessages.PostMessage(OZGameMsg::HeadShotKill(), new OZMessageData(&bone), OZMessageMgr::Queued);
    // Nothing listens to this key or the next, so the queued and the immediate post both pass
    // without a call and the count below stays at 2.
    mMessages.PostMessage(OZGameMsg::ElectricZubbleStarted(), nullptr, OZMessageMgr::Queued);
    mMessages.PostMessage(OZGameMsg::ZubbleHealed(), new OZMessageData(&bone), OZMessageMgr::Immediate);
    EXPECT_EQ(mListener.mCalls, 0) << "queued until the flush";
    mMessages.Flush();
    // Has to hold before the two senders are read by index. They arrive in the order they were
    // posted.
    ASSERT_EQ(mListener.mCalls, 2);
    EXPECT_EQ(mListener.mSenders[0], nullptr) << "a head shot without a killing actor";
    EXPECT_EQ(mListener.mSenders[1], &bone);
    EXPECT_EQ(mMessages.GetQueuedCount(), 0u);
}

TEST_F(OZGameMessagesTest, EveryMessageKeyIsItsOwn)
{
    // Listeners are found by hash, so two names with the same hash would receive each other's
    // messages. A new message belongs in this list, and the count at the end goes up with it.
    const OZHashKey keys[] = {
        OZGameMsg::DifficultyChanged(),
        OZGameMsg::CoinsUpdated(),
        OZGameMsg::LevelStarted(),
        OZGameMsg::LevelCompleted(),
        OZGameMsg::PickupCollected(),
        OZGameMsg::BrainCollected(),
        OZGameMsg::GemCollected(),
        OZGameMsg::CoinCollected(),
        OZGameMsg::TouchedDown(),
        OZGameMsg::ZubbleLaunched(),
        OZGameMsg::GiantZubbleStart(),
        OZGameMsg::GiantZubbleStopped(),
        OZGameMsg::ElectricZubbleStarted(),
        OZGameMsg::ElectricZubbleStopped(),
        OZGameMsg::ZubbleHit(),
        OZGameMsg::ZubbleDamaged(),
        OZGameMsg::ZubbleHealed(),
        OZGameMsg::ZubbleDied(),
        OZGameMsg::ZubbleRespawn(),
        OZGameMsg::ZubbleDetected(),
        OZGameMsg::CheckpointActivated(),
        OZGameMsg::ReportToPosition(),
        OZGameMsg::PlayerZubbleChanged(),
        OZGameMsg::LevelSettingChanged(),
        OZGameMsg::HiddenRoomDiscovered(),
        OZGameMsg::EnemyDestroyed(),
        OZGameMsg::HeadShotKill(),
        OZGameMsg::GunDestroyed(),
        OZGameMsg::BlockBroken(),
        OZGameMsg::ZubbleTouched(),
        OZGameMsg::GamePaused(),
        OZGameMsg::GameResumed(),
        OZGameMsg::TimeSlowed(),
        OZGameMsg::TimeNormalized(),
        OZGameMsg::ShowUIEnter(),
        OZGameMsg::ShowUILeft(),
        OZGameMsg::BeginRail(),
        OZGameMsg::EndRail(),
        OZGameMsg::SwitchTriggered(),
        OZGameMsg::MagnetToggled(),
        OZGameMsg::ClothingModified(),
        OZGameMsg::BombExplosion(),
        OZGameMsg::HeadNodeActive(),
        OZGameMsg::HeadNodeDeactivated(),
        OZGameMsg::MPLevelChanged(),
        // The engine's keys the game listens to are different keys again.
        OZMsg::ActorDeleted(),
        OZMsg::CameraTransformModified(),
        OZMsg::UpdateUI(),
    };
    std::set<uint32_t> hashes;
    for (const OZHashKey& key : keys) {
        // insert reports false for a hash that is already in the set, and the trace names the
        // later of the two keys.
        EXPECT_TRUE(hashes.insert(key.GetHash()).second) << key.GetName();
    }
    // 45 keys of the game and 3 of the engine.
    EXPECT_EQ(hashes.size(), 48u);
}

TEST_F(OZGameMessagesTest, CameraNamesAreTheCamBhvMembersAndTheSkinTableFollowsEnemyNode)
{
    OZEnumRegistry registry;
    OZRegisterGameEnums(registry);
    for (const OZHashKey& key :
         {OZCamBhvName::Rail(), OZCamBhvName::Chase(), OZCamBhvName::Multi(), OZCamBhvName::MultiAxis()}) {
        // A round trip: the key's name gives the enum value, the value gives the registered name,
        // and that name must hash to the same key. A name the enum lacks or spells differently
        // breaks it.
        const OZString* name = registry.GetName("CamBhv", registry.GetValue("CamBhv", key.GetName()));
        ASSERT_NE(name, nullptr) << key.GetName();
        EXPECT_EQ(OZHashKey(*name), key);
    }
    const struct {
        const char* mNode;
        float mX;
        float mY;
    } nodes[] = {{"pelvis", 43, 195},
                 {"zubble", 35, 39},
                 {"weapon", 170, 165},
                 {"forearm_right1", 177, 21},
                 {"forearm_left", 144, 56}};
    for (const auto& node : nodes) {
        const int index = registry.GetValue("EnemyNode", node.mNode);
        // The cast turns a negative index into a huge number, so an unknown node fails here as
        // well as one past the end, before the array is read.
        ASSERT_LT(static_cast<size_t>(index), OZEnemySkin::kNodeCount);
        // The array is indexed by enum value, so inserting or moving an EnemyNode member without
        // its position shifts the entries, and these samples stop matching.
        EXPECT_EQ(OZEnemySkin::kNodePositions[index], OZVector2(node.mX, node.mY)) << node.mNode;
    }
}

} // namespace
