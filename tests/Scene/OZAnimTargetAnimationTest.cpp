/*
 * Exercises channel animations that write their values into a target object through its setters. A
 * test names the target, adds channels under string keys with a setter and an initial value, may
 * add later keys, and calls Update, which moves the time on and hands the current values to the
 * setters. The target's classes record what arrives, so both the values and their order can be
 * compared. Several tests use a hook inside one setter to change or delete the animation while its
 * values are still being written.
 */
#include "Code/Core/OZEase.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Scene/OZAnimChannelApplier.h"
#include "Code/Scene/OZAnimTargetAnimation.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Animations of one object's setters: channels added in code with their
// appliers, keys added later, the values written after each update.

namespace {

class Thing {
public:
    virtual ~Thing() = default;
    void SetAlpha(float alpha) { mAlphas.push_back(alpha); }
    virtual void SetScale(const OZVector2& scale) { mScales.push_back(scale); }

    std::vector<float> mAlphas;
    std::vector<OZVector2> mScales;
};

class Sprite : public Thing {
public:
    // Doubles the value so that a call reaching the override can be told from one reaching the
    // base: (3, 5) is stored as (6, 10).
    void SetScale(const OZVector2& scale) override { mScales.push_back(scale * 2.0f); }
    void SetGlow(float glow)
    {
        // The value is recorded before the hook runs, so it is kept even when the hook deletes the
        // animation that is calling.
        mGlows.push_back(glow);
        if (mOnGlow) {
            mOnGlow();
        }
    }

    std::vector<float> mGlows;
    std::function<void()> mOnGlow;
};

using ThingAnimation = OZAnimTargetAnimation<Thing>;

TEST(OZAnimTargetAnimationTest, ChannelsStartAtTheirInitialValueAndFollowTheKeysAdded)
{
    Sprite sprite;
    ThingAnimation anim;
    anim.SetTarget(&sprite);
    anim.SetEase(OZEaseCurve::Quadratic, OZEaseType::EaseIn);
    OZAnimChannel* alpha = anim.AddChannel<float>("Alpha", &Thing::SetAlpha, 1.0f);
    anim.AddChannel<OZVector2>("Scale", &Thing::SetScale, OZVector2(1, 1));
    // The initial value alone is a single key at time zero, so the channel has no length until a
    // later key is added.
    EXPECT_EQ(alpha->GetDuration(), 0.0f);
    // AddKey takes the value first and the time second: this is value 0 at time 1, while the next
    // call puts (3, 5) at time 0.5.
    EXPECT_TRUE(anim.AddKey<float>("Alpha", 0.0f, 1.0f));
    EXPECT_TRUE(anim.AddKey<OZVector2>("Scale", OZVector2(3, 5), 0.5f));
    EXPECT_EQ(alpha->GetDuration(), 1.0f);
    EXPECT_TRUE(alpha->OwnsKeyData());

    // While keys remain ahead, Update returns -1. Halfway to the key at 1 the quadratic ease-in
    // gives 0.5 * 0.5 = 0.25, so alpha is 1 - 0.25 = 0.75; the scale has just reached its last
    // key.
    EXPECT_EQ(anim.Update(0.5f), -1.0f);
    ASSERT_EQ(sprite.mAlphas.size(), 1u);
    EXPECT_FLOAT_EQ(sprite.mAlphas[0], 0.75f); // quadratic ease-in from 1 to 0 at a quarter
    // The setter is virtual: the sprite's own runs.
    ASSERT_EQ(sprite.mScales.size(), 1u);
    EXPECT_EQ(sprite.mScales[0], OZVector2(6, 10));
    // The time is now 0.5 + 0.75 = 1.25, which is 0.25 past the longest channel. Update returns
    // that excess, and alpha stays at its last key's value.
    EXPECT_FLOAT_EQ(anim.Update(0.75f), 0.25f);
    EXPECT_EQ(sprite.mAlphas.back(), 0.0f);
}

TEST(OZAnimTargetAnimationTest, AddingAChannelUnderAUsedKeyReplacesTheChannelAndItsApplier)
{
    Sprite sprite;
    ThingAnimation anim;
    anim.SetTarget(&sprite);
    anim.AddChannel<float>("Alpha", &Thing::SetAlpha, 0.5f);
    // The key now drives a setter of the derived class.
    anim.AddChannel<float, Sprite>("Alpha", &Sprite::SetGlow, 0.25f);
    EXPECT_EQ(anim.GetChannels().Size(), 1u);
    EXPECT_EQ(anim.GetAppliers().Size(), 1u);
    // No later key was added, yet the initial value 0.25 is still written, and only through the
    // setter that replaced the first one.
    anim.Update(0.125f);
    EXPECT_TRUE(sprite.mAlphas.empty());
    EXPECT_EQ(sprite.mGlows, (std::vector<float>{0.25f}));

    // A channel removed takes its applier along.
    anim.AddChannel(OZHashName("Alpha"), nullptr);
    EXPECT_TRUE(anim.GetAppliers().IsEmpty());
}

TEST(OZAnimTargetAnimationTest, KeysForAMissingChannelOrAnotherValueTypeAreRefusedWithALogLine)
{
    ThingAnimation anim;
    anim.AddChannel<float>("Alpha", &Thing::SetAlpha, 1.0f);
    oztest::LogCapture log;
    EXPECT_FALSE(anim.AddKey<float>("Missing", 1.0f, 1.0f));
    EXPECT_TRUE(log.Contains("Missing"));
    EXPECT_FALSE(anim.AddKey<OZVector2>("Alpha", OZVector2(1, 1), 1.0f));
    // One line for each refused key: the unknown channel and the vector offered to a float
    // channel.
    EXPECT_EQ(log.Lines().size(), 2u);
    // The one key is the initial value; the refused vector left nothing behind.
    EXPECT_EQ(anim.GetChannel(OZHashName("Alpha"))->GetKeyCount(), 1);
}

TEST(OZAnimTargetAnimationTest, ASetterMayReplaceChannelsOrDeleteTheAnimationWhileValuesAreWritten)
{
    Sprite sprite;
    auto* anim = new ThingAnimation();
    anim->SetTarget(&sprite);
    // Glow is added first so that its hook runs before the setters of the other two channels,
    // while the walk still has work left.
    anim->AddChannel<float, Sprite>("Glow", &Sprite::SetGlow, 1.0f);
    anim->AddChannel<float>("Alpha", &Thing::SetAlpha, 1.0f);
    anim->AddChannel<float>("Other", &Thing::SetAlpha, 2.0f);
    // The key at time 1 keeps the animation unfinished through both updates, which only reach
    // 0.25.
    anim->AddKey<float>("Glow", 0.0f, 1.0f);
    int glows = 0;
    // The lambda captures the pointer by reference, so the test sees it become null. After the
    // second call Update has to return without reading the animation's members again.
    sprite.mOnGlow = [&] {
        if (++glows == 1) {
            // Replaces the channels while the appliers are walked.
            anim->AddChannel<float>("Alpha", &Thing::SetAlpha, 5.0f);
            anim->AddChannel(OZHashName("Other"), nullptr);
        } else {
            delete anim;
            anim = nullptr;
        }
    };
    anim->Update(0.125f);
    ASSERT_NE(anim, nullptr);
    anim->Update(0.125f);
    EXPECT_EQ(anim, nullptr);
    EXPECT_EQ(glows, 2);
}

TEST(OZAnimTargetAnimationTest, SettersRunInTheOrderTheirChannelsWereAdded)
{
    // Each channel holds its own value, so the values written show the order.
    Sprite sprite;
    ThingAnimation anim;
    anim.SetTarget(&sprite);
    anim.AddChannel<float>("A", &Thing::SetAlpha, 1.0f);
    anim.AddChannel<float>("B", &Thing::SetAlpha, 2.0f);
    anim.AddChannel<float>("C", &Thing::SetAlpha, 3.0f);
    anim.AddChannel<float>("D", &Thing::SetAlpha, 4.0f);
    // Channels removed give their memory back, and the ones added next are
    // likely made there, before the others.
    anim.AddChannel(OZHashName("A"), nullptr);
    anim.AddChannel(OZHashName("C"), nullptr);
    anim.AddChannel<float>("E", &Thing::SetAlpha, 5.0f);
    anim.AddChannel<float>("A", &Thing::SetAlpha, 6.0f);
    // A channel replacing another under its key comes last too.
    anim.AddChannel<float>("B", &Thing::SetAlpha, 7.0f);
    // A second key keeps the animation running (at the same value).
    ASSERT_TRUE(anim.AddKey<float>("D", 4.0f, 1.0f));
    anim.Update(0.125f);
    // After the two removals B and D remain. E and A are appended, and replacing B moves it from
    // the front to the end, giving D, E, A, B with the values 4, 5, 6, 7.
    EXPECT_EQ(sprite.mAlphas, (std::vector<float>{4.0f, 5.0f, 6.0f, 7.0f}));
    anim.Update(0.125f);
    EXPECT_EQ(sprite.mAlphas, (std::vector<float>{4.0f, 5.0f, 6.0f, 7.0f, 4.0f, 5.0f, 6.0f, 7.0f}));
}

TEST(OZAnimTargetAnimationTest, AChannelAddedByASetterWaitsForTheNextUpdateAndOneRemovedIsSkipped)
{
    Sprite sprite;
    ThingAnimation anim;
    anim.SetTarget(&sprite);
    anim.AddChannel<float, Sprite>("Glow", &Sprite::SetGlow, 1.0f);
    anim.AddChannel<float>("Other", &Thing::SetAlpha, 2.0f);
    anim.AddChannel<float>("Kept", &Thing::SetAlpha, 3.0f);
    ASSERT_TRUE(anim.AddKey<float>("Kept", 3.0f, 1.0f));
    bool first = true;
    sprite.mOnGlow = [&] {
        if (first) {
            first = false;
            // The new channel may be made where the removed one was.
            anim.AddChannel(OZHashName("Other"), nullptr);
            anim.AddChannel<float>("Late", &Thing::SetAlpha, 4.0f);
        }
    };
    anim.Update(0.125f);
    // Only Kept writes here: Other was removed before its turn came, and Late, added during the
    // walk, first writes its 4 in the second update.
    EXPECT_EQ(sprite.mAlphas, (std::vector<float>{3.0f}));
    anim.Update(0.125f);
    EXPECT_EQ(sprite.mAlphas, (std::vector<float>{3.0f, 3.0f, 4.0f}));
    EXPECT_EQ(sprite.mGlows.size(), 2u);
}

TEST(OZAnimTargetAnimationTest, ASetterThatDeletesTheAnimationEndsTheWalk)
{
    Sprite sprite;
    auto* anim = new ThingAnimation();
    anim->SetTarget(&sprite);
    anim->AddChannel<float>("Before", &Thing::SetAlpha, 1.0f);
    anim->AddChannel<float, Sprite>("Glow", &Sprite::SetGlow, 2.0f);
    anim->AddChannel<float>("After", &Thing::SetAlpha, 3.0f);
    sprite.mOnGlow = [&] {
        delete anim;
        anim = nullptr;
    };
    // The walk writes 1 for Before and 2 for Glow, then stops, so the 3 of After must not appear.
    anim->Update(0.125f);
    EXPECT_EQ(anim, nullptr);
    EXPECT_EQ(sprite.mAlphas, (std::vector<float>{1.0f}));
    EXPECT_EQ(sprite.mGlows, (std::vector<float>{2.0f}));
}

TEST(OZAnimTargetAnimationTest, AppliersSkipMissingTargetsAndChannelsOfAnotherType)
{
    Thing thing;
    OZTypedAnimChannelApplier<float, Thing> applier(&Thing::SetAlpha);
    OZAnimKeyData* keys = new OZAnimKeyData();
    // A vector key makes a channel whose type does not match the float setter; the applier has to
    // notice this itself and write nothing.
    OZAnimChannel::AddKey<OZVector2>(keys, OZVector2(1, 2), 0.0f);
    OZAnimChannel vector(OZAnimChannel::Vector2, keys, true, 0, 0);
    applier.Apply(&thing, &vector);
    applier.Apply(nullptr, &vector);
    applier.Apply(&thing, nullptr);
    EXPECT_TRUE(thing.mAlphas.empty());

    ThingAnimation noTarget;
    noTarget.AddChannel<float>("Alpha", &Thing::SetAlpha, 1.0f);
    // Without a target the result is 0, not the -1 of an animation still running.
    EXPECT_EQ(noTarget.Update(0.25f), 0.0f);
}

} // namespace
