/*
 * Sends pixel touches through an OZInputMgr into an active scene and checks who holds the first
 * responder role and which behaviour hears the touch. An actor's behaviour gets the touch in world
 * units; when no actor takes it, the camera behaviour gets the event itself, in pixels. Both
 * behaviours append to one shared log, so its lines show the order of the calls as well as their
 * coordinates. The mode has to be requested before the first touch, which SetUp does and asserts.
 */
#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Scene/OZBehavior.h"
#include "Code/Scene/OZCameraBehavior.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

// Touches through the real input manager: a game with one mode holding the
// scene, touches picked to an actor's behaviour or, when no actor takes them,
// handed to the scene's camera behaviour.

using oztest::CallLog;
using oztest::LogActor;

namespace {

constexpr int kBegan = OZInputEvent::TouchBegan;
constexpr int kMoved = OZInputEvent::TouchMoved;
constexpr int kEnded = OZInputEvent::TouchEnded;

// Logs before it answers, so a refused touch still leaves its "actor began" line. Clearing mTakes
// refuses the begin alone; moves and ends are still answered with true.
class DragBehavior : public OZBehavior {
public:
    explicit DragBehavior(CallLog* log) : mpLog(log) {}
    bool OnTouchBegan(const OZVector2& point) override
    {
        mpLog->push_back("actor began " + Text(point));
        return mTakes;
    }
    bool OnTouchMoved(const OZVector2& point) override
    {
        mpLog->push_back("actor moved " + Text(point));
        return true;
    }
    bool OnTouchEnded(const OZVector2& point) override
    {
        mpLog->push_back("actor ended " + Text(point));
        return true;
    }
    static std::string Text(const OZVector2& p)
    {
        // The casts cut towards zero: 149.9 would read 149.
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    CallLog* mpLog;
    bool mTakes = true;
};

// Logs the event's own mX and mY without conversion: a touch at pixel y 500 reads 500 here but 140
// in DragBehavior.
class PanBehavior : public OZCameraBehavior {
public:
    explicit PanBehavior(CallLog* log) : OZCameraBehavior(nullptr, OZHashKey::Null), mpLog(log) {}
    bool OnTouchBegan(OZInputEvent* event) override { return Note("camera began", event); }
    bool OnTouchMoved(OZInputEvent* event) override { return Note("camera moved", event); }
    bool OnTouchEnded(OZInputEvent* event) override { return Note("camera ended", event); }
    bool IsActive() override { return mActive; }
    bool Note(const std::string& what, OZInputEvent* event)
    {
        mpLog->push_back(what + " " + std::to_string(event->mX) + "," + std::to_string(event->mY));
        return true;
    }
    CallLog* mpLog;
    // The answer of IsActive. When it is false, the scene keeps the first responder role after the
    // touch has ended.
    bool mActive = true;
};

class OZSceneTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpScene = new OZScene();
        mpActor = new LogActor(&mLog, "actor");
        // Keeps the actor's own lines out of mLog, so the tests can compare the whole log with
        // touch lines.
        mpActor->mLogCalls = false;
        // World (100, 100) to (200, 200): pixels x 100..200, y 440..540 (y down).
        mpActor->mTouchRect = OZRect(100.0f, 100.0f, 100.0f, 100.0f);
        mpDrag = new DragBehavior(&mLog);
        mpActor->AddBehavior(mpDrag, "Drag");
        mpActor->SetBehavior(mpDrag);
        mpScene->AddActor(mpActor);
        OZGameMode* mode = new OZGameMode();
        mode->AddScene(mpScene);
        mGame.GetModeMgr()->AddMode(mode, 1);
        // No frame runs between this request and the assert below, so the request has to take
        // effect at once.
        mGame.GetModeMgr()->RequestMode(1);
        ASSERT_TRUE(mpScene->IsActive());
    }

    void UsePan()
    {
        // The fixture never deletes the behaviour; mpPan only lets a test change it after the
        // scene has it.
        mpPan = new PanBehavior(&mLog);
        mpScene->AddCameraBehavior(mpPan, "Pan");
        mpScene->SetCameraBehavior("Pan");
    }

    oztest::SceneEnv mEnv;
    // Members are destroyed in reverse order, so the log, the input manager and the global outlive
    // mGame and can still be used while the actor and its behaviours go.
    CallLog mLog;
    OZInputMgr mInput;
    oztest::ScopedGlobal<OZInputMgr> mSetInput{gpInputMgr, &mInput};
    // Last: the game deletes the mode and its scene first.
    OZGame mGame;
    OZScene* mpScene = nullptr;
    // Not owned here, except after RemoveActor: then the test has to delete the actor itself.
    LogActor* mpActor = nullptr;
    DragBehavior* mpDrag = nullptr;
    PanBehavior* mpPan = nullptr;
};

TEST_F(OZSceneTouchTest, ATouchOnAnActorReachesItsBehaviourInWorldUnitsOnceToItsEnd)
{
    EXPECT_EQ(mpScene->GetNextResponder(), mGame.GetGameMode(OZGameModeMgr::NoRequest));
    // World y counts up from the bottom of a 640 pixel high view: pixel (150, 500) becomes (150,
    // 640 - 500) = (150, 140).
    mInput.HandleTouch(1, 150, 500, kBegan, 1);
    EXPECT_EQ(mInput.GetFirstResponder(), mpActor);
    mInput.HandleTouch(1, 160, 490, kMoved, 1);
    mInput.HandleTouch(1, 170, 480, kEnded, 1);
    EXPECT_EQ(mInput.GetFirstResponder(), nullptr) << "the actor gives the role up when its touch ends";
    // Giving the role up cancels the live touches, the ending one among them:
    // the behaviour hears of the end once.
    EXPECT_EQ(mLog, (CallLog{"actor began 150,140", "actor moved 160,150", "actor ended 170,160"}));
    EXPECT_FALSE(mpActor->IsTouchCaptured());
}

TEST_F(OZSceneTouchTest, ATouchNoActorTakesGoesToTheCameraBehaviour)
{
    UsePan();
    // Pixel (10, 10) is world (10, 630), well outside the actor's rectangle.
    mInput.HandleTouch(1, 10, 10, kBegan, 1);
    EXPECT_EQ(mInput.GetFirstResponder(), mpScene);
    mInput.HandleTouch(1, 20, 10, kMoved, 1);
    mInput.HandleTouch(1, 30, 10, kEnded, 1);
    EXPECT_EQ(mInput.GetFirstResponder(), nullptr);
    EXPECT_EQ(mLog, (CallLog{"camera began 10,10", "camera moved 20,10", "camera ended 30,10"}));
}

TEST_F(OZSceneTouchTest, AnInactiveCameraBehaviourKeepsTheSceneFirstResponderAfterTheTouch)
{
    UsePan();
    mpPan->mActive = false;
    mInput.HandleTouch(1, 10, 10, kBegan, 1);
    mInput.HandleTouch(1, 10, 10, kEnded, 1);
    EXPECT_EQ(mInput.GetFirstResponder(), mpScene);
}

TEST_F(OZSceneTouchTest, AnActorThatRefusesTheTouchLeavesItToTheScenesRoute)
{
    mpDrag->mTakes = false;
    UsePan();
    mInput.HandleTouch(1, 150, 500, kBegan, 1);
    EXPECT_EQ(mInput.GetFirstResponder(), mpScene);
    // The same begin is logged twice, first in world units by the actor, then in pixels by the
    // camera behaviour.
    EXPECT_EQ(mLog, (CallLog{"actor began 150,140", "camera began 150,500"}));
}

TEST_F(OZSceneTouchTest, WithoutACameraBehaviourTheSceneDoesNotTakeATouch)
{
    // Built by hand and given straight to the scene, because the scene's answer can't be seen
    // through HandleTouch.
    OZInputEvent event;
    event.mType = kBegan;
    event.mTouchId = 4;
    event.mX = 10;
    event.mY = 10;
    event.mpInputMgr = &mInput;
    EXPECT_FALSE(mpScene->HandleInputEvent(&event));
    mInput.HandleTouch(1, 10, 10, kBegan, 1);
    EXPECT_EQ(mInput.GetFirstResponder(), nullptr);
    EXPECT_TRUE(mLog.empty());

    // An ended touch gives up the role the scene may hold.
    ASSERT_TRUE(mInput.SetFirstResponder(mpScene));
    event.mType = kEnded;
    // The answer is still false: giving up the role doesn't count as taking the touch.
    EXPECT_FALSE(mpScene->HandleInputEvent(&event));
    EXPECT_EQ(mInput.GetFirstResponder(), nullptr);
}

TEST_F(OZSceneTouchTest, AnActorLeavingTheSceneDuringATouchEndsItAndGivesUpTheRole)
{
    mInput.HandleTouch(1, 150, 500, kBegan, 1);
    mInput.HandleTouch(1, 160, 500, kMoved, 1);
    ASSERT_EQ(mInput.GetFirstResponder(), mpActor);
    mpScene->RemoveActor(mpActor);
    EXPECT_EQ(mInput.GetFirstResponder(), nullptr);
    // Pixel y stayed at 500, so the end is reported at the last move, (160, 140), not at the
    // begin.
    EXPECT_EQ(mLog.back(), "actor ended 160,140") << "at the touch's live position";
    mInput.HandleTouch(1, 170, 500, kEnded, 1);
    // Began, moved and the end sent by the removal make three lines; the real end adds no fourth.
    EXPECT_EQ(mLog.size(), 3u);
    delete mpActor;
}

TEST_F(OZSceneTouchTest, AnActorDeletedWhileFirstResponderClearsTheRole)
{
    mInput.HandleTouch(1, 150, 500, kBegan, 1);
    ASSERT_EQ(mInput.GetFirstResponder(), mpActor);
    mpActor->Destroy();
    // The actor is deleted during this frame, so mpActor must not be used after it.
    mEnv.Frame(*mpScene);
    EXPECT_EQ(mInput.GetFirstResponder(), nullptr);
    // Nothing is expected of the log here: these touches just must not reach the deleted actor.
    mInput.HandleTouch(1, 160, 500, kMoved, 1);
    mInput.HandleTouch(1, 170, 500, kEnded, 1);
}

} // namespace
