/*
 * Drives zones by moving two test zubbles in and out by hand and checks what the zones send out:
 * messages, delegate calls, hook calls and fades. A zone notices a move only at a poll, so the
 * tests run frames after each move before they look. The frame counts reckon with 64 frames a
 * second: a poll time of 0.125 s is 8 frames, and the usual 9 add one for the zubble's area to
 * follow its position. The hooks are global function pointers, set and cleared by the fixture, and
 * their calls end up in one shared list that the fixture empties before each test.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZZoneActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Zones in level scenes played on the real engine; test zubbles with a small
// circle area are moved in and out by hand.

namespace {

/// Counts the messages of one key while it lives, with their texts.
class MessageCounter {
public:
    explicit MessageCounter(const OZHashKey& key) : mKey(key)
    {
        // Messages posted before this point are not counted, so tests make the counter after Play
        // and before the move they watch.
        gpMessageMgr->AddListener(mKey, OZMakeCallback(this, &MessageCounter::OnMessage));
    }
    ~MessageCounter() { gpMessageMgr->RemoveListener(mKey, this); }
    // The listener is registered with this object's address, so a copy would not be listening
    // itself.
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    /// A payload lives only while it is delivered: the text is copied then.
    void OnMessage(const OZCallbackData* data)
    {
        // The sender is read as an OZString without a check, so the key must be one whose sender
        // is a string or null. A null one is noted as an empty text, which keeps Count right.
        const OZString* text = data != nullptr ? static_cast<const OZString*>(data->mpSender) : nullptr;
        mTexts.push_back(text != nullptr ? std::string(*text) : std::string());
    }
    size_t Count() const { return mTexts.size(); }
    std::vector<std::string> mTexts;

private:
    OZHashKey mKey;
};

// Notes the calls as text in the order they come, such as "in0" for the first player's zubble
// entering and "out1" for the second's leaving, so that one comparison covers both order and
// number.
class RecordingDelegate : public OZZoneActor::Delegate {
public:
    void OnZoneEntered(OZIZubble* zubble) override { mEvents.push_back("in" + Index(zubble)); }
    void OnZoneExited(OZIZubble* zubble) override { mEvents.push_back("out" + Index(zubble)); }
    static std::string Index(OZIZubble* zubble) { return std::to_string(zubble->GetPlayerIndex()); }
    std::vector<std::string> mEvents;
};

/// What the zone asks of the zubbles through the hooks, noted as text.
struct ZubbleLog {
    // The hooks are plain function pointers and carry no object, so the list has to be static. It
    // lives on from test to test, which is why the fixture clears it.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // A negative value means that the hook has none: a roll hook gives "roll1=0", a crusher hook
    // just "crusherIn0".
    static void Note(const char* what, OZIZubble* zubble, int value = -1)
    {
        Calls().push_back(std::string(what) + std::to_string(zubble->GetPlayerIndex()) +
                          (value < 0 ? "" : "=" + std::to_string(value)));
    }
    static void Hidden(OZIZubble* z, bool on) { Note("hidden", z, on ? 1 : 0); }
    static void Roll(OZIZubble* z, bool on) { Note("roll", z, on ? 1 : 0); }
    static void EnterCrusher(OZIZubble* z) { Note("crusherIn", z); }
    static void ExitCrusher(OZIZubble* z) { Note("crusherOut", z); }
    static void EnterBlocker(OZIZubble* z) { Note("blockerIn", z); }
    static void ExitBlocker(OZIZubble* z) { Note("blockerOut", z); }
};

class OZZoneActorTest : public oztest::LevelGameTestEnv {
protected:
    OZZoneActorTest()
    {
        // Emptied before the hooks are set, so that calls made while the scene starts up are in
        // the list too and would show in a comparison.
        ZubbleLog::Calls().clear();
        OZZubbleHooks::sSetHidden = &ZubbleLog::Hidden;
        OZZubbleHooks::sSetRollInhibited = &ZubbleLog::Roll;
        OZZubbleHooks::sEnterCrusherZone = &ZubbleLog::EnterCrusher;
        OZZubbleHooks::sExitCrusherZone = &ZubbleLog::ExitCrusher;
        OZZubbleHooks::sEnterBlockerZone = &ZubbleLog::EnterBlocker;
        OZZubbleHooks::sExitBlockerZone = &ZubbleLog::ExitBlocker;
    }
    ~OZZoneActorTest() override
    {
        // The pointers are static and outlast the fixture, so each one set above has to be cleared
        // here or later tests would still call into the log.
        OZZubbleHooks::sSetHidden = nullptr;
        OZZubbleHooks::sSetRollInhibited = nullptr;
        OZZubbleHooks::sEnterCrusherZone = nullptr;
        OZZubbleHooks::sExitCrusherZone = nullptr;
        OZZubbleHooks::sEnterBlockerZone = nullptr;
        OZZubbleHooks::sExitBlockerZone = nullptr;
    }
    /// Plays a scene of the children with two zubbles parked far from every zone.
    OZLevelScene* Play(const std::string& children)
    {
        Start();
        WriteScene("Zones", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Zones");
        if (scene == nullptr) {
            return nullptr;
        }
        BeginPlay();
        // The tests address players 0 and 1, so a scene that starts with fewer than two zubbles
        // gets one more.
        if (scene->GetZubbleCount() < 2) {
            scene->AddPlayerZubble();
        }
        for (size_t i = 0; i < scene->GetZubbleCount(); ++i) {
            // Small against a zone 2 units wide, so the position given to Move decides whether a
            // zubble is inside.
            scene->GetZubble(i)->SetArea(new OZCircleArea(OZVector2(), 0.18f));
            Move(static_cast<int>(i), OZVector2(20.0f, 10.0f));
        }
        // Lets the areas follow the zubbles to the parking place; otherwise the first poll could
        // still see them where they started.
        Frames(1);
        return scene;
    }
    void Move(int player, const OZVector2& position)
    {
        // Sets the position only; the area follows at the end of a frame, so a zone cannot react
        // before frames have run.
        gpLevelMode->GetScene()->GetZubble(player)->SetWorldPosition(position);
    }
    OZZoneActor* Zone(const char* path) const
    {
        // Null when the path leads nowhere or to another class. Zones can be deleted while a test
        // runs, so it is looked up afresh where that may happen.
        return dynamic_cast<OZZoneActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    float AlphaOf(const char* path) const
    {
        OZLevelActor* actor = dynamic_cast<OZLevelActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
        OZSpriteActor* sprite = actor != nullptr ? dynamic_cast<OZSpriteActor*>(actor->GetDisplay()) : nullptr;
        // -1 lies outside the range of an alpha, so a missing actor or sprite cannot pass for a
        // hidden one at 0.
        return sprite != nullptr ? sprite->GetAlpha() : -1.0f;
    }
};

/// A zone of the type at (4, 4), 2 x 2, polling every 1/8 s.
std::string ZoneInfo(const std::string& key, const std::string& type, const std::string& members = "")
{
    // The extra members come after PollTime, so a test that brings its own PollTime writes the key
    // twice and counts on the later value.
    return "{ \"Key\": \"" + key + "\", \"Class\": \"OZZoneActor\", \"ZoneType\": \"" + type +
           "\", \"Position\": [4, 4], \"Size\": [2, 2], \"PollTime\": 0.125" + (members.empty() ? "" : ", " + members) +
           " }";
}

// Lamp sits one level deeper, below an actor that has no picture of its own, so a fade that
// reached only direct children would miss it.
const char* kRoomChildren = "\"Children\": ["
                            "{ \"Key\": \"Wall\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\" },"
                            "{ \"Key\": \"Group\", \"Class\": \"OZActor\", \"Children\": ["
                            "  { \"Key\": \"Lamp\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\" } ] } ]";

TEST_F(OZZoneActorTest, TwoZubblesFireOneEnterAndOneExitWhileTheDelegateHearsEach)
{
    ASSERT_NE(Play(ZoneInfo("Tip", "ShowUI", "\"TipKey\": \"TIP_JUMP\"")), nullptr);
    OZZoneActor* zone = Zone("Tip");
    ASSERT_NE(zone, nullptr);
    RecordingDelegate delegate;
    zone->SetZoneDelegate(&delegate);
    MessageCounter enter(OZGameMsg::ShowUIEnter());
    MessageCounter left(OZGameMsg::ShowUILeft());

    Move(0, OZVector2(4.0f, 4.0f));
    Frames(9);
    // Occupancy holds one bit for each player: 1 for the first, 2 for the second and 3 for both.
    // When the first leaves, 3 becomes 2, which is still not empty.
    EXPECT_EQ(zone->GetOccupancy(), 1);
    ASSERT_EQ(enter.Count(), 1u);
    EXPECT_EQ(enter.mTexts[0], "TIP_JUMP") << "the payload is the tip key";
    Move(1, OZVector2(4.5f, 4.0f));
    Frames(9);
    EXPECT_EQ(zone->GetOccupancy(), 3);
    Move(0, OZVector2(20.0f, 10.0f));
    Frames(9);
    EXPECT_EQ(zone->GetOccupancy(), 2);
    EXPECT_EQ(enter.Count(), 1u) << "a second zubble fires no event";
    EXPECT_EQ(left.Count(), 0u) << "one of two leaving fires no event";
    Move(1, OZVector2(20.0f, 10.0f));
    Frames(9);
    EXPECT_EQ(zone->GetOccupancy(), 0);
    EXPECT_EQ(left.Count(), 1u);
    // The messages mark only the change from empty to occupied and back, while the delegate hears
    // of each zubble.
    EXPECT_EQ(delegate.mEvents, (std::vector<std::string>{"in0", "in1", "out0", "out1"}));
}

TEST_F(OZZoneActorTest, APollWaitsForThePollTime)
{
    ASSERT_NE(Play(ZoneInfo("Tip", "ShowUI", "\"PollTime\": 0.25")), nullptr);
    OZZoneActor* zone = Zone("Tip");
    ASSERT_NE(zone, nullptr);
    Frames(16); // the countdown restarts at a poll: align to one
    Move(0, OZVector2(4.0f, 4.0f));
    int frames = 0;
    // The limit of 40 ends the loop when the zone never reacts; the check against 17 then fails.
    while (zone->GetOccupancy() == 0 && frames < 40) {
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "not seen before the next poll";
    // A poll time of 0.25 s is 16 frames, plus one for the area to follow.
    EXPECT_LE(frames, 17);
}

TEST_F(OZZoneActorTest, RevealZonesFadeTheirChildrenInAndOut)
{
    ASSERT_NE(Play(ZoneInfo("Room", "Reveal", std::string("\"RevealTime\": 0.5, ") + kRoomChildren) + "," +
                   "{ \"Key\": \"Facade\", \"Class\": \"OZZoneActor\", \"ZoneType\": \"Reveal\", \"HideChildren\": "
                   "true, \"Position\": [10, 4], \"Size\": [2, 2], \"PollTime\": 0.125, \"RevealTime\": 0.5,"
                   "\"Children\": [ { \"Key\": \"Front\", \"Class\": \"OZLevelActor\", \"TexName\": \"white\" } ] }"),
              nullptr);
    EXPECT_FLOAT_EQ(AlphaOf("Room/Wall"), 0.0f) << "a room starts hidden";
    EXPECT_FLOAT_EQ(AlphaOf("Room/Group/Lamp"), 0.0f) << "through the whole subtree";
    EXPECT_FLOAT_EQ(AlphaOf("Facade/Front"), 1.0f) << "hidden children start visible";

    // One zubble goes to each zone, so both fades run in the same stretch of frames.
    Move(0, OZVector2(4.0f, 4.0f));
    Move(1, OZVector2(10.0f, 4.0f));
    // 9 frames for the poll to notice, then twice the 32 frames that a fade of 0.5 s takes.
    Frames(9 + 64);
    EXPECT_FLOAT_EQ(AlphaOf("Room/Wall"), 1.0f);
    EXPECT_FLOAT_EQ(AlphaOf("Room/Group/Lamp"), 1.0f);
    EXPECT_FLOAT_EQ(AlphaOf("Facade/Front"), 0.0f) << "a facade fades out while occupied";
    EXPECT_FALSE(Zone("Room")->IsFading());

    // Out, and back in halfway through the fade-out: the fade turns from the
    // alpha reached, over the whole reveal time.
    Move(0, OZVector2(20.0f, 10.0f));
    Frames(9);
    ASSERT_TRUE(Zone("Room")->IsFading());
    // Half of the fade's 32 frames, so the alpha is caught well between its ends.
    Frames(16);
    const float reached = AlphaOf("Room/Wall");
    EXPECT_GT(reached, 0.0f);
    EXPECT_LT(reached, 1.0f);
    Move(0, OZVector2(4.0f, 4.0f));
    // Shorter than a whole fade of 32 frames, so the turned fade is still running when it is read.
    Frames(8);
    const OZEase<float>& fade = Zone("Room")->GetFade();
    ASSERT_FALSE(fade.IsFinished());
    EXPECT_FLOAT_EQ(fade.mDuration, 0.5f);
    // Start plus change is the value the fade ends at: full alpha again, although it starts below
    // 1.
    EXPECT_NEAR(fade.mStart + fade.mChange, 1.0f, 1e-6f);
    EXPECT_LT(fade.mStart, 1.0f);
    EXPECT_GT(fade.mStart, 0.0f) << "started from the alpha the wall showed";
}

TEST_F(OZZoneActorTest, AHiddenRoomIsDiscoveredOnceWhenItsFadeEnds)
{
    ASSERT_NE(Play(ZoneInfo("Secret", "PermaReveal",
                            std::string("\"RevealTime\": 0.5, \"HiddenRoom\": true, \"ResetOnRespawn\": true, ") +
                                kRoomChildren)),
              nullptr);
    MessageCounter found(OZGameMsg::HiddenRoomDiscovered());
    EXPECT_FLOAT_EQ(AlphaOf("Secret/Wall"), 1.0f) << "the room's cover shows until found";
    Move(0, OZVector2(4.0f, 4.0f));
    Frames(9);
    ASSERT_TRUE(Zone("Secret")->IsFading());
    // Leaves while the fade runs. A Reveal zone would turn back here, but this type carries on to
    // the end.
    Move(0, OZVector2(20.0f, 10.0f));
    Frames(9);
    EXPECT_EQ(found.Count(), 0u) << "not before the fade ends";
    // The whole fade of 32 frames and 8 to spare.
    Frames(32 + 8);
    EXPECT_EQ(found.Count(), 1u) << "found although the zubble left before the end";
    EXPECT_TRUE(Zone("Secret")->IsDiscovered());
    EXPECT_FLOAT_EQ(AlphaOf("Secret/Wall"), 0.0f);
    Move(0, OZVector2(4.0f, 4.0f));
    // Time for a poll and for a whole second fade, if entering again were to start one.
    Frames(9 + 40);
    EXPECT_EQ(found.Count(), 1u) << "once only";
    EXPECT_FALSE(Zone("Secret")->IsFading());

    // Being discovered is not enough: with ResetOnRespawn the zone stays open to a reset until a
    // checkpoint is activated.
    EXPECT_FALSE(Zone("Secret")->IsExemptFromReset());
    gpMessageMgr->PostMessage(OZGameMsg::CheckpointActivated(), nullptr, OZMessageMgr::Immediate);
    EXPECT_TRUE(Zone("Secret")->IsExemptFromReset()) << "a found room stays found after a respawn";
}

TEST_F(OZZoneActorTest, ARevealTimeOfZeroStillEndsTheFade)
{
    ASSERT_NE(Play(ZoneInfo("Secret", "PermaReveal",
                            std::string("\"RevealTime\": 0, \"HiddenRoom\": true, ") + kRoomChildren)),
              nullptr);
    MessageCounter found(OZGameMsg::HiddenRoomDiscovered());
    Move(0, OZVector2(4.0f, 4.0f));
    // The usual 9 frames for the poll and one more for a fade without length to end. The end must
    // still be reached, since the discovery and its message hang on it.
    Frames(10);
    EXPECT_TRUE(Zone("Secret")->IsDiscovered());
    EXPECT_FLOAT_EQ(AlphaOf("Secret/Wall"), 0.0f);
    EXPECT_EQ(found.Count(), 1u);
}

TEST_F(OZZoneActorTest, CrusherAndBlockerZonesCountTheFirstPlayersZubble)
{
    ASSERT_NE(Play(ZoneInfo("Crush", "Crusher") + "," +
                   "{ \"Key\": \"Block\", \"Class\": \"OZZoneActor\", \"ZoneType\": \"Blocker\","
                   "\"Position\": [10, 4], \"Size\": [2, 2], \"PollTime\": 0.125 }"),
              nullptr);
    // Only the second player's zubble moves, from zone to zone and then away, yet the calls below
    // all name player 0.
    Move(1, OZVector2(4.0f, 4.0f));
    Frames(9);
    Move(1, OZVector2(10.0f, 4.0f));
    Frames(9);
    Move(1, OZVector2(20.0f, 10.0f));
    Frames(9);
    EXPECT_EQ(ZubbleLog::Calls(), (std::vector<std::string>{"crusherIn0", "crusherOut0", "blockerIn0", "blockerOut0"}))
        << "the second player's zubble counts for the first";
}

TEST_F(OZZoneActorTest, AZoneWithoutTypeServesItsDelegateAndFlags)
{
    ASSERT_NE(Play(ZoneInfo("Cover", "None", "\"ConcealZubble\": true, \"InhibitZubbleRoll\": true")), nullptr);
    RecordingDelegate delegate;
    Zone("Cover")->SetZoneDelegate(&delegate);
    Move(1, OZVector2(4.0f, 4.0f));
    Frames(9);
    // One zubble's change writes both flags for both players: player 0, who is outside, is told 0,
    // and player 1, who is inside, is told 1.
    EXPECT_EQ(ZubbleLog::Calls(), (std::vector<std::string>{"hidden0=0", "roll0=0", "hidden1=1", "roll1=1"}));
    // Emptied so that the next comparison sees only the calls made on leaving.
    ZubbleLog::Calls().clear();
    Move(1, OZVector2(20.0f, 10.0f));
    Frames(9);
    EXPECT_EQ(ZubbleLog::Calls(), (std::vector<std::string>{"hidden0=0", "roll0=0", "hidden1=0", "roll1=0"}));
    EXPECT_EQ(delegate.mEvents, (std::vector<std::string>{"in1", "out1"}));
}

TEST_F(OZZoneActorTest, ARemoveZoneGoesWhenItsLastZubbleLeaves)
{
    ASSERT_NE(Play(ZoneInfo("Once", "Remove")), nullptr);
    Move(0, OZVector2(4.0f, 4.0f));
    Frames(9);
    EXPECT_NE(Zone("Once"), nullptr);
    Move(0, OZVector2(20.0f, 10.0f));
    Frames(9);
    // Looked up again by path, since a pointer kept from before would point to a deleted zone.
    EXPECT_EQ(Zone("Once"), nullptr);
}

TEST_F(OZZoneActorTest, ATurnedZoneTurnsItsArea)
{
    // Unturned, the zone would span x 1 to 7 and y 3.5 to 4.5. Turned by 90 degrees it spans x 3.5
    // to 4.5 and y 1 to 7, so (6.5, 4) is now outside and (4, 6.5) inside.
    ASSERT_NE(Play("{ \"Key\": \"Shaft\", \"Class\": \"OZZoneActor\", \"ZoneType\": \"ShowUI\", \"Rotation\": 90,"
                   "\"Position\": [4, 4], \"Size\": [6, 1], \"PollTime\": 0.125 }"),
              nullptr);
    Move(0, OZVector2(6.5f, 4.0f));
    Frames(9);
    EXPECT_EQ(Zone("Shaft")->GetOccupancy(), 0) << "the long side no longer lies along x";
    Move(0, OZVector2(4.0f, 6.5f));
    Frames(9);
    EXPECT_EQ(Zone("Shaft")->GetOccupancy(), 1);
}

} // namespace

namespace {

/// Destroys the zone as soon as a zubble comes in.
class DestroyingDelegate : public OZZoneActor::Delegate {
public:
    explicit DestroyingDelegate(OZZoneActor* zone) : mpZone(zone) {}
    // Runs inside the zone's own call to its delegate, so the zone has to get through the rest of
    // its work after being destroyed.
    void OnZoneEntered(OZIZubble* /*zubble*/) override { mpZone->Destroy(); }
    void OnZoneExited(OZIZubble* /*zubble*/) override {}
    OZZoneActor* mpZone;
};

TEST_F(OZZoneActorTest, TheTipOutlivesAZoneDeletedBeforeTheDelivery)
{
    ASSERT_NE(Play(ZoneInfo("Tip", "ShowUI", "\"TipKey\": \"TIP_ONCE\"")), nullptr);
    DestroyingDelegate delegate(Zone("Tip"));
    Zone("Tip")->SetZoneDelegate(&delegate);
    std::vector<std::string> tips;
    // A local struct cannot reach the test's variables, so it is handed a pointer to the list.
    struct Listener {
        std::vector<std::string>* mpTips;
        // Copies the text during the delivery, and relies on the message carrying one.
        void OnTip(const OZCallbackData* data) { mpTips->push_back(*static_cast<const OZString*>(data->mpSender)); }
    } listener{&tips};
    gpMessageMgr->AddListener(OZGameMsg::ShowUIEnter(), OZMakeCallback(&listener, &Listener::OnTip));
    Move(0, OZVector2(4.0f, 4.0f));
    Frames(9);
    // The listener lives on the stack, so it must be taken off before the test returns.
    gpMessageMgr->RemoveListener(OZGameMsg::ShowUIEnter(), &listener);
    EXPECT_EQ(Zone("Tip"), nullptr);
    EXPECT_EQ(tips, (std::vector<std::string>{"TIP_ONCE"}));
}

} // namespace

namespace {

TEST_F(OZZoneActorTest, AZoneWithoutAPollPeriodPollsEveryFrame)
{
    ASSERT_NE(Play(ZoneInfo("Eager", "ShowUI", "\"PollTime\": 0")), nullptr);
    OZZoneActor* zone = Zone("Eager");
    ASSERT_NE(zone, nullptr);
    Move(0, OZVector2(4.0f, 4.0f));
    Frames(2); // the area follows the zubble at the end of a frame, the poll sees it at the next
    EXPECT_EQ(zone->GetOccupancy(), 1);
    Move(0, OZVector2(20.0f, 10.0f));
    Frames(2);
    EXPECT_EQ(zone->GetOccupancy(), 0) << "and again the next frame";
}

} // namespace

namespace {

TEST_F(OZZoneActorTest, AZoneOutOfViewKeepsItsOccupancyAndFiresNothing)
{
    ASSERT_NE(Play("{ \"Key\": \"Tip\", \"Class\": \"OZZoneActor\", \"ZoneType\": \"ShowUI\", \"Position\": [6, 6],"
                   "\"Size\": [2, 2], \"PollTime\": 0.125, \"DrawOptimization\": \"Bounds\","
                   "\"DrawBounds\": [-1, -1, 2, 2] }"),
              nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    OZZoneActor* zone = Zone("Tip");
    ASSERT_NE(zone, nullptr);
    // Without a group the camera would have no say over the zone, and the rest of the test would
    // show nothing.
    ASSERT_GE(zone->GetDrawGroup(), 0) << "the zone joined a draw group";
    scene->GetCamera()->SetPosition(OZVector2(6.0f, 6.0f));
    Move(0, OZVector2(6.0f, 6.0f));
    Frames(9);
    ASSERT_TRUE(zone->IsDrawGroupShown());
    EXPECT_EQ(zone->GetOccupancy(), 1);

    MessageCounter left(OZGameMsg::ShowUILeft());
    // The camera and the zubble leave together, so the zubble goes while the zone is already out
    // of view.
    scene->GetCamera()->SetPosition(OZVector2(400.0f, 400.0f));
    Move(0, OZVector2(20.0f, 10.0f));
    Frames(9);
    ASSERT_FALSE(zone->IsDrawGroupShown()) << "the camera looks elsewhere";
    EXPECT_EQ(zone->GetOccupancy(), 1) << "the last occupancy is kept";
    EXPECT_EQ(left.Count(), 0u);

    scene->GetCamera()->SetPosition(OZVector2(6.0f, 6.0f));
    // Room for the zone to come back into view and then poll.
    Frames(10);
    EXPECT_EQ(zone->GetOccupancy(), 0);
    EXPECT_EQ(left.Count(), 1u) << "back in view, the zone sees the zubble gone";
}

} // namespace
