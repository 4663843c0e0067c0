/*
 * Spawns pickups in played scenes and checks their collection, reach, lifespan, homing, splats and
 * the player's counts. A pickup is either placed by the scene's JSON or made by Spawn during play,
 * which gives it a known age of zero for tests that count frames. The zubble is moved onto or away
 * from pickups, Frames advances the game, and results are read from the player data, the zubble's
 * records and the scene's effects. A pickup cannot be collected during its first 0.24 s, so many
 * tests wait 16 frames before they judge a result.
 */
#include "Code/Core/OZArea.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "tests/Game/Actors/OZInteractingZubble.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

// Pickups in level scenes played on the real engine, collected by a zubble that
// uses what its area touches, as the characters' zubble does.

namespace {

// A power of two, so multiples of it are exact in binary. That lets the lifespan checks compare
// for equality instead of allowing a tolerance.
constexpr float kFrame = 1.0f / 64.0f;

// Unlike a scene load, the start of the game is left to the tests: they call Start before Play and
// can prepare the zubble's options ahead of it.
class OZPickupActorTest : public oztest::LevelGameTestEnv {
protected:
    /// A scene with the given children, played.
    OZLevelScene* Play(const std::string& children)
    {
        WriteScene("Pickups", "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Pickups");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    oztest::InteractingZubble* Zubble() const
    {
        // The cast is not checked, so the first player's zubble has to be an InteractingZubble.
        return static_cast<oztest::InteractingZubble*>(gpLevelMode->GetScene()->GetZubble(0));
    }
    OZPickupActor* Pickup(const std::string& path) const
    {
        return dynamic_cast<OZPickupActor*>(gpLevelMode->GetScene()->FindActorByPath(path));
    }
    /// A fresh pickup of the info (a placed pickup's, or an actor info of the
    /// bundle) under the key, at the position, added during play.
    OZPickupActor* Spawn(OZActorInfo* info, const std::string& key, const OZVector2& position) const
    {
        OZActor* actor = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
        OZPickupActor* pickup = dynamic_cast<OZPickupActor*>(actor);
        // An actor of another class is deleted here because no scene has taken it over yet.
        // Missing info ends here too, where deleting null does nothing.
        if (pickup == nullptr) {
            delete actor;
            return nullptr;
        }
        // Key and position are set before the actor joins the scene, so it enters in its final
        // place and can be looked up at once.
        pickup->SetInfoKey(key);
        pickup->SetPosition(position);
        gpLevelMode->GetScene()->AddActor(pickup);
        return pickup;
    }
    OZPickupActor* Spawn(const char* bundleInfo, const std::string& key, const OZVector2& position) const
    {
        return Spawn(gpActorMgr->FindInfo(bundleInfo), key, position);
    }
    static float Radius(OZActor* actor)
    {
        // An area that is missing or not a circle gives -1, which no expected radius equals, so
        // the comparison fails instead of crashing.
        const OZCircleArea* circle = dynamic_cast<const OZCircleArea*>(actor->GetArea());
        return circle != nullptr ? circle->GetRadius() : -1.0f;
    }
    /// One-shot effects of the name now in the scene.
    static int Effects(const char* name)
    {
        int count = 0;
        // Counts what is in the scene at this moment. Finished effects drop out, so callers
        // compare soon after the event.
        for (OZParticleEffectActor* effect : gpLevelMode->GetScene()->GetOneShotEffects()) {
            count += effect->GetEffectName() == name ? 1 : 0;
        }
        return count;
    }
    static OZLevelPlayerData& Stats() { return *gpLevelMode->GetPlayerData(0); }
    static void ToggleMagnet(bool on)
    {
        // The scene's state is changed before the message goes out, so a pickup that handles the
        // message finds the new state. Delivery is immediate, and the radii can be read right
        // after this call.
        gpLevelMode->GetScene()->SetMagnetActive(on);
        gpMessageMgr->PostMessage(OZGameMsg::MagnetToggled(), nullptr, OZMessageMgr::Immediate);
    }

    // A member, so it is in place before a test body calls Start and lasts until the fixture is
    // destroyed.
    oztest::ScopedInteractingZubbles mZubbles;
};

TEST_F(OZPickupActorTest, AGemIsCollectedOnceAfterItsFirstQuarterSecond)
{
    Start();
    ASSERT_NE(Play(""), nullptr);
    oztest::InteractingZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    zubble->SetWorldPosition(OZVector2(4.0f, 4.0f));
    // A quarter unit from the zubble is within the gem's own radius of 0.3, so only the delay
    // keeps it from being collected.
    OZPickupActor* gem = Spawn("Gem", "Gem", OZVector2(4.25f, 4.0f));
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->GetCategory(), OZPickupActor::Gems);
    EXPECT_FLOAT_EQ(Radius(gem), 0.3f) << "half the width";

    // 15 frames are 0.234 s: still within the 0.24 s delay.
    Frames(15);
    EXPECT_NE(Pickup("Gem"), nullptr);
    EXPECT_EQ(Stats().mGems, 0);
    // The 16th frame brings its age to 0.25 s, the first moment past the delay.
    Frames(1);
    EXPECT_EQ(Pickup("Gem"), nullptr) << "collected and destroyed";
    EXPECT_EQ(Stats().mGems, 1);
    EXPECT_EQ(Stats().mCoins, 25) << "with its coin value";
    EXPECT_EQ(Effects("Twinkle"), 1);
    // Further frames with the zubble on the same spot would show a second credit or a second use.
    Frames(4);
    EXPECT_EQ(Stats().mGems, 1) << "counted once";
    EXPECT_EQ(zubble->mUsed.size(), 1u);
}

TEST_F(OZPickupActorTest, AZubbleFallingThroughLootInARealPhysicsStepCollectsItOnce)
{
    // Has to be set before the scene creates the zubble, which otherwise would have no body to
    // fall with.
    oztest::InteractingZubble::sWithBody = true;
    Start();
    OZLevelScene* scene = Play("{ \"Key\": \"W1L01Pickup2\", \"Class\": \"OZPickupActor\", \"PickupCategory\": "
                               "\"Loot\", \"CoinValue\": 5, \"Size\": [0.6, 0.6], \"Position\": [6, 2] }");
    ASSERT_NE(scene, nullptr);
    oztest::InteractingZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    ASSERT_NE(zubble->GetPhysicsObject(), nullptr);
    ASSERT_NE(zubble->GetPhysicsObject()->GetBody(), nullptr) << "the body is in the level's world";
    // Body and actor are both moved to (6, 6), so neither starts the fall from its old place.
    zubble->GetPhysicsObject()->SetPosition(OZVector2(6.0f, 6.0f));
    zubble->SetWorldPosition(OZVector2(6.0f, 6.0f));
    Frames(1);
    EXPECT_GT(zubble->GetWorldPosition().y, 2.0f + 0.8f) << "it starts clear of the loot";

    // Gravity (14.7 units/s^2) takes it past the loot to the floor within a second.
    Frames(64);
    // In one second free fall covers 0.5 * 14.7 = 7.35 units, more than the 6 to the floor, so the
    // loot at height 2 has been passed.
    EXPECT_LT(zubble->GetWorldPosition().y, 1.0f) << "it fell";
    EXPECT_EQ(Pickup("W1L01Pickup2"), nullptr);
    EXPECT_EQ(zubble->mUsed.size(), 1u);
    EXPECT_EQ(Stats().mCoins, 5);
    // The index in the key selects the bit that is set. The check of bit 1 catches an index that
    // is one off or taken from another number of the name.
    EXPECT_TRUE(Stats().mPickups.TestBit(2)) << "the third number of its name";
    EXPECT_FALSE(Stats().mPickups.TestBit(1));
}

TEST_F(OZPickupActorTest, TheSpecialPickupIndexIsTheThirdOfExactlyThreeNumbers)
{
    Start();
    // Three numbers are needed, but they are not enough: Loot1x2x3 has them and still gets -1. Two
    // numbers or four give no index, and 99 is turned down although the name has the right form.
    const struct {
        const char* mKey;
        int mIndex;
    } cases[] = {
        {"W1L01Pickup2", 2},    {"W3L12Pickup0", 0}, {"Pickup7x8", -1},
        {"W1L01Pickup2x4", -1}, {"Loot1x2x3", -1},   {"W1L1Pickup99", -1},
    };
    std::string children;
    for (const auto& c : cases) {
        // The pickups share one spot, so a single move of the zubble collects the whole set later.
        children += std::string(children.empty() ? "" : ",") + "{ \"Key\": \"" + c.mKey +
                    "\", \"Class\": \"OZPickupActor\", \"PickupCategory\": \"MultiLoot\", \"Position\": [20, 10] }";
    }
    ASSERT_NE(Play(children), nullptr);
    for (const auto& c : cases) {
        OZPickupActor* pickup = Pickup(c.mKey);
        ASSERT_NE(pickup, nullptr) << c.mKey;
        EXPECT_EQ(pickup->GetPickupIndex(), c.mIndex) << c.mKey;
    }
    EXPECT_TRUE(mLog.Contains("W1L1Pickup99")) << "an index beyond the level's is refused, named";

    OZArray<unsigned> numbers;
    // Each run of digits becomes one number and other characters only separate them. The last run
    // does not fit into 32 bits and is held at the largest value, 2^32 - 1, instead of wrapping
    // round to a small one that could pass for an index.
    OZParseIntegers("a12b0c99999999999d", numbers);
    ASSERT_EQ(numbers.Size(), 3u);
    EXPECT_EQ(numbers[0], 12u);
    EXPECT_EQ(numbers[1], 0u);
    EXPECT_EQ(numbers[2], 4294967295u) << "a run too long saturates";

    // A multi-loot pickup without an index counts coins but marks nothing.
    Zubble()->SetWorldPosition(OZVector2(20.0f, 10.0f));
    Frames(17);
    EXPECT_TRUE(Stats().mPickups.TestBit(2));
    EXPECT_TRUE(Stats().mPickups.TestBit(0));
    // The last numbers of the four keys without an index are 8, 4, 3 and 99. They lie within this
    // range, so a bit set by mistake for one of them would be found.
    for (uint32_t bit = 3; bit < 128; ++bit) {
        EXPECT_FALSE(Stats().mPickups.TestBit(bit)) << bit;
    }
}

TEST_F(OZPickupActorTest, ABrainHealsBelowTheMaximumAndCountsAsAGemAtIt)
{
    Start();
    ASSERT_NE(Play(""), nullptr);
    oztest::InteractingZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    // On Normal 2 points are below the maximum and 3 are at it, while on Hardcore 1 point is
    // already the maximum. The last row shows that a zubble at 0 is healed as well.
    const struct {
        int mDifficulty;
        int mHitPoints;
        bool mHealed;
        bool mGem;
    } cases[] = {
        {OZDifficulty::Normal, 2, true, false}, {OZDifficulty::Normal, 3, false, true},
        {OZDifficulty::Casual, 1, true, false}, {OZDifficulty::Hardcore, 1, false, true},
        {OZDifficulty::Normal, 0, true, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(round);
        gpZubblePlayer->SetDifficulty(c.mDifficulty);
        zubble->mHitPoints = c.mHitPoints;
        // The record is emptied for each round, so the comparison below sees only this brain's
        // healing.
        zubble->mHeals.clear();
        // Each round has a place of its own, 3 units further on: 2, 5, 8, 11 and 14.
        const OZVector2 at(2.0f + 3.0f * static_cast<float>(round++), 4.0f);
        zubble->SetWorldPosition(at);
        // The player's counts run on through the rounds, so each round measures against the values
        // it began with.
        const int brains = Stats().mBrains;
        const int gems = Stats().mGems;
        const int coins = Stats().mCoins;
        OZPickupActor* brain = Spawn("Brain", "Brain", at);
        ASSERT_NE(brain, nullptr);
        // The animation is checked after one frame, while the brain still exists. The 15 frames
        // that follow complete the 16 it needs before it can be collected.
        Frames(1);
        ASSERT_NE(brain->GetDisplay(), nullptr);
        EXPECT_NE(brain->GetDisplay()->FindAnimation("Pulsate"), nullptr) << "a brain pulses";
        Frames(15);
        EXPECT_EQ(Pickup("Brain"), nullptr);
        EXPECT_EQ(Stats().mBrains, brains + 1) << "always a brain";
        EXPECT_EQ(Stats().mGems, gems + (c.mGem ? 1 : 0));
        EXPECT_EQ(Stats().mCoins, coins + (c.mGem ? 10 : 0)) << "the gem brings the coin value";
        EXPECT_EQ(zubble->mHeals, c.mHealed ? std::vector<int>{1} : std::vector<int>{});
        Frames(1);
    }
}

TEST_F(OZPickupActorTest, ACoinPickupSendsACoinToItsZubbleAndTheMagnetWidensItsReach)
{
    Start();
    ASSERT_NE(Play("{ \"Key\": \"Near\", \"InstanceOf\": \"Coin\", \"Position\": [3, 3] },"
                   "{ \"Key\": \"Far\", \"InstanceOf\": \"Coin\", \"Position\": [3, 9] },"
                   "{ \"Key\": \"Tracking\", \"InstanceOf\": \"Coin\", \"AutoTracking\": true, \"Position\": [9, 9] }"),
              nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    oztest::InteractingZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    zubble->SetWorldPosition(OZVector2(5.0f, 3.0f));
    // Waits out the delay after which pickups can be collected, so that the distance alone
    // explains why Near is still there.
    Frames(16);
    ASSERT_NE(Pickup("Near"), nullptr) << "2 units away: out of reach without the magnet";
    EXPECT_FLOAT_EQ(Radius(Pickup("Near")), 0.25f);

    ToggleMagnet(true);
    EXPECT_FLOAT_EQ(Radius(Pickup("Far")), OZPickupActor::kMagnetBurstRadius);
    EXPECT_FLOAT_EQ(Radius(Pickup("Tracking")), 0.25f) << "a homing coin ignores the magnet";
    // The new coin is added at the end of the list, so the old size serves as its index below.
    const size_t coinsBefore = scene->GetCoins().Size();
    Frames(1);
    EXPECT_EQ(Pickup("Near"), nullptr) << "the burst's reach collects it";
    ASSERT_EQ(scene->GetCoins().Size(), coinsBefore + 1) << "a scene coin takes its place";
    EXPECT_EQ(scene->GetCoins()[coinsBefore]->mOwner, 0) << "flying to the zubble";
    // The coin is credited on arrival and not on pickup, so it is given half a second to fly. A
    // count of 1 also shows that Far and Tracking were not collected.
    Frames(32);
    EXPECT_EQ(Stats().mCoins, 1) << "and counted when it arrives";

    // The burst is 0.25 s: 16 frames of 1/64 s, one of them spent above.
    Frames(15);
    EXPECT_EQ(scene->GetMagnetBurst(), 0.0f);
    // A pickup chooses its magnet radius when it is added, by whether the burst is still running.
    // Far keeps the wider burst radius because nothing recomputes it until the next toggle.
    OZPickupActor* late = Spawn(Pickup("Far")->GetInfo(), "Late", OZVector2(12.0f, 9.0f));
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(Radius(late), OZPickupActor::kMagnetRadius) << "a coin added after the burst";
    EXPECT_FLOAT_EQ(Radius(Pickup("Far")), OZPickupActor::kMagnetBurstRadius) << "until the next toggle";

    // Far and Late had different magnet radii, and switching the magnet off takes both back to the
    // same basic one.
    ToggleMagnet(false);
    EXPECT_FLOAT_EQ(Radius(Pickup("Far")), 0.25f);
    EXPECT_FLOAT_EQ(Radius(late), 0.25f);
    EXPECT_FLOAT_EQ(Radius(Pickup("Tracking")), 0.25f);
}

TEST_F(OZPickupActorTest, ALifespanEndsInBlinksAndNeverOutlivesARespawn)
{
    Start();
    ASSERT_NE(Play("{ \"Key\": \"Timed\", \"InstanceOf\": \"Gem\", \"Lifespan\": 5, \"Position\": [20, 10] }"),
              nullptr);
    Zubble()->SetWorldPosition(OZVector2(2.0f, 2.0f));
    // The placed one runs out too; its info stays with the scene.
    OZActorInfo* info = Pickup("Timed")->GetInfo();
    // Made during play, so that frame 1 of the loop is the first frame of its life and the blink
    // frames can be predicted exactly.
    OZPickupActor* timed = Spawn(info, "Copy", OZVector2(12.0f, 6.0f));
    ASSERT_NE(timed, nullptr);
    EXPECT_FLOAT_EQ(timed->GetLifeLeft(), 5.0f);
    OZSpriteActor* sprite = nullptr;
    std::vector<int> toggles;
    // 5 - 2.4 = 2.6 s: frame 167 is the first with less than 2.4 s left.
    for (int frame = 1; frame <= 320; ++frame) {
        Frames(1);
        // Checked before the pointer is used, because the pickup is deleted in this frame. A life
        // of 5 s is 5 * 64 = 320 frames.
        if (Pickup("Copy") == nullptr) {
            EXPECT_EQ(frame, 320) << "gone when its life reaches 0";
            break;
        }
        sprite = dynamic_cast<OZSpriteActor*>(timed->GetDisplay());
        ASSERT_NE(sprite, nullptr);
        // The blink count has risen since the last recorded toggle, so this frame made one. Odd
        // toggles hide the sprite and even ones show it again.
        if (static_cast<int>(toggles.size()) < timed->GetBlinkCount()) {
            toggles.push_back(frame);
            EXPECT_EQ(sprite->GetAlpha(), toggles.size() % 2 == 1 ? 0.0f : 1.0f) << frame;
        }
    }
    EXPECT_EQ(Pickup("Copy"), nullptr);
    ASSERT_GE(toggles.size(), 3u);
    EXPECT_EQ(toggles[0], 167) << "invisible first with 2.4 s left";
    // The second toggle is due after 2.7 s, or 172.8 frames, and the third after 2.8 s, or 179.2;
    // both happen on the next whole frame.
    EXPECT_EQ(toggles[1], 173) << "then every 0.1 s";
    EXPECT_EQ(toggles[2], 180);
    EXPECT_EQ(toggles.size(), 24u) << "2.4 s of 0.1 s blinks";

    OZPickupActor* again = Spawn(info, "Again", OZVector2(12.0f, 6.0f));
    ASSERT_NE(again, nullptr);
    Frames(1);
    // The ordinary reset leaves such a pickup alone; it is removed by its own reaction to the
    // respawn message, before another frame runs.
    EXPECT_TRUE(again->IsExemptFromReset());
    gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    EXPECT_EQ(Pickup("Again"), nullptr) << "a pickup with a lifespan goes at a respawn";
    Frames(1);
}

TEST_F(OZPickupActorTest, HomingAcceleratesToItsCapAndStopsWithItsTarget)
{
    Start();
    // The placed pickup stays out of the way and only supplies the info for the copies. Without
    // gravity and as a sensor, a copy is moved by its homing alone.
    ASSERT_NE(Play("{ \"Key\": \"Homer\", \"Class\": \"OZPickupActor\", \"PickupCategory\": \"Gems\","
                   "  \"AutoTracking\": true, \"PickupType\": \"Physics\", \"BodyType\": \"Dynamic\","
                   "  \"GravityScale\": 0, \"Sensor\": true, \"Size\": [0.5, 0.5], \"Lifespan\": 30,"
                   "  \"Position\": [20, 1] }"),
              nullptr);
    oztest::InteractingZubble* zubble = Zubble();
    ASSERT_NE(zubble, nullptr);
    OZActorInfo* info = Pickup("Homer")->GetInfo();
    OZPickupActor* homer = Spawn(info, "Copy", OZVector2(2.0f, 6.0f));
    ASSERT_NE(homer, nullptr);
    homer->SetTarget(zubble);
    zubble->SetWorldPosition(OZVector2(12.0f, 6.0f));

    Frames(15);
    EXPECT_EQ(homer->GetTrackingSpeed(), 0.0f) << "no homing in the first 0.24 s";
    EXPECT_EQ(homer->GetLifeLeft(), 30.0f - 15.0f * kFrame) << "the lifespan runs meanwhile";
    Frames(1);
    // The speed grows by 99 units/s each second, so the first homing frame gives 99 / 64, about
    // 1.55.
    EXPECT_FLOAT_EQ(homer->GetTrackingSpeed(), 99.0f * kFrame);
    const float lifeLeft = homer->GetLifeLeft();
    // The cap of 66 is reached after 66 * 64 / 99 = 42.7 frames, so the 43rd is the first one at
    // full speed and the loop ends there.
    for (int frame = 2; frame <= 43; ++frame) {
        // The target keeps 10 units ahead, out of reach.
        zubble->SetWorldPosition(homer->GetWorldPosition() + OZVector2(10.0f, 0.0f));
        Frames(1);
        EXPECT_FLOAT_EQ(homer->GetTrackingSpeed(), std::min(99.0f * kFrame * static_cast<float>(frame), 66.0f));
    }
    EXPECT_EQ(homer->GetTrackingSpeed(), 66.0f) << "capped";
    EXPECT_EQ(homer->GetLifeLeft(), lifeLeft) << "homing does not count the lifespan down";
    const OZVector2 v = homer->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_NEAR(v.x, 66.0f, 0.01f);
    EXPECT_NEAR(v.y, 0.0f, 0.01f);

    // One unit above where the next step takes it is less than a frame's
    // travel: it arrives in that frame.
    zubble->SetWorldPosition(homer->GetWorldPosition() + OZVector2(66.0f * kFrame, 1.0f));
    // At 66 units/s a frame covers about 1.03 units. With 1 unit left, the speed is lowered to 1 *
    // 64 = 64, so that the pickup lands on its target instead of overshooting.
    Frames(1);
    const OZVector2 arrive = homer->GetPhysicsObject()->GetLinearVelocity();
    EXPECT_LT(std::sqrt(arrive.x * arrive.x + arrive.y * arrive.y), 65.5f) << "d / dt, below the top speed";
    EXPECT_GT(arrive.y, 30.0f) << "towards the target";
    for (int i = 0; i < 10 && Pickup("Copy") != nullptr; ++i) {
        Frames(1);
    }
    EXPECT_EQ(Pickup("Copy"), nullptr) << "and is collected";

    // A target that is deleted is forgotten; the lifespan resumes.
    OZLevelActor* decoy = new OZLevelActor();
    // A plain level actor is enough here, because this part removes the target before homing would
    // begin.
    gpLevelMode->GetScene()->AddActor(decoy);
    OZPickupActor* second = Spawn(info, "Second", OZVector2(2.0f, 9.0f));
    second->SetTarget(decoy);
    Frames(1);
    decoy->Destroy();
    Frames(2);
    EXPECT_EQ(second->GetTarget(), nullptr);
    const float before = second->GetLifeLeft();
    // The copy is then 23 frames old, well past the 16th, where homing would have stopped the
    // countdown if the deleted target were still remembered.
    Frames(20);
    EXPECT_NE(Pickup("Second"), nullptr);
    EXPECT_EQ(second->GetLifeLeft(), before - 20.0f * kFrame);

    // A target that is not a zubble makes the pickup go once it may home.
    OZLevelActor* stranger = new OZLevelActor();
    gpLevelMode->GetScene()->AddActor(stranger);
    OZPickupActor* third = Spawn(info, "Third", OZVector2(2.0f, 11.0f));
    third->SetTarget(stranger);
    // During the delay the kind of target is not looked at; the 16th frame is the first in which
    // it matters.
    Frames(15);
    EXPECT_NE(Pickup("Third"), nullptr);
    Frames(1);
    EXPECT_EQ(Pickup("Third"), nullptr);
}

TEST_F(OZPickupActorTest, APhysicalBrainSplatsOnlyWhenItLandsFasterThanThreeUnitsASecond)
{
    Start();
    ASSERT_NE(Play("{ \"Key\": \"High\", \"InstanceOf\": \"PhysicsBrain\", \"Position\": [4, 6] },"
                   "{ \"Key\": \"Low\", \"InstanceOf\": \"PhysicsBrain\", \"Position\": [10, 0.4] }"),
              nullptr);
    Zubble()->SetWorldPosition(OZVector2(20.0f, 10.0f));
    // Each splat is a new "Sparks" effect; a landing from 6 units meets the
    // floor at about 12 units/s, one from 0.025 units at about 0.9.
    std::set<OZParticleEffectActor*> seen;
    // Holds the x of each splat, in spite of the name. It tells which brain made it: High falls at
    // x = 4 and Low at x = 10.
    std::vector<float> splatHeights;
    // A fall of 6 units takes about 0.9 s, so 96 frames, or 1.5 s, leave time for the landing and
    // the bounce after it.
    for (int frame = 0; frame < 96; ++frame) {
        Frames(1);
        for (OZParticleEffectActor* effect : gpLevelMode->GetScene()->GetOneShotEffects()) {
            // An effect stays in the list for more than one frame. The insertion succeeds only the
            // first time it is seen, so each splat is counted once.
            if (effect->GetEffectName() == "Sparks" && seen.insert(effect).second) {
                splatHeights.push_back(effect->GetPosition().x);
            }
        }
    }
    ASSERT_EQ(splatHeights.size(), 1u) << "the high brain only, and its small bounce makes none";
    EXPECT_NEAR(splatHeights[0], 4.0f, 0.5f);

    // The speed rule itself, at the body's velocity when the contact begins.
    OZPickupActor* low = Pickup("Low");
    ASSERT_NE(low, nullptr);
    // The length of the velocity counts, not its parts: (2.5, -2.5) is about 3.54 long and splats
    // although neither part reaches 3. Exactly 3 does not splat, in either direction.
    const struct {
        OZVector2 mVelocity;
        int mSplats;
    } cases[] = {{{3.0f, 0.0f}, 0}, {{0.0f, -3.0f}, 0}, {{3.0625f, 0.0f}, 1}, {{2.5f, -2.5f}, 1}};
    for (const auto& c : cases) {
        low->GetPhysicsObject()->SetLinearVelocity(c.mVelocity);
        const int before = Effects("Sparks");
        // The contact is reported by hand with no other object, so the rule can depend only on the
        // body's own velocity. No frame runs in between, so no older effect can expire and upset
        // the difference.
        low->OnBeginContact(nullptr, OZVector2(), nullptr);
        EXPECT_EQ(Effects("Sparks") - before, c.mSplats) << c.mVelocity.x << " " << c.mVelocity.y;
    }
}

TEST_F(OZPickupActorTest, TheBodyZoneAndDrawingFollowTheInfo)
{
    Start();
    ASSERT_NE(Play("{ \"Key\": \"Waiting\", \"InstanceOf\": \"PhysicsBrain\", \"WaitForGroup\": true,"
                   "  \"Position\": [4, 6] },"
                   "{ \"Key\": \"Dropped\", \"InstanceOf\": \"PhysicsBrain\", \"Lifespan\": 8,"
                   "  \"Position\": [8, 6] },"
                   "{ \"Key\": \"Zoned\", \"InstanceOf\": \"Gem\", \"HasZone\": true, \"Position\": [12, 6] }"),
              nullptr);
    Zubble()->SetWorldPosition(OZVector2(20.0f, 10.0f));
    OZPickupActor* waiting = Pickup("Waiting");
    OZPickupActor* dropped = Pickup("Dropped");
    OZPickupActor* zoned = Pickup("Zoned");
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(dropped, nullptr);
    ASSERT_NE(zoned, nullptr);
    // The heights are taken after the scene has started, so that only the fall during the next 16
    // frames is measured. A quarter of a second of free fall is about 0.46 units, well over the
    // 0.25 asked for.
    const float waitingY = waiting->GetWorldPosition().y;
    const float droppedY = dropped->GetWorldPosition().y;
    Frames(16);
    EXPECT_EQ(waiting->GetWorldPosition().y, waitingY) << "its body rests until its group is seen";
    EXPECT_LT(dropped->GetWorldPosition().y, droppedY - 0.25f) << "a physical pickup falls";
    EXPECT_EQ(dropped->GetDrawOptimization(), OZLevelActor::Always) << "a falling pickup with a lifespan";
    EXPECT_EQ(waiting->GetDrawOptimization(), OZLevelActor::NA);
    const OZCircleArea* zone = dynamic_cast<const OZCircleArea*>(zoned->GetOverlapArea());
    ASSERT_NE(zone, nullptr);
    EXPECT_FLOAT_EQ(zone->GetRadius(), 0.3f);
    EXPECT_EQ(dropped->GetOverlapArea(), nullptr);
}

TEST_F(OZPickupActorTest, BossesPassAndOtherActorsConsumeWithoutCredit)
{
    Start();
    ASSERT_NE(Play("{ \"Key\": \"Loot\", \"InstanceOf\": \"Loot\", \"Position\": [20, 10] }"), nullptr);
    // The loot must be past its first 0.24 s, or it could not be interacted with at all and the
    // boss case would prove nothing.
    Frames(16);
    OZActor boss;
    // The class key alone marks this plain actor as a boss; it is never added to the scene.
    boss.SetClassKey(OZHashKey("OZCabone"));
    OZPickupActor* loot = Pickup("Loot");
    ASSERT_NE(loot, nullptr);
    ASSERT_TRUE(loot->CanInteract(&boss));
    loot->OnInteract(&boss);
    EXPECT_TRUE(loot->CanInteract(&boss)) << "a boss collects nothing";
    EXPECT_NE(Pickup("Loot"), nullptr);

    OZActor stranger;
    // The loot is consumed within this call, so its pointer must not be used afterwards.
    loot->OnInteract(&stranger);
    EXPECT_EQ(Pickup("Loot"), nullptr) << "consumed";
    EXPECT_EQ(Stats().mCoins, 0) << "without credit";
    EXPECT_EQ(Effects("Twinkle"), 1) << "its effect still shows";

    Frames(1);
}

} // namespace
