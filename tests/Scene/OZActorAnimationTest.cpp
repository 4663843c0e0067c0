/*
 * Plays fades on actors and compares a shared log with the exact order of steps, completions and
 * deletions. Fade builds an animation whose "Alpha" channel calls FadingActor::SetAlpha;
 * PlayAnimation hands it over, and each Frame advances the scene by a fixed time. Hooks on actors
 * and animations let a test change the registry in the middle of such a step. The scene owns the
 * actors added to it until RemoveActor returns them to the test, and an animation belongs to the
 * callee from PlayAnimation on.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZScene.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Actor animations played on actors: filed in the registry of the scene or the
// group, stepped after the actors, looped, replaced, stopped and deleted at
// their end, also when callbacks change the registry while it is stepped.

using oztest::CallLog;

namespace {

/// An actor with a setter that logs the values it is given.
class FadingActor : public OZActor {
public:
    FadingActor(CallLog* log, std::string name) : mpLog(log), mName(std::move(name)) {}
    ~FadingActor() override { mpLog->push_back("delete " + mName); }
    void SetAlpha(float alpha)
    {
        // Recorded before the hook runs, because a hook may delete this actor; nothing after the
        // hook touches a member.
        mAlphas.push_back(alpha);
        if (mOnAlpha) {
            mOnAlpha(alpha);
        }
    }

    CallLog* mpLog;
    std::string mName;
    std::vector<float> mAlphas;
    std::function<void(float)> mOnAlpha;
};

/// An actor animation that logs its deletion; its completion callback runs a hook.
class LoggedAnimation : public OZActorAnimation {
public:
    LoggedAnimation(CallLog* log, std::string name) : mpLog(log), mName(std::move(name))
    {
        // The animation listens to itself, so the callback's target lives exactly as long as the
        // animation that calls it.
        SetFinishedCallback(new OZTypedCallback<LoggedAnimation>(this, &LoggedAnimation::Finished));
    }
    ~LoggedAnimation() override { mpLog->push_back("delete " + mName); }
    void Finished(const OZCallbackData* data)
    {
        // The sender is the animation seen as its OZAnimation base, so the comparison has to
        // convert this to the same type.
        EXPECT_EQ(data->mpSender, static_cast<OZAnimation*>(this));
        mpLog->push_back("finished " + mName);
        if (mOnFinished) {
            // The hook may replace or stop this very animation. It is still being stepped then, so
            // its deletion has to wait until the walk is over.
            mOnFinished();
        }
    }

    CallLog* mpLog;
    std::string mName;
    std::function<void()> mOnFinished;
};

class OZActorAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { mScene.Activate(); }

    FadingActor* AddActor(const std::string& name)
    {
        FadingActor* actor = new FadingActor(&mLog, name);
        mScene.AddActor(actor);
        return actor;
    }

    /// An "Alpha" channel from `from` to `to` over `seconds`.
    LoggedAnimation* Fade(const std::string& name, float from, float to, float seconds)
    {
        LoggedAnimation* animation = new LoggedAnimation(&mLog, name);
        // The channel starts with the value `from` at time 0, and the key below sets `to` at
        // `seconds`. Between them the value runs linearly unless an ease was set before the
        // channel was added.
        animation->AddChannel<float, FadingActor>("Alpha", &FadingActor::SetAlpha, from);
        animation->AddKey<float>("Alpha", to, seconds);
        return animation;
    }

    /// The clock steps at most 0.1 s a frame.
    void Frame(double seconds = 0.0625) { mEnv.Frame(mScene, seconds); }

    oztest::SceneEnv mEnv;
    // Must stay declared before mScene: members are destroyed in reverse order, and the actors
    // that the scene deletes still write to this log.
    CallLog mLog;
    OZScene mScene;
};

TEST_F(OZActorAnimationTest, AnAlphaFadeSetsTheAlphaEachFrameAndIsDeletedOnTheUpdateReachingItsEndAfterItsCallback)
{
    FadingActor* actor = AddActor("actor");
    LoggedAnimation* fade = Fade("fade", 1.0f, 0.0f, 0.25f);
    // The last argument says whether the actor is destroyed along with the end of the animation;
    // here it stays.
    actor->PlayAnimation("Alpha", fade, false);
    EXPECT_EQ(fade->GetActor(), actor);
    EXPECT_EQ(fade->GetKey(), OZHashKey("Alpha"));
    EXPECT_TRUE(fade->IsPlaying());
    EXPECT_EQ(actor->FindAnimation("Alpha"), fade);
    actor->mOnAlpha = [this](float alpha) { mLog.push_back("alpha " + std::to_string(alpha)); };

    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    // Each frame is 0.0625 s of 0.25 s, a quarter of the way. These fractions are exact in binary,
    // so the floats can be compared for equality.
    EXPECT_EQ(actor->mAlphas, (std::vector<float>{0.75f, 0.5f, 0.25f}));
    EXPECT_EQ(actor->FindAnimation("Alpha"), fade);
    mLog.clear();
    Frame();
    // The final value is set first, then the callback runs, then the animation goes. A callback
    // can therefore still read the animation and finds the actor in its end state.
    EXPECT_EQ(mLog, (CallLog{"alpha 0.000000", "finished fade", "delete fade"}));
    EXPECT_EQ(actor->FindAnimation("Alpha"), nullptr);
    EXPECT_TRUE(mScene.GetAnimationRegistry()->IsEmpty()) << "the actor's entry goes with its last animation";
    Frame();
    // Still four values: the extra frame had nothing left to step.
    EXPECT_EQ(actor->mAlphas.size(), 4u);
}

TEST_F(OZActorAnimationTest, ALoopingAnimationRestartsWithTheOvershootInTheSameUpdateAndStays)
{
    FadingActor* actor = AddActor("actor");
    LoggedAnimation* loop = Fade("loop", 0.0f, 1.0f, 0.125f);
    loop->SetLooping(true);
    actor->PlayAnimation("Loop", loop, false);
    // 0.09375 s stays below the clock's limit and is 0.75 of the 0.125 s pass. The second frame
    // reaches 1.0 and has 0.0625 s over, half of the next pass, so it sets the alpha twice.
    Frame(0.09375);
    Frame(0.09375);
    // 0.1875 s: the end (1) once, then 0.0625 s into the next pass.
    EXPECT_EQ(actor->mAlphas, (std::vector<float>{0.75f, 1.0f, 0.5f}));
    EXPECT_EQ(mLog, (CallLog{"finished loop"}));
    for (int i = 0; i < 8; ++i) {
        Frame(0.0625);
    }
    EXPECT_EQ(actor->FindAnimation("Loop"), loop);
    // 0.6875 s in all: five ends of 0.125 s each.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "finished loop"), 5);
}

TEST_F(OZActorAnimationTest, PlayingUnderAUsedKeyDeletesTheOlderOneAndStoppingDeletesIt)
{
    FadingActor* actor = AddActor("actor");
    LoggedAnimation* first = Fade("first", 1.0f, 0.0f, 1.0f);
    LoggedAnimation* second = Fade("second", 0.0f, 1.0f, 1.0f);
    LoggedAnimation* other = Fade("other", 0.0f, 1.0f, 1.0f);
    actor->PlayAnimation("Alpha", first, false);
    actor->PlayAnimation("Other", other, false);
    actor->PlayAnimation("Alpha", second, false);
    // No walk is going on, so the replaced animation is deleted within the PlayAnimation call.
    EXPECT_EQ(mLog, (CallLog{"delete first"}));
    EXPECT_EQ(actor->FindAnimation("Alpha"), second);

    // Playing the one filed there again keeps it.
    actor->PlayAnimation("Alpha", second, false);
    // Playing the animation that already holds the key must not treat it as the older one, or it
    // would be deleted while still filed.
    EXPECT_EQ(mLog.size(), 1u);

    actor->StopAnimation("Alpha");
    EXPECT_EQ(mLog, (CallLog{"delete first", "delete second"}));
    // The key is free by now. Stopping it again is allowed and must leave the other key alone.
    actor->StopAnimation("Alpha");
    EXPECT_EQ(actor->FindAnimation("Other"), other);

    // Leaving the scene deletes the actor's animations.
    mScene.RemoveActor(actor);
    EXPECT_EQ(mLog.back(), "delete other");
    EXPECT_TRUE(mScene.GetAnimationRegistry()->IsEmpty());
    // RemoveActor handed the actor back, so the test deletes it; its animations went before that.
    delete actor;
}

TEST_F(OZActorAnimationTest, AnAnimationPlayedOutsideASceneIsDeletedWithALogLine)
{
    oztest::LogCapture log;
    FadingActor outside(&mLog, "outside");
    // The caller gives the animation away even when it cannot be played, and so must not delete it
    // or use it afterwards.
    outside.PlayAnimation("Alpha", Fade("lost", 1.0f, 0.0f, 1.0f), false);
    EXPECT_EQ(mLog, (CallLog{"delete lost"}));
    EXPECT_TRUE(log.Contains("in no scene"));
    // Both calls accept an actor that has no registry to look in.
    outside.StopAnimation("Alpha");
    EXPECT_EQ(outside.FindAnimation("Alpha"), nullptr);
}

TEST_F(OZActorAnimationTest, AnAnimationThatDestroysItsActorQueuesTheDeletionInTheSameUpdate)
{
    FadingActor* actor = AddActor("actor");
    // With true as the last argument the actor goes too once the fade is over.
    actor->PlayAnimation("Alpha", Fade("fade", 1.0f, 0.0f, 0.125f), true);
    Frame();
    EXPECT_TRUE(mLog.empty());
    Frame();
    // The actor comes last, after the callback and the animation's own deletion, both of which may
    // still refer to it.
    EXPECT_EQ(mLog, (CallLog{"finished fade", "delete fade", "delete actor"}));
}

TEST_F(OZActorAnimationTest, ChannelsTakeTheEaseOfTheAnimationWhenTheyAreAdded)
{
    FadingActor* actor = AddActor("actor");
    OZActorAnimation* eased = new OZActorAnimation();
    eased->AddChannel<float, FadingActor>("Linear", &FadingActor::SetAlpha, 0.0f);
    // Affects channels added from here on; "Linear" above keeps the ease that was set when it was
    // added.
    eased->SetEase(OZEaseCurve::Quadratic, OZEaseType::EaseIn);
    eased->AddChannel<float, FadingActor>("Quadratic", &FadingActor::SetAlpha, 0.0f);
    eased->AddKey<float>("Linear", 1.0f, 0.125f);
    eased->AddKey<float>("Quadratic", 1.0f, 0.125f);
    actor->PlayAnimation("Ease", eased, false);
    Frame(0.0625);
    // Halfway through, the linear channel stands at 0.5 and the quadratic one at 0.5 x 0.5 = 0.25.
    // The channels are read directly because both feed the same setter.
    EXPECT_EQ(eased->GetChannel(OZHashName("Linear"))->GetFloat(), 0.5f);
    EXPECT_EQ(eased->GetChannel(OZHashName("Quadratic"))->GetFloat(), 0.25f);
}

TEST_F(OZActorAnimationTest, ACompletionCallbackChainingUnderTheSameKeyDeletesTheOldOneAfterTheWalk)
{
    FadingActor* actor = AddActor("actor");
    LoggedAnimation* first = Fade("first", 1.0f, 0.0f, 0.0625f);
    LoggedAnimation* second = Fade("second", 0.0f, 1.0f, 0.0625f);
    LoggedAnimation* third = Fade("third", 1.0f, 0.5f, 0.0625f);
    // Runs while `first` is being stepped and still holds the key. `second` takes the key at once,
    // and `first` is set aside to be deleted after the walk.
    first->mOnFinished = [&] { actor->PlayAnimation("Alpha", second, false); };
    second->mOnFinished = [&] {
        // Filed, stopped and filed again before the walk ends: the last call must take `third`
        // back from the pending deletions, or it would be deleted while in use.
        actor->PlayAnimation("Alpha", third, false);
        // Stopping the one just played, and playing it again, inside the walk.
        actor->StopAnimation("Alpha");
        actor->PlayAnimation("Alpha", third, false);
    };
    actor->PlayAnimation("Alpha", first, false);
    Frame();
    EXPECT_EQ(mLog, (CallLog{"finished first", "delete first"}));
    EXPECT_EQ(actor->FindAnimation("Alpha"), second) << "the chained one starts in the next frame";
    // Only the end value of `first` so far. Had `second` been stepped in the same frame, its 1.0
    // would be here too.
    EXPECT_EQ(actor->mAlphas, (std::vector<float>{0.0f}));
    Frame();
    EXPECT_EQ(mLog, (CallLog{"finished first", "delete first", "finished second", "delete second"}));
    EXPECT_EQ(actor->FindAnimation("Alpha"), third);
    Frame();
    // One value a frame, each the end of a fade that lasts exactly one frame of 0.0625 s.
    EXPECT_EQ(actor->mAlphas, (std::vector<float>{0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(mLog.back(), "delete third");
    EXPECT_EQ(actor->FindAnimation("Alpha"), nullptr);
}

TEST_F(OZActorAnimationTest, CallbacksStoppingOthersOrTakingActorsAwayWhileTheRegistryIsSteppedAreSafe)
{
    // Actors are walked by address: whichever comes first takes the others away.
    FadingActor* a = AddActor("a");
    FadingActor* b = AddActor("b");
    FadingActor* c = AddActor("c");
    for (FadingActor* actor : {a, b, c}) {
        actor->PlayAnimation("One", Fade("one " + actor->mName, 0.0f, 1.0f, 1.0f), false);
        actor->PlayAnimation("Two", Fade("two " + actor->mName, 0.0f, 1.0f, 1.0f), false);
    }
    // All three actors share the hook, but only the first call acts; later ones could otherwise
    // remove actors that are already gone.
    bool done = false;
    auto takeAway = [&](float) {
        if (done) {
            return;
        }
        done = true;
        // This includes the stepped actor's own second animation and those of actors the walk has
        // yet to reach.
        for (FadingActor* other : {a, b, c}) {
            other->StopAnimation("Two");
        }
        // Away from the scene, deleted outright, mid-walk.
        mScene.RemoveActor(b);
        delete b;
        mScene.RemoveActor(c);
    };
    a->mOnAlpha = takeAway;
    b->mOnAlpha = takeAway;
    c->mOnAlpha = takeAway;
    Frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(a->FindAnimation("Two"), nullptr);
    EXPECT_NE(a->FindAnimation("One"), nullptr);
    EXPECT_EQ(c->FindAnimation("One"), nullptr);
    // Exactly once each: none is leaked, and none is deleted both by the stop and by its actor's
    // removal.
    for (const char* gone : {"delete two a", "delete two b", "delete two c", "delete one b", "delete one c"}) {
        EXPECT_EQ(std::count(mLog.begin(), mLog.end(), gone), 1) << gone;
    }
    // Another step after the removals, to show that the registry holds no entry for an actor that
    // has left.
    Frame();
    // Removed by the hook but not deleted there, unlike b, so it is left to the test.
    delete c;
}

TEST_F(OZActorAnimationTest, AGroupDeletedFromACallbackWhileItsRegistryIsSteppedLeavesNothingBehind)
{
    OZGroupActor* group = new OZGroupActor();
    // Bounds this large keep the group visible. A hidden group would not step its members'
    // animations, and the hook would never run.
    group->SetGroupBounds(OZRect(-5000.0f, -5000.0f, 10000.0f, 10000.0f));
    FadingActor* member = new FadingActor(&mLog, "member");
    FadingActor* other = new FadingActor(&mLog, "other");
    group->AddChild(member);
    group->AddChild(other);
    mScene.AddActor(group);
    // One frame before anything is played, so that the group's visibility has been worked out.
    Frame();
    ASSERT_TRUE(group->IsVisible());
    member->PlayAnimation("Alpha", Fade("member", 0.0f, 1.0f, 1.0f), false);
    other->PlayAnimation("Alpha", Fade("other", 0.0f, 1.0f, 1.0f), false);
    EXPECT_TRUE(mScene.GetAnimationRegistry()->IsEmpty()) << "filed in the group's registry";
    EXPECT_EQ(group->GetAnimationRegistry()->Size(), 2u);
    auto deleteGroup = [&](float) {
        if (group != nullptr) {
            OZGroupActor* going = group;
            // Cleared before the deletion, so that a second call of the hook finds null and does
            // nothing.
            group = nullptr;
            mScene.RemoveActor(going);
            delete going;
        }
    };
    member->mOnAlpha = deleteGroup;
    other->mOnAlpha = deleteGroup;
    // The deleted group owns the registry being walked, so the walk must end without reading the
    // registry or the members again.
    Frame();
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "delete member"), 2) << "the actor and its animation";
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "delete other"), 2);
}

TEST_F(OZActorAnimationTest, AnimationsAreSteppedAndEndInTheOrderTheyWerePlayedWhateverTheActorsAddresses)
{
    // The registry is keyed by the actors: with the actor at the higher address
    // played first, a walk in key order would step it second.
    FadingActor* first = AddActor("first");
    FadingActor* second = AddActor("second");
    if (std::less<OZActor*>()(first, second)) {
        // The allocator decides the addresses, so the actors are swapped if needed; the names are
        // swapped along with them to keep the log lines true.
        std::swap(first, second);
        std::swap(first->mName, second->mName);
    }
    // Without this order of addresses a walk by key would give the expected result too, and the
    // test would prove nothing.
    ASSERT_TRUE(std::less<OZActor*>()(second, first));
    first->mOnAlpha = [this](float) { mLog.push_back("step first"); };
    second->mOnAlpha = [this](float) { mLog.push_back("step second"); };
    first->PlayAnimation("Alpha", Fade("first fade", 0.0f, 1.0f, 0.125f), false);
    second->PlayAnimation("Alpha", Fade("second fade", 0.0f, 1.0f, 0.125f), false);

    Frame();
    EXPECT_EQ(mLog, (CallLog{"step first", "step second"}));
    mLog.clear();
    Frame();
    // Each completion follows its own animation's last step, but the deletions wait until both
    // have been stepped and then keep the same order.
    EXPECT_EQ(mLog, (CallLog{"step first", "finished first fade", "step second", "finished second fade",
                             "delete first fade", "delete second fade"}));

    // Played again, the second one now comes first.
    mLog.clear();
    second->PlayAnimation("Alpha", Fade("second again", 0.0f, 1.0f, 1.0f), false);
    first->PlayAnimation("Alpha", Fade("first again", 0.0f, 1.0f, 1.0f), false);
    Frame();
    EXPECT_EQ(mLog, (CallLog{"step second", "step first"}));
}

TEST_F(OZActorAnimationTest, AMemberOfAHiddenGroupDoesNotAdvanceItsAnimation)
{
    // The view spans 200 units across, and the group at x = 1000 with a half width of 10 lies far
    // outside it.
    mScene.SetCamera(new OZCamera2D(OZRect(0.0f, 100.0f, 200.0f, -100.0f), OZRect(0.0f, 0.0f, 200.0f, 100.0f)));
    OZGroupActor* group = new OZGroupActor();
    group->SetGroupBounds(OZRect(-10.0f, -10.0f, 20.0f, 20.0f));
    group->SetPosition(OZVector2(1000.0f, 0.0f));
    FadingActor* member = new FadingActor(&mLog, "member");
    group->AddChild(member);
    mScene.AddActor(group);
    member->PlayAnimation("Alpha", Fade("fade", 0.0f, 1.0f, 1.0f), false);
    Frame();
    Frame();
    EXPECT_FALSE(group->IsVisible());
    EXPECT_TRUE(member->mAlphas.empty());
    // Brings the group into view; nothing restarts or plays the animation again.
    group->SetPosition(OZVector2(100.0f, 50.0f));
    Frame();
    Frame();
    // The first two frames left no trace. Had the time run on while the group was hidden, the
    // values would be 0.1875 and 0.25.
    EXPECT_EQ(member->mAlphas, (std::vector<float>{0.0625f, 0.125f})) << "from where it stood";
}

} // namespace
