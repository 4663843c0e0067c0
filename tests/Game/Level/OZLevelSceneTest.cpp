/*
 * Plays scenes on the running engine and checks how the level scene handles coins, camera, drawing
 * groups, lights, sight, checkpoints, debris, slow motion, pickups and zubbles. A test calls
 * Start, writes a scene as JSON, has the level mode play it, usually begins play, and then steps
 * time with Frames, so results depend on a counted number of frames. Static makers decide which
 * camera behaviours and zubbles a scene gets. The recording ones report through globals, which a
 * test must point at its own lists before the scene is made. Tests that install a maker clear it
 * before they return.
 */
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZCameraActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZILevelZubble.h"
#include "Game/Level/OZLevelCameraBehavior.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Scene/OZActorInfo.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The level scene on the real engine: scenes written by the tests, played by
// the level mode, stepped by 1/64 s frames.

namespace {

/// A camera behaviour that notes what the level scene asks of it.
class RecordingCameraBehavior : public OZLevelCameraBehavior {
public:
    // The base gets the name as a hash key, while the plain text is kept as the prefix of the log
    // entries. The log is held by reference, so the vector must outlive the calls made on this
    // behaviour.
    RecordingCameraBehavior(OZCamera* camera, const char* name, std::vector<std::string>& log)
        : OZLevelCameraBehavior(camera, OZHashKey(name)), mName(name), mLog(log)
    {
    }
    // None of these overrides calls its base, so a call changes nothing but the log, and the order
    // of the entries is the order in which the scene made its calls.
    void Begin() override { mLog.push_back(mName + ":begin"); }
    void End() override { mLog.push_back(mName + ":end"); }
    void SetFollowedActor(OZActor* actor) override { mLog.push_back(mName + (actor != nullptr ? ":follow" : ":none")); }
    void LockTargetOffset(bool lock) override { mLog.push_back(mName + (lock ? ":lock" : ":unlock")); }
    // The actor is left out of the entry, so the log shows how many targets were added but not
    // which ones.
    void AddTarget(OZActor* /*actor*/) override { mLog.push_back(mName + ":target"); }
    void RestartShake() override { mLog.push_back(mName + ":shake"); }

    std::string mName;
    std::vector<std::string>& mLog;
};

// The maker is a plain function pointer and can capture nothing, so the test hands its log over
// through this global. It must be set before a scene is made with the recording maker, which
// dereferences it unchecked.
std::vector<std::string>* gpMadeLog = nullptr;

// Set by the test for as long as NoteAndMakeZubble is installed. A respawn calls the maker again,
// so setting it only for the scene's start would not be enough.
std::vector<int>* gpMadeZubbles = nullptr;

/// Notes the player of each zubble the scene asks for, then makes the game's.
OZILevelZubble* NoteAndMakeZubble(int playerIndex)
{
    gpMadeZubbles->push_back(playerIndex);
    return OZZubbleActor::Create(playerIndex);
}

/// Files recording behaviours under the four names, as the camera behaviours do.
void MakeRecordingBehaviors(OZLevelScene& scene, OZCamera* camera)
{
    for (const char* name : {"Rail", "Chase", "Multi", "MultiAxis"}) {
        // One name serves as both the log prefix and the lookup key, so an entry such as
        // "Chase:begin" also proves that the scene picked the behaviour by the right key.
        scene.AddCameraBehavior(new RecordingCameraBehavior(camera, name, *gpMadeLog), OZHashKey(name));
    }
}

class OZLevelSceneTest : public oztest::LevelGameTestEnv {
protected:
    /// A plain scene in play, with zubble 0 at the position.
    OZLevelScene* Play(const OZVector2& zubble, const std::string& rootMembers = std::string())
    {
        // The scene file has to be written before PlayScene can load it by name.
        WriteScene("Plain", rootMembers);
        OZLevelScene* scene = PlayScene("Plain");
        // A gtest ASSERT cannot be used in a function that returns a value, so the failure is
        // passed on as null and each caller asserts on it.
        if (scene == nullptr) {
            return nullptr;
        }
        BeginPlay();
        // The slot is empty when no zubble maker is installed, and such tests use this helper too.
        // The position is set after BeginPlay so that it is the last placement before the test
        // steps frames.
        if (scene->GetZubble(0) != nullptr) {
            scene->GetZubble(0)->SetWorldPosition(zubble);
        }
        return scene;
    }
    oztest::TestZubble* Zubble(OZLevelScene* scene, size_t index)
    {
        // The cast is unchecked: it holds only if the zubble in the slot was created as a
        // TestZubble. The slot must not be empty when a member is used through the result.
        return static_cast<oztest::TestZubble*>(scene->GetZubble(index));
    }
    int Coins() const { return gpLevelMode->GetPlayerData(0)->mCoins; }
};

TEST_F(OZLevelSceneTest, CoinsAreCollectedStrictlyInsideTheRadius)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(10, 6));
    ASSERT_NE(scene, nullptr);
    // AddCoin returns the coin's index, which the later calls use. The owner -1 means that nobody
    // owns the coin yet. This one lies 0.4 from the zubble, and 0.4 squared is 0.16, below the
    // limit of 0.1875.
    const int inside = scene->AddCoin(OZVector2(10.4f, 6), -1, 0);
    const int outside = scene->AddCoin(OZVector2(10, 6.45f), -1, 0);
    // At 0.9 away the squared distance is 0.81: too far for a normal zubble, but within a giant's
    // 0.84375.
    const int giantOnly = scene->AddCoin(OZVector2(9.1f, 6), -1, 0);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(giantOnly, 2);
    Frames(1);
    EXPECT_TRUE(scene->GetCoinState(inside));
    EXPECT_FALSE(scene->GetCoinState(outside)) << "0.2025 is not below 0.1875";
    EXPECT_FALSE(scene->GetCoinState(giantOnly));
    EXPECT_EQ(Coins(), 1);
    EXPECT_EQ(scene->GetCoins()[inside]->mpSprite, nullptr) << "a collected coin loses its sprite";

    // Five seconds easily outlast the single frame that follows, so the zubble is still a giant
    // when the coins are tested.
    Zubble(scene, 0)->SetPowerUpTime(OZZubbleActor::Giant, 5.0f);
    Frames(1);
    EXPECT_TRUE(scene->GetCoinState(giantOnly)) << "a giant collects within the square root of 0.84375";
    EXPECT_TRUE(scene->GetCoinState(outside));
    // One coin from before plus the two collected now. The coin already taken is not counted a
    // second time, although it still lies within the giant's reach.
    EXPECT_EQ(Coins(), 3);
    // Only three coins exist, so this index is out of range. The scene answers false for it.
    EXPECT_FALSE(scene->GetCoinState(99));

    // The new place is far outside the giant's reach, so the next checks see a resting coin and
    // not one collected again.
    scene->MoveCoin(inside, OZVector2(20, 10));
    EXPECT_FALSE(scene->GetCoinState(inside)) << "a moved coin rests again";
    EXPECT_NE(scene->GetCoins()[inside]->mpSprite, nullptr);
    scene->TakeCoinSprite(inside);
    EXPECT_EQ(scene->GetCoins()[inside]->mpSprite, nullptr);
}

TEST_F(OZLevelSceneTest, TheMagnetPullsFartherDuringItsBurst)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(10, 6));
    ASSERT_NE(scene, nullptr);
    // The three coins lie beyond the normal collecting radius of about 0.43, so a speed above zero
    // can come only from the magnet.
    const int far = scene->AddCoin(OZVector2(11.5f, 6), -1, 0);      // d2 2.25
    const int near = scene->AddCoin(OZVector2(8.8f, 6), -1, 0);      // d2 1.44
    const int laterFar = scene->AddCoin(OZVector2(10, 7.5f), -1, 0); // d2 2.25
    scene->SetMagnetActive(true);
    Frames(1);
    EXPECT_GT(scene->GetCoins()[far]->mSpeed, 0.0f) << "within the burst's square root of 3.125";
    EXPECT_EQ(scene->GetCoins()[far]->mOwner, 0);
    EXPECT_GT(scene->GetCoins()[near]->mSpeed, 0.0f);

    // After the burst only coins within 1.25 start flying.
    Frames(16); // 17/64 s > 0.25 s in all
    // The burst has already set this coin flying in the first frame. Moving it puts it back to
    // rest with no speed, so the next frame tests the smaller radius from a clean start.
    scene->MoveCoin(laterFar, OZVector2(10, 7.5f));
    Frames(1);
    EXPECT_EQ(scene->GetCoins()[laterFar]->mSpeed, 0.0f) << "2.25 is beyond 1.5625 once the burst is over";
    scene->MoveCoin(laterFar, OZVector2(10, 7.1f)); // d2 1.21
    Frames(1);
    EXPECT_GT(scene->GetCoins()[laterFar]->mSpeed, 0.0f);
    scene->SetMagnetActive(false);
    // Without this move the coin would still carry the speed from the previous frame, and the
    // check would say nothing about the magnet being off.
    scene->MoveCoin(laterFar, OZVector2(10, 7.1f));
    Frames(1);
    EXPECT_EQ(scene->GetCoins()[laterFar]->mSpeed, 0.0f) << "no magnet, no pull";
}

TEST_F(OZLevelSceneTest, AFlyingCoinsSpeedGrowsToTwentyAndNoMore)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    // The second argument names zubble 0 as the owner, so no magnet is needed. The coin starts
    // about 24.2 units away (22 across and 10 up), which leaves it room to reach its top speed
    // before it arrives.
    const int coin = scene->AddCoin(OZVector2(23, 11), 0, 0);
    EXPECT_FLOAT_EQ(scene->GetCoins()[coin]->mSpeed, 0.1f) << "an owned coin flies at once";
    float fastest = 0.0f;
    // At most 256 frames, or 4 s, so a coin that never arrives fails the test instead of looping
    // for good. The highest speed is kept as it goes, since the last value need not be the peak.
    for (int i = 0; i < 256 && !scene->GetCoinState(coin); ++i) {
        Frames(1);
        fastest = std::max(fastest, scene->GetCoins()[coin]->mSpeed);
    }
    // Compared exactly: a speed that overshot the limit even slightly in one frame would be kept
    // in the maximum and fail here.
    EXPECT_EQ(fastest, 20.0f);
    EXPECT_TRUE(scene->GetCoinState(coin)) << "it reaches its owner";
    EXPECT_EQ(Coins(), 1);
}

TEST_F(OZLevelSceneTest, CameraBehavioursAreSelectedOnceAndGivenTheirTargets)
{
    Start();
    std::vector<std::string> log;
    gpMadeLog = &log;
    // Installed before PlayScene because the scene calls the maker while it is being set up. Once
    // the scene has its behaviours the maker can be cleared without losing them.
    OZLevelScene::SetCameraBehaviorMaker(&MakeRecordingBehaviors);
    WriteScene("Camera", "\"DefaultCamBhv\": \"Rail\"");
    OZLevelScene* scene = PlayScene("Camera");
    OZLevelScene::SetCameraBehaviorMaker(nullptr);
    ASSERT_NE(scene, nullptr);
    BeginPlay();
    EXPECT_EQ(log, (std::vector<std::string>{"Rail:follow", "Rail:unlock", "Rail:begin"}))
        << "play starts with the root's behaviour, following zubble 0";
    // Going through None first means no behaviour is current, so the selection of Chase below logs
    // no end entry.
    scene->SetCamBhv(OZCamBhv::None);
    log.clear();
    scene->SetCamBhv(OZCamBhv::Chase);
    EXPECT_EQ(log, (std::vector<std::string>{"Chase:follow", "Chase:begin"}));
    scene->SetCamBhv(OZCamBhv::Chase);
    EXPECT_EQ(log.size(), 2u) << "the current value again does nothing";
    scene->LockCameraOffset(true);
    scene->ShakeCamera();
    EXPECT_EQ(log.back(), "Chase:shake");
    // The lock and the shake go to the current behaviour alone, so the last two entries both
    // belong to Chase.
    EXPECT_EQ(log[log.size() - 2], "Chase:lock");

    log.clear();
    scene->SetCamBhv(OZCamBhv::Multi);
    scene->SetCamBhv(OZCamBhv::Rail);
    scene->SetCamBhv(OZCamBhv::Multi);
    // Four entries for each of the three changes. The new behaviour gets its targets first, then
    // the old one ends, and only then does the new one begin. Multi and MultiAxis are both filled
    // although only Multi begins. Rail is unlocked as it is selected, while Chase above was not.
    EXPECT_EQ(log, (std::vector<std::string>{"Multi:target", "MultiAxis:target", "Chase:end", "Multi:begin",
                                             "Rail:follow", "Rail:unlock", "Multi:end", "Rail:begin", "Multi:target",
                                             "MultiAxis:target", "Rail:end", "Multi:begin"}))
        << "the zubbles join the target lists each time";

    log.clear();
    scene->SetCamBhv(OZCamBhv::None);
    EXPECT_EQ(scene->GetCurrentCameraBehavior(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Multi:end"}));
    scene->ShakeCamera();
    scene->SetCameraTarget(scene->GetZubble(0));
    // The size is still 1 from the "Multi:end" entry, so neither the shake nor the new target
    // reached a behaviour.
    EXPECT_EQ(log.size(), 1u) << "no behaviour follows or shakes while none is selected";
    scene->SetCamBhv(42);
    EXPECT_EQ(scene->GetCurrentCameraBehavior(), nullptr) << "a value without a name selects nothing";
    gpMadeLog = nullptr;
}

TEST_F(OZLevelSceneTest, DrawGroupsOfRectanglesGrowOnceAndRefuseLargerOnes)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    // The cases share one scene and run in order, so a cell grown by one case stays grown for the
    // next. A group number holds the column in its low 16 bits and the row above them: the
    // rectangle at (9, 9) falls in column 2 and row 2 of cells 4 units wide, giving 2 | (2 << 16).
    const struct {
        OZRect mRect;
        int mGroup;
    } cases[] = {
        {{1, 1, 1, 1}, 0},
        {{5, 1, 1, 1}, 1},
        {{1, 5, 1, 1}, 1 << 16},
        {{3.5f, 1, 0.8f, 1}, 0}, // over the edge by 0.3: the cell grows
        {{-0.3f, 1, 1, 1}, 0},   // the grown cell
        {{-0.5f, 1, 1, 1}, -1},  // beyond the growth
        {{0, 0, 4.8f, 4}, -1},   // larger than a cell plus 0.75
        {{9, 9, 2, 2}, 2 | (2 << 16)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scene->GetDrawGroupForRect(c.mRect), c.mGroup) << c.mRect.x << ", " << c.mRect.y;
    }
    ASSERT_NE(scene->GetDrawGroup(0), nullptr);
    // A grown cell gains 0.375 on each side: 0 to 4 becomes -0.375 to 4.375, a width of 4.75. That
    // is why a left edge at -0.3 fitted above and one at -0.5 did not.
    EXPECT_FLOAT_EQ(scene->GetDrawGroup(0)->mBounds.x, -0.375f);
    EXPECT_FLOAT_EQ(scene->GetDrawGroup(0)->mBounds.width, 4.75f);
    // This rectangle would reach from -0.37 to 4.73, past the grown right edge at 4.375.
    EXPECT_EQ(scene->GetDrawGroupForRect(OZRect(-0.37f, 1, 5.1f, 1)), -1) << "a cell grows only once";
}

TEST_F(OZLevelSceneTest, TheNearestLightWithinThreeUnits)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    float intensity = 0.5f;
    OZVector2 direction(7, 7);
    // The scene holds no lights yet. The intensity is still written as 0, so a caller must check
    // it before using the direction, which keeps its old value.
    scene->GetLightAt(OZVector2(10, 5), intensity, direction);
    EXPECT_EQ(intensity, 0.0f);
    EXPECT_EQ(direction, OZVector2(7, 7)) << "no light leaves the direction alone";

    for (const OZVector2& at : {OZVector2(10, 5), OZVector2(11.5f, 5), OZVector2(10, 7)}) {
        OZActor* light = new OZActor();
        // A plain actor with this class key counts as a light, so the scene tells lights by their
        // key and not by their C++ type.
        light->SetClassKey(OZHashKey("OZLightActor"));
        light->SetPosition(at);
        scene->AddActor(light);
    }
    Frames(1);
    scene->GetLightAt(OZVector2(10, 5), intensity, direction);
    EXPECT_EQ(intensity, 1.0f);
    EXPECT_EQ(direction, OZVector2()) << "a light on the point";
    // The lights are 3, 1.5 and about 3.6 units away, so the one at (11.5, 5) is the nearest. The
    // intensity falls off evenly over three units: 1 - 1.5 / 3 = 0.5.
    scene->GetLightAt(OZVector2(13, 5), intensity, direction);
    EXPECT_FLOAT_EQ(intensity, 0.5f);
    EXPECT_FLOAT_EQ(direction.x, 1.0f) << "from the light to the point";
    EXPECT_FLOAT_EQ(direction.y, 0.0f);
    scene->GetLightAt(OZVector2(20, 5), intensity, direction);
    EXPECT_EQ(intensity, 0.0f);
}

TEST_F(OZLevelSceneTest, TheLineOfSightEndsAtTheFirstGroundOrPlayerFixture)
{
    Start();
    WriteScene("Sight", "\"Children\": ["
                        "{ \"Key\": \"Body\", \"Class\": \"OZLevelActor\", \"Position\": [10, 6],"
                        "  \"PhysicsGroup\": \"Player\", \"BodyType\": \"Kinematic\" },"
                        "{ \"Key\": \"Wall\", \"Class\": \"OZLevelActor\", \"Position\": [6, 9], \"Size\": [0.5, 4] },"
                        "{ \"Key\": \"Glass\", \"Class\": \"OZLevelActor\", \"Position\": [12, 6],"
                        "  \"Size\": [0.5, 4], \"PhysicsGroup\": \"Object\" } ]");
    OZLevelScene* scene = PlayScene("Sight");
    ASSERT_NE(scene, nullptr);
    for (const char* path : {"Body", "Wall", "Glass"}) {
        // Makes the physics bodies anew, so that the sight line has fixtures to meet. A wrong path
        // would give null here, so the keys must match those in the scene text.
        static_cast<OZLevelActor*>(scene->FindActorByPath(path))->RecreatePhysicsBody();
    }
    BeginPlay();
    scene->GetZubble(0)->SetWorldPosition(OZVector2(10, 6));
    // This line runs level at y 6 and passes below the wall, which spans y 7 to 11. It ends at the
    // Player fixture placed where the zubble stands.
    EXPECT_TRUE(scene->CanSeeZubble(0, OZVector2(2, 6)));
    EXPECT_TRUE(scene->CanSeeZubble(0, OZVector2(16, 6))) << "the Object group is not in the way";
    // The line from (2, 10) down to (10, 6) is at y 8 when it reaches x 6, which is inside the
    // wall.
    EXPECT_FALSE(scene->CanSeeZubble(0, OZVector2(2, 10))) << "behind the wall";
    EXPECT_FALSE(scene->CanSeeZubble(1, OZVector2(2, 6))) << "no second zubble";
    ASSERT_NE(scene->GetPhysicsWorld()->GetGroundObject(), nullptr) << "the world's bounds";
    EXPECT_FALSE(scene->CanSeeZubble(0, OZVector2(-5, 6))) << "from outside the world, its bounds are in the way";
}

TEST_F(OZLevelSceneTest, ACheckpointCountsOnceAndSettingsChangeOnlyWhenDifferent)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    int checkpoints = 0;
    int settings = 0;
    // The listener needs an object and a method, so each counter wraps a pointer to one of the
    // test's local counts.
    struct Counter {
        int* mpCount;
        void Count(const OZCallbackData*) { ++*mpCount; }
    } checkpointCounter{&checkpoints}, settingCounter{&settings};
    gpMessageMgr->AddListener(OZGameMsg::CheckpointActivated(), OZMakeCallback(&checkpointCounter, &Counter::Count));
    gpMessageMgr->AddListener(OZGameMsg::LevelSettingChanged(), OZMakeCallback(&settingCounter, &Counter::Count));
    OZActor* checkpoint = scene->GetRootActor();
    EXPECT_TRUE(scene->ActivateCheckpoint(checkpoint));
    EXPECT_FALSE(scene->ActivateCheckpoint(checkpoint));
    // Read without a frame in between, so the message must reach its listeners during
    // ActivateCheckpoint itself.
    EXPECT_EQ(checkpoints, 1) << "the second activation posts nothing";
    EXPECT_EQ(scene->GetCheckpoint(), checkpoint);

    // Sets the value it already has, which must post nothing. Only the change to All on the next
    // line may count, hence the single message expected below.
    scene->SetSetting(scene->GetSetting());
    scene->SetSetting(OZLevelSetting::All);
    Frames(1);
    EXPECT_EQ(settings, 1);
    // The counters are local variables. A listener left behind would be called after they are
    // gone.
    gpMessageMgr->RemoveListener(OZGameMsg::CheckpointActivated(), &checkpointCounter);
    gpMessageMgr->RemoveListener(OZGameMsg::LevelSettingChanged(), &settingCounter);

    // On Hardcore, outside a world's last level, checkpoints are not allowed.
    gpZubblePlayer->SetDifficulty(OZDifficulty::Hardcore);
    // A different actor from the current checkpoint, so the refusal cannot come from the rule that
    // the same checkpoint counts only once.
    EXPECT_FALSE(scene->ActivateCheckpoint(scene->GetCameraActor()));
}

TEST_F(OZLevelSceneTest, ADeletedCheckpointIsForgottenAndTheRespawnStartsFromTheLevelStart)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    auto* checkpoint = new OZLevelActor();
    scene->AddActor(checkpoint);
    ASSERT_TRUE(scene->ActivateCheckpoint(checkpoint));
    // Once removed, the actor is no longer the scene's to delete, so the test deletes it. The
    // scene must then have dropped its checkpoint pointer, or the respawn below would read freed
    // memory.
    scene->RemoveActor(checkpoint);
    delete checkpoint;
    EXPECT_EQ(scene->GetCheckpoint(), nullptr);

    scene->RespawnZubble(0);
    // The respawn fills the same slot again and does not add a second one.
    EXPECT_EQ(scene->GetZubbleCount(), 1u);
    EXPECT_NE(scene->GetZubble(0), nullptr);
    // A later checkpoint is taken again.
    EXPECT_TRUE(scene->ActivateCheckpoint(scene->GetRootActor()));
    EXPECT_EQ(scene->GetCheckpoint(), scene->GetRootActor());
}

TEST_F(OZLevelSceneTest, DebrisIsLimitedOnTheLowestTier)
{
    Start();
    // The tier is set before the scene is made, so its limits and its shadow target are chosen for
    // that tier.
    mGame.SetQualityTier(0);
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetMaxPhysicsSprites(), 20);
    EXPECT_EQ(scene->GetMaxParticleEffects(), 5);
    EXPECT_EQ(scene->GetShadowTarget(), nullptr) << "no shadows on the lowest tier";
    // Asks for ten more than the limit allows, so the count below shows that the limit holds.
    for (int i = 0; i < 30; ++i) {
        scene->AddPhysicsSprite(OZVector2(5, 5), OZAngle(), "white", OZVector2(0.5f, 0.5f), OZColor(), 60.0f, 0);
    }
    ASSERT_EQ(scene->GetPhysicsSprites().Size(), 20u);
    // The sprites were added with 60.0f, yet their lifetime reads 0.5 on this tier.
    EXPECT_EQ(scene->GetPhysicsSprites()[0]->mLifetime, 0.5f);
    Frames(16);
    ASSERT_EQ(scene->GetPhysicsSprites().Size(), 20u);
    EXPECT_LT(scene->GetPhysicsSprites()[0]->mpTransform->GetPosition().y, 5.0f) << "debris falls";
    // With the 16 frames before, 33/64 s or about 0.52 s have passed, just over the lifetime. At
    // 16 frames, 0.25 s, all twenty were still there.
    Frames(17);
    EXPECT_TRUE(scene->GetPhysicsSprites().IsEmpty()) << "gone after half a second";
}

TEST_F(OZLevelSceneTest, SlowMotionEasesTheClockAndIsRefusedWhileLocked)
{
    Start();
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    scene->SetTimeScale(0.5f, 0.0f);
    EXPECT_EQ(gpFrameClock->GetTimeScale(), 0.5f) << "at once for no duration";
    scene->SetTimeScaleLocked(true);
    scene->SetTimeScale(1.0f, 0.0f);
    EXPECT_EQ(gpFrameClock->GetTimeScale(), 0.5f);
    scene->SetTimeScaleLocked(false);
    scene->SetTimeScale(1.0f, 0.25f);
    EXPECT_TRUE(scene->IsTimeScaleEasing());
    // 40 frames are 0.625 s. That covers the 0.25 s of easing even if the easing were itself
    // slowed to half speed, which would take 32 frames.
    Frames(40);
    EXPECT_FALSE(scene->IsTimeScaleEasing());
    EXPECT_FLOAT_EQ(gpFrameClock->GetTimeScale(), 1.0f);
    const float before = scene->GetLevelTime();
    Frames(4);
    // The clock is back at a scale of 1, so four frames add their full 0.0625 s to the level time.
    EXPECT_FLOAT_EQ(scene->GetLevelTime() - before, 4.0f / 64.0f);
}

TEST_F(OZLevelSceneTest, TheCameraStartsAtTheStartMarkers)
{
    Start();
    // No camera behaviour: the chase would carry the camera off to the zubble.
    WriteScene("Starts", "\"DefaultCamBhv\": \"None\", \"Children\": ["
                         "{ \"Key\": \"StartNode\", \"Class\": \"OZActor\", \"Position\": [3, 4] },"
                         "{ \"Key\": \"RestartNode\", \"Class\": \"OZActor\", \"Position\": [15, 4] } ]");
    OZLevelScene* scene = PlayScene("Starts");
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->GetCamera()->GetPosition().x, 3.0f);
    // The restart sets up the scene again, so the old pointer must not be used afterwards. The
    // frames let the change finish before the scene is fetched from the mode.
    mGame.RestartGameMode();
    Frames(3);
    scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->GetCamera()->GetPosition().x, 15.0f) << "a restart starts at the restart node";
}

TEST_F(OZLevelSceneTest, TheLevelsSpecialPickupsAreFoundInIndexOrder)
{
    // The indices 0, 1 and 3 leave a gap at 2, so the search has to stop with two pickups and
    // never reach the last one.
    ASSERT_TRUE(oztest::WriteFile(mDir / "Data/Info/InstancedActors/Pickups.json",
                                  "{ \"W1Level1Pickup0\": { \"Class\": \"OZLevelActor\" },"
                                  "  \"W1Level1Pickup1\": { \"Class\": \"OZLevelActor\" },"
                                  "  \"W1Level1Pickup3\": { \"Class\": \"OZLevelActor\" } }"));
    Start();
    // The level is chosen before the mode is entered, so the scene already knows it when it looks
    // for its pickups.
    gpLevelMode->SetLevel(gpLevelInfoMgr->FindInfo("W1Level1"));
    ASSERT_TRUE(oztest::SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
    Frames(1);
    OZLevelScene* scene = gpLevelMode->GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetPickupInfos().Size(), 2u) << "up to the first missing index";
    EXPECT_EQ(scene->GetPickupInfos()[1]->GetName(), "W1Level1Pickup1");

    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    WriteScene("NoLevel", "");
    ASSERT_NE(PlayScene("NoLevel"), nullptr);
    // The level played before had two pickups, so this also shows that they are not carried over
    // to the next scene.
    EXPECT_TRUE(gpLevelMode->GetScene()->GetPickupInfos().IsEmpty()) << "a scene without a level has none";
}

TEST_F(OZLevelSceneTest, WhatBrokeBeforeTheCheckpointStaysBrokenAtTheRespawnAndWhatBrokeAfterComesBack)
{
    Start();
    // Under a holder: actors restored straight under the root lose their keys.
    OZLevelScene* scene =
        Play(OZVector2(1, 1), "\"Children\": [ { \"Key\": \"Holder\", \"Class\": \"OZActor\", \"Children\": ["
                              "{ \"Key\": \"Before\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true },"
                              "{ \"Key\": \"After\", \"Class\": \"OZLevelActor\", \"ResetOnRespawn\": true } ] },"
                              "{ \"Key\": \"Flag\", \"Class\": \"OZLevelActor\" } ]");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->FindActorByPath("Holder/Before"), nullptr);
    scene->FindActorByPath("Holder/Before")->Destroy();
    Frames(1);
    // The checkpoint divides the two cases: Before is already gone at this point, while After is
    // destroyed only later.
    ASSERT_TRUE(scene->ActivateCheckpoint(scene->FindActorByPath("Flag")));
    scene->FindActorByPath("Holder/After")->Destroy();
    Frames(1);
    // If the actor were still here, finding it after the respawn would prove nothing.
    ASSERT_EQ(scene->FindActorByPath("Holder/After"), nullptr);

    // The respawn as the dead mode makes it, then the play mode's restore.
    scene->RespawnZubble(0);
    // Needed as well as the respawn: this is the step that brings the reset actors back.
    scene->PrepareForPlay();
    Frames(1);
    EXPECT_EQ(scene->FindActorByPath("Holder/Before"), nullptr) << "broken before the checkpoint: gone for good";
    EXPECT_NE(scene->FindActorByPath("Holder/After"), nullptr) << "broken after it: back at the respawn";
}

TEST_F(OZLevelSceneTest, EachZubbleIsMadeByTheInstalledMaker)
{
    Start();
    std::vector<int> made;
    gpMadeZubbles = &made;
    OZLevelScene::SetZubbleMaker(&NoteAndMakeZubble);
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(made, std::vector<int>{0});
    ASSERT_NE(scene->GetLevelZubble(0), nullptr);
    // Both getters must lead to the same object: one gives the zubble through the level's
    // interface, the other as an actor.
    EXPECT_EQ(scene->GetLevelZubble(0)->GetZubbleActor(), scene->GetZubble(0));
    EXPECT_EQ(scene->GetLevelZubble(0)->GetSceneActor()->GetScene(), scene);

    scene->RespawnZubble(0);
    EXPECT_EQ(made, (std::vector<int>{0, 0})) << "the respawn makes the zubble again";
    ASSERT_NE(scene->GetZubble(0), nullptr);
    EXPECT_EQ(scene->GetZubble(0)->GetPlayerIndex(), 0);
    OZLevelScene::SetZubbleMaker(nullptr);
    gpMadeZubbles = nullptr;
}

int gZubblesLeftToMake = 0;

/// Makes the game's zubble while any are left to make, then none.
OZILevelZubble* MakeZubbleWhileAnyLeft(int playerIndex)
{
    // The count drops on every call, even once it is used up. Starting from 1, the first call sees
    // 1 and makes a zubble, the second sees 0 and returns null, and later calls stay below zero
    // and do the same.
    return gZubblesLeftToMake-- > 0 ? OZZubbleActor::Create(playerIndex) : nullptr;
}

TEST_F(OZLevelSceneTest, ARespawnThatCanMakeNoZubbleLeavesAnEmptySlotThatPlayStepsOver)
{
    Start();
    // One zubble is enough for the start of play, so the respawn is the first call that gets none.
    gZubblesLeftToMake = 1;
    OZLevelScene::SetZubbleMaker(&MakeZubbleWhileAnyLeft);
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetZubble(0), nullptr);
    scene->RespawnZubble(0);
    EXPECT_EQ(scene->GetZubble(0), nullptr);
    EXPECT_EQ(scene->GetLevelZubble(0), nullptr);
    // The coins, camera and actors update with the slot empty.
    Frames(3);
    EXPECT_EQ(scene->GetZubble(0), nullptr);
    OZLevelScene::SetZubbleMaker(nullptr);
}

TEST_F(OZLevelSceneTest, WithoutAZubbleMakerTheLevelPlaysWithoutAZubble)
{
    Start();
    // Comes after Start so that it also clears a maker installed by then.
    OZLevelScene::SetZubbleMaker(nullptr);
    OZLevelScene* scene = Play(OZVector2(1, 1));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetZubbleCount(), 0u);
    EXPECT_EQ(scene->GetZubble(0), nullptr);
    EXPECT_EQ(scene->GetLevelZubble(0), nullptr);
    // Without a maker the call returns null and adds no slot either, so the count checked at the
    // end is still 0.
    EXPECT_EQ(scene->AddPlayerZubble(), nullptr);
    Frames(2);
    EXPECT_EQ(scene->GetZubbleCount(), 0u);
}

} // namespace
