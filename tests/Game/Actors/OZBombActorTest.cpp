/*
 * Checks what sets a bomb off, what its explosion carries and what it leaves behind, first on bare
 * OZExplosionData and then on bombs in a running level. The fixture writes a scene from JSON
 * fragments, starts it and steps it frame by frame, with 64 frames counted as one second. A
 * BlastRecorder listens for the explosion message and copies each payload for later checks. A bomb
 * is gone from the scene only after later frames, so tests run some before looking for it by path.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Bombs in level scenes played on the real engine with a real Box2D world; the
// test zubble stands for the player's zubble.

namespace {

/// What one "BombExplosion" carried, copied during the delivery.
struct Blast {
    OZVector2 mCentre;
    float mPower;
    float mRadius;
    int mDamage;
    // Kept for comparing addresses only; it is null when no actor caused the explosion, as with a
    // fuse.
    OZActor* mpHitActor;
};

/// Notes every explosion while it lives.
class BlastRecorder {
public:
    // The listener is registered under this object's address and removed by the same address in
    // the destructor. A copy would unregister an address that was never added, hence the deleted
    // copy operations.
    BlastRecorder() { gpMessageMgr->AddListener(OZGameMsg::BombExplosion(), OZMakeCallback(this, &BlastRecorder::On)); }
    ~BlastRecorder() { gpMessageMgr->RemoveListener(OZGameMsg::BombExplosion(), this); }
    BlastRecorder(const BlastRecorder&) = delete;
    BlastRecorder& operator=(const BlastRecorder&) = delete;
    void On(const OZCallbackData* data)
    {
        // From gives null for a payload of another kind. The fatal check then leaves On before the
        // pointer is used, which gtest allows because On returns void.
        const OZExplosionData* blast = OZExplosionData::From(data);
        ASSERT_NE(blast, nullptr) << "the payload is an explosion";
        EXPECT_EQ(blast->mpSender, nullptr);
        mBlasts.push_back({blast->mCentre, blast->mPower, blast->mRadius, blast->mDamage, blast->mpHitActor});
    }
    std::vector<Blast> mBlasts;
};

// Builds the JSON of one bomb. BombInfo("B", "\"Damage\": 2") gives { "Key": "B", "Class":
// "OZBombActor", "Damage": 2 }; the comma is added only when there are further members, since a
// trailing one would spoil the object.
std::string BombInfo(const std::string& key, const std::string& members)
{
    return "{ \"Key\": \"" + key + "\", \"Class\": \"OZBombActor\"" + (members.empty() ? "" : ", " + members) + " }";
}

class OZBombActorTest : public oztest::LevelGameTestEnv {
protected:
    OZBombActorTest()
    {
        // The audio is copied in the constructor so that it is in place before Play calls Start.
        // The recursive copy makes the Audio folder but not its parents, so mDir/Data has to exist
        // by then.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
    }
    // The order is fixed: the engine starts, the scene is written, then loaded, and play begins
    // only if loading worked. A null result means it did not, so callers assert on it before
    // touching any actor.
    OZLevelScene* Play(const std::string& children)
    {
        Start();
        WriteScene("Bombs", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Bombs");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZActor* Find(const char* path) const { return gpLevelMode->GetScene()->FindActorByPath(path); }
    // Null both when nothing lies at the path and when the actor there is not a bomb.
    OZBombActor* Bomb(const char* path) const { return dynamic_cast<OZBombActor*>(Find(path)); }
    oztest::TestZubble* Zubble() const
    {
        return dynamic_cast<oztest::TestZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
    /// The zubble and its body placed at the point.
    void PlaceZubble(const OZVector2& point)
    {
        oztest::TestZubble* zubble = Zubble();
        zubble->SetWorldPosition(point);
        if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
            // The body holds a position of its own, so moving the actor alone would leave the two
            // apart. The velocity is cleared so that speed gathered earlier does not carry the
            // zubble away from the point.
            body->SetPosition(point);
            body->SetLinearVelocity(OZVector2());
        }
        zubble->ApplyTransform(false);
    }
    // Gives one "name@depth" text per effect, such as "BombFlash@9", with the depth cut to an int,
    // so a single vector comparison covers names, depths and order.
    std::vector<std::string> OneShotEffects() const
    {
        std::vector<std::string> names;
        for (OZParticleEffectActor* effect : gpLevelMode->GetScene()->GetOneShotEffects()) {
            names.push_back(effect->GetEffectName() + "@" + std::to_string(static_cast<int>(effect->GetDepth())));
        }
        return names;
    }
};

TEST(OZExplosionDataTest, RangeIsStrictlyInsideTheRadius)
{
    const OZExplosionData blast(OZVector2(1.0f, 1.0f), 10.0f, 2.0f, 1, nullptr);
    struct Case {
        OZVector2 mPoint;
        bool mInRange;
    };
    // The distance is measured from (1, 1) against a radius of 2. (2.5, 1) is 1.5 away and inside;
    // (3, 1) is exactly 2 away and outside. (2.5, 2.5) is only 1.5 off on each axis but about 2.12
    // away, which shows that the range is a circle and not a square.
    const Case cases[] = {
        {{1.0f, 1.0f}, true},   {{2.5f, 1.0f}, true},  {{3.0f, 1.0f}, false},
        {{1.0f, -1.0f}, false}, {{2.5f, 2.5f}, false}, {{-0.875f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blast.IsInRange(c.mPoint), c.mInRange) << c.mPoint.x << ", " << c.mPoint.y;
    }
    const OZExplosionData none(OZVector2(), 10.0f, 0.0f, 1, nullptr);
    EXPECT_FALSE(none.IsInRange(OZVector2())) << "a blast of radius 0 reaches nothing";
}

TEST(OZExplosionDataTest, TheImpulsePointsAwayWithAMagnitudeAroundThePower)
{
    // A fixed seed makes the random magnitudes the same on each run with a given C library.
    std::srand(7);
    const OZExplosionData blast(OZVector2(2.0f, 0.0f), 10.0f, 5.0f, 1, nullptr);
    for (int i = 0; i < 200; ++i) {
        // The point lies (3, 4) from the centre, a length of 5, so the direction must be (0.6,
        // 0.8). The magnitude varies by up to 2 around the power of 10, hence the range from 8 up
        // to but not including 12.
        const OZVector2 push = blast.GetImpulseAt(OZVector2(5.0f, 4.0f));
        const float magnitude = push.Length();
        EXPECT_GE(magnitude, 8.0f);
        EXPECT_LT(magnitude, 12.0f);
        EXPECT_NEAR(push.x / magnitude, 0.6f, 1e-5f);
        EXPECT_NEAR(push.y / magnitude, 0.8f, 1e-5f);

        // At the centre the offset has length 0 and gives no direction, so this case has its own
        // rule.
        const OZVector2 up = blast.GetImpulseAt(OZVector2(2.0f, 0.0f));
        EXPECT_EQ(up.x, 0.0f) << "at the centre itself the push is straight up";
        EXPECT_GE(up.y, 8.0f);
        EXPECT_LT(up.y, 12.0f);
    }
    for (int i = 0; i < 1000; ++i) {
        const float f = OZExplosionData::RandomFraction();
        // The fraction can be 0 but not 1, which is why the impulse checks include their lower
        // bound and exclude the upper one.
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(OZExplosionDataTest, APowerBelowTwoCanPullTowardTheCentre)
{
    std::srand(11);
    const OZExplosionData weak(OZVector2(), 0.5f, 5.0f, 1, nullptr);
    int toward = 0;
    for (int i = 0; i < 200; ++i) {
        // The point lies on the x axis, so x is the signed magnitude itself. A power of 0.5 give
        // or take 2 runs from -1.5 to 2.5.
        const float along = weak.GetImpulseAt(OZVector2(1.0f, 0.0f)).x;
        EXPECT_GE(along, -1.5f);
        EXPECT_LT(along, 2.5f);
        // If the magnitudes are spread evenly, 1.5 of the 4 units lie below zero, or about 75 of
        // 200 draws. The checks after the loop ask just for both signs to occur, so they do not
        // depend on the exact sequence.
        toward += along < 0.0f ? 1 : 0;
    }
    EXPECT_GT(toward, 0) << "a negative magnitude pushes toward the centre";
    EXPECT_LT(toward, 200);
}

TEST(OZExplosionDataTest, TheBlastReaderTakesOnlyExplosions)
{
    // The outputs start at 9 so that a refused payload can be seen to leave the centre untouched.
    OZVector2 centre(9.0f, 9.0f);
    float radius = 9.0f;
    const OZMessageData plain;
    EXPECT_FALSE(OZExplosionData::ReadBlast(&plain, &centre, &radius));
    EXPECT_FALSE(OZExplosionData::ReadBlast(nullptr, &centre, &radius));
    EXPECT_EQ(centre, OZVector2(9.0f, 9.0f));
    const OZExplosionData blast(OZVector2(1.0f, 2.0f), 4.0f, 3.0f, 1, nullptr);
    ASSERT_TRUE(OZExplosionData::ReadBlast(&blast, &centre, &radius));
    EXPECT_EQ(centre, OZVector2(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(radius, 3.0f);
}

TEST_F(OZBombActorTest, TheFuseBurnsDownAndTheExplosionCarriesTheBombsValues)
{
    ASSERT_NE(Play(BombInfo("Timed", "\"Position\": [6, 5], \"BombType\": \"TimedNoPhys\", \"FuseTime\": 0.25,"
                                     "\"Damage\": 2.75, \"BlastRadius\": 4, \"BlastPower\": 12") +
                   "," + BombInfo("Idle", "\"Position\": [18, 5], \"BombType\": \"TimedNoPhys\"")),
              nullptr);
    OZBombActor* bomb = Bomb("Timed");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->GetBombType(), OZBombActor::TimedNoPhys);
    EXPECT_EQ(bomb->GetPhysicsObject(), nullptr) << "TimedNoPhys has no body";
    EXPECT_FLOAT_EQ(bomb->GetSeekSpeed(), 4.5f);
    // No extra seek time is set in the scene, so what remains is the base of 3 seconds.
    EXPECT_FLOAT_EQ(bomb->GetSeekTimeLeft(), 3.0f);
    BlastRecorder blasts;
    // The scene has run a few frames since the level began: count what is left.
    const float left = bomb->GetFuseTime();
    ASSERT_GT(left, 0.125f);
    ASSERT_LE(left, 0.25f);
    // Turns the remaining seconds into frames: 0.1875 s left gives 12. Rounding absorbs float
    // error from the repeated subtraction. The test stops one frame short to find the fuse still
    // burning, then runs two more, which leaves a frame of slack for the explosion and the
    // removal.
    const int frames = static_cast<int>(std::lround(left * 64.0f));
    Frames(frames - 1);
    EXPECT_TRUE(blasts.mBlasts.empty()) << "the fuse still burns";
    EXPECT_FALSE(bomb->IsDestroyed());
    Frames(2);
    ASSERT_EQ(blasts.mBlasts.size(), 1u);
    const Blast& blast = blasts.mBlasts[0];
    EXPECT_EQ(blast.mCentre, OZVector2(6.0f, 5.0f));
    EXPECT_FLOAT_EQ(blast.mPower, 12.0f);
    EXPECT_FLOAT_EQ(blast.mRadius, 4.0f);
    EXPECT_EQ(blast.mDamage, 2) << "truncated toward zero";
    EXPECT_EQ(blast.mpHitActor, nullptr) << "a fuse explosion has no hit actor";
    EXPECT_EQ(Find("Timed"), nullptr) << "the explosion destroys the bomb";
    EXPECT_NE(Bomb("Idle"), nullptr) << "a bomb without a fuse waits";
    Frames(64);
    EXPECT_EQ(blasts.mBlasts.size(), 1u) << "a bomb explodes once";
}

TEST_F(OZBombActorTest, GlobalDetonateSetsOffEveryBombAndOtherCodesNone)
{
    ASSERT_NE(Play(BombInfo("A", "\"Position\": [4, 5], \"BombType\": \"TimedNoPhys\", \"Damage\": 0.9") + "," +
                   BombInfo("B", "\"Position\": [12, 5], \"BombType\": \"Contact\"")),
              nullptr);
    BlastRecorder blasts;
    // Neither another code nor the right word in lower case may set off a bomb, so the match is
    // exact and case-sensitive.
    OZSwitchCode::Post(OZString("Detonate"), OZMessageMgr::Immediate);
    OZSwitchCode::Post(OZString("globaldetonate"), OZMessageMgr::Immediate);
    Frames(2);
    EXPECT_TRUE(blasts.mBlasts.empty());
    OZSwitchCode::Post(OZSwitchCode::GlobalDetonate(), OZMessageMgr::Immediate);
    // Posted twice before any frame runs, so both bombs are still in the scene for the second
    // message and must ignore it.
    OZSwitchCode::Post(OZSwitchCode::GlobalDetonate(), OZMessageMgr::Immediate);
    Frames(2);
    ASSERT_EQ(blasts.mBlasts.size(), 2u) << "each bomb once";
    // The damages are added up because the order in which the bombs explode is not part of the
    // check.
    EXPECT_EQ(blasts.mBlasts[0].mDamage + blasts.mBlasts[1].mDamage, 1) << "0.9 becomes 0, B's default 1 stays";
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("B"), nullptr);
}

TEST_F(OZBombActorTest, TheExplosionShowsTheThreeFixedEffectsUnlessNone)
{
    ASSERT_NE(Play(BombInfo("Named", "\"Position\": [4, 5], \"BombType\": \"TimedNoPhys\", \"ExplodeEffect\": "
                                     "\"Fireworks\"") +
                   "," +
                   BombInfo("Quiet", "\"Position\": [12, 5], \"BombType\": \"TimedNoPhys\", "
                                     "\"ExplodeEffect\": \"None\"")),
              nullptr);
    // The scene may already hold one-shot effects, so the later checks compare against this
    // snapshot instead of an empty list.
    const std::vector<std::string> before = OneShotEffects();
    Bomb("Quiet")->Explode(nullptr);
    EXPECT_EQ(OneShotEffects(), before) << "\"None\" shows nothing";
    // No frame runs between this call and the check, so Explode has to add the effects itself, in
    // this order.
    Bomb("Named")->Explode(nullptr);
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), {"BombFlash@9", "BombBlastSmoke@10", "BombBlast@8"});
    EXPECT_EQ(OneShotEffects(), expected) << "any other name shows the same three effects";
    // The first index past the snapshot is the first new effect, the flash.
    const OZParticleEffectActor* flash = gpLevelMode->GetScene()->GetOneShotEffects()[before.size()];
    EXPECT_EQ(const_cast<OZParticleEffectActor*>(flash)->GetWorldPosition(), OZVector2(4.0f, 5.0f));
    // The new effects get one frame before their loaded data is checked. Others may be in the list
    // as well, so the loop counts by name.
    Frames(1);
    const OZArray<OZParticleEffectActor*>& effects = gpLevelMode->GetScene()->GetOneShotEffects();
    int made = 0;
    for (size_t i = 0; i < effects.Size(); ++i) {
        const OZString name = effects[i]->GetEffectName();
        if (name == "BombFlash" || name == "BombBlastSmoke" || name == "BombBlast") {
            EXPECT_NE(effects[i]->GetEffect(), nullptr) << "the bundle has " << name;
            ++made;
        }
    }
    EXPECT_EQ(made, 3);
}

TEST_F(OZBombActorTest, TouchingTriggersSetsABombOffWhateverItsType)
{
    // The fuse of 30 s is far longer than the roughly one second this test plays, so an early
    // explosion can only come from the touch. The crate starts 2.5 units above the contact bomb.
    ASSERT_NE(Play(BombInfo("Timed", "\"Position\": [6, 5], \"BombType\": \"Timed\", \"FuseTime\": 30") + "," +
                   BombInfo("Contact", "\"Position\": [18, 5], \"BombType\": \"Contact\"") +
                   ", { \"Key\": \"Crate\", \"Class\": \"OZLevelActor\", \"Position\": [18, 7.5],"
                   "    \"BodyType\": \"Dynamic\", \"PhysicsGroup\": \"Object\" }"),
              nullptr);
    ASSERT_NE(Zubble(), nullptr);
    ASSERT_NE(Bomb("Timed")->GetPhysicsObject(), nullptr) << "a Timed bomb has a body";
    BlastRecorder blasts;
    // A plain crate falls onto the contact bomb: nothing happens.
    Frames(64);
    EXPECT_TRUE(blasts.mBlasts.empty()) << "a plain level actor is no trigger";
    EXPECT_NE(Bomb("Contact"), nullptr);

    // Half a unit from the bomb's centre, close enough for the two bodies to meet within the next
    // frames.
    PlaceZubble(OZVector2(6.5f, 5.0f));
    Frames(3);
    ASSERT_EQ(blasts.mBlasts.size(), 1u) << "the zubble sets off a Timed bomb at once";
    EXPECT_EQ(blasts.mBlasts[0].mpHitActor, static_cast<OZActor*>(Zubble()));
    EXPECT_EQ(Find("Timed"), nullptr);

    // A breakable is a trigger too.
    OZActor* block = new OZBreakableActor();
    EXPECT_TRUE(OZBombActor::IsTrigger(block));
    EXPECT_TRUE(OZBombActor::IsTrigger(Zubble()));
    EXPECT_FALSE(OZBombActor::IsTrigger(Find("Crate")));
    EXPECT_FALSE(OZBombActor::IsTrigger(nullptr));
    delete block;
}

TEST_F(OZBombActorTest, BreakablesInRangeBreak)
{
    // The blocks stand 2, 3 and 6 units from the bomb with a blast radius of 3, so the middle one
    // tests the boundary itself.
    ASSERT_NE(Play(BombInfo("Bomb", "\"Position\": [6, 5], \"BombType\": \"TimedNoPhys\", \"BlastRadius\": 3") +
                   ", { \"Key\": \"Near\", \"Class\": \"OZBreakableActor\", \"Position\": [8, 5], \"BreakMask\": 8 }"
                   ", { \"Key\": \"Edge\", \"Class\": \"OZBreakableActor\", \"Position\": [9, 5], \"BreakMask\": 8 }"
                   ", { \"Key\": \"Far\", \"Class\": \"OZBreakableActor\", \"Position\": [12, 5], \"BreakMask\": 8 }"),
              nullptr);
    Bomb("Bomb")->Explode(nullptr);
    // The blocks react to the explosion and are then removed, so some frames pass before they are
    // looked up.
    Frames(3);
    EXPECT_EQ(Find("Near"), nullptr) << "inside the radius";
    EXPECT_NE(Find("Edge"), nullptr) << "exactly on the radius";
    EXPECT_NE(Find("Far"), nullptr);
}

TEST_F(OZBombActorTest, TheFuseEffectFollowsTheBombAndOutlivesItByThreeAndAHalfSeconds)
{
    ASSERT_NE(Play(BombInfo("Bomb", "\"Position\": [6, 5], \"BombType\": \"TimedNoPhys\", \"Rotation\": 30,"
                                    "\"Children\": [ { \"Key\": \"Fuse\", \"Class\": \"OZParticleEffectActor\","
                                    "  \"EffectName\": \"Sparks\", \"Position\": [0, 0.5] } ]")),
              nullptr);
    OZBombActor* bomb = Bomb("Bomb");
    ASSERT_NE(bomb, nullptr);
    OZActor* fuse = bomb->GetFuseEffect();
    ASSERT_NE(fuse, nullptr);
    // The effect has left the bomb's children for the scene root. This is why it can outlive the
    // bomb and why the bomb's rotation of 30 degrees does not reach it; its own offset of (0, 0.5)
    // is dropped as well.
    EXPECT_EQ(fuse->GetParent(), gpLevelMode->GetScene()->GetRootActor()) << "moved into the scene";
    EXPECT_TRUE(bomb->GetChildren().Size() == 0 || bomb->GetChildren()[0] != fuse);
    EXPECT_EQ(fuse->GetWorldPosition(), OZVector2(6.0f, 5.0f)) << "kept at the bomb";
    EXPECT_FLOAT_EQ(fuse->GetWorldRotation().GetDegrees(), 0.0f);

    bomb->SetWorldPosition(OZVector2(10.0f, 3.0f));
    Frames(1);
    EXPECT_EQ(fuse->GetWorldPosition(), OZVector2(10.0f, 3.0f)) << "it follows the bomb";
    EXPECT_FLOAT_EQ(fuse->GetWorldRotation().GetDegrees(), 0.0f) << "without turning with it";

    bomb->Explode(nullptr);
    Frames(2);
    ASSERT_EQ(Find("Bomb"), nullptr);
    // The reference reads null once the actor is gone, where the plain pointer would dangle.
    OZActorRef<OZActor> kept(fuse);
    // With the 2 frames above this makes 194, just over 3 s. The effect should end at 3.5 s, or
    // 224 frames, and the 64 frames further on bring the count to 258.
    Frames(64 * 3);
    EXPECT_NE(kept.Get(), nullptr) << "still there after 3 s";
    EXPECT_FALSE(kept->IsDestroyed());
    Frames(64);
    EXPECT_EQ(kept.Get(), nullptr) << "gone 3.5 s after the bomb";
}

TEST_F(OZBombActorTest, ASeekingBombSteersTowardTheZubbleAtItsSpeed)
{
    // Gravity is off and the physics mask is 0, so that the velocity read below comes from the
    // steering and not from falling or bumping into things.
    ASSERT_NE(Play(BombInfo("Seeker", "\"Position\": [16, 5], \"BombType\": \"Seeking\", \"SeekSpeed\": 2,"
                                      "\"ExtraSeekTime\": 1, \"BodyType\": \"Dynamic\", \"GravityScale\": 0,"
                                      "\"PhysicsMask\": 0")),
              nullptr);
    OZBombActor* bomb = Bomb("Seeker");
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->GetPhysicsObject(), nullptr);
    EXPECT_FLOAT_EQ(bomb->GetSeekTimeLeft(), 4.0f) << "the extra time plus 3";
    PlaceZubble(OZVector2(4.0f, 5.0f));
    Frames(1);
    const OZVector2 first = bomb->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_NEAR(first.Length(), 2.0f, 1e-4f) << "always at the seek speed";
    EXPECT_NEAR(first.x, -2.0f, 1e-4f) << "from rest it heads straight for the zubble";
    // A heading straight to the left can come out as 180 or -180 degrees, so the sign is dropped.
    EXPECT_NEAR(std::fabs(bomb->GetWorldRotation().GetDegrees()), 180.0f, 1e-3f) << "pointing along its path";

    // Flying upward, it turns toward the zubble, gently at first.
    bomb->GetPhysicsObject()->SetLinearVelocity(OZVector2(0.0f, 2.0f));
    Frames(1);
    const OZVector2 turned = bomb->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_NEAR(turned.Length(), 2.0f, 1e-4f);
    EXPECT_LT(turned.x, 0.0f);
    // At a speed of 2, an upward part above 1 means the bomb has turned by less than 60 degrees.
    EXPECT_GT(turned.y, 1.0f) << "a small turn in one frame";
    // Five seconds outlast the 4 s of seek time. At speed 2 the bomb covers about 10 units, less
    // than the 12 that lay between it and the zubble at the start.
    Frames(64 * 5);
    EXPECT_LE(bomb->GetSeekTimeLeft(), 0.0f) << "the early phase is over";
    const OZVector2 late = bomb->GetPhysicsObject()->GetLinearVelocity();
    const OZVector2 toZubble = (Zubble()->GetWorldPosition() - bomb->GetWorldPosition()).GetNormalized();
    // A dot product of unit vectors above 0.9 means the path is within about 26 degrees of the
    // zubble.
    EXPECT_GT(late.GetNormalized().Dot(toZubble), 0.9f) << "homing on the zubble";
}

TEST_F(OZBombActorTest, TheExplosionPlaysItsSoundUnlessNone)
{
    ASSERT_NE(Play(BombInfo("Loud", "\"Position\": [4, 5], \"BombType\": \"TimedNoPhys\"") + "," +
                   BombInfo("Mute", "\"Position\": [12, 5], \"BombType\": \"TimedNoPhys\", \"SFXExplode\": \"None\"")),
              nullptr);
    EXPECT_EQ(Bomb("Loud")->GetExplodeSound(), "BombExplode") << "the class's default sound";
    // The headless game starts without an audio session; the null device plays.
    gpSoundMgr->Resume();
    ASSERT_TRUE(gpSoundMgr->IsActive());
    // The silent bomb goes first and must leave the count as it was, so the same baseline serves
    // for the loud one.
    const size_t sounds = gpSoundMgr->GetEffectCount();
    Bomb("Mute")->Explode(nullptr);
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds);
    Bomb("Loud")->Explode(nullptr);
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds + 1);
}

TEST_F(OZBombActorTest, ACheckpointSetsOffTheBombsItHoldsThroughTheInstalledHook)
{
    ASSERT_NE(Play(BombInfo("Held", "\"Position\": [4, 5], \"BombType\": \"TimedNoPhys\"")), nullptr);
    const OZCheckpointActor::Hooks& hooks = OZCheckpointActor::GetHooks();
    ASSERT_NE(hooks.mSetBombFuse, nullptr) << "installed with the game's classes";
    BlastRecorder blasts;
    OZActor plain;
    // The hook takes any actor, so it is first given one that is not a bomb and has to pass over
    // it. The single blast counted at the end comes from the second call.
    hooks.mSetBombFuse(plain, OZCheckpointActor::kBombFuse);
    hooks.mSetBombFuse(*Bomb("Held"), OZCheckpointActor::kBombFuse);
    Frames(2);
    EXPECT_EQ(blasts.mBlasts.size(), 1u) << "the bomb explodes at its next update";
}

} // namespace
