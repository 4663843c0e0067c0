/*
 * Checks how keyed animations drive a view's alpha, position, scale, rotation and named
 * properties, and how the links between view and animation are cut. Time moves only through the
 * fixture's Frame, which steps the clock and then runs the shared update pass over the animations.
 * An animation does nothing until it is played, and playing makes it the view's current one.
 * Stopping it cuts the link at once, but the object stays until the next pass deletes it, so tests
 * may still query it in between. The style tests skip the clock and set the animation's time by
 * hand.
 */
#include "Code/UI/OZViewAnimation.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZNames.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimKeyData.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZView.h"
#include "tests/UI/OZUITestSupport.h"

#include <cmath>
#include <vector>

namespace {

using oztest::TouchEvent;
using oztest::UITest;

/// A view that keeps the animated properties it is given.
class PropertyView : public OZView {
public:
    explicit PropertyView(const OZRect& frame) : OZView(frame) {}
    // Records the call instead of passing it on to OZView. The hash is the latest one received,
    // while the values pile up in order, so back() is the value of the last frame.
    void SetAnimatedProperty(uint32_t hash, float value) override
    {
        mHash = hash;
        mValues.push_back(value);
    }
    uint32_t mHash = 0;
    std::vector<float> mValues;
};

/// Counts the ends it hears of.
class EndCounter : public OZAnimation::Delegate {
public:
    // The animation pointer is not used, so the count holds good even if the animation is on its
    // way out.
    void AnimationFinished(OZAnimation*) override { ++mEnds; }
    int mEnds = 0;
};

class OZViewAnimationTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        mpRoot = MakeRoot();
        mpView = new OZView(OZRect(10, 20, 100, 50));
        mpView->GetOrCreateTransform();
        mpRoot->AddChild(mpView);
    }
    /// UI frames of 1/16 s of real time (a frame step is never above 0.1 s)
    /// adding up to `seconds`.
    void Frame(double seconds)
    {
        // The step is a power of two, so the sums are exact: 0.25 s is 4 passes and 1.25 s is 20.
        // A length that is not a multiple of the step is rounded up to the next one.
        for (double done = 0.0; done < seconds; done += 0.0625) {
            // The clock moves first, so that the update pass sees the time of this step.
            Step(0.0625);
            OZViewAnimation::UpdateAll();
        }
    }
    // Flattens a channel into time, then components, key by key: {t0, v0, t1, v1} for one
    // component and {t0, x0, y0, t1, x1, y1} for two. The key data is told the component count on
    // each call, so it has to match the channel's width.
    static std::vector<float> Keys(const OZAnimChannel* channel, int components)
    {
        std::vector<float> keys;
        const OZAnimKeyData* data = channel->GetKeyData();
        for (int i = 0; i < data->GetKeyCount(components); ++i) {
            keys.push_back(data->GetKeyTime(i));
            for (int c = 0; c < components; ++c) {
                keys.push_back(data->GetKey(i, components)[c]);
            }
        }
        return keys;
    }
    // Looks the pointer up among the known animations without following it, so it may be asked
    // about an animation that has already been deleted.
    bool Alive(OZViewAnimation* animation) const { return mAnimations.Contains(animation); }

    OZView* mpRoot = nullptr;
    OZView* mpView = nullptr;
};

TEST_F(OZViewAnimationTest, AFirstKeyLaterThanZeroStartsFromTheViewsValue)
{
    mpView->SetAlpha(0.25f);
    mpView->SetPosition(OZVector2(5, 6));
    OZViewAnimation* animation = new OZViewAnimation(mpView, OZHashKey("Test"));
    EXPECT_TRUE(Alive(animation));
    // The only key added is at 0.25 s, so the channel puts one at 0 with the view's present alpha
    // of 0.25. The duration is the time of the last key.
    animation->AddAlphaKey(1.0f, 0.25f);
    EXPECT_EQ(Keys(animation->GetAlphaChannel(), 1), (std::vector<float>{0.0f, 0.25f, 0.25f, 1.0f}));
    EXPECT_EQ(animation->GetAlphaChannel()->GetDuration(), 0.25f);
    // A first key at 0 is the only key; the next continues from it.
    animation->AddTranslationKey(OZVector2(1, 2), 0.0f);
    // The view's position of (5, 6) appears nowhere: a key given at time 0 replaces the automatic
    // start.
    EXPECT_EQ(Keys(animation->GetTranslationChannel(), 2), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    animation->AddTranslationKey(OZVector2(3, 4), 0.5f);
    EXPECT_EQ(Keys(animation->GetTranslationChannel(), 2), (std::vector<float>{0, 1, 2, 0.5f, 3, 4}));
    EXPECT_EQ(animation->GetTranslationChannel()->GetDuration(), 0.5f);
    // A property channel starts from 0, whatever the view holds.
    animation->AddPropertyKey(OZHashName("Percent"), 0.75f, 0.5f);
    // Rotations are kept in radians.
    animation->AddRotationKey(OZAngle(90.0f, OZAngle::Degrees), 0.5f);
    // Index 3 is the value of the second key, after the start time, the start value and the end
    // time.
    EXPECT_FLOAT_EQ(Keys(animation->GetRotationChannel(), 1)[3], 1.5707963f);
}

TEST_F(OZViewAnimationTest, PlayingAppliesTheValuesOnUnscaledTime)
{
    PropertyView* view = new PropertyView(OZRect(0, 0, 10, 10));
    view->GetOrCreateTransform();
    mpRoot->AddChild(view);
    OZViewAnimation* animation = new OZViewAnimation(view, OZHashKey::Null);
    // Given explicitly, because without a key at 0 the fade would start from the view's alpha of 1
    // and show no change.
    animation->AddAlphaKey(0.0f, 0.0f);
    animation->AddAlphaKey(1.0f, 0.5f);
    animation->AddRotationKey(OZAngle(90.0f, OZAngle::Degrees), 0.5f);
    animation->AddPropertyKey(OZHashName("Percent"), 1.0f, 0.5f);
    // Not played: not stepped.
    Frame(0.25);
    // The alpha channel starts at 0, so an alpha still at 1 shows that nothing was applied.
    EXPECT_EQ(view->GetAlpha(), 1.0f);
    animation->Play();
    EXPECT_EQ(view->GetCurrentAnimation(), animation);
    // Slow motion does not slow the UI.
    mpClock->SetTimeScale(0.2f);
    Frame(0.25);
    // A quarter of a second is half of the 0.5 s fade. On scaled time only 0.05 s would have
    // passed and the alpha would be 0.1.
    EXPECT_FLOAT_EQ(view->GetAlpha(), 0.5f);
    EXPECT_EQ(view->mHash, OZHashName("Percent"));
    EXPECT_FLOAT_EQ(view->mValues.back(), 0.5f);
    Frame(0.25);
    EXPECT_FLOAT_EQ(view->GetAlpha(), 1.0f);
    // The view turns by the negated angle: its transform holds -pi/2.
    EXPECT_NEAR(view->GetTransform()->GetRotation().GetRadians(), -1.5707963f, 1e-5f);
    // Finished: deleted in the same pass, and the view forgot it.
    EXPECT_FALSE(Alive(animation));
    EXPECT_EQ(view->GetCurrentAnimation(), nullptr);
}

TEST_F(OZViewAnimationTest, ALoopRestartsInTheFrameItEndsWithTheOvershoot)
{
    OZViewAnimation* pulse = new OZViewAnimation(mpView, OZHashKey::Null);
    pulse->AddUniformScaleKey(1.0f, 0.0f);
    pulse->AddUniformScaleKey(2.0f, 0.5f);
    pulse->AddUniformScaleKey(1.0f, 1.0f);
    pulse->SetLoops(true);
    pulse->Play();
    Frame(1.25);
    // Fatal on failure, because the lines below use the pointer. Without looping, the animation
    // would have been deleted when it ended at 1 s.
    ASSERT_TRUE(Alive(pulse));
    // 1.25 s: a quarter of a second into the second cycle.
    EXPECT_FLOAT_EQ(pulse->GetScaleChannel()->GetTime(), 0.25f);
    // 0.25 s lies half way between the keys at 0 and 0.5 s, so the scale is half way from 1 to 2.
    EXPECT_FLOAT_EQ(mpView->GetScale().x, 1.5f);
    // Detached, it stops where it is and goes at the next pass.
    pulse->Detach();
    EXPECT_EQ(mpView->GetCurrentAnimation(), nullptr);
    Frame(0.125);
    EXPECT_FALSE(Alive(pulse));
    EXPECT_FLOAT_EQ(mpView->GetScale().x, 1.5f);
}

TEST_F(OZViewAnimationTest, PlayingAnotherAnimationStopsTheCurrentOne)
{
    // The only key is at 1 s, so the fade starts from the view's alpha of 1 and stands at 0.5
    // after half a second.
    OZViewAnimation* a = new OZViewAnimation(mpView, OZHashKey("A"));
    a->AddAlphaKey(0.0f, 1.0f);
    OZViewAnimation* b = new OZViewAnimation(mpView, OZHashKey("B"));
    b->AddTranslationKey(OZVector2(8, 0), 1.0f);
    a->Play();
    Frame(0.5);
    EXPECT_FLOAT_EQ(mpView->GetAlpha(), 0.5f);
    b->Play();
    EXPECT_EQ(mpView->GetCurrentAnimation(), b);
    // No pass has run since b took over, so a still exists and can be asked about its state.
    EXPECT_EQ(a->GetView(), nullptr);
    EXPECT_FALSE(a->IsPlaying());
    Frame(0.5);
    EXPECT_FALSE(Alive(a));
    // A stopped where it was.
    EXPECT_FLOAT_EQ(mpView->GetAlpha(), 0.5f);
    // b ran for 0.5 s of its 1 s move from 0 to 8.
    EXPECT_FLOAT_EQ(mpView->GetPosition().x, 4.0f);
}

TEST_F(OZViewAnimationTest, PlayThenDeleteViewTakesTheViewWithIt)
{
    OZViewAnimation* animation = new OZViewAnimation(mpView, OZHashKey::Null);
    animation->AddAlphaKey(0.0f, 0.25f);
    // The 0.25 s that follow are the full length of the fade, so the animation ends in the last of
    // those passes and the view goes with it.
    animation->PlayThenDeleteView();
    Frame(0.25);
    EXPECT_TRUE(mpRoot->GetChildren().IsEmpty());
    EXPECT_FALSE(Alive(animation));
    // The view has been deleted, so the fixture must not keep pointing at it.
    mpView = nullptr;
}

TEST_F(OZViewAnimationTest, DeletingTheViewCutsEveryLinkAndCountsAsFinished)
{
    OZViewAnimation* playing = new OZViewAnimation(mpView, OZHashKey::Null);
    playing->AddAlphaKey(0.0f, 1.0f);
    // The animation keeps a pointer to this local, so it has to outlive the last pass that can
    // report an end.
    EndCounter ends;
    playing->SetDelegate(&ends);
    playing->Play();
    // Never played, so it is linked to the view without being its current animation. Deleting the
    // view has to reach it as well.
    OZViewAnimation* idle = new OZViewAnimation(mpView, OZHashKey::Null);
    idle->AddAlphaKey(0.0f, 1.0f);
    Frame(0.25);
    // Deleted while attached (removing it first would detach it, which stops the
    // current animation the ordinary way).
    delete mpView;
    mpView = nullptr;
    // The view does not delete its animations: both objects are still there to query and go in the
    // next pass.
    EXPECT_EQ(playing->GetView(), nullptr);
    EXPECT_EQ(idle->GetView(), nullptr);
    EXPECT_TRUE(playing->IsFinished());
    EXPECT_TRUE(idle->IsFinished());
    // Neither touches the deleted view again; the playing one's end is reported once.
    Frame(0.25);
    EXPECT_FALSE(Alive(playing));
    EXPECT_FALSE(Alive(idle));
    EXPECT_EQ(ends.mEnds, 1);
}

TEST_F(OZViewAnimationTest, AnAnimationDeletedWhileLinkedClearsTheViewsCurrentOne)
{
    OZViewAnimation* animation = new OZViewAnimation(mpView, OZHashKey::Null);
    animation->AddAlphaKey(0.0f, 1.0f);
    animation->Play();
    delete animation;
    EXPECT_EQ(mpView->GetCurrentAnimation(), nullptr);
    Frame(0.25);
    // No pass ran between Play and the delete, so the fade never touched the alpha. The frames
    // after it show that the pass no longer steps the deleted animation.
    EXPECT_EQ(mpView->GetAlpha(), 1.0f);
}

TEST_F(OZViewAnimationTest, InputIsRefusedWhileTheCurrentAnimationPlaysAndARebuildStopsIt)
{
    mpView->SetTouchable(true);
    OZViewAnimation* animation = new OZViewAnimation(mpView, OZHashKey::Null);
    animation->AddAlphaKey(0.5f, 1.0f);
    animation->Play();
    // The point lies inside the view's frame, 10 to 110 across and 20 to 70 down. The event goes
    // straight to the view, so the result is its own answer and not the root's.
    OZInputEvent touch = TouchEvent(OZInputEvent::TouchBegan, 20, 30);
    EXPECT_FALSE(mpView->HandleInputEvent(&touch));
    mpView->SetBlocksInputWhileAnimating(false);
    EXPECT_TRUE(mpView->HandleInputEvent(&touch));
    mpView->SetBlocksInputWhileAnimating(true);
    // Changing the frame rebuilds the view, which stops its animation.
    mpView->SetFrame(OZRect(0, 0, 40, 40));
    EXPECT_EQ(mpView->GetCurrentAnimation(), nullptr);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_TRUE(mpView->HandleInputEvent(&touch));
}

TEST_F(OZViewAnimationTest, StyleAnimationsSampledAtTheirKeyTimes)
{
    OZUIStyle* style = mpStyleMgr->AddStyle(new OZUIStyle("Anims"), OZStyleName::Default());
    // What the view should hold at one moment. The position is an offset from the frame, so (0, 0)
    // means the view rests in its place.
    struct Sample {
        float time;
        float alpha;
        OZVector2 position;
        float scale;
    };
    // The slides go just far enough to leave the screen. Down is 480 - 20 = 460, left is the
    // view's x plus its width, 10 + 100 = 110, and right is 640 - 10 = 630.
    struct Case {
        int type;
        std::vector<Sample> samples;
        bool loops;
    };
    // The view: frame (10, 20, 100, 50) on a 640 x 480 screen.
    const Case cases[] = {
        {OZUIStyle::SlideInFromBottom, {{0.0f, 1, {0, 460}, 1}, {0.3f, 1, {0, 0}, 1}}, false},
        {OZUIStyle::SlideOutToBottom, {{0.0f, 1, {0, 0}, 1}, {0.3f, 1, {0, 460}, 1}}, false},
        {OZUIStyle::SlideInFromLeft, {{0.0f, 1, {-110, 0}, 1}, {0.3f, 1, {0, 0}, 1}}, false},
        {OZUIStyle::SlideOutToLeft, {{0.3f, 1, {-110, 0}, 1}}, false},
        {OZUIStyle::SlideInFromRight, {{0.0f, 1, {630, 0}, 1}, {0.3f, 1, {0, 0}, 1}}, false},
        {OZUIStyle::SlideOutToRight, {{0.3f, 1, {630, 0}, 1}}, false},
        {OZUIStyle::FadeIn, {{0.0f, 0, {0, 0}, 1}, {0.3f, 1, {0, 0}, 1}}, false},
        {OZUIStyle::FadeOut, {{0.0f, 1, {0, 0}, 1}, {0.3f, 0, {0, 0}, 1}}, false},
        {OZUIStyle::FloatAway, {{0.0f, 1, {0, 0}, 1}, {0.7f, 0, {0, -55}, 1}}, false},
        {OZUIStyle::FloatIn, {{0.0f, 0, {0, -55}, 1}, {0.7f, 1, {0, 0}, 1}}, false},
        {OZUIStyle::Pulse, {{0.0f, 1, {0, 0}, 1}, {0.5f, 1, {0, 0}, 1.15f}, {1.0f, 1, {0, 0}, 1}}, true},
        {OZUIStyle::StrongPulse, {{0.25f, 1, {0, 0}, 1.3f}, {0.5f, 1, {0, 0}, 1}}, true},
        {OZUIStyle::Blink, {{0.0f, 0, {0, 0}, 1}, {0.5f, 1, {0, 0}, 1}, {1.0f, 0, {0, 0}, 1}}, true},
        // From alpha 0 and scale 1: fades in by 0.2 s (half way, a Sine ease-out is at
        // sin(pi / 4)), overshoots to 1.15, settles at 1.
        {OZUIStyle::PopIn,
         {{0.0f, 0, {0, 0}, 1}, {0.1f, 0.70710677f, {0, 0}, 1.15f}, {0.2f, 1, {0, 0}, 0.95f}, {0.3f, 1, {0, 0}, 1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case starts from known values, since the one before may have left the view faded,
        // moved or scaled. PopIn fades in from whatever alpha the view has, so it needs 0 here;
        // the others start from 1.
        mpView->SetAlpha(c.type == OZUIStyle::PopIn ? 0.0f : 1.0f);
        mpView->SetPosition(OZVector2(0, 0));
        mpView->SetUniformScale(1.0f);
        // -1 for the ease curve or the ease type leaves that choice to the style.
        OZViewAnimation* animation = style->CreateViewAnimation(c.type, mpView, -1, -1);
        ASSERT_NE(animation, nullptr);
        EXPECT_FALSE(animation->IsPlaying());
        EXPECT_EQ(animation->GetLoops(), c.loops);
        for (const Sample& sample : c.samples) {
            // Sets the time and applies the values by hand, so a sample lands exactly on its key
            // time without the clock or Play.
            animation->SetTime(sample.time);
            animation->ApplyValues();
            EXPECT_NEAR(mpView->GetAlpha(), sample.alpha, 1e-4f) << sample.time;
            EXPECT_NEAR(mpView->GetPosition().x, sample.position.x, 1e-3f) << sample.time;
            EXPECT_NEAR(mpView->GetPosition().y, sample.position.y, 1e-3f) << sample.time;
            EXPECT_NEAR(mpView->GetScale().x, sample.scale, 1e-4f) << sample.time;
        }
        // Never played, so no pass will end it, and it is deleted here before the next case uses
        // the same view.
        delete animation;
    }
    // The in-types ease out and the out-types in, on Sine unless told.
    OZViewAnimation* in = style->CreateViewAnimation(OZUIStyle::FadeIn, mpView, -1, -1);
    EXPECT_EQ(in->GetEaseCurve(), OZEaseCurve::Sine);
    EXPECT_EQ(in->GetEaseType(), OZEaseType::EaseOut);
    OZViewAnimation* out = style->CreateViewAnimation(OZUIStyle::FadeOut, mpView, OZEaseCurve::Cubic, -1);
    EXPECT_EQ(out->GetEaseCurve(), OZEaseCurve::Cubic);
    EXPECT_EQ(out->GetEaseType(), OZEaseType::EaseIn);
    // Type numbers without an animation give null, not an empty animation, so a caller has to
    // check the result.
    EXPECT_EQ(style->CreateViewAnimation(1, mpView, -1, -1), nullptr);
    EXPECT_EQ(style->CreateViewAnimation(16, mpView, -1, -1), nullptr);
    // A played style animation is the view's current one.
    OZViewAnimation* played = mpView->PlayStyleAnimation(OZUIStyle::Pulse);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(mpView->GetCurrentAnimation(), played);
    EXPECT_TRUE(played->IsPlaying());
}

} // namespace
