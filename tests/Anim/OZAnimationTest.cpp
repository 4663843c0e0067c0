#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimLayer.h"
#include "Code/Anim/OZAnimation.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Playback: stepping channels to their ends, the one end report, frame callbacks
// over every frame reached, callbacks that delete the animation, and layers that
// play queued animations one after the other.

namespace {

using Log = std::vector<std::string>;

/// A float channel of frame-based keys 0, 1, 2, ... (count keys, `step` apart).
OZAnimChannel* FrameChannel(int count, float step)
{
    OZAnimKeyData* keys = new OZAnimKeyData();
    keys->mTimeStep = step;
    for (int i = 0; i < count; ++i) {
        OZAnimChannel::AddKey<float>(keys, static_cast<float>(i), -1.0f);
    }
    return new OZAnimChannel(OZAnimChannel::Float, keys, true, 0, 0);
}

/// An animation that logs its hooks.
class LoggedAnimation : public OZAnimation, public OZAnimation::Delegate {
public:
    explicit LoggedAnimation(Log& log) : mLog(log) { SetDelegate(this); }
    void ApplyValues() override { mLog.push_back("apply"); }
    void OnFinished() override { mLog.push_back("finished"); }
    void AnimationFinished(OZAnimation* animation) override
    {
        EXPECT_EQ(animation, this);
        mLog.push_back("delegate");
    }

private:
    Log& mLog;
};

/// Runs a function when invoked, with the animation that sent it.
class Hook {
public:
    explicit Hook(std::function<void(OZAnimation*)> run) : mRun(std::move(run)) {}
    void OnCall(const OZCallbackData* data) { mRun(static_cast<OZAnimation*>(data->mpSender)); }
    OZCallback* Make() { return OZMakeCallback(this, &Hook::OnCall); }

private:
    std::function<void(OZAnimation*)> mRun;
};

TEST(OZAnimationTest, AnAnimationWithoutChannelsFinishesInItsFirstUpdate)
{
    Log log;
    LoggedAnimation anim(log);
    Hook done([&log](OZAnimation*) { log.push_back("callback"); });
    anim.SetFinishedCallback(done.Make());
    EXPECT_EQ(anim.Update(0.25f), 0.0f);
    EXPECT_EQ(log, (Log{"apply", "finished", "delegate", "callback"}));
    // Once finished it answers with its overshoot and does nothing else.
    EXPECT_EQ(anim.Update(0.25f), 0.0f);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_TRUE(anim.IsFinished());
    anim.Reset();
    EXPECT_FALSE(anim.IsFinished());
}

TEST(OZAnimationTest, ChannelsOfDifferentLengthsFinishTogetherWithTheLastOvershoot)
{
    struct Case {
        float step;
        int updates;
        float overshoot;
    };
    for (const Case& c : {Case{0.5f, 4, 0.0f}, Case{0.75f, 3, 0.25f}}) {
        SCOPED_TRACE(c.step);
        OZAnimation anim;
        anim.AddChannel(1, FrameChannel(2, 1.0f)); // 1 s
        anim.AddChannel(2, FrameChannel(3, 1.0f)); // 2 s
        for (int i = 1; i < c.updates; ++i) {
            EXPECT_EQ(anim.Update(c.step), -1.0f) << "update " << i;
        }
        EXPECT_FLOAT_EQ(anim.Update(c.step), c.overshoot);
        EXPECT_FLOAT_EQ(anim.GetFinishedOvershoot(), c.overshoot);
        EXPECT_FLOAT_EQ(anim.GetChannel(2)->GetFloat(), 2.0f);
    }
}

TEST(OZAnimationTest, FrameCallbacksFireForEveryFrameReachedInOrderAndOnlyOnce)
{
    Log log;
    OZAnimation anim;
    anim.AddChannel(1, FrameChannel(10, 0.125f));
    std::vector<std::unique_ptr<Hook>> hooks;
    for (int frame : {0, 1, 3, 4, 5, 6, 7, 9}) {
        hooks.emplace_back(new Hook([&log, frame](OZAnimation*) { log.push_back(std::to_string(frame)); }));
        anim.AddFrameCallback(frame, hooks.back()->Make());
    }
    hooks.emplace_back(new Hook([&log](OZAnimation*) { log.push_back("5b"); }));
    anim.AddFrameCallback(5, hooks.back()->Make());

    // The first update lies in the first segment (upper key 1): frames 0 and 1.
    anim.Update(0.0625f);
    EXPECT_EQ(log, (Log{"0", "1"}));
    log.clear();
    anim.Update(0.1875f); // 0.25 s: frame 2
    EXPECT_TRUE(log.empty());
    anim.Update(0.625f); // 0.875 s: frame 7, jumping over 3 to 6
    EXPECT_EQ(log, (Log{"3", "4", "5", "5b", "6", "7"}));
    log.clear();
    anim.Update(1.0f); // past the end: frame 9, and finished
    EXPECT_EQ(log, (Log{"9"}));
    EXPECT_GE(anim.GetFinishedOvershoot(), 0.0f);
    log.clear();
    anim.Update(1.0f);
    EXPECT_TRUE(log.empty());
}

TEST(OZAnimationTest, ACallbackOnFrameFiveFiresWhenTheTimeFirstPassesFourSteps)
{
    Log log;
    OZAnimation anim;
    anim.AddChannel(1, FrameChannel(8, 0.25f));
    Hook five([&log](OZAnimation*) { log.push_back("5"); });
    anim.AddFrameCallback(5, five.Make());
    anim.Update(1.0f); // exactly four steps: still the segment ending at key 4
    EXPECT_TRUE(log.empty());
    anim.Update(0.125f);
    EXPECT_EQ(log, (Log{"5"}));
}

TEST(OZAnimationTest, RemovingFrameCallbacksWhileTheyFireSkipsTheRemovedOnes)
{
    Log log;
    OZAnimation anim;
    anim.AddChannel(1, FrameChannel(4, 0.25f));
    Hook second([&log](OZAnimation*) { log.push_back("second"); });
    Hook first([&log, &second](OZAnimation* a) {
        log.push_back("first");
        a->RemoveFrameCallback(1, &second);
    });
    anim.AddFrameCallback(1, first.Make());
    anim.AddFrameCallback(1, second.Make());
    Hook self([&log](OZAnimation* a) {
        log.push_back("self");
        a->RemoveFrameCallback(2, nullptr);
    });
    anim.AddFrameCallback(2, self.Make());
    anim.Update(0.625f);
    EXPECT_EQ(log, (Log{"first", "self"}));
}

TEST(OZAnimationTest, CallbacksMayDeleteTheAnimationTheyBelongTo)
{
    // From a frame callback, from the delegate, from the completion callback,
    // and from the completion callback of an animation replaced by a new one
    // in the slot its owner keeps (a chain). The sanitizer build checks that
    // nothing of a deleted animation is touched.
    std::unique_ptr<OZAnimation> slot;
    int chained = 0;
    Hook kill([&slot](OZAnimation* a) {
        EXPECT_EQ(a, slot.get());
        slot.reset();
    });
    Hook chain([&slot, &chained, &kill](OZAnimation*) {
        ++chained;
        slot.reset(new OZAnimation());
        slot->AddChannel(1, FrameChannel(2, 0.25f));
        slot->SetFinishedCallback(kill.Make());
    });

    slot.reset(new OZAnimation());
    slot->AddChannel(1, FrameChannel(4, 0.25f));
    slot->AddFrameCallback(1, kill.Make());
    slot->AddFrameCallback(1, kill.Make());
    EXPECT_EQ(slot->Update(0.125f), -1.0f);
    EXPECT_EQ(slot, nullptr);

    slot.reset(new OZAnimation());
    slot->SetFinishedCallback(chain.Make());
    slot->Update(0.125f);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(slot->Update(0.125f), -1.0f);
    EXPECT_FLOAT_EQ(slot->Update(0.25f), 0.125f);
    EXPECT_EQ(slot, nullptr);

    struct Killer : OZAnimation::Delegate {
        std::unique_ptr<OZAnimation>* mpSlot;
        void AnimationFinished(OZAnimation*) override { mpSlot->reset(); }
    } killer;
    killer.mpSlot = &slot;
    slot.reset(new OZAnimation());
    slot->SetDelegate(&killer);
    slot->SetFinishedCallback(kill.Make()); // never reached: the delegate deleted it
    EXPECT_EQ(slot->Update(0.125f), 0.0f);
    EXPECT_EQ(slot, nullptr);
}

TEST(OZAnimationTest, SetTimeAndResetMoveTheChannelsOnly)
{
    Log log;
    LoggedAnimation anim(log);
    anim.AddChannel(1, FrameChannel(3, 0.5f)); // 1 s
    anim.AddChannel(2, FrameChannel(5, 0.5f)); // 2 s
    Hook hook([&log](OZAnimation*) { log.push_back("frame"); });
    anim.AddFrameCallback(0, hook.Make());
    anim.SetTime(0.75f);
    EXPECT_FLOAT_EQ(anim.GetChannel(1)->GetFloat(), 1.5f);
    anim.SetNormalizedTime(0.5f);
    EXPECT_FLOAT_EQ(anim.GetChannel(1)->GetFloat(), 1.0f);
    EXPECT_FLOAT_EQ(anim.GetChannel(2)->GetFloat(), 2.0f);
    anim.SetNormalizedTime(7.0f);
    EXPECT_FLOAT_EQ(anim.GetChannel(2)->GetFloat(), 4.0f);
    anim.Reset();
    EXPECT_EQ(anim.GetChannel(2)->GetTime(), 0.0f);
    EXPECT_EQ(anim.GetLastFiredFrame(), -1);
    EXPECT_TRUE(log.empty());
}

TEST(OZAnimationTest, AChannelFiledUnderAUsedHashReplacesAndDeletesTheOldOne)
{
    OZAnimation anim;
    anim.AddChannel(7, FrameChannel(2, 1.0f));
    OZAnimChannel* replacement = FrameChannel(3, 1.0f);
    anim.AddChannel(7, replacement);
    EXPECT_EQ(anim.GetChannel(7), replacement);
    anim.AddChannel(7, replacement); // the same channel again changes nothing
    EXPECT_EQ(anim.GetChannel(7), replacement);
    anim.AddChannel(7, nullptr);
    EXPECT_EQ(anim.GetChannel(7), nullptr);
    EXPECT_TRUE(anim.GetChannels().IsEmpty());
}

/// A layer's delegate that logs and may play or queue animations when asked.
class LayerLog : public OZAnimLayer::Delegate {
public:
    explicit LayerLog(Log& log) : mLog(log) {}
    void OnLayerFinished(OZAnimLayer* layer) override
    {
        mLog.push_back("finished");
        if (mpPlay != nullptr) {
            layer->Play(mpPlay);
        } else if (mpQueue != nullptr) {
            layer->Add(mpQueue, OZAnimLayer::Queue);
        }
    }
    void OnLayerAnimationChanged(OZAnimation* animation) override
    {
        mLog.push_back(animation == mpA ? "changed A" : animation == mpB ? "changed B" : "changed other");
    }

    Log& mLog;
    OZAnimation* mpPlay = nullptr;
    OZAnimation* mpQueue = nullptr;
    const OZAnimation* mpA = nullptr;
    const OZAnimation* mpB = nullptr;
};

TEST(OZAnimLayerTest, QueuedAnimationsPlayInOrderCarryingTheOvershootAndTheLastRepeats)
{
    Log log;
    LayerLog delegate(log);
    OZAnimation a;
    OZAnimation b;
    a.AddChannel(1, FrameChannel(2, 0.5f)); // 0.5 s
    b.AddChannel(1, FrameChannel(3, 0.5f)); // 1 s
    delegate.mpA = &a;
    delegate.mpB = &b;
    OZAnimLayer layer;
    layer.SetDelegate(&delegate);
    layer.Play(&a);
    layer.Add(&b, OZAnimLayer::Queue);
    layer.Add(&b, 5); // no such mode
    EXPECT_EQ(layer.GetQueue().Size(), 1u);
    EXPECT_EQ(log, (Log{"changed A"}));
    log.clear();

    layer.Update(0.75f); // a ends 0.25 s early: b starts and takes the 0.25 s
    EXPECT_EQ(layer.GetCurrent(), &b);
    EXPECT_EQ(b.GetChannel(1)->GetTime(), 0.25f);
    EXPECT_TRUE(log.empty());
    layer.Update(0.75f); // b ends exactly: the delegate adds nothing, b again from its start
    EXPECT_EQ(layer.GetCurrent(), &b);
    EXPECT_EQ(b.GetChannel(1)->GetTime(), 0.0f);
    EXPECT_EQ(log, (Log{"finished"}));
}

TEST(OZAnimLayerTest, TheDelegateChoosesWhatFollowsAndPlayingNowDiscardsTheQueue)
{
    Log log;
    LayerLog delegate(log);
    OZAnimation a;
    OZAnimation b;
    a.AddChannel(1, FrameChannel(2, 0.5f));
    b.AddChannel(1, FrameChannel(2, 0.5f));
    delegate.mpA = &a;
    delegate.mpB = &b;
    OZAnimLayer layer;
    layer.SetDelegate(&delegate);
    layer.Add(&a, OZAnimLayer::PlayNow);
    delegate.mpQueue = &b;
    log.clear();
    layer.Update(0.5f);
    EXPECT_EQ(layer.GetCurrent(), &b);
    EXPECT_EQ(log, (Log{"finished", "changed B"}));

    layer.Add(&a, OZAnimLayer::Queue);
    layer.Add(&b, OZAnimLayer::PlayNow);
    EXPECT_TRUE(layer.GetQueue().IsEmpty());

    // Without a delegate the current animation simply plays again.
    OZAnimLayer lonely;
    lonely.Play(&a);
    lonely.Update(0.625f);
    EXPECT_EQ(lonely.GetCurrent(), &a);
    EXPECT_EQ(a.GetChannel(1)->GetTime(), 0.125f);
    OZAnimLayer empty;
    empty.Update(1.0f);
    EXPECT_EQ(empty.GetCurrent(), nullptr);
}

TEST(OZAnimLayerTest, UpdateWithoutAStepTakesTheGameplayStepOfTheFrameClock)
{
    OZFrameClock clock;
    clock.SetFixedDelta(0.125);
    oztest::ScopedGlobal<OZFrameClock> setClock(gpFrameClock, &clock);
    OZAnimation a;
    a.AddChannel(1, FrameChannel(3, 0.5f));
    OZAnimLayer layer;
    layer.Play(&a);
    layer.Update();
    EXPECT_EQ(a.GetChannel(1)->GetTime(), 0.125f);
}

} // namespace
