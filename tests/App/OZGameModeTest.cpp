#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Scene/OZIModeScene.h"
#include "Code/UI/OZIScreen.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZCallback.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

/// The shared recording screen, which also logs its deletion ("screen0:deleted").
class TestScreen : public oztest::RecordingScreen {
public:
    using RecordingScreen::RecordingScreen;
    ~TestScreen() override
    {
        // A pending completion goes before the deletion is logged.
        delete mpCompletion;
        mpCompletion = nullptr;
        mLog.push_back(mName + ":deleted");
    }
};

/// A scene that logs its calls ("s0:update").
class TestScene : public OZIModeScene {
public:
    TestScene(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}
    ~TestScene() override { mLog.push_back(mName + ":deleted"); }

    void Activate() override { mLog.push_back(mName + ":activate"); }
    void Deactivate() override { mLog.push_back(mName + ":deactivate"); }
    void Update() override
    {
        mLog.push_back(mName + ":update");
        if (mOnUpdate) {
            mOnUpdate();
        }
    }
    void Draw() override { mLog.push_back(mName + ":draw"); }
    bool IsEnabled() const override { return mEnabled; }
    bool HandleInputEvent(OZInputEvent*) override
    {
        mLog.push_back(mName + ":input");
        return mTakesTouch;
    }

    std::string mName;
    Log& mLog;
    bool mEnabled = true;
    bool mTakesTouch = false;
    std::function<void()> mOnUpdate;
};

/// A mode that logs its calls ("0:enter") before running the base behaviour.
class TestMode : public OZGameMode {
public:
    TestMode(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}
    ~TestMode() override { mLog.push_back(mName + ":deleted"); }

    void Enter() override
    {
        mLog.push_back(mName + ":enter");
        OZGameMode::Enter();
    }
    void Exit() override
    {
        mLog.push_back(mName + ":exit");
        OZGameMode::Exit();
    }
    void Update() override
    {
        mLog.push_back(mName + ":update");
        OZGameMode::Update();
    }
    void OnExited() override { mLog.push_back(mName + ":exited"); }
    bool OnTouchBegan(OZInputEvent*) override
    {
        mLog.push_back(mName + ":began");
        return false;
    }
    bool OnBackPressed(OZInputEvent*) override
    {
        mLog.push_back(mName + ":back");
        return true;
    }

    TestScene* AddTestScene(const std::string& name)
    {
        auto* scene = new TestScene(name, mLog);
        AddScene(scene);
        return scene;
    }

    std::string mName;
    Log& mLog;
};

class OZGameModeTest : public ::testing::Test {
protected:
    TestMode* AddMode(OZGameModeMgr& mgr, const std::string& name, int id)
    {
        auto* mode = new TestMode(name, mLog);
        mgr.AddMode(mode, id);
        return mode;
    }
    TestMode* AddChild(TestMode* parent, const std::string& name, int id)
    {
        auto* mode = new TestMode(name, mLog);
        parent->AddChildMode(mode, id);
        return mode;
    }

    Log mLog;
    OZGameModeMgr mMgr;
};

} // namespace

TEST_F(OZGameModeTest, RequestWithoutCurrentModeEntersAtOnce)
{
    TestMode* zero = AddMode(mMgr, "0", 0);
    zero->AddTestScene("s0");
    mMgr.RequestMode(0);
    EXPECT_EQ(mLog, (Log{"0:enter", "s0:activate"}));
    EXPECT_EQ(mMgr.GetCurrentMode(), zero);
    EXPECT_EQ(zero->GetState(), OZGameMode::Active);
    EXPECT_EQ(zero->GetId(), 0);
    EXPECT_EQ(zero->GetOwnerMgr(), &mMgr);
}

TEST_F(OZGameModeTest, SwitchIsAppliedAtTheNextUpdate)
{
    TestMode* zero = AddMode(mMgr, "0", 0);
    TestMode* one = AddMode(mMgr, "1", 1);
    zero->AddTestScene("s0");
    one->AddTestScene("s1");
    // A child manager without a current mode: nothing to wait for.
    AddChild(zero, "00", 0);
    mMgr.RequestMode(0);
    mLog.clear();

    mMgr.RequestMode(1);
    EXPECT_TRUE(mLog.empty());
    EXPECT_TRUE(zero->IsLeaving());
    EXPECT_EQ(mMgr.GetCurrentMode(), zero);

    // The pending switch keeps mode 0's scenes still; the switch completes
    // inside this update.
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update", "0:exit", "s0:deactivate", "0:exited", "1:enter", "s1:activate"}));
    EXPECT_EQ(mMgr.GetCurrentMode(), one);
    EXPECT_EQ(zero->GetState(), OZGameMode::Inactive);
    EXPECT_FALSE(zero->IsLeaving());
    EXPECT_EQ(mMgr.GetRequestedId(), OZGameModeMgr::NoRequest);

    mLog.clear();
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"1:update", "s1:update"}));
}

TEST_F(OZGameModeTest, SwitchWaitsForTheScreensDismissal)
{
    TestMode* zero = AddMode(mMgr, "0", 0);
    TestMode* one = AddMode(mMgr, "1", 1);
    auto* screen = new TestScreen("screen0", mLog);
    zero->SetScreen(screen);
    zero->AddTestScene("s0");
    mMgr.RequestMode(0);
    EXPECT_EQ(mLog, (Log{"0:enter", "s0:activate", "screen0:show"}));
    mLog.clear();

    mMgr.RequestMode(1);
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update", "0:exit", "screen0:dismiss"}));
    EXPECT_EQ(zero->GetState(), OZGameMode::Exiting);
    EXPECT_TRUE(zero->IsLeaving());
    // While it exits: updated, its scenes are not, and requests are ignored.
    mMgr.RequestMode(0);
    EXPECT_EQ(mMgr.GetRequestedId(), OZGameModeMgr::NoRequest);
    mLog.clear();
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update"}));

    // The dismissal ends during a frame; the manager acts on it at its next update.
    mLog.clear();
    screen->FinishDismissal();
    EXPECT_EQ(mLog, (Log{"s0:deactivate"}));
    EXPECT_EQ(zero->GetState(), OZGameMode::Inactive);
    EXPECT_EQ(mMgr.GetCurrentMode(), zero);
    mLog.clear();
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:exited", "1:enter"}));
    EXPECT_EQ(mMgr.GetCurrentMode(), one);

    // Entering again shows the screen again.
    mLog.clear();
    mMgr.RequestMode(0);
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"1:update", "1:exit", "1:exited", "0:enter", "s0:activate", "screen0:show"}));
}

TEST_F(OZGameModeTest, TopLevelSwitchFirstTakesTheChildModeAway)
{
    TestMode* zero = AddMode(mMgr, "0", 0);
    AddMode(mMgr, "1", 1);
    TestMode* child = AddChild(zero, "c", 10);
    auto* screen = new TestScreen("screenC", mLog);
    child->SetScreen(screen);
    mMgr.RequestMode(0);
    zero->SetChildMode(10);
    EXPECT_EQ(zero->GetChildMode(), child);
    mLog.clear();

    mMgr.RequestMode(1);
    mMgr.Update(); // the child is asked to leave; the request stays
    EXPECT_EQ(mLog, (Log{"0:update", "c:update"}));
    EXPECT_EQ(zero->GetChildMgr()->GetRequestedId(), OZGameModeMgr::NoMode);
    EXPECT_EQ(mMgr.GetRequestedId(), 1);
    mLog.clear();
    mMgr.Update(); // the child exits and waits for its screen
    EXPECT_EQ(mLog, (Log{"0:update", "c:update", "c:exit", "screenC:dismiss"}));
    mLog.clear();
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update", "c:update"}));
    EXPECT_EQ(mMgr.GetCurrentMode(), zero);

    screen->FinishDismissal();
    mLog.clear();
    mMgr.Update(); // the child manager drops the child, then the top level switches
    EXPECT_EQ(mLog, (Log{"0:update", "c:exited", "0:exit", "0:exited", "1:enter"}));
    EXPECT_EQ(zero->GetChildMode(), nullptr);
}

TEST_F(OZGameModeTest, PausedParentStillSwitchesAndCompletesItsChildMode)
{
    TestMode* zero = AddMode(mMgr, "0", 0);
    TestMode* one = AddMode(mMgr, "1", 1);
    zero->AddTestScene("s0");
    TestMode* first = AddChild(zero, "c10", 10);
    TestMode* second = AddChild(zero, "c11", 11);
    auto* screen = new TestScreen("screen10", mLog);
    first->SetScreen(screen);
    mMgr.RequestMode(0);
    zero->SetChildMode(10);
    zero->SetPaused(true);
    mLog.clear();

    // A paused mode applies its child manager's request, and nothing else runs.
    zero->SetChildMode(11);
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update", "c10:exit", "screen10:dismiss"}));
    screen->FinishDismissal();
    mLog.clear();
    // The finished exit completes although the parent is still paused.
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update", "c10:exited", "c11:enter"}));
    EXPECT_EQ(zero->GetChildMode(), second);

    // A top-level switch away from the paused parent does not wait forever.
    second->SetScreen(new TestScreen("screen11", mLog));
    second->Enter(); // shows its screen
    mMgr.RequestMode(1);
    mMgr.Update(); // child asked to leave
    mMgr.Update(); // child exits, its screen dismisses
    EXPECT_EQ(second->GetState(), OZGameMode::Exiting);
    static_cast<TestScreen*>(second->GetScreen())->FinishDismissal();
    mLog.clear();
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update", "c11:exited", "0:exit", "s0:deactivate", "0:exited", "1:enter"}));
    EXPECT_EQ(mMgr.GetCurrentMode(), one);
}

TEST_F(OZGameModeTest, RequestRules)
{
    TestMode* zero = AddMode(mMgr, "0", 0);
    AddMode(mMgr, "1", 1);
    TestMode* two = AddMode(mMgr, "2", 2);
    mMgr.RequestMode(0);

    // The later request of a frame wins, unless it names the current mode.
    mMgr.RequestMode(1);
    mMgr.RequestMode(2);
    mMgr.RequestMode(0);
    EXPECT_EQ(mMgr.GetRequestedId(), 2);
    mMgr.Update();
    EXPECT_EQ(mMgr.GetCurrentMode(), two);

    // An id that is not filed switches to no mode; so does NoMode.
    mMgr.RequestMode(7);
    mMgr.Update();
    EXPECT_EQ(mMgr.GetCurrentMode(), nullptr);
    mMgr.RequestMode(0);
    EXPECT_EQ(mMgr.GetCurrentMode(), zero);
    mMgr.RequestMode(OZGameModeMgr::NoMode);
    mMgr.Update();
    EXPECT_EQ(mMgr.GetCurrentMode(), nullptr);
    EXPECT_EQ(zero->GetState(), OZGameMode::Inactive);
    mMgr.Update(); // nothing current: nothing happens

    // A restart writes the current id directly: exit, exited, enter.
    mMgr.RequestMode(0);
    mLog.clear();
    mMgr.SetRequestedId(0);
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"0:update", "0:exit", "0:exited", "0:enter"}));
    EXPECT_EQ(mMgr.GetCurrentMode(), zero);
}

TEST_F(OZGameModeTest, ReplacedModesAreDeletedOnce)
{
    AddMode(mMgr, "a", 0);
    AddMode(mMgr, "b", 0); // a is deleted
    EXPECT_EQ(mLog, (Log{"a:deleted"}));
    mMgr.RequestMode(0);
    TestMode* c = AddMode(mMgr, "c", 0); // b is current: kept until the manager goes
    EXPECT_EQ(mMgr.FindMode(0), c);
    mLog.clear();
    // b still carries the id 0, so only a restart switches to what 0 names now.
    mMgr.RequestMode(0);
    EXPECT_EQ(mMgr.GetRequestedId(), OZGameModeMgr::NoRequest);
    mMgr.SetRequestedId(0);
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"b:update", "b:exit", "b:exited", "c:enter"}));
    EXPECT_EQ(mMgr.GetModeCount(), 1u);
}

TEST_F(OZGameModeTest, ScenesAreUpdatedDrawnAndRemovedInOrder)
{
    TestMode* mode = AddMode(mMgr, "m", 0);
    TestScene* first = mode->AddTestScene("s0");
    TestScene* hidden = mode->AddTestScene("s1");
    hidden->mEnabled = false;
    mMgr.RequestMode(0);
    // Added to an active mode: activated at once.
    mode->AddTestScene("s2");
    EXPECT_EQ(mLog, (Log{"m:enter", "s0:activate", "s1:activate", "s2:activate"}));

    // A scene added during the walk is updated in the same frame.
    first->mOnUpdate = [&] {
        first->mOnUpdate = nullptr;
        mode->AddTestScene("s3");
    };
    mLog.clear();
    mMgr.Update();
    EXPECT_EQ(mLog, (Log{"m:update", "s0:update", "s3:activate", "s2:update", "s3:update"}));

    mLog.clear();
    mode->Draw();
    EXPECT_EQ(mLog, (Log{"s0:draw", "s2:draw", "s3:draw"}));
    EXPECT_EQ(mode->FindFirstScene(), first);

    mLog.clear();
    mode->RemoveAllScenes();
    EXPECT_EQ(mLog, (Log{"s0:deactivate", "s0:deleted", "s1:deactivate", "s1:deleted", "s2:deactivate", "s2:deleted",
                         "s3:deactivate", "s3:deleted"}));
    EXPECT_TRUE(mode->GetScenes().IsEmpty());
    EXPECT_EQ(mode->FindFirstScene(), nullptr);
}

TEST_F(OZGameModeTest, ModesWithoutScenesDrawAndFindThroughTheirChild)
{
    TestMode* parent = AddMode(mMgr, "p", 0);
    TestMode* child = AddChild(parent, "c", 1);
    TestMode* grandchild = AddChild(child, "g", 2);
    TestScene* scene = grandchild->AddTestScene("sg");
    TestScene* childScene = child->AddTestScene("sc");
    mMgr.RequestMode(0);
    parent->SetChildMode(1);
    child->SetChildMode(2);
    mLog.clear();

    parent->Draw();
    EXPECT_EQ(mLog, (Log{"sc:draw"}));
    EXPECT_EQ(parent->FindFirstScene(), childScene);
    OZArray<OZIModeScene*> all;
    parent->CollectScenes(all);
    EXPECT_EQ(all, (OZArray<OZIModeScene*>{childScene, scene}));
}

TEST_F(OZGameModeTest, DestructionDeletesScreenThenScenesThenChildModes)
{
    {
        OZGameModeMgr mgr;
        TestMode* mode = AddMode(mgr, "m", 0);
        mode->SetScreen(new TestScreen("screen", mLog));
        mode->AddTestScene("s0");
        AddChild(mode, "c", 1);
        mgr.RequestMode(0);
        mLog.clear();
    }
    EXPECT_EQ(mLog, (Log{"m:deleted", "screen:deleted", "s0:deactivate", "s0:deleted", "c:deleted"}));
}

TEST_F(OZGameModeTest, BeginningTouchGoesToChildThenScenesLastFirst)
{
    OZInputMgr input;
    TestMode* mode = AddMode(mMgr, "m", 0);
    AddChild(mode, "c", 1);
    TestScene* back = mode->AddTestScene("back");
    TestScene* off = mode->AddTestScene("off");
    TestScene* front = mode->AddTestScene("front");
    off->mEnabled = false;
    mMgr.RequestMode(0);
    mode->SetChildMode(1);
    OZInputEvent event;
    event.mType = OZInputEvent::TouchBegan;
    event.mpInputMgr = &input;
    mLog.clear();

    // Nobody takes it: the child mode, the enabled scenes from the top, then
    // the mode's own handler.
    EXPECT_FALSE(mode->HandleInputEvent(&event));
    EXPECT_EQ(mLog, (Log{"c:began", "front:input", "back:input", "m:began"}));

    back->mTakesTouch = true;
    mLog.clear();
    EXPECT_TRUE(mode->HandleInputEvent(&event));
    EXPECT_EQ(mLog, (Log{"c:began", "front:input", "back:input"}));
    (void)front;

    // Other events go by type to the mode's own handlers.
    event.mType = OZInputEvent::BackPressed;
    mLog.clear();
    EXPECT_TRUE(mode->HandleInputEvent(&event));
    EXPECT_EQ(mLog, (Log{"m:back"}));

    // A mode that takes the first-responder role keeps beginning touches from its scenes.
    struct Taker : TestMode {
        using TestMode::TestMode;
        bool CanBecomeFirstResponder() override { return true; }
    };
    auto* taker = new Taker("t", mLog);
    mMgr.AddMode(taker, 5);
    taker->AddTestScene("ts");
    taker->SetTakesFirstResponder(true);
    event.mType = OZInputEvent::TouchBegan;
    mLog.clear();
    EXPECT_TRUE(taker->HandleInputEvent(&event));
    EXPECT_EQ(mLog, (Log{}));
    EXPECT_TRUE(taker->IsFirstResponder(&input));
    input.SetFirstResponder(nullptr);
}

TEST(OZGameGameModeTest, GetGameModeByReservedIds)
{
    Log log; // outlives the game, whose modes log their deletion
    OZGame game;
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), nullptr);
    auto* mode = new TestMode("m", log);
    game.GetModeMgr()->AddMode(mode, 3);
    EXPECT_EQ(game.GetGameMode(3), mode);
    EXPECT_EQ(game.GetGameMode(4), nullptr);
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), nullptr);
    game.GetModeMgr()->RequestMode(3);
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoRequest), mode);
    EXPECT_EQ(game.GetGameMode(OZGameModeMgr::NoMode), nullptr);
}
