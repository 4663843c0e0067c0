/*
 * Tests particle modifiers by building a one-emitter effect from JSON text, spawning one particle
 * and setting its age by hand. Most tests go through the fixture: `Spawn` builds and starts the
 * effect, then `At` has the emitter rewrite the particle for a chosen age, and the test checks
 * velocity, origin, rotation or vertex alpha. The fixture holds one effect at a time, so a
 * particle reference is good only until the next `Spawn`. The last test drives the whole effect
 * through `UpdateEmitters` instead, because it checks the walk over the particles.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Render/OZParticle.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/Render/OZParticleEmitter.h"
#include "Code/Render/OZParticleModifier.h"
#include "tests/Render/OZParticleTestSupport.h"

#include <json/value.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Modifiers: what each kind does to a particle at given ages, their order, and
// modifier objects that name no kind or none.

namespace {

using oztest::ParticleFileTest;

// Expected rotations are in radians, while the angles in the JSON, such as Spin's "Value" and
// Swirl's "Angle", are in degrees. Pattern's "Speed" is the exception and is in radians per
// second.
constexpr float kPi = 3.14159265f;

class OZParticleModifierTest : public ParticleFileTest {
protected:
    /// An effect whose emitter "E" has the modifiers (the inside of "Modifiers"),
    /// a particle at the origin launched at 5 along +y, living `lifetime` seconds,
    /// spawned and handed back.
    OZParticle& Spawn(const std::string& modifiers, float lifetime = 1.0f, const std::string& more = "")
    {
        // `more` is pasted straight after the lifetime number, so it must be empty or begin with a
        // comma. The "}" at the end closes only "Modifiers"; `MakeEffect` closes the emitter and
        // the outer objects. The assignment also destroys the effect of an earlier `Spawn`.
        mEffect = MakeEffect(R"("SpawnVelocity": 5, "SpawnVelocityAngle": 90, "SpawnMax": 1, "SpawnLifetime": )" +
                             std::to_string(lifetime) + more + R"(, "Modifiers": {)" + modifiers + "}");
        mEffect->Start();
        mpEmitter = &Emitter(*mEffect);
        OZParticle* particle = mpEmitter->SpawnParticle();
        EXPECT_NE(particle, nullptr);
        return *particle;
    }
    /// The particle at that age, written by the emitter (its modifiers included).
    void At(OZParticle& particle, float age)
    {
        // The age is set, not advanced, so a test may jump ahead or go back to a smaller age on
        // the same particle.
        particle.mAge = age;
        mpEmitter->UpdateParticle(particle);
    }
    static int Alpha(OZParticle& particle) { return particle.GetVertices()[0].alpha; }

    // As a member of the derived fixture it is destroyed before the base's members, so the effect
    // goes while the file manager, registry and caches are still in the global pointers.
    std::unique_ptr<OZParticleEffect> mEffect;
    // Points into `mEffect` and doesn't own the emitter. It is set only by `Spawn`, so `At` needs
    // a `Spawn` first.
    OZParticleEmitter* mpEmitter = nullptr;
};

TEST_F(OZParticleModifierTest, TheKindsAreFiledInTheEnumerationByTheirNumbers)
{
    // The position in this table is the kind's number, and the loop indexes it up to `KindCount`,
    // so a new kind needs its name here at the matching place.
    const char* const names[] = {"Force", "Noise",   "Fade",  "FadeIn",  "FadeOut",        "Spin",
                                 "Scale", "Pattern", "Swirl", "DestLoc", "FollowVelocity", "Callback"};
    for (int kind = 0; kind < OZParticleModifier::KindCount; ++kind) {
        EXPECT_EQ(mEnums.GetValue("ParticleModifier", names[kind]), kind);
        Json::Value json;
        json["Type"] = names[kind];
        std::unique_ptr<OZParticleModifier> modifier(OZParticleModifier::Create(json));
        ASSERT_NE(modifier, nullptr);
        EXPECT_EQ(modifier->GetKind(), kind) << names[kind];
        EXPECT_FALSE(modifier->mDisabled);
    }
    // An object without "Type" and a value that isn't an object both give null rather than a
    // default kind.
    Json::Value untyped(Json::objectValue);
    EXPECT_EQ(OZParticleModifier::Create(untyped), nullptr);
    EXPECT_EQ(OZParticleModifier::Create(Json::Value(3)), nullptr);
}

TEST_F(OZParticleModifierTest, ForceAddsToTheStartVelocityOverTheAge)
{
    OZParticle& p = Spawn(R"("Gravity": {"Type": "Force", "Value": [0, -10, 0]})");
    EXPECT_NEAR(p.mStartVelocity.y, 5.0f, 1e-5);
    // 5 - 10 * 0.5 = 0, and at age 1 it is 5 - 10 = -5. The sum starts from the start velocity
    // each time; adding to the current velocity would give -10 at the second step.
    At(p, 0.5f);
    EXPECT_NEAR(p.mVelocity.y, 0.0f, 1e-5);
    At(p, 1.0f);
    EXPECT_NEAR(p.mVelocity.y, -5.0f, 1e-5);
    EXPECT_NEAR(p.mVelocity.x, p.mStartVelocity.x, 1e-6);
}

TEST_F(OZParticleModifierTest, NoiseJittersTheOriginWithinHalfItsValue)
{
    OZParticle& p = Spawn(R"("Jitter": {"Type": "Noise", "Value": [2, 4, 9]})");
    std::vector<float> xs;
    for (int i = 0; i < 50; ++i) {
        // Put back on every pass, so the bounds below apply to a single jitter and not to a sum of
        // them.
        p.mOrigin = OZVector3(0, 0, 3);
        At(p, 0.25f);
        EXPECT_GE(p.mOrigin.x, -1.0f);
        // The upper bound stops a hundredth of the value short of half: 2 / 2 - 2 / 100 = 0.98 for
        // x. The z value of 9 has no effect.
        EXPECT_LE(p.mOrigin.x, 1.0f - 0.02f + 1e-6f);
        EXPECT_GE(p.mOrigin.y, -2.0f);
        EXPECT_LE(p.mOrigin.y, 2.0f - 0.04f + 1e-6f);
        EXPECT_EQ(p.mOrigin.z, 3.0f);
        xs.push_back(p.mOrigin.x);
    }
    EXPECT_NE(*std::min_element(xs.begin(), xs.end()), *std::max_element(xs.begin(), xs.end()));
}

TEST_F(OZParticleModifierTest, AlphaModifiersOverTheLife)
{
    struct Case {
        const char* modifier;
        float lifetime;
        int endAlpha;
        float age;
        int alpha;
    };
    // Results are cut to whole numbers: Fade at a quarter of the life gives 255 * 0.75 = 191.25,
    // so 191. The first two rows differ in end alpha to show that Fade goes by the life left and
    // not by the end colour.
    const Case cases[] = {
        {R"("F": {"Type": "Fade"})", 1, 0, 0.25f, 191},
        {R"("F": {"Type": "Fade"})", 2, 255, 1.5f, 63},
        {R"("F": {"Type": "FadeIn", "Value": 0.5})", 1, 255, 0.25f, 127},
        // Past its time every vertex gets 255, whatever the end colour's alpha.
        {R"("F": {"Type": "FadeIn", "Value": 0.5})", 1, 0, 0.6f, 255},
        {R"("F": {"Type": "FadeIn"})", 1, 0, 0.5f, 255},
        // No change until the last second of three, then down to 0.
        {R"("F": {"Type": "FadeOut", "Value": 1})", 3, 255, 1.5f, 255},
        {R"("F": {"Type": "FadeOut", "Value": 1})", 3, 255, 2.0f, 255},
        {R"("F": {"Type": "FadeOut", "Value": 1})", 3, 255, 2.5f, 127},
        {R"("F": {"Type": "FadeOut", "Value": 1})", 3, 255, 2.75f, 63},
        {R"("F": {"Type": "FadeOut"})", 1, 0, 0.75f, 63}, // Value 0: the colour's alpha
        // Two alpha modifiers: the name sorting later wins.
        {R"("a": {"Type": "FadeIn", "Value": 0.5}, "b": {"Type": "Fade"})", 1, 255, 0.25f, 191},
        {R"("b": {"Type": "FadeIn", "Value": 0.5}, "a": {"Type": "Fade"})", 1, 255, 0.25f, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.modifier) + " at " + std::to_string(c.age));
        OZParticle& p =
            Spawn(c.modifier, c.lifetime, R"(, "EndColor": [255, 255, 255, )" + std::to_string(c.endAlpha) + "]");
        At(p, c.age);
        EXPECT_EQ(Alpha(p), c.alpha);
        EXPECT_EQ(p.GetVertices()[3].alpha, c.alpha);
    }
}

TEST_F(OZParticleModifierTest, RotationModifiersReplaceTheInterpolatedRotation)
{
    OZParticle& spin = Spawn(R"("S": {"Type": "Spin", "Value": 90})", 2.0f, R"(, "SpawnAngle": 30, "EndAngle": 300)");
    At(spin, 1.0f);
    // 30 degrees plus 90 for one second is 120. Interpolation alone would give 165, halfway from
    // 30 to 300.
    EXPECT_NEAR(spin.mRotation, 30 * kPi / 180 + kPi / 2, 1e-5);
    // Two spins: "b" sorts later and wins.
    OZParticle& two = Spawn(R"("b": {"Type": "Spin", "Value": 180}, "a": {"Type": "Spin", "Value": 90})");
    // 180 * 0.5 is 90 degrees. "b" is written first in the JSON, so the result shows that the name
    // decides and not the place in the file; adding both spins would give 135.
    At(two, 0.5f);
    EXPECT_NEAR(two.mRotation, kPi / 2, 1e-5);

    struct Case {
        OZVector3 velocity;
        float rotation;
    };
    OZParticle& follow = Spawn(R"("F": {"Type": "FollowVelocity"})");
    // Rotation 0 stands for a heading along -x, so +y is a quarter turn and +x a half turn.
    for (const Case& c : {Case{{0, 1, 0}, kPi / 2}, Case{{-1, 0, 0}, 0.0f}, Case{{1, 0, 0}, kPi}}) {
        follow.mVelocity = c.velocity;
        At(follow, 0.25f);
        EXPECT_NEAR(follow.mRotation, c.rotation, 1e-5);
    }
}

TEST_F(OZParticleModifierTest, PatternAndSwirlPlaceTheOriginAndScaleChangesNothing)
{
    OZParticle& pattern = Spawn(R"("P": {"Type": "Pattern", "Radius": [2, 3], "Speed": 3.14159265})");
    // The angle is speed times age, here half of pi, which gives (2 * cos, 3 * sin) = (0, 3). At
    // age 1 it is pi, so x is -2.
    At(pattern, 0.5f);
    EXPECT_NEAR(pattern.mOrigin.x, 0.0f, 1e-5);
    EXPECT_NEAR(pattern.mOrigin.y, 3.0f, 1e-5);
    At(pattern, 1.0f);
    EXPECT_NEAR(pattern.mOrigin.x, -2.0f, 1e-5);

    OZParticle& swirl = Spawn(R"("S": {"Type": "Swirl", "Radius": [4, 4], "Angle": 90})", 2.0f);
    At(swirl, 1.0f); // halfway: half the radius, turned 45 degrees
    EXPECT_NEAR(swirl.mOrigin.x, 2 * std::cos(kPi / 4), 1e-5);
    EXPECT_NEAR(swirl.mOrigin.y, 2 * std::sin(kPi / 4), 1e-5);

    OZParticle& scaled = Spawn(R"("S": {"Type": "Scale", "Start": [2, 2, 0], "Delta": [1, 1, 0], "Accel": 3})");
    At(scaled, 0.5f);
    // Vertices and velocity are copied because the next `Spawn` destroys the effect this particle
    // came from.
    std::vector<OZVertex> withScale(scaled.GetVertices(), scaled.GetVertices() + 4);
    const OZVector3 velocity = scaled.mVelocity;
    OZParticle& plain = Spawn("");
    At(plain, 0.5f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(withScale[i].x, plain.GetVertices()[i].x);
        EXPECT_EQ(withScale[i].alpha, plain.GetVertices()[i].alpha);
    }
    EXPECT_EQ(velocity, plain.mVelocity);
}

TEST_F(OZParticleModifierTest, DestLocSteersTowardsItsPointAndStopsClose)
{
    OZParticle& p = Spawn(R"("D": {"Type": "DestLoc", "Value": [0, 0, 0]})");
    p.mPosition = OZVector3(3, 4, 0);
    p.mVelocity = OZVector3(0, 5, 0);
    // The direction from (3, 4) to the origin is (-0.6, -0.8); times the current speed of 5 it
    // gives (-3, -4), so the speed is kept and only the heading changes.
    At(p, 0.25f);
    EXPECT_NEAR(p.mVelocity.x, -3.0f, 1e-5);
    EXPECT_NEAR(p.mVelocity.y, -4.0f, 1e-5);
    p.mPosition = OZVector3(0.1f, 0, 0);
    At(p, 0.5f);
    EXPECT_EQ(p.mVelocity, OZVector3());
}

class Counter {
public:
    void OnParticle(const OZCallbackData* data) { mParticles.push_back(static_cast<OZParticle*>(data->mpSender)); }
    std::vector<OZParticle*> mParticles;
};

TEST_F(OZParticleModifierTest, CallbackFiresOnEveryUpdatePastItsTime)
{
    OZParticle& p = Spawn(R"("C": {"Type": "Callback", "Time": 0.5})");
    // The cast relies on "C" having been created with the type "Callback".
    auto* modifier = static_cast<OZParticleCallbackModifier*>(mpEmitter->GetModifiers().Get("C", nullptr));
    ASSERT_NE(modifier, nullptr);
    At(p, 0.75f); // no callback set: nothing
    Counter counter;
    modifier->SetCallback(OZMakeCallback(&counter, &Counter::OnParticle));
    At(p, 0.25f);
    // An age equal to "Time" doesn't fire yet; it must be greater.
    At(p, 0.5f);
    EXPECT_TRUE(counter.mParticles.empty());
    At(p, 0.625f);
    At(p, 0.75f);
    EXPECT_EQ(counter.mParticles, (std::vector<OZParticle*>{&p, &p}));
}

TEST_F(OZParticleModifierTest, UnknownTypesActAsForceAndUntypedModifiersAreLeftOut)
{
    OZParticle& p = Spawn(R"("A": {"Type": "Bounce"}, "B": {"Value": 3}, "C": {"Type": "Spin", "Value": 90})");
    // "A" and "C" remain; "B" was dropped for its missing "Type".
    EXPECT_EQ(mpEmitter->GetModifiers().Size(), 2u);
    EXPECT_EQ(mpEmitter->GetModifiers().Get("A", nullptr)->GetKind(), OZParticleModifier::Force);
    EXPECT_TRUE(mLog.Contains("\"Bounce\" names no kind"));
    EXPECT_TRUE(mLog.Contains("modifier \"B\" has no \"Type\""));
    // An arbitrary velocity, so that the check below can pass only if the force rewrites it.
    p.mVelocity = OZVector3(9, 9, 9);
    At(p, 1.0f);
    // The zero force puts the start velocity back; the spin still applies.
    EXPECT_NEAR(p.mVelocity.y, 5.0f, 1e-5);
    EXPECT_NEAR(p.mRotation, kPi / 2, 1e-5);
    // A disabled modifier is skipped.
    mpEmitter->GetModifiers().Get("C", nullptr)->mDisabled = true;
    At(p, 0.5f);
    // Without the spin the interpolated rotation is back, and that is 0 as no angles were given.
    EXPECT_EQ(p.mRotation, 0.0f);
}

TEST_F(OZParticleModifierTest, ACallbackThatStopsTheEffectEndsTheWalkOverItsParticles)
{
    // A "Time" of -1 puts every age from 0 up past it, so each particle's update fires the
    // callback.
    mEffect = MakeEffect(R"("SpawnDelay": 0, "OnScreenMax": 5, "Modifiers": {"C": {"Type": "Callback", "Time": -1}})");
    mEffect->Start();
    mEffect->UpdateEmitters(0.0f);
    auto* modifier = static_cast<OZParticleCallbackModifier*>(Emitter(*mEffect).GetModifiers().Get("C", nullptr));
    struct Stopper {
        OZParticleEffect* mpEffect;
        int mCalls = 0;
        void OnParticle(const OZCallbackData*)
        {
            ++mCalls;
            mpEffect->Stop();
        }
    } stopper{mEffect.get()};
    // Set after the first update, so only the second walk can be counted.
    modifier->SetCallback(OZMakeCallback(&stopper, &Stopper::OnParticle));
    mEffect->UpdateEmitters(0.125f);
    // `Stop` empties the particle list from inside the walk, so the walk must end after that first
    // call and not step on to particles that are no longer in the list.
    EXPECT_EQ(stopper.mCalls, 1);
    EXPECT_TRUE(Emitter(*mEffect).GetParticles().IsEmpty());
}

} // namespace
