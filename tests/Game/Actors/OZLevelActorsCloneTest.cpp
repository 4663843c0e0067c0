/*
 * Copies live actors through the creators of the game's actor factory and checks what a copy
 * shares with its source, using two scene texts that between them name a wide range of actor
 * classes. Play writes the text as a scene and runs it. CloneAll then walks the tree through
 * Collect and returns raw copies, which belong to the calling test. One test deletes the copies
 * itself, first during play and then after the level has been left; another gives them to the
 * scene root and lets the level take them down. The last test copies single actors by path and
 * compares their settings, lists, listeners and delegate with the source.
 */
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZActorInfo.h"
#include "Game/Actors/OZLightShaft.h"
#include "Game/Actors/OZPathActor.h"
#include "Game/Actors/OZRailActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Level actors copied through the game's actor factory while their sources
// play: each copy is detached and owns what it owns, so copies and sources can
// be deleted in either order, and a copy added to the scene plays as a new
// actor of its class (the sanitizers catch any part the two share).

namespace {

// Members of the scene root, without the outer braces. The last test in this file depends on
// several values here: the one AltSettingBounds entry, the switch's CodeOn "Up", the shaft's x of
// 1 with Factor 0.1, and the keys Switch, Rail, Shaft and Wire. Changing any of them means
// changing the expected numbers there.
const char kChildren[] =
    "\"AltSettingBounds\": [[1, 1, 2, 2]], \"Children\": ["
    "{ \"Key\": \"Door\", \"Class\": \"OZDoorActor\", \"Position\": [4, 4], \"OpenCode\": \"Up\","
    "  \"OpenPosition\": [0, 2], \"Children\": [ { \"Key\": \"Leaf\", \"Class\": \"OZLevelActor\" } ] },"
    "{ \"Key\": \"Switch\", \"Class\": \"OZSwitchActor\", \"Position\": [2, 2], \"CodeOn\": \"Up\" },"
    "{ \"Key\": \"Coin\", \"Class\": \"OZPickupActor\", \"Position\": [5, 2] },"
    "{ \"Key\": \"Loot\", \"Class\": \"OZSpawnerActor\", \"Position\": [6, 6], \"SpawnKeys\": [\"Rubble\"],"
    "  \"SpawnCounts\": [2] },"
    "{ \"Key\": \"Zone\", \"Class\": \"OZZoneActor\", \"Position\": [8, 2], \"Size\": [2, 2] },"
    "{ \"Key\": \"Rail\", \"Class\": \"OZRailActor\", \"Position\": [10, 4], \"Children\": ["
    "  { \"Key\": \"A\", \"Class\": \"OZRailNode\", \"Position\": [0, 0] },"
    "  { \"Key\": \"B\", \"Class\": \"OZRailNode\", \"Position\": [3, 0] } ] },"
    "{ \"Key\": \"Wire\", \"Class\": \"OZCircuitActor\", \"Position\": [4, 8], \"Children\": ["
    "  { \"Key\": \"C\", \"Class\": \"OZCircuitNode\", \"Position\": [0, 0] },"
    "  { \"Key\": \"D\", \"Class\": \"OZCircuitNode\", \"Position\": [2, 0] } ] },"
    "{ \"Key\": \"Wheel\", \"Class\": \"OZWheelActor\", \"Position\": [14, 6], \"Size\": [2, 2] },"
    "{ \"Key\": \"Laser\", \"Class\": \"OZLaserActor\", \"Position\": [16, 2], \"ArmCode\": \"Up\" },"
    "{ \"Key\": \"Shade\", \"Class\": \"OZShadeActor\", \"Position\": [18, 2], \"Alpha\": 0.5 },"
    "{ \"Key\": \"Gear\", \"Class\": \"OZGearActor\", \"Scalar\": 2 },"
    "{ \"Key\": \"Water\", \"Class\": \"OZWaterActor\", \"Position\": [20, 1], \"Size\": [2, 1] },"
    "{ \"Key\": \"Gate\", \"Class\": \"OZTeleportActor\", \"Position\": [21, 4] },"
    "{ \"Key\": \"Box\", \"Class\": \"OZBreakableActor\", \"Position\": [3, 6], \"Hitpoints\": 2 },"
    "{ \"Key\": \"Block\", \"Class\": \"OZObstacleActor\", \"Position\": [12, 1], \"Size\": [1, 1] },"
    "{ \"Key\": \"Shaft\", \"Class\": \"OZLightShaft\", \"Position\": [1, 8], \"Factor\": 0.1 },"
    "{ \"Key\": \"Mover\", \"Class\": \"OZMoveActor\", \"Position\": [15, 9], \"Children\": ["
    "  { \"Key\": \"M\", \"Class\": \"OZMoveNode\", \"Position\": [1, 0] } ] },"
    "{ \"Key\": \"Trail\", \"Class\": \"OZTrailActor\" },"
    "{ \"Key\": \"Enemy\", \"Class\": \"OZEnemyActor\", \"Position\": [9, 1], \"Size\": [1.54471, 2.18306],"
    "  \"Clothing\": [\"EnemyHelmet\", \"EnemyPaint\"] } ]";

// The second group: gadgets, hazards, holders, lights and scenery.
const char kSecondGroup[] =
    "\"Children\": ["
    "{ \"Key\": \"Node\", \"Class\": \"OZCameraNode\", \"Position\": [3, 2] },"
    "{ \"Key\": \"Light\", \"Class\": \"OZLightActor\", \"TexName\": \"white\" },"
    "{ \"Key\": \"Hand\", \"Class\": \"OZHandActor\", \"Position\": [9, 2], \"RootPos\": [0, -0.5] },"
    "{ \"Key\": \"Force\", \"Class\": \"OZForceActor\", \"Position\": [6, 4], \"Size\": [4, 2] },"
    "{ \"Key\": \"Bomb\", \"Class\": \"OZBombActor\", \"Position\": [4, 4] },"
    "{ \"Key\": \"Gun\", \"Class\": \"OZGunActor\", \"Position\": [12, 4] },"
    "{ \"Key\": \"Homing\", \"Class\": \"OZHomingActor\", \"Position\": [5, 5] },"
    "{ \"Key\": \"Pad\", \"Class\": \"OZJumpActor\", \"JumpType\": \"Flame\", \"Position\": [14, 2],"
    "  \"Size\": [1, 1] },"
    "{ \"Key\": \"Spring\", \"Class\": \"OZSpringActor\", \"Position\": [4, 3], \"Size\": [1, 1],"
    "  \"Children\": [ { \"Key\": \"To\", \"Class\": \"OZActor\", \"Position\": [2, 2] } ] },"
    "{ \"Key\": \"Slide\", \"Class\": \"OZPrismaticActor\", \"Position\": [16, 4], \"Size\": [1, 1] },"
    "{ \"Key\": \"Weld\", \"Class\": \"OZWeldActor\", \"Position\": [4, 8], \"Size\": [1, 1] },"
    "{ \"Key\": \"Anchor\", \"Class\": \"OZBreakableActor\", \"Position\": [18, 8], \"BodyType\": \"Static\","
    "  \"PhysicsShape\": \"Box\", \"Size\": [0.5, 0.5], \"Hitpoints\": 1, \"TexName\": \"white\","
    "  \"Children\": [ { \"Key\": \"Rope\", \"Class\": \"OZRopeActor\", \"Position\": [0, -0.5],"
    "  \"Girth\": 0.1, \"TexName\": \"white\", \"Length\": 3, \"Segments\": 3 } ] },"
    "{ \"Key\": \"Pipe\", \"Class\": \"OZPipeActor\", \"Position\": [8, 8], \"CollisionCircles\": 1,"
    "  \"Children\": [ { \"Key\": \"P\", \"Class\": \"OZRailNode\", \"Position\": [0, 0] },"
    "  { \"Key\": \"Q\", \"Class\": \"OZRailNode\", \"Position\": [3, 0] } ] },"
    "{ \"Key\": \"Check\", \"Class\": \"OZCheckpointActor\", \"Position\": [20, 2], \"Size\": [1, 2],"
    "  \"TexName\": \"white\" },"
    "{ \"Key\": \"Spikes\", \"Class\": \"OZDamageActor\", \"Position\": [6, 1], \"Size\": [2, 2] },"
    "{ \"Key\": \"Flicker\", \"Class\": \"OZFlickerSprite\", \"TexName\": \"white\" },"
    "{ \"Key\": \"Receiver\", \"Class\": \"OZShadowReceiveActor\", \"Size\": [4, 2] },"
    "{ \"Key\": \"Debris\", \"Class\": \"OZAdvObstacleActor\", \"Position\": [22, 6], \"Size\": [1, 1] },"
    "{ \"Key\": \"Edge\", \"Class\": \"OZEdgedSpriteActor\", \"Size\": [4, 2], \"LeftSize\": 1,"
    "  \"CenterTexture\": \"white\" },"
    "{ \"Key\": \"Layer\", \"Class\": \"OZParallaxSpriteActor\", \"LevelSetting\": \"Inside\" },"
    "{ \"Key\": \"Coins\", \"Class\": \"OZCoinsActor\", \"Children\": ["
    "  { \"Key\": \"A\", \"Class\": \"OZActor\", \"Position\": [2, 2] } ] } ]";

// The parameter is the member text of a scene root, so a new group of actors needs only another
// string in the instantiation, not another test.
class OZLevelActorsCloneTest : public oztest::LevelGameTestEnv, public ::testing::WithParamInterface<const char*> {
protected:
    // Starts the game and plays the parameter's scene. It returns null when the scene does not
    // play, so every caller asserts on the result before it clones anything.
    OZLevelScene* Play()
    {
        Start();
        WriteScene("Clones", GetParam());
        OZLevelScene* scene = PlayScene("Clones");
        if (scene != nullptr) {
            BeginPlay();
            // Two frames of real play come before any copying, so the sources are cloned in a
            // running state and not as freshly loaded.
            Frames(2);
        }
        return scene;
    }
    /// Every actor below the root that the factory knows, depth first.
    static void Collect(OZActor* actor, std::vector<OZActor*>& out)
    {
        // A parent is pushed before its descendants, and the actor passed in is not in the list
        // itself. Nothing is filtered here; CloneAll decides which entries to copy.
        for (size_t i = 0; i < actor->GetChildren().Size(); ++i) {
            OZActor* child = actor->GetChildren()[i];
            out.push_back(child);
            Collect(child, out);
        }
    }
    /// Copies of every game actor of the scene (the engine's own classes and
    /// bone pieces left out), with the creator of each.
    std::vector<OZActor*> CloneAll(OZLevelScene* scene)
    {
        // The whole tree is listed before the first clone. Nested actors count as sources too:
        // Leaf gets a copy of its own besides whatever the copy of Door carries.
        std::vector<OZActor*> sources;
        Collect(scene->GetRootActor(), sources);
        std::vector<OZActor*> copies;
        OZClassFactory<OZActor>* factory = mGame.GetActorFactory();
        for (OZActor* source : sources) {
            const OZString& name = source->GetClassKey().GetName();
            // compare looks at the first two characters only, so a class name that does not begin
            // with "OZ" is passed over. Bone pieces carry the prefix and have to be named.
            if (name.compare(0, 2, "OZ") != 0 || name == "OZBoneActor") {
                continue;
            }
            auto* creator = factory->FindCreator(source->GetClassKey());
            // A class without a creator cannot be cloned, and the test for null must come before
            // Clone is called through it. Actors outside the OZLevelActor family are skipped as
            // well.
            if (creator == nullptr || dynamic_cast<OZLevelActor*>(source) == nullptr) {
                continue;
            }
            OZActor* copy = creator->Clone(source);
            EXPECT_NE(copy, nullptr) << name.c_str();
            // EXPECT_NE records the failure and lets the function go on, so the null copy has to
            // be skipped by hand. The remaining classes are still checked in the same run.
            if (copy == nullptr) {
                continue;
            }
            EXPECT_EQ(copy->GetClassKey(), source->GetClassKey()) << name.c_str();
            // A copy must start with neither parent nor scene. The tests rely on this: they either
            // delete it directly or add it to a root of their choosing.
            EXPECT_EQ(copy->GetParent(), nullptr) << name.c_str();
            EXPECT_EQ(copy->GetScene(), nullptr) << name.c_str();
            // A copy may have fewer children than its source but not more. The rail is such a
            // case: its copy comes without the source's nodes.
            EXPECT_TRUE(copy->GetChildren().Size() <= source->GetChildren().Size()) << name.c_str();
            for (size_t i = 0; i < copy->GetChildren().Size(); ++i) {
                // Each child must point back to the copy. A parent pointer still aimed at the
                // source would tie the two trees together.
                EXPECT_EQ(copy->GetChildren()[i]->GetParent(), copy) << name.c_str() << ": children of its own";
            }
            // Null is accepted first because source and copy may both be without a physics object,
            // and two null pointers would otherwise count as shared.
            EXPECT_TRUE(copy->GetPhysicsObject() == nullptr || copy->GetPhysicsObject() != source->GetPhysicsObject())
                << name.c_str();
            copies.push_back(copy);
        }
        return copies;
    }
};

TEST_P(OZLevelActorsCloneTest, CopiesTakenInPlayOutliveTheirSourcesAndSourcesOutliveTheirCopies)
{
    OZLevelScene* scene = Play();
    ASSERT_NE(scene, nullptr);
    std::vector<OZActor*> copies = CloneAll(scene);
    // At least 19 copies are needed from either group. This keeps the test from passing with
    // little or nothing cloned if the filters in CloneAll, or the scene text, change.
    EXPECT_GT(copies.size(), 18u);
    // The copies go first: the level plays on with every source intact.
    for (OZActor* copy : copies) {
        delete copy;
    }
    // The sources run on after their copies are gone, so a part that went with a copy would be
    // used here.
    Frames(4);
    // The same scene pointer shows that the level was neither left nor replaced, which the second
    // round of cloning needs.
    ASSERT_EQ(gpLevelMode->GetScene(), scene);

    // Then copies that outlive the level they were taken from.
    copies = CloneAll(scene);
    // The second set was taken while the level was still up. The request to leave gets three
    // frames to take effect, and from here on the test touches neither the scene nor the sources,
    // just the copies.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
    for (OZActor* copy : copies) {
        delete copy;
    }
}

// No copy is deleted here by the test. AddChild puts each one into the scene's tree, and it leaves
// with the level or earlier.
TEST_P(OZLevelActorsCloneTest, ACopyAddedToTheSceneBuildsItsOwnPartsAndPlays)
{
    OZLevelScene* scene = Play();
    ASSERT_NE(scene, nullptr);
    std::vector<OZActor*> copies = CloneAll(scene);
    for (OZActor* copy : copies) {
        // The suffix is the mark by which the loop below tells copies from sources. It works
        // because no key in either scene text contains "Copy", so a new scene key must not contain
        // it either.
        copy->SetKeyPath(copy->GetKeyPath() + "Copy");
        // All copies become direct children of the root, including those whose sources sit deeper
        // in the tree, such as Leaf or the rail nodes.
        scene->GetRootActor()->AddChild(copy);
        EXPECT_EQ(copy->GetScene(), scene) << copy->GetClassKey().GetName().c_str();
    }
    // Sources and copies play side by side first, so both sets are in use before one of them goes.
    Frames(8);
    // The sources leave first; the copies play on without them.
    for (size_t i = 0; i < scene->GetRootActor()->GetChildren().Size(); ++i) {
        // Just the root's direct children are looked at, which is also where the copies stand; the
        // key path check keeps those alive.
        OZActor* source = scene->GetRootActor()->GetChildren()[i];
        // Only the level's own actors go: the players' zubbles and the
        // camera's actor stay, the camera follows them.
        if (source->GetKeyPath().find("Copy") == OZString::npos && dynamic_cast<OZLevelActor*>(source) != nullptr &&
            dynamic_cast<OZZubbleActor*>(source) == nullptr) {
            source->Destroy();
        }
    }
    Frames(8);
    // The level is left with the copies still in its tree, so its teardown has to deal with them
    // as with any actor it loaded.
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);
}

INSTANTIATE_TEST_SUITE_P(Groups, OZLevelActorsCloneTest, ::testing::Values(kChildren, kSecondGroup));

using OZFirstGroupCloneTest = OZLevelActorsCloneTest;

// The alias reuses the fixture but gives gtest a second suite name, so this test can be
// instantiated with kChildren alone. The actors it looks up by key do not exist in the second
// group.
TEST_P(OZFirstGroupCloneTest, ACopyKeepsTheSettingsAndHasListsOfItsOwn)
{
    OZLevelScene* scene = Play();
    ASSERT_NE(scene, nullptr);
    OZClassFactory<OZActor>* factory = mGame.GetActorFactory();
    // Clones one actor found by path, or the root for a path without characters. A missing source
    // is reported and gives an empty pointer, which the assertion after each call then catches.
    // The unique_ptr deletes the copy at the end, so these copies must not be added to the scene.
    auto copyOf = [&](const char* path) {
        OZActor* source = path[0] == '\0' ? scene->GetRootActor() : scene->FindActorByPath(path);
        EXPECT_NE(source, nullptr) << path;
        return std::unique_ptr<OZActor>(source != nullptr ? factory->FindCreator(source->GetClassKey())->Clone(source)
                                                          : nullptr);
    };

    std::unique_ptr<OZActor> root = copyOf("");
    auto* rootCopy = dynamic_cast<OZZubbleSceneActor*>(root.get());
    ASSERT_NE(rootCopy, nullptr);
    const auto* rootSource = static_cast<OZZubbleSceneActor*>(scene->GetRootActor());
    EXPECT_EQ(rootCopy->GetAltSettingBounds().Size(), rootSource->GetAltSettingBounds().Size());
    // Equal sizes with different buffers show a list of the copy's own. The one entry in the scene
    // text matters, as two empty lists might both report a null buffer.
    EXPECT_NE(rootCopy->GetAltSettingBounds().Data(), rootSource->GetAltSettingBounds().Data());

    std::unique_ptr<OZActor> lever = copyOf("Switch");
    ASSERT_NE(dynamic_cast<OZSwitchActor*>(lever.get()), nullptr);
    EXPECT_EQ(static_cast<OZSwitchActor*>(lever.get())->GetCodeOn(), OZString("Up"));

    std::unique_ptr<OZActor> rail = copyOf("Rail");
    ASSERT_NE(dynamic_cast<OZRailActor*>(rail.get()), nullptr);
    EXPECT_TRUE(static_cast<OZRailActor*>(rail.get())->GetNodes().IsEmpty())
        << "the source's nodes are its children, not the copy's";
    // The source still has its nodes, so the empty list above comes from copying and not from a
    // rail that never had any.
    EXPECT_FALSE(static_cast<OZRailActor*>(scene->FindActorByPath("Rail"))->GetNodes().IsEmpty());

    // A light shaft's copy listens for the camera once it is in the scene,
    // though its source was listening when it was copied.
    OZActor* shaftSource = scene->FindActorByPath("Shaft");
    ASSERT_NE(shaftSource, nullptr);
    // Held as a raw pointer, unlike the other copies, because AddChild below passes it to the
    // scene and a unique_ptr would delete it a second time.
    OZActor* shaft = factory->FindCreator(shaftSource->GetClassKey())->Clone(shaftSource);
    ASSERT_NE(dynamic_cast<OZLightShaft*>(shaft), nullptr);
    // Moving the copy from x 1 to x 3 gives the two shafts different angles for one camera
    // position, so neither can pass by mirroring the other.
    shaft->SetPosition(OZVector2(3, 8));
    scene->GetRootActor()->AddChild(shaft);
    // One camera move must turn both shafts with no frame in between. With the camera at 13 the
    // copy leans (13 - 3) * 0.1 = 1.0 radians and the source (13 - 1) * 0.1 = 1.2.
    scene->GetCamera()->SetPosition(OZVector2(13, 2));
    EXPECT_NEAR(shaft->GetRotation().GetRadians(), (13.0f - 3.0f) * 0.1f, 1e-5f);
    EXPECT_NEAR(shaftSource->GetRotation().GetRadians(), (13.0f - 1.0f) * 0.1f, 1e-5f);

    // The copy's delegate is never the source's own part.
    std::unique_ptr<OZActor> wire = copyOf("Wire");
    ASSERT_NE(wire, nullptr);
    // The path actor is itself an OZActorDelegate, and the two casts give the address of that part
    // of the source. A delegate pointer copied as it stands would hold this address and send the
    // copy's calls to the source.
    EXPECT_NE(wire->GetDelegate(),
              static_cast<OZActorDelegate*>(static_cast<OZPathActor*>(scene->FindActorByPath("Wire"))));
}

INSTANTIATE_TEST_SUITE_P(First, OZFirstGroupCloneTest, ::testing::Values(kChildren));

} // namespace
