/*
 * Plays lasers in small scenes and checks the beam's length and sprites, its hits on the zubble,
 * arming, fading, damage by difficulty and the breaking of blocks. In the first fixture, Play
 * writes the scene from JSON pieces, starts it and parks the zubble away from the beams; a test
 * then places the zubble, runs frames and reads mHits or the laser's getters. Beams and contacts
 * are brought up to date by frames, so a move is followed by Frames before its result is read. The
 * second fixture draws a scene and compares pixels of the window.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Core/OZGameEnums.h"
#include "tests/Game/Actors/OZInteractingZubble.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

// Lasers in level scenes played on the real engine with a real Box2D world:
// the beam is a physics ray; the zubble touches it through the scene's area
// test, as the player's zubble does.

namespace {

// Takes its extra members without a leading comma and adds one only when there are some, so an
// empty string still gives valid JSON.
std::string Laser(const std::string& key, const std::string& members)
{
    return "{ \"Key\": \"" + key + "\", \"Class\": \"OZLaserActor\", \"Size\": [1, 0.25]" +
           (members.empty() ? "" : ", " + members) + " }";
}

// The wall is 1 wide and 4 high around its position: at (10, 4) its left face is at x 9.5 and it
// covers y 2 to 6.
std::string Wall(const std::string& key, float x, float y)
{
    return "{ \"Key\": \"" + key + "\", \"Class\": \"OZObstacleActor\", \"Position\": [" + std::to_string(x) + ", " +
           std::to_string(y) + "], \"Size\": [1, 4] }";
}

// The audio data and the hook are in place before a test calls Play. The interacting zubble's
// creator is a member for the same reason: it must be installed before the scene makes its zubble.
class OZLaserActorTest : public oztest::LevelGameTestEnv {
protected:
    OZLaserActorTest()
    {
        // The tests that count sound effects need the audio files inside this test's own data
        // directory.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
        OZZubbleHooks::sCanTakeHit = [](const OZIZubble*) { return true; };
    }
    // The hook is static and would otherwise stay set for tests that run later in the same
    // process.
    ~OZLaserActorTest() override { OZZubbleHooks::sCanTakeHit = nullptr; }

    OZLevelScene* Play(const std::string& children, int difficulty = OZDifficulty::Normal)
    {
        Start();
        // Set before the scene is loaded, so that the lasers are created under the chosen
        // difficulty.
        gpZubblePlayer->SetDifficulty(difficulty);
        WriteScene("Lasers", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Lasers");
        if (scene != nullptr) {
            BeginPlay();
            // A zubble may start in the path of a beam. It is parked at (20, 10), one frame lets
            // that move take effect, and hits recorded so far are dropped, so tests count from
            // zero.
            PlaceZubble(OZVector2(20.0f, 10.0f));
            Frames(1);
            Zubble()->mHits.clear();
        }
        return scene;
    }
    OZActor* Find(const char* path) const { return gpLevelMode->GetScene()->FindActorByPath(path); }
    OZLaserActor* Beam(const char* path) const { return dynamic_cast<OZLaserActor*>(Find(path)); }
    oztest::InteractingZubble* Zubble() const
    {
        return dynamic_cast<oztest::InteractingZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
    // The actor and its physics body each hold a position, so both are set when there is a body.
    // The velocity goes to the body alone and has no effect without one.
    void PlaceZubble(const OZVector2& point, const OZVector2& velocity = OZVector2())
    {
        oztest::InteractingZubble* zubble = Zubble();
        zubble->SetWorldPosition(point);
        if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
            body->SetPosition(point);
            body->SetLinearVelocity(velocity);
        }
        zubble->ApplyTransform(false);
    }

    // Its destructor puts the previous health hooks back and clears sWithBody, so one test's
    // zubbles do not affect the next.
    oztest::ScopedInteractingZubbles mZubbles;
};

TEST_F(OZLaserActorTest, TheBeamRunsToTheFirstGroundBodyOrAHundredUnits)
{
    ASSERT_NE(Play(Laser("Free", "\"Position\": [2, 30], \"FadeTime\": 0") + "," +
                   Laser("Cut", "\"Position\": [2, 4], \"FadeTime\": 0") + "," +
                   Laser("Down", "\"Position\": [16, 9], \"Rotation\": 90, \"FadeTime\": 0") + "," +
                   Wall("Wall", 10.0f, 4.0f)),
              nullptr);
    // Above the level's walls nothing but the zubble is in the way.
    PlaceZubble(OZVector2(6.0f, 30.0f));
    Frames(1);
    OZLaserActor* free = Beam("Free");
    ASSERT_NE(free, nullptr);
    free->SetWorldPosition(OZVector2(2.0f, 30.0f));
    Frames(1);
    EXPECT_NEAR(free->GetBeamLength(), 100.0f, 1e-3f) << "the zubble in the way does not shorten it";
    EXPECT_NEAR(free->GetBeamHit().x, 102.0f, 1e-3f);

    OZLaserActor* cut = Beam("Cut");
    // The laser stands at x 2 and the wall's face is at 9.5, which leaves 7.5 units of beam.
    EXPECT_NEAR(cut->GetBeamLength(), 7.5f, 1e-3f) << "cut at the wall's face";
    EXPECT_NEAR(cut->GetBeamHit().x, 9.5f, 1e-3f);
    // The laser's overlap area is a circle of radius 0.5 centred on the hit point, not on the
    // laser.
    const OZCircleArea* end = dynamic_cast<const OZCircleArea*>(cut->GetOverlapArea());
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->GetPosition().x, 9.5f, 1e-3f);
    EXPECT_FLOAT_EQ(end->GetRadius(), 0.5f);

    // Moved past the wall it reaches the level's own wall; clear of both it
    // grows back to full length.
    cut->SetWorldPosition(OZVector2(2.0f, 7.0f));
    Frames(1);
    EXPECT_NEAR(cut->GetBeamHit().x, 24.0f, 0.05f);
    cut->SetWorldPosition(OZVector2(2.0f, 40.0f));
    Frames(1);
    EXPECT_NEAR(cut->GetBeamLength(), 100.0f, 1e-3f);

    OZLaserActor* down = Beam("Down");
    EXPECT_NEAR(down->GetBeamEnd().x, 16.0f, 1e-3f) << "rotation 90 faces down";
    // From y 9 a hundred units down gives -91.
    EXPECT_NEAR(down->GetBeamEnd().y, -91.0f, 1e-3f);
}

TEST_F(OZLaserActorTest, TheTenSpritesLieAlongTheBeam)
{
    ASSERT_NE(Play(Laser("Cut", "\"Position\": [2, 4], \"FadeTime\": 0, \"Color\": [255, 0, 0, 255]") + "," +
                   Wall("Wall", 10.0f, 4.0f)),
              nullptr);
    OZLaserActor* laser = Beam("Cut");
    ASSERT_NE(laser->GetBeamHolder(), nullptr);
    // Halfway between the start at x 2 and the hit at 9.5.
    EXPECT_NEAR(laser->GetBeamHolder()->GetWorldPosition().x, 5.75f, 1e-3f) << "at the beam's middle";
    const OZArray<OZSpriteActor*>& sprites = laser->GetBeamSprites();
    ASSERT_EQ(sprites.Size(), 10u);
    // The middle piece gives up 0.2 at each end to the edge sprites: 7.5 - 0.4 = 7.1. Each edge is
    // then centred at 3.55 + 0.1 = 3.65 from the middle, so the three pieces together span exactly
    // 7.5. The points are centred on the beam's ends, at 3.75.
    const float e = 7.5f - 0.4f;
    const struct {
        const char* mTexture;
        float mWidth;
        float mX;
        bool mTinted;
    } expected[] = {
        {"Laser/OuterEdge", 0.2f, -(e / 2 + 0.1f), true},
        {"Laser/OuterEdge", 0.2f, e / 2 + 0.1f, true},
        {"Laser/OuterBeam", e, 0.0f, true},
        {"Laser/OuterPoint", 0.4f, -3.75f, true},
        {"Laser/OuterPoint", 0.4f, 3.75f, true},
        {"Laser/InnerEdge", 0.2f, -(e / 2 + 0.1f), false},
        {"Laser/InnerEdge", 0.2f, e / 2 + 0.1f, false},
        {"Laser/InnerBeam", e, 0.0f, false},
        {"Laser/InnerPoint", 0.4f, -3.75f, false},
        {"Laser/InnerPoint", 0.4f, 3.75f, false},
    };
    // The order in the table is the order in the laser's array: five outer sprites first, then
    // their five inner counterparts.
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        OZSpriteActor* sprite = sprites[i];
        EXPECT_EQ(sprite->GetParent(), laser->GetBeamHolder());
        ASSERT_NE(sprite->GetTexture(), nullptr);
        EXPECT_NE(sprite->GetTexture()->GetName().find(expected[i].mTexture), std::string::npos)
            << sprite->GetTexture()->GetName();
        EXPECT_NEAR(sprite->GetSize().x, expected[i].mWidth, 1e-4f);
        EXPECT_NEAR(sprite->GetPosition().x, expected[i].mX, 1e-4f);
        EXPECT_EQ(sprite->GetColor().r, 255);
        // The red channel is 255 for tinted and untinted sprites alike, so green is what tells
        // them apart: 0 under the red tint, 255 without it.
        EXPECT_EQ(sprite->GetColor().g, expected[i].mTinted ? 0 : 255) << "the outer sprites are tinted";
    }
    laser->SetBeamAlpha(0.5f);
    for (OZSpriteActor* sprite : sprites) {
        EXPECT_FLOAT_EQ(sprite->GetAlpha(), 0.5f);
    }
}

TEST_F(OZLaserActorTest, ASlowZubbleTouchingTheBeamIsPushedAwayFromItsStart)
{
    ASSERT_NE(Play(Laser("Shot", "\"Position\": [2, 4], \"FadeTime\": 5, \"Damage\": 3")), nullptr);
    // The sound manager has to be active for the effect count to rise when the hit plays its
    // sound.
    gpSoundMgr->Resume();
    ASSERT_TRUE(gpSoundMgr->IsActive());
    const size_t sounds = gpSoundMgr->GetEffectCount();
    PlaceZubble(OZVector2(6.0f, 4.25f));
    Frames(1);
    ASSERT_EQ(Zubble()->mHits.size(), 1u);
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds + 1) << "\"ElectricHit\"";
    // The push runs from the laser at (2, 4) to the zubble at (6, 4.25). The unit vector is about
    // (0.998, 0.062), so the impulse is about (17.96, 0.062).
    const OZVector2 u = OZVector2(4.0f, 0.25f).GetNormalized();
    EXPECT_NEAR(Zubble()->mHits[0].mImpulse.x, 18.0f * u.x, 1e-3f) << "18 times harder along x";
    EXPECT_NEAR(Zubble()->mHits[0].mImpulse.y, u.y, 1e-3f);
    EXPECT_EQ(Zubble()->mHits[0].mDamage, 3);
    EXPECT_FLOAT_EQ(Beam("Shot")->GetInteractCooldown(), 0.12f);
    // The cooldown of 0.12 s is 7.68 frames of 1/64 s, so the eighth frame is the first on which
    // the beam can hit again.
    Frames(8);
    EXPECT_EQ(Zubble()->mHits.size(), 2u) << "hit again after 0.12 s";
}

TEST_F(OZLaserActorTest, AFastZubbleOnAStandingBeamIsThrownBack)
{
    ASSERT_NE(Play(Laser("Fixed", "\"Position\": [2, 4], \"FadeTime\": 0")), nullptr);
    oztest::InteractingZubble* zubble = Zubble();
    // At 8 units per second the zubble drops 1/8 unit a frame, so eight frames are enough to bring
    // it from y 5 onto the beam at y 4.
    PlaceZubble(OZVector2(6.0f, 5.0f), OZVector2(0.0f, -8.0f));
    Frames(8);
    ASSERT_FALSE(zubble->mHits.empty());
    EXPECT_GT(zubble->mHits[0].mImpulse.y, 3.0f) << "the negated velocity";
    // The zubble falls straight down, so its negated velocity has no sideways part. The push of
    // the slow case would instead be mostly along x.
    EXPECT_NEAR(zubble->mHits[0].mImpulse.x, 0.0f, 1e-3f);
}

TEST_F(OZLaserActorTest, AnArmCodeKeepsTheLaserDarkUntilItsDelayHasRun)
{
    ASSERT_NE(Play(Laser("Trap", "\"Position\": [2, 4], \"FadeTime\": 0, \"ArmCode\": \"Arm\", \"ArmDelay\": 0.5")),
              nullptr);
    OZLaserActor* laser = Beam("Trap");
    EXPECT_FALSE(laser->IsArmed());
    EXPECT_FLOAT_EQ(laser->GetAlpha(), 0.0f);
    PlaceZubble(OZVector2(6.0f, 4.0f));
    Frames(4);
    EXPECT_TRUE(Zubble()->mHits.empty()) << "harmless while disarmed";
    // The zubble is taken out of the beam before arming, so the single hit at the end comes from
    // putting it back.
    PlaceZubble(OZVector2(20.0f, 10.0f));
    Frames(1);

    gpSoundMgr->Resume();
    ASSERT_TRUE(gpSoundMgr->IsActive());
    const size_t sounds = gpSoundMgr->GetEffectCount();
    // A code the laser does not listen for is posted first; the sound count below must still rise
    // by just one.
    OZSwitchCode::Post(OZString("Other"), OZMessageMgr::Immediate);
    OZSwitchCode::Post(OZString("Arm"), OZMessageMgr::Immediate);
    // The delay of 0.5 s is 32 frames. The laser is checked at 31 frames and again at 33, one on
    // each side of that moment.
    Frames(31);
    EXPECT_FALSE(laser->IsArmed()) << "waits for the delay";
    Frames(2);
    EXPECT_TRUE(laser->IsArmed());
    EXPECT_FLOAT_EQ(laser->GetAlpha(), 1.0f);
    EXPECT_EQ(gpSoundMgr->GetEffectCount(), sounds + 1) << "\"LaserShot\" with a delay";
    PlaceZubble(OZVector2(6.0f, 4.0f));
    Frames(1);
    EXPECT_EQ(Zubble()->mHits.size(), 1u);
}

TEST_F(OZLaserActorTest, ALaserFadesOutInOneSecondUnlessTheInfoSaysOtherwise)
{
    ASSERT_NE(
        Play(Laser("Shot", "\"Position\": [2, 4]") + "," + Laser("Standing", "\"Position\": [2, 8], \"FadeTime\": 0")),
        nullptr);
    OZLaserActor* shot = Beam("Shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->GetFadeTime(), 1.0f);
    // A quarter of a second into the one-second fade the alpha must lie strictly between its two
    // ends.
    Frames(16);
    EXPECT_LT(shot->GetAlpha(), 1.0f);
    EXPECT_GT(shot->GetAlpha(), 0.0f);
    Frames(64);
    // The laser is looked up by name, since `shot` must not be used once the actor is gone. The
    // standing laser, with a fade time of 0, stays at full alpha.
    EXPECT_EQ(Find("Shot"), nullptr) << "gone after its fade";
    ASSERT_NE(Beam("Standing"), nullptr);
    EXPECT_FLOAT_EQ(Beam("Standing")->GetAlpha(), 1.0f);
}

// Only the value 2 is lowered. The laser with 3 shows that this is not a general reduction on
// Casual.
TEST_F(OZLaserActorTest, OnCasualADamageOfTwoCountsAsOne)
{
    const std::string lasers = Laser("Two", "\"Position\": [2, 4], \"Damage\": 2") + "," +
                               Laser("Three", "\"Position\": [2, 8], \"Damage\": 3");
    ASSERT_NE(Play(lasers, OZDifficulty::Casual), nullptr);
    EXPECT_EQ(Beam("Two")->GetDamage(), 1);
    EXPECT_EQ(Beam("Three")->GetDamage(), 3);
}

TEST_F(OZLaserActorTest, ElsewhereADamageOfTwoStaysTwo)
{
    ASSERT_NE(Play(Laser("Two", "\"Position\": [2, 4], \"Damage\": 2")), nullptr);
    EXPECT_EQ(Beam("Two")->GetDamage(), 2);
}

// Both blocks stand with their near face at x 9.5 and differ in BreakMask: 32 holds the laser bit
// and 1 does not. The unbroken block goes on stopping its beam there.
TEST_F(OZLaserActorTest, BlocksAtTheBeamsEndBreakWhenTheyTakeLasers)
{
    ASSERT_NE(Play(Laser("A", "\"Position\": [2, 4], \"FadeTime\": 0") + "," +
                   Laser("B", "\"Position\": [2, 9], \"FadeTime\": 0") +
                   ", { \"Key\": \"Glass\", \"Class\": \"OZBreakableActor\", \"Position\": [10, 4], "
                   "    \"Size\": [1, 2], \"BreakMask\": 32 }"
                   ", { \"Key\": \"Stone\", \"Class\": \"OZBreakableActor\", \"Position\": [10, 9], "
                   "    \"Size\": [1, 2], \"BreakMask\": 1 }"),
              nullptr);
    Frames(2);
    EXPECT_EQ(Find("Glass"), nullptr) << "the laser bit lets the beam break it";
    EXPECT_NE(Find("Stone"), nullptr);
    EXPECT_NEAR(Beam("B")->GetBeamHit().x, 9.5f, 1e-3f);
}

TEST_F(OZLaserActorTest, SetBeamAimsTheLaserAlongTheDirection)
{
    ASSERT_NE(Play(Laser("Aimed", "\"Position\": [2, 4], \"FadeTime\": 0")), nullptr);
    OZLaserActor* laser = Beam("Aimed");
    // Only the direction of the second argument counts: its length is 3, yet the beam still
    // reaches a hundred units, from y 4 to 104.
    laser->SetBeam(OZVector2(2.0f, 4.0f), OZVector2(0.0f, 3.0f));
    EXPECT_NEAR(laser->GetWorldRotation().GetDegrees(), -90.0f, 1e-3f) << "up is -90 degrees";
    Frames(1);
    EXPECT_NEAR(laser->GetBeamEnd().x, 2.0f, 1e-3f);
    EXPECT_NEAR(laser->GetBeamEnd().y, 104.0f, 1e-3f);
}

} // namespace

namespace {

// Uses the plain level environment, because these checks read pixels and need no record of hits.
class OZLaserDrawTest : public oztest::LevelGameTestEnv {
protected:
    static OZColor Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        // Four bytes per pixel in rows of 64, with row 0 at the top of the picture. The
        // coordinates must stay within 0 to 63, as nothing here checks them.
        const uint8_t* p = &pixels[static_cast<size_t>((y * 64 + x) * 4)];
        return OZColor(p[0], p[1], p[2], p[3]);
    }
};

TEST_F(OZLaserDrawTest, TheBeamIsDrawnWithAWhiteCoreInItsTintAndNotWhileDisarmed)
{
    Start();
    // The camera on (6, 3) shows x 3.1875 ... 8.8125 and y 0.1875 ... 5.8125 on 64 pixels.
    WriteScene("Beam", "\"DefaultCamBhv\": \"None\", \"Children\": ["
                       "{ \"Key\": \"CameraStart\", \"Class\": \"OZActor\", \"Position\": [6, 3] },"
                       "{ \"Key\": \"Lit\", \"Class\": \"OZLaserActor\", \"Position\": [2, 2], \"Size\": [1, 1],"
                       "  \"FadeTime\": 0, \"Depth\": 5, \"Color\": [255, 0, 0, 255] },"
                       "{ \"Key\": \"Dark\", \"Class\": \"OZLaserActor\", \"Position\": [2, 4.5], \"Size\": [1, 1],"
                       "  \"FadeTime\": 0, \"Depth\": 5, \"Color\": [255, 0, 0, 255], \"ArmCode\": \"Arm\" } ]");
    OZLevelScene* scene = PlayScene("Beam");
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    // Moves the zubble out of the visible area, so that it cannot cover a sampled pixel.
    scene->GetZubble(0)->SetWorldPosition(OZVector2(20, 10));
    Frames(2);
    const std::vector<uint8_t> drawn = ReadWindow();
    // Checked before sampling, because Pixel indexes the buffer on the assumption of a 64 by 64
    // window.
    ASSERT_EQ(drawn.size(), 64u * 64u * 4u);
    // Pixel column 21 is x = 5.1; rows 43, 40 and 15 are y = 2, 2.3 and 4.5.
    const OZColor core = Pixel(drawn, 21, 43);
    const OZColor glow = Pixel(drawn, 21, 40);
    const OZColor dark = Pixel(drawn, 21, 15);
    // Row 5 is y 5.3, above the disarmed beam, which would reach up to y 5 at most. It gives the
    // bare background for comparison.
    const OZColor clear = Pixel(drawn, 21, 5);
    EXPECT_GT(core.r, 200) << "the white core";
    EXPECT_GT(core.g, 200);
    // A tinted pixel has clearly more red than green, while the core is bright in both; the margin
    // of 40 avoids depending on exact blending.
    EXPECT_GT(glow.r, glow.g + 40) << "the outer glow takes the laser's colour";
    EXPECT_EQ(dark.r, clear.r) << "a disarmed laser draws nothing";
    EXPECT_EQ(dark.g, clear.g);
    EXPECT_EQ(dark.b, clear.b);
}

} // namespace
