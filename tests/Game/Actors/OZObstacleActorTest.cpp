/*
 * Plays small level scenes made of obstacle pieces and checks how the pieces, their Box2D bodies
 * and the blast and body helpers behave. Piece writes one child as JSON, Play loads the joined
 * children and begins play, and the lookups fetch actors from the running scene by key. Tests then
 * advance time with Frames, counted at 64 to the second, so a span in seconds becomes a frame
 * count with a little to spare. Removal shows as a null lookup, and a pointer taken before it must
 * not be used afterwards.
 */
#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

// Obstacles in level scenes played on the real engine with a real Box2D world.

namespace {

// The members go in as raw JSON after a comma, without escaping, so they must be complete pairs
// with no comma at either end. With no members the comma is left out too, and the object holds
// only its key and class.
std::string Piece(const std::string& key, const char* cls, const std::string& members)
{
    return "{ \"Key\": \"" + key + "\", \"Class\": \"" + cls + "\"" + (members.empty() ? "" : ", " + members) + " }";
}

class OZObstacleActorTest : public oztest::LevelGameTestEnv {
protected:
    // Returns null without beginning play when the scene cannot be played, which is why the tests
    // assert on the result before they look anything up.
    OZLevelScene* Play(const std::string& children)
    {
        if (!mStarted) {
            Start();
        }
        WriteScene("Pieces", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Pieces");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    // Searches the current scene on each call, so it turns null once the actor has gone. The two
    // casting lookups below also give null for an actor of another class.
    OZActor* Find(const char* path) const { return gpLevelMode->GetScene()->FindActorByPath(path); }
    OZObstacleActor* Obstacle(const char* path) const { return dynamic_cast<OZObstacleActor*>(Find(path)); }
    OZAdvObstacleActor* Adv(const char* path) const { return dynamic_cast<OZAdvObstacleActor*>(Find(path)); }
    OZZubbleActor* Zubble() const { return gpLevelMode->GetScene()->GetZubble(0); }

    // Play only reads this flag. A test that has to act between the start of the game and the
    // loading of the scene calls Start itself and sets the flag, so that Play does not start the
    // game again.
    bool mStarted = false;
};

// The wrapper must not be null. One without a Box2D body reads as 0, the same as a body that does
// not spin.
float AngularVelocity(const OZPhysicsObject* body)
{
    return body->GetBody() != nullptr ? body->GetBody()->GetAngularVelocity() : 0.0f;
}

TEST_F(OZObstacleActorTest, TheFlagsAndTheBodyComeFromTheInfo)
{
    // Sticky names the same texture as Plain, so its missing display below comes from the sticky
    // flag and not from a missing texture.
    ASSERT_NE(Play(Piece("Sticky", "OZObstacleActor",
                         "\"Position\": [4, 4], \"Sticky\": true, \"Burning\": true, \"Damage\": 2, \"TexName\": "
                         "\"white\"") +
                   "," + Piece("Plain", "OZObstacleActor", "\"Position\": [8, 4], \"TexName\": \"white\"") + "," +
                   Piece("Scaffold", "OZObstacleActor", "\"Position\": [12, 4], \"InstanceOf\": \"-Scaffold\"") + "," +
                   Piece("Crate", "OZObstacleActor",
                         "\"Position\": [16, 4], \"BodyType\": \"Dynamic\", \"TexName\": \"white\"")),
              nullptr);
    OZObstacleActor* sticky = Obstacle("Sticky");
    OZObstacleActor* plain = Obstacle("Plain");
    OZObstacleActor* scaffold = Obstacle("Scaffold");
    OZObstacleActor* crate = Obstacle("Crate");
    ASSERT_TRUE(sticky && plain && scaffold && crate);
    EXPECT_TRUE(sticky->IsSticky());
    EXPECT_TRUE(sticky->IsBurning());
    EXPECT_EQ(sticky->GetDamage(), 2);
    EXPECT_FALSE(plain->IsSticky());
    EXPECT_FALSE(plain->IsBurning());
    EXPECT_EQ(plain->GetDamage(), 0);

    EXPECT_EQ(sticky->GetDisplay(), nullptr) << "a sticky piece shows nothing in play";
    EXPECT_EQ(scaffold->GetDisplay(), nullptr) << "nor does a scaffold";
    EXPECT_NE(plain->GetDisplay(), nullptr);
    EXPECT_NE(crate->GetDisplay(), nullptr);

    // Having no display does not mean having no body: the sticky piece and the scaffold are still
    // solid.
    for (OZObstacleActor* piece : {sticky, plain, scaffold, crate}) {
        ASSERT_NE(piece->GetPhysicsObject(), nullptr) << piece->GetInfoKey();
    }
    EXPECT_FALSE(crate->IsStatic()) << "a dynamic body clears the static flag";
    // The static helper takes any actor pointer, so callers need no check of their own: another
    // class and null both count as not sticky.
    EXPECT_TRUE(OZObstacleActor::IsStickyObstacle(sticky));
    EXPECT_FALSE(OZObstacleActor::IsStickyObstacle(plain));
    EXPECT_FALSE(OZObstacleActor::IsStickyObstacle(Zubble()));
    EXPECT_FALSE(OZObstacleActor::IsStickyObstacle(nullptr));
}

TEST_F(OZObstacleActorTest, APushedPieceKeepsItsPlaceAfterACheckpoint)
{
    // Without gravity the dynamic pieces stay where they were placed, so their distance from the
    // start is just the move that the test adds.
    const std::string dynamic = "\"BodyType\": \"Dynamic\", \"GravityScale\": 0, \"ResetOnRespawn\": true";
    ASSERT_NE(Play(Piece("Far", "OZObstacleActor", "\"Position\": [4, 4], " + dynamic) + "," +
                   Piece("Near", "OZObstacleActor", "\"Position\": [8, 4], " + dynamic) + "," +
                   Piece("Still", "OZObstacleActor", "\"Position\": [12, 4], \"ResetOnRespawn\": true") + "," +
                   Piece("Free", "OZObstacleActor",
                         "\"Position\": [16, 4], \"BodyType\": \"Dynamic\", "
                         "\"GravityScale\": 0")),
              nullptr);
    // A piece is exempt only if it is dynamic, resets on respawn and has moved far enough. The
    // bound is exclusive: Near moves by 0.25 + 0.25 = 0.5 squared, which is exact in binary, and
    // is still reset, while Far with 1 squared is kept.
    struct Case {
        const char* mPath;
        OZVector2 mMove;
        bool mExempt;
    } cases[] = {
        {"Far", {1.0f, 0.0f}, true},    // pushed 1 unit
        {"Near", {0.5f, 0.5f}, false},  // exactly sqrt(0.5)
        {"Still", {3.0f, 0.0f}, false}, // a static body is reset
        {"Free", {3.0f, 0.0f}, false},  // not reset on respawn at all
    };
    for (const Case& c : cases) {
        OZObstacleActor* piece = Obstacle(c.mPath);
        ASSERT_NE(piece, nullptr) << c.mPath;
        const OZVector3 at = piece->GetPosition();
        piece->SetPosition(OZVector2(at.x + c.mMove.x, at.y + c.mMove.y));
    }
    // Immediate delivery matters, because the flags are read straight afterwards with no frame in
    // between.
    gpMessageMgr->PostMessage(OZGameMsg::CheckpointActivated(), nullptr, OZMessageMgr::Immediate);
    for (const Case& c : cases) {
        EXPECT_EQ(Obstacle(c.mPath)->IsExemptFromReset(), c.mExempt) << c.mPath;
    }
}

TEST_F(OZObstacleActorTest, ALimitedPieceFadesAfterItsLifetimeAndIsThenRemoved)
{
    // Three kinds of life side by side: 2 s plus a fade of 0.5 s, 2 s with no fade, and no limit.
    ASSERT_NE(Play(Piece("Fading", "OZAdvObstacleActor",
                         "\"Position\": [4, 4], \"Lifetime\": 2, \"FadeTime\": 0.5, \"TexName\": \"white\"") +
                   "," + Piece("Sudden", "OZAdvObstacleActor", "\"Position\": [8, 4], \"Lifetime\": 2") + "," +
                   Piece("Lasting", "OZAdvObstacleActor", "\"Position\": [12, 4]")),
              nullptr);
    OZAdvObstacleActor* fading = Adv("Fading");
    ASSERT_NE(fading, nullptr);
    EXPECT_FLOAT_EQ(fading->GetLifetime(), 2.0f);
    EXPECT_FLOAT_EQ(fading->GetFadeTime(), 0.5f);
    // The scene ran a few frames already: step to just before the end of life.
    const int left = static_cast<int>(std::lround(fading->GetLifeTimer() * 64.0f));
    // A full life of 2 s is 128 frames. More than 120 left means that at most 7 were spent while
    // the scene was starting.
    ASSERT_GT(left, 120);
    // Stops one frame short of the end, where the fade has not begun and Sudden, with the same
    // lifetime, must still exist. The next two frames carry both pieces over the end.
    Frames(left - 1);
    EXPECT_FLOAT_EQ(fading->GetFadeAlpha(), 1.0f);
    ASSERT_NE(Find("Sudden"), nullptr);
    Frames(2);
    EXPECT_EQ(Find("Sudden"), nullptr) << "without a fade time it vanishes at once";
    // This is now 17 frames past the end of life, out of the 32 that a fade of 0.5 s takes, so the
    // alpha should be a little under one half. The wide range allows for a frame of rounding.
    Frames(16);
    ASSERT_NE(Find("Fading"), nullptr);
    EXPECT_GT(fading->GetFadeAlpha(), 0.3f) << "half way through the fade";
    EXPECT_LT(fading->GetFadeAlpha(), 0.7f);
    // Brings the count to 35 frames past the end of life, beyond the 32 of the fade. The pointer
    // to the fading piece is dead from here on, so only the lookup is used.
    Frames(18);
    EXPECT_EQ(Find("Fading"), nullptr) << "removed once faded";
    Frames(64 * 4);
    EXPECT_NE(Find("Lasting"), nullptr) << "a lifetime of 0 keeps the piece";
}

TEST_F(OZObstacleActorTest, ARespawnTakesOnlyLimitedPieces)
{
    ASSERT_NE(Play(Piece("Limited", "OZAdvObstacleActor", "\"Position\": [4, 4], \"Lifetime\": 30") + "," +
                   Piece("Lasting", "OZAdvObstacleActor", "\"Position\": [8, 4]")),
              nullptr);
    // Limited still has nearly 30 s to live, so its disappearance after a single frame can only
    // come from the respawn.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    Frames(1);
    EXPECT_EQ(Find("Limited"), nullptr);
    EXPECT_NE(Find("Lasting"), nullptr);
}

/// The quality tier applies when the pieces load: each tier plays in a game of its own.
class OZObstacleQualityTest : public OZObstacleActorTest, public ::testing::WithParamInterface<int> {};

TEST_P(OZObstacleQualityTest, TheQualityTweakAppliesOnlyAtTheLowestQuality)
{
    const int tier = GetParam();
    Start();
    mStarted = true;
    // The tier has to be set after the game has started and before the scene loads, since the
    // pieces take it into account while loading.
    gpGame->SetQualityTier(tier);
    ASSERT_NE(Play(Piece("Tweaked", "OZAdvObstacleActor",
                         "\"Position\": [4, 4], \"AllowQualityTweak\": true, \"Lifetime\": 9") +
                   "," + Piece("Plain", "OZAdvObstacleActor", "\"Position\": [8, 4], \"Lifetime\": 9")),
              nullptr);
    OZAdvObstacleActor* tweaked = Adv("Tweaked");
    ASSERT_NE(tweaked, nullptr);
    const b2Fixture* fixture = tweaked->GetPhysicsObject()->GetBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    // Plain is checked at all three tiers as the control: it has the same lifetime but does not
    // ask for the tweak.
    EXPECT_FLOAT_EQ(Adv("Plain")->GetLifetime(), 9.0f) << "without the key nothing changes";
    if (tier == 0) {
        EXPECT_TRUE(tweaked->AllowsQualityTweak());
        // The tweak overrides the 9 s of the info, and it gives a fade time although the info
        // names none.
        EXPECT_FLOAT_EQ(tweaked->GetLifetime(), 0.2f);
        EXPECT_FLOAT_EQ(tweaked->GetFadeTime(), 0.2f);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0) << "collides with nothing";
        // Life and fade together last 0.2 + 0.2 = 0.4 s, which is 25.6 frames, so 26 are enough.
        // Frames spent before this point only bring the end closer.
        Frames(26);
        EXPECT_EQ(Find("Tweaked"), nullptr) << "gone within 0.4 s";
    } else {
        // The query answers for the key and the tier together, so it is false here even though the
        // info sets the key.
        EXPECT_FALSE(tweaked->AllowsQualityTweak());
        EXPECT_FLOAT_EQ(tweaked->GetLifetime(), 9.0f);
        EXPECT_NE(fixture->GetFilterData().maskBits, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, OZObstacleQualityTest, ::testing::Values(0, 1, 2));

TEST_F(OZObstacleActorTest, TheZubblePassesAOneWayPieceAndKicksItOncePerCooldown)
{
    // The lid floats and may rotate, so its speed and spin come from the kick alone. Wall lacks
    // the one-way key, and Crate stands in for a body that is not the zubble's.
    ASSERT_NE(Play(Piece("Lid", "OZAdvObstacleActor",
                         "\"Position\": [6, 4], \"UseOneWayCollision\": true, \"OneWayCollisionModifier\": 0.5,"
                         "\"BodyType\": \"Dynamic\", \"GravityScale\": 0, \"FixedRotation\": false") +
                   "," + Piece("Wall", "OZAdvObstacleActor", "\"Position\": [10, 4]") + "," +
                   Piece("Crate", "OZObstacleActor",
                         "\"Position\": [14, 4], \"BodyType\": \"Dynamic\", \"GravityScale\": 0")),
              nullptr);
    OZAdvObstacleActor* lid = Adv("Lid");
    ASSERT_NE(lid, nullptr);
    OZPhysicsObject* zubbleBody = Zubble()->GetPhysicsObject();
    ASSERT_NE(zubbleBody, nullptr);
    zubbleBody->SetLinearVelocity(OZVector2(4.0f, 2.0f));
    // The step may change the zubble's velocity, so the sums below use the value read back after
    // it and not the 4 and 2 set above.
    Frames(1);
    const OZVector2 zubbleVelocity = zubbleBody->GetLinearVelocity();
    ASSERT_GT(zubbleVelocity.Length(), 1.0f);

    // True from the handler means that the contact is dropped and the bodies pass through each
    // other. The refusals are tried first, while the lid has no cooldown running.
    EXPECT_FALSE(Adv("Wall")->OnOneWayPreSolve(zubbleBody)) << "without the key the contact stays";
    EXPECT_FALSE(lid->OnOneWayPreSolve(Obstacle("Crate")->GetPhysicsObject())) << "only the zubble passes";

    EXPECT_TRUE(lid->OnOneWayPreSolve(zubbleBody));
    EXPECT_FLOAT_EQ(lid->GetOneWayCooldown(), 0.8f);
    // The kick is the zubble's velocity times the modifier: (4, 2) would give (2, 1). The spin
    // takes the unscaled speed, about 4.47 in that example.
    Frames(1);
    const OZVector2 kicked = lid->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_NEAR(kicked.x, zubbleVelocity.x * 0.5f, 1e-3f);
    EXPECT_NEAR(kicked.y, zubbleVelocity.y * 0.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(AngularVelocity(lid->GetPhysicsObject())), zubbleVelocity.Length(), 1e-3f)
        << "spun by the zubble's speed, one way or the other";

    // A second touch within the cooldown passes through without a kick.
    lid->GetPhysicsObject()->SetLinearVelocity(OZVector2());
    Frames(1);
    EXPECT_TRUE(lid->OnOneWayPreSolve(zubbleBody));
    Frames(1);
    EXPECT_EQ(lid->GetPhysicsObject()->GetLinearVelocity(), OZVector2());
    // Together with the three single frames since the kick this makes 55, or about 0.86 s, which
    // is past the cooldown of 0.8 s at 51.2 frames.
    Frames(52);
    EXPECT_LE(lid->GetOneWayCooldown(), 0.0f);
    EXPECT_TRUE(lid->OnOneWayPreSolve(zubbleBody));
    Frames(1);
    EXPECT_NE(lid->GetPhysicsObject()->GetLinearVelocity(), OZVector2()) << "kicked again after 0.8 s";
}

TEST_F(OZObstacleActorTest, ABlastPushesBodiesStrictlyInsideItsRadius)
{
    // The bomb at (4, 4) reaches 4 units. Near is 2 away, Fixed is 1 above it, and Edge lies at
    // exactly 4, where the strict comparison leaves it out.
    ASSERT_NE(Play(Piece("Near", "OZAdvObstacleActor",
                         "\"Position\": [6, 4], \"BodyType\": \"Dynamic\", \"GravityScale\": 0, "
                         "\"FixedRotation\": false") +
                   "," +
                   Piece("Edge", "OZAdvObstacleActor",
                         "\"Position\": [8, 4], \"BodyType\": \"Dynamic\", \"GravityScale\": 0") +
                   "," +
                   Piece("Fixed", "OZAdvObstacleActor",
                         "\"Position\": [4, 5], \"BodyType\": \"Dynamic\", \"GravityScale\": 0") +
                   ", { \"Key\": \"Bomb\", \"Class\": \"OZBombActor\", \"Position\": [4, 4], \"BombType\": "
                   "\"TimedNoPhys\", \"BlastRadius\": 4, \"BlastPower\": 10 }"),
              nullptr);
    // Makes the sequence of std::rand repeatable, so anything drawn from it during the blast comes
    // out the same on each run.
    std::srand(3);
    dynamic_cast<OZBombActor*>(Find("Bomb"))->Explode(nullptr);
    Frames(1);
    const OZVector2 near = Adv("Near")->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_GT(near.x, 7.0f) << "pushed away from the bomb";
    EXPECT_NEAR(near.y, 0.0f, 0.5f);
    EXPECT_NE(AngularVelocity(Adv("Near")->GetPhysicsObject()), 0.0f);
    EXPECT_EQ(Adv("Edge")->GetPhysicsObject()->GetLinearVelocity(), OZVector2()) << "on the radius: untouched";
    EXPECT_GT(Adv("Fixed")->GetPhysicsObject()->GetLinearVelocity().y, 7.0f);
    // Fixed does not give the FixedRotation key, so this also shows that a piece does not rotate
    // unless its info allows it.
    EXPECT_EQ(AngularVelocity(Adv("Fixed")->GetPhysicsObject()), 0.0f) << "a fixed rotation does not spin";
}

TEST_F(OZObstacleActorTest, ApplyingABlastTellsWhetherTheBodyWasHit)
{
    ASSERT_NE(
        Play(Piece("Crate", "OZObstacleActor", "\"Position\": [6, 4], \"BodyType\": \"Dynamic\", \"GravityScale\": 0")),
        nullptr);
    OZPhysicsObject* body = Obstacle("Crate")->GetPhysicsObject();
    // A hit needs a distance strictly below the radius. From (5, 4) the body is 1 away, so a
    // radius of 1 misses and 1.125 hits. A radius of 0 misses even at the body's own centre, as 0
    // is not below 0.
    struct Case {
        OZVector2 mCentre;
        float mRadius;
        bool mHit;
    } cases[] = {
        {{6.0f, 4.0f}, 1.0f, true},  {{5.0f, 4.0f}, 1.0f, false}, {{5.0f, 4.0f}, 1.125f, true},
        {{0.0f, 0.0f}, 3.0f, false}, {{6.0f, 4.0f}, 0.0f, false},
    };
    // No frame runs between the cases, so earlier hits change the body's velocity but not its
    // position, and the distances in the table hold throughout.
    for (const Case& c : cases) {
        const OZExplosionData blast(c.mCentre, 6.0f, c.mRadius, 1, nullptr);
        EXPECT_EQ(OZApplyExplosionToBody(body, blast), c.mHit) << c.mCentre.x << " r " << c.mRadius;
    }
    // A null body is reported as not hit, even by a blast with a radius of 100.
    EXPECT_FALSE(OZApplyExplosionToBody(nullptr, OZExplosionData(OZVector2(), 6.0f, 100.0f, 1, nullptr)));
}

TEST_F(OZObstacleActorTest, BodiesAreTakenOutOfTheWorldAndPutBackWhereTheActorStands)
{
    ASSERT_NE(Play(Piece("Crate", "OZObstacleActor", "\"Position\": [6, 4], \"BodyType\": \"Dynamic\"")), nullptr);
    OZObstacleActor* crate = Obstacle("Crate");
    OZPhysicsWorld* world = gpLevelMode->GetScene()->GetPhysicsWorld();
    ASSERT_NE(world, nullptr);
    OZPhysicsObject* body = crate->GetPhysicsObject();
    ASSERT_TRUE(world->HasObject(body));
    // Takes the body out of the world without deleting it: the actor's physics object is still
    // used below, and the sync puts the same one back.
    OZRemoveBodyFromWorld(crate);
    EXPECT_FALSE(world->HasObject(body));
    OZRemoveBodyFromWorld(crate);
    EXPECT_FALSE(world->HasObject(body)) << "twice is harmless";

    crate->SetWorldPosition(OZVector2(10.0f, 7.0f));
    crate->SetRotationDegrees(90.0f);
    // The actor was moved and turned while its body was out of the world. The sync has to add the
    // body again and also give it the actor's present place and angle.
    OZSyncBodyTransform(crate);
    ASSERT_TRUE(world->HasObject(body));
    EXPECT_NEAR(body->GetBody()->GetPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(body->GetBody()->GetPosition().y, 7.0f, 1e-4f);
    EXPECT_NEAR(body->GetBody()->GetAngle(), -1.5707963f, 1e-4f) << "Box2D turns the other way";
    // Null must be accepted and ignored; the test passes here by not crashing.
    OZSyncBodyTransform(nullptr);
}

TEST_F(OZObstacleActorTest, AKnockedOffLidLivesOnForTheCheckpointsTimeOrUntilTheRespawn)
{
    // A fade time of 0 removes a lid as soon as its life ends. Neither info sets a lifetime, so
    // the limit comes from the hook alone.
    ASSERT_NE(Play(Piece("Lid", "OZAdvObstacleActor", "\"Position\": [4, 4], \"FadeTime\": 0") + "," +
                   Piece("Other", "OZAdvObstacleActor", "\"Position\": [8, 4], \"FadeTime\": 0")),
              nullptr);
    // The checkpoint code reaches the lid through a function pointer, which has to be set before
    // it is called.
    const OZCheckpointActor::Hooks& hooks = OZCheckpointActor::GetHooks();
    ASSERT_NE(hooks.mSetLidLifetime, nullptr) << "installed with the game's classes";
    hooks.mSetLidLifetime(*Adv("Lid"), 0.5f);
    hooks.mSetLidLifetime(*Adv("Other"), 30.0f);
    EXPECT_FLOAT_EQ(Adv("Lid")->GetLifeTimer(), 0.5f);
    // Half a second is 32 frames; one more carries the lid over the end.
    Frames(33);
    EXPECT_EQ(Find("Lid"), nullptr) << "gone when its time ran out";
    ASSERT_NE(Find("Other"), nullptr);
    // Other has about 29.5 s left. A life given by the hook counts as limited, so the respawn
    // takes the piece just as it would with a lifetime from its info.
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    Frames(1);
    EXPECT_EQ(Find("Other"), nullptr) << "a limited life ends at the respawn";
}

} // namespace
