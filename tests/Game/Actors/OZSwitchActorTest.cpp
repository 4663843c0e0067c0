/*
 * Tests switches and the codes they send. A use goes through CanInteract() and then OnInteract(),
 * either by the zubble resting on a switch during frames or by the helper Use(). A switch of a
 * type that sends codes then queues one, which the message manager hands to the listeners at its
 * next flush. CodeListener records what arrives, so the tests can compare both the text and the
 * time of delivery. Play() must follow Start(), which each test calls itself.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZSwitchActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameEnums.h"
#include "tests/Game/Actors/OZInteractingZubble.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Switches in level scenes played on the real engine, used by a zubble that
// uses what its area touches, and the switch codes they send to the actors
// wired to them.

namespace {

/// An actor wired to one code, as a door or a laser is: it listens only when
/// the code is wired and notes every code it receives and each of its own.
class CodeListener {
public:
    explicit CodeListener(const OZString& code) : mCode(code)
    {
        // Listen() declines the code None, and then there is no registration to take back.
        mListening = OZSwitchCode::Listen(mCode, OZMakeCallback(this, &CodeListener::OnSwitchTriggered));
    }
    ~CodeListener()
    {
        if (mListening) {
            // The callback holds a raw pointer to this object, so it must be withdrawn before the
            // object dies.
            OZSwitchCode::StopListening(this);
        }
    }
    // The registration belongs to one address. A copy would carry mListening without being
    // registered itself.
    CodeListener(const CodeListener&) = delete;
    CodeListener& operator=(const CodeListener&) = delete;

    // Codes are not filtered before they get here: a wired listener hears other codes too and
    // decides with Matches() whether one is its own.
    void OnSwitchTriggered(const OZCallbackData* data)
    {
        const OZString* code = OZSwitchCode::CodeOf(data);
        mReceived.push_back(code != nullptr ? *code : OZString("(none)"));
        mMatches += OZSwitchCode::Matches(data, mCode) ? 1 : 0;
    }

    OZString mCode;
    bool mListening = false;
    // Codes in order of arrival, its own and others'; mMatches counts just those equal to mCode.
    std::vector<std::string> mReceived;
    int mMatches = 0;
};

class OZSwitchActorTest : public oztest::LevelGameTestEnv {
protected:
    // Takes the scene's children as JSON without the outer brackets. Null means that the scene did
    // not play and that play has not begun.
    OZLevelScene* Play(const std::string& children)
    {
        WriteScene("Switches", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Switches");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    oztest::InteractingZubble* Zubble() const
    {
        // The unchecked cast relies on mZubbles, which exists from the fixture's construction and
        // so before a scene makes its zubble.
        return static_cast<oztest::InteractingZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
    OZSwitchActor* Switch(const char* path) const
    {
        return dynamic_cast<OZSwitchActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    /// A switch of the type with the given members, far from the zubble's start.
    static std::string SwitchJson(const char* key, const char* type, const std::string& members = "")
    {
        // Extra members come after the defaults, so a second Position overrides (16, 8): the trap
        // placed at (10, 2) drops its rubble at x 10.
        return std::string("{ \"Key\": \"") + key + "\", \"Class\": \"OZSwitchActor\", \"SwitchType\": \"" + type +
               "\", \"Position\": [16, 8]" + (members.empty() ? "" : ", " + members) + " }";
    }
    /// Uses the switch as the zubble would: only when it may.
    bool Use(OZSwitchActor* target)
    {
        // False means refused, with OnInteract() not called, so tests can assert on either
        // outcome.
        if (!target->CanInteract(Zubble())) {
            return false;
        }
        target->OnInteract(Zubble());
        return true;
    }

    oztest::ScopedInteractingZubbles mZubbles;
};

TEST_F(OZSwitchActorTest, AToggleSwitchAlternatesItsCodesNoFasterThanItsReleaseTime)
{
    Start();
    ASSERT_NE(Play(SwitchJson("Lever", "Toggle",
                              "\"CodeOn\": \"LightsOn\", \"CodeOff\": \"LightsOff\", \"ReleaseTime\": 0.5, "
                              "\"Static\": true, \"Position\": [6, 3]")),
              nullptr);
    OZSwitchActor* lever = Switch("Lever");
    ASSERT_NE(lever, nullptr);
    EXPECT_FALSE(lever->IsStatic()) << "the switch type alone decides the static mark";
    CodeListener on("LightsOn");
    CodeListener off("LightsOff");

    // The zubble rests on the lever: it uses it whenever the lever lets it.
    Zubble()->SetWorldPosition(OZVector2(6.0f, 3.0f));
    std::vector<int> frames;
    std::vector<bool> states;
    // Uses fall 32 frames apart, so with the first in the opening frames, 80 frames hold three: n,
    // n + 32 and n + 64, while n + 96 lies beyond.
    for (int frame = 1; frame <= 80; ++frame) {
        // The listener named on hears LightsOff as well, so its growing list marks the frame of
        // each use, whichever code was sent.
        const size_t before = on.mReceived.size();
        Frames(1);
        if (on.mReceived.size() > before) {
            frames.push_back(frame);
            states.push_back(lever->IsOn());
        }
    }
    ASSERT_EQ(on.mReceived, (std::vector<std::string>{"LightsOn", "LightsOff", "LightsOn"}));
    EXPECT_EQ(on.mMatches, 2);
    EXPECT_EQ(off.mMatches, 1);
    ASSERT_EQ(frames.size(), 3u);
    // A ReleaseTime of 0.5 s at 64 frames a second is 32 frames.
    EXPECT_EQ(frames[1] - frames[0], 32) << "0.5 s between uses";
    EXPECT_EQ(frames[2] - frames[1], 32);
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

TEST_F(OZSwitchActorTest, CodesReachOnlyTheListenersOfTheSameTextAtTheNextFlush)
{
    Start();
    ASSERT_NE(Play(SwitchJson("Button", "Permanent", "\"CodeOn\": \"DoorA\"")), nullptr);
    // Near misses of DoorA: other case, trailing space, prefix. Each still receives the post but
    // does not match. None stands for no code and is not wired at all.
    const struct {
        const char* mCode;
        bool mListens;
        int mMatches;
    } cases[] = {
        {"DoorA", true, 1}, {"doora", true, 0}, {"DoorA ", true, 0}, {"Door", true, 0}, {"None", false, 0},
    };
    std::vector<std::unique_ptr<CodeListener>> listeners;
    for (const auto& c : cases) {
        listeners.push_back(std::make_unique<CodeListener>(c.mCode));
    }
    OZSwitchActor* button = Switch("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsStatic()) << "a Permanent switch needs no update";
    ASSERT_TRUE(Use(button));
    EXPECT_TRUE(listeners[0]->mReceived.empty()) << "switches post queued";
    gpMessageMgr->Flush();
    for (size_t i = 0; i < listeners.size(); ++i) {
        SCOPED_TRACE(cases[i].mCode);
        EXPECT_EQ(listeners[i]->mListening, cases[i].mListens);
        EXPECT_EQ(listeners[i]->mMatches, cases[i].mMatches);
        EXPECT_EQ(listeners[i]->mReceived.size(), cases[i].mListens ? 1u : 0u);
    }
    EXPECT_TRUE(button->IsOn());
    // The flush after this refused use shows that it queued nothing: the match count stays at 1.
    EXPECT_FALSE(Use(button)) << "spent";
    gpMessageMgr->Flush();
    EXPECT_EQ(listeners[0]->mMatches, 1);

    // The empty code is a code like any other.
    CodeListener empty("");
    // Immediate delivers within the call, so no flush is needed. The DoorA listener is still
    // wired, yet its matches stay at 1.
    OZSwitchCode::Post("", OZMessageMgr::Immediate);
    EXPECT_EQ(empty.mMatches, 1);
    EXPECT_EQ(listeners[0]->mMatches, 1);
}

TEST_F(OZSwitchActorTest, AQueuedCodeOutlivesTheSwitchThatPostedIt)
{
    Start();
    ASSERT_NE(Play(SwitchJson("Button", "Permanent", "\"CodeOn\": \"Bridge\"")), nullptr);
    CodeListener bridge("Bridge");
    OZSwitchActor* button = Switch("Button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Use(button));
    // RemoveActor() leaves the deletion to the caller. Deleting the switch between post and flush
    // shows that the queued message does not depend on text held by the switch.
    gpLevelMode->GetScene()->RemoveActor(button);
    delete button;
    gpMessageMgr->Flush();
    EXPECT_EQ(bridge.mReceived, (std::vector<std::string>{"Bridge"}));
}

TEST_F(OZSwitchActorTest, ATimedReleaseSwitchReArmsSilentlyAfterItsReleaseTime)
{
    Start();
    ASSERT_NE(Play(SwitchJson("Timer", "TimedRelease", "\"CodeOn\": \"Gate\", \"ReleaseTime\": 0.25")), nullptr);
    CodeListener gate("Gate");
    OZSwitchActor* timer = Switch("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->IsStatic());
    ASSERT_TRUE(Use(timer));
    EXPECT_TRUE(timer->IsOn());
    // Delivers the queued code and is also the first of the 16 frames that make up 0.25 s.
    Frames(1);
    EXPECT_EQ(gate.mMatches, 1);
    EXPECT_FALSE(Use(timer)) << "waiting";
    // Brings the count to 15, one short; the next single frame completes 16 x 1/64 = 0.25 s.
    Frames(14);
    EXPECT_FALSE(Use(timer)) << "15 frames are less than 0.25 s";
    Frames(1);
    EXPECT_FALSE(timer->IsOn());
    EXPECT_EQ(gate.mReceived.size(), 1u) << "no code when it re-arms";
    ASSERT_TRUE(Use(timer));
    Frames(1);
    EXPECT_EQ(gate.mMatches, 2);
}

TEST_F(OZSwitchActorTest, SettingSwitchesMoveTheLevelAndPostNoCode)
{
    Start();
    OZLevelScene* scene = Play(SwitchJson("Out", "GoOutside", "\"CodeOn\": \"X\"") + "," +
                               SwitchJson("In", "GoInside", "\"CodeOn\": \"X\""));
    ASSERT_NE(scene, nullptr);
    CodeListener code("X");
    OZSwitchActor* out = Switch("Out");
    OZSwitchActor* in = Switch("In");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    // Inside comes first and outside second, so the second use is sure to need a real change of
    // setting.
    ASSERT_TRUE(Use(in));
    EXPECT_EQ(scene->GetSetting(), OZLevelSetting::Inside);
    ASSERT_TRUE(Use(out));
    EXPECT_EQ(scene->GetSetting(), OZLevelSetting::Outside);
    EXPECT_FALSE(Use(out)) << "0.25 s between uses";
    EXPECT_FALSE(out->IsOn()) << "the state stays as it was";
    // No ReleaseTime is given, so the default of 0.25 s applies, which is 16 frames.
    Frames(16);
    EXPECT_TRUE(Use(out));
    // Without the flush a queued code would stay unseen, and the empty list would prove nothing.
    gpMessageMgr->Flush();
    EXPECT_TRUE(code.mReceived.empty());
}

TEST_F(OZSwitchActorTest, ADropRubbleSwitchDropsDeadlyRubbleNineUnitsAboveAndStaysSpent)
{
    Start();
    OZLevelScene* scene =
        Play(SwitchJson("Trap", "DropRubble", "\"CodeOn\": \"Rocks\", \"Position\": [10, 2], \"Size\": [2, 1]"));
    ASSERT_NE(scene, nullptr);
    CodeListener rocks("Rocks");
    OZSwitchActor* trap = Switch("Trap");
    ASSERT_NE(trap, nullptr);
    ASSERT_TRUE(Use(trap));
    OZActor* rubble = nullptr;
    for (OZActor* child : scene->GetRootActor()->GetChildren()) {
        // The info is tested for null before its name is read, since the root's children need not
        // all come from an info.
        if (child->GetInfo() != nullptr && child->GetInfo()->GetName() == "DeadlyRubble") {
            rubble = child;
        }
    }
    ASSERT_NE(rubble, nullptr);
    // Straight above the switch: y is 2 + 9 = 11. Checked before a frame runs, while the rubble
    // has not begun to fall.
    EXPECT_EQ(rubble->GetWorldPosition(), OZVector2(10.0f, 11.0f));
    EXPECT_TRUE(trap->IsOn());
    EXPECT_FALSE(Use(trap));
    Frames(1);
    EXPECT_EQ(rocks.mMatches, 1);
}

TEST_F(OZSwitchActorTest, BossSwitchesTakeOnlyBossesAndOthersOnlyTheZubble)
{
    Start();
    ASSERT_NE(Play(SwitchJson("Boss", "Toggle", "\"BossSwitch\": true") + "," + SwitchJson("Plain", "Toggle")),
              nullptr);
    // Plain OZActor objects outside the scene, told apart by class key: the switch judges a boss
    // by that key and not by its C++ type.
    OZActor frank;
    frank.SetClassKey(OZHashKey("OZFrank"));
    OZActor headMaster;
    headMaster.SetClassKey(OZHashKey("OZHeadMaster"));
    OZActor crate;
    // No row uses a switch, they just ask, so the rows do not affect one another. A null user is
    // refused as well.
    const struct {
        const char* mSwitch;
        OZActor* mOther;
        bool mAccepted;
    } cases[] = {
        {"Boss", Zubble(), false}, {"Boss", &frank, true},   {"Boss", &headMaster, true}, {"Boss", &crate, false},
        {"Plain", Zubble(), true}, {"Plain", &frank, false}, {"Plain", &crate, false},    {"Plain", nullptr, false},
    };
    for (const auto& c : cases) {
        OZSwitchActor* target = Switch(c.mSwitch);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->CanInteract(c.mOther), c.mAccepted) << c.mSwitch << " " << (c.mOther == &frank);
    }
}

TEST_F(OZSwitchActorTest, MusicStartsOnEveryUseUnlessItIsNone)
{
    Start();
    ASSERT_NE(Play(SwitchJson("Loud", "Toggle", "\"Music\": \"BossIntroLoop\", \"ReleaseTime\": 0") + "," +
                   SwitchJson("Quiet", "Toggle", "\"ReleaseTime\": 0")),
              nullptr);
    ASSERT_NE(gpSoundMgr, nullptr);
    ASSERT_NE(gpSoundMgr->GetMusic(), nullptr) << "the level's music";
    // The name is kept for comparison, because the current track is replaced further down.
    const OZString levelMusic = gpSoundMgr->GetMusic()->GetName();
    ASSERT_NE(levelMusic, "BossIntroLoop");
    ASSERT_TRUE(Use(Switch("Quiet")));
    EXPECT_EQ(gpSoundMgr->GetMusic()->GetName(), levelMusic) << "\"None\" leaves the music alone";
    ASSERT_TRUE(Use(Switch("Loud")));
    EXPECT_EQ(gpSoundMgr->GetMusic()->GetName(), "BossIntroLoop");
    const OZMusicTrack* track = gpSoundMgr->GetMusic();
    // ReleaseTime 0 allows this second use without a frame in between. The equal pointer
    // afterwards shows that no new track took the old one's place.
    ASSERT_TRUE(Use(Switch("Loud")));
    EXPECT_EQ(gpSoundMgr->GetMusic(), track) << "not forced: the same track plays on";
}

TEST_F(OZSwitchActorTest, AUsedPermanentSwitchSparesItsResettingAncestorAtACheckpoint)
{
    Start();
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    // Three holders that reset on respawn, one switch in each: Hut's is permanent and gets used,
    // Shed's is used but a toggle, Barn's is permanent but unused.
    OZLevelScene* scene =
        Play("{ \"Key\": \"Hut\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true, \"Children\": [" +
             SwitchJson("Button", "Permanent") + "] }," +
             "{ \"Key\": \"Shed\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true, \"Children\": [" +
             SwitchJson("Lever", "Toggle") + "] }," +
             "{ \"Key\": \"Barn\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true, \"Children\": [" +
             SwitchJson("Unused", "Permanent") + "] }," + "{ \"Key\": \"Mark\", \"Class\": \"OZActor\" }");
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(Use(Switch("Hut/Button")));
    ASSERT_TRUE(Use(Switch("Shed/Lever")));
    EXPECT_TRUE(Switch("Shed/Lever")->IsOn());
    // The switches have to be used before this call, as the exemptions are checked for the
    // checkpoint it sets. Mark merely serves as the checkpoint's actor.
    ASSERT_TRUE(scene->ActivateCheckpoint(scene->FindActorByPath("Mark")));
    // Hut alone is spared. Shed shows that being on is not enough, Barn that being permanent is
    // not.
    const struct {
        const char* mPath;
        bool mExempt;
    } cases[] = {{"Hut", true}, {"Shed", false}, {"Barn", false}};
    for (const auto& c : cases) {
        const OZLevelActor* holder = dynamic_cast<OZLevelActor*>(scene->FindActorByPath(c.mPath));
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->IsExemptFromReset(), c.mExempt) << c.mPath;
    }
    // Lets the level run on for a frame with the checkpoint set.
    Frames(1);
}

} // namespace
