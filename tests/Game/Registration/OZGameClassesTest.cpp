/*
 * Pins down what the engine's and the game's registration functions put into the value, actor,
 * scene and view factories, and in which order. The names are read back and compared with literal
 * lists, then a few parent links are checked. The same factories finally make a scene and an actor
 * by name and take a shape from JSON and back. Because whole lists are compared, adding, removing
 * or moving a registered actor, view or scene class needs the same change here.
 */
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "Code/UI/OZView.h"
#include "Game/Core/OZShape.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "Game/Registration/OZRegisterGameClasses.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The name checks use EXPECT, so a wrong list is reported and the creation checks after them still
// run. ASSERT is kept for the shape's value, which is dereferenced afterwards.
TEST(OZGameClassesTest, TheGamesClassesFollowTheEnginesAndNameTheirParents)
{
    OZTypedFactory<void> values(OZHashKey::Null);
    // Set before anything is registered, so code that goes through gpValueTypeFactory finds this
    // factory. Locals are destroyed in reverse order, so the global is restored before values
    // goes, and the objects made further down are freed while all four factories still exist.
    oztest::ScopedGlobal<OZTypedFactory<void>> setValues(gpValueTypeFactory, &values);
    OZRegisterValueTypes(values);
    OZRegisterGameValueTypes(values);
    OZClassFactory<OZActor> actors(OZHashKey::Null);
    OZClassFactory<OZScene> scenes(OZHashKey::Null);
    OZClassFactory<OZView> views(OZHashKey::Null);
    // Within a factory the engine's call must precede the game's, since the lists below fix that
    // order. The order between the factories is not checked by this test.
    OZRegisterActorClasses(actors);
    OZRegisterGameActorClasses(actors);
    OZRegisterSceneClasses(scenes);
    OZRegisterGameSceneClasses(scenes);
    OZRegisterViewClasses(views);
    OZRegisterGameViewClasses(views);

    // The full lists in their registration order: the engine's first, then
    // the game's, every parent before its children.
    const auto namesOf = [](const auto& factory) {
        // The lambda is generic because each factory has a type of its own. It turns the keys into
        // text, so that a mismatch is printed as readable class names.
        std::vector<std::string> names;
        for (const OZHashKey& key : factory.GetClassNames()) {
            names.push_back(key.GetName());
        }
        return names;
    };
    // A new class belongs at the place where it is registered, somewhere after its parent:
    // OZSceneActor, for instance, stands well before OZZubbleSceneActor, which derives from it.
    // Appending it at the end of the list is right only if it is registered last.
    const std::vector<std::string> actorNames = {"OZActor",
                                                 "OZSpriteActor",
                                                 "OZAnimActor",
                                                 "OZMeshActor",
                                                 "OZAnimMeshActor",
                                                 "OZParticleEffectActor",
                                                 "OZSceneActor",
                                                 "OZGroupActor",
                                                 "OZLevelActor",
                                                 "OZBreakableActor",
                                                 "OZBombActor",
                                                 "OZCameraMoveActor",
                                                 "OZChaseActor",
                                                 "OZCheckpointActor",
                                                 "OZClothingActor",
                                                 "OZCoinsActor",
                                                 "OZDamageActor",
                                                 "OZEdgedSpriteActor",
                                                 "OZEnemyActor",
                                                 "OZPhysicsSpriteActor",
                                                 "OZFlickerSprite",
                                                 "OZForceActor",
                                                 "OZGunActor",
                                                 "OZHideActor",
                                                 "OZHomingActor",
                                                 "OZJumpActor",
                                                 "OZLightActor",
                                                 "OZLightShaft",
                                                 "OZHandActor",
                                                 "OZMoveActor",
                                                 "OZMoveNode",
                                                 "OZCameraNode",
                                                 "OZObstacleActor",
                                                 "OZAdvObstacleActor",
                                                 "OZParallaxSpriteActor",
                                                 "OZPathActor",
                                                 "OZHeadMaster",
                                                 "OZCleopatra",
                                                 "OZCabone",
                                                 "OZConman",
                                                 "OZFrank",
                                                 "OZBossNode",
                                                 "OZRailNode",
                                                 "OZPickupActor",
                                                 "OZPrismaticActor",
                                                 "OZRailActor",
                                                 "OZRopeActor",
                                                 "OZPipeActor",
                                                 "OZGearActor",
                                                 "OZShadeActor",
                                                 "OZShadowReceiveActor",
                                                 "OZZubbleActor",
                                                 "OZZubbleSceneActor",
                                                 "OZSpawnerActor",
                                                 "OZSpringActor",
                                                 "OZSwitchActor",
                                                 "OZTeleportActor",
                                                 "OZTrailActor",
                                                 "OZWaterActor",
                                                 "OZWeldActor",
                                                 "OZWheelActor",
                                                 "OZZoneActor",
                                                 "OZCircuitNode",
                                                 "OZCircuitActor",
                                                 "OZLaserActor",
                                                 "OZHeadNode",
                                                 "OZDoorActor"};
    // This counts the literal list above, not the factory, so an entry dropped or added there by
    // accident shows up on its own. It has to change together with the list.
    EXPECT_EQ(actorNames.size(), 67u);
    // Vector equality compares the length and then each position, so a missing, extra, repeated or
    // swapped class fails.
    EXPECT_EQ(namesOf(actors), actorNames);
    // Views are checked by name and order alone; none is created in this test.
    const std::vector<std::string> viewNames = {"OZView",
                                                "OZControl",
                                                "OZLabel",
                                                "OZImageView",
                                                "OZButtonControl",
                                                "OZTextButton",
                                                "OZBackButton",
                                                "OZImageButton",
                                                "OZIconButton",
                                                "OZIconLabel",
                                                "OZMessageView",
                                                "OZBackgroundView",
                                                "OZImageRequestView",
                                                "OZSliderControl",
                                                "OZCheckBox",
                                                "OZLevelCell",
                                                "OZAnimCell",
                                                "OZAssetIcon",
                                                "OZPlayerCell",
                                                "OZCollectionReport",
                                                "OZScoringReport",
                                                "OZMPLevelButton",
                                                "OZZubbleButton"};
    EXPECT_EQ(namesOf(views), viewNames);
    // The extra parentheses are required: the preprocessor does not treat braces as grouping, so
    // the comma between the two names would otherwise split the macro's argument.
    EXPECT_EQ(namesOf(scenes), (std::vector<std::string>{"OZScene", "OZLevelScene"}));
    // For value types just the count and the last entry are fixed. OZShape is therefore the 13th,
    // at index 12, while the order of the twelve before it is left open.
    EXPECT_EQ(values.GetClassNames().Size(), 13u);
    // Looking up a name that was not registered returns null, so a caller of FindCreator has to
    // check the result before using it.
    EXPECT_EQ(actors.FindCreator(OZHashKey("OZBoneActor")), nullptr) << "bone pieces are never made by name";
    EXPECT_EQ(values.GetClassNames().Back(), OZHashKey("OZShape")) << "after the engine's value types";
    EXPECT_EQ(scenes.GetClassNames().Back(), OZHashKey("OZLevelScene"));
    // The first argument is the class being asked about and the second the ancestor; swapping them
    // would ask whether every OZScene is an OZLevelScene.
    EXPECT_TRUE(scenes.IsKindOf(OZHashKey("OZLevelScene"), OZClassKeyOf<OZScene>()));
    EXPECT_TRUE(actors.IsKindOf(OZHashKey("OZZubbleSceneActor"), OZClassKeyOf<OZSceneActor>()));
    // The same class is tested against two ancestors, OZSceneActor above and OZActor here, so the
    // answer has to hold further up the chain as well.
    EXPECT_TRUE(actors.IsKindOf(OZHashKey("OZZubbleSceneActor"), OZClassKeyOf<OZActor>()));
    // A null parent name marks a class without a registered parent. OZShape is such a root, unlike
    // the actor and scene classes checked above.
    EXPECT_TRUE(values.FindClassInfo(OZClassKeyOf<OZShape>())->GetParentClassName().IsNull());

    // Made by name, and a shape read from its JSON form by its class name.
    std::unique_ptr<OZScene> scene(scenes.Create(OZHashKey("OZLevelScene")));
    // A dynamic_cast of null is null, so this fails both when nothing was made and when the object
    // is of another class.
    EXPECT_NE(dynamic_cast<OZLevelScene*>(scene.get()), nullptr);
    std::unique_ptr<OZActor> root(actors.Create(OZHashKey("OZZubbleSceneActor")));
    EXPECT_NE(dynamic_cast<OZZubbleSceneActor*>(root.get()), nullptr);
    Json::Value json;
    // The text holds three points and one pair of dimensions but no class name, so the key passed
    // to CreateValueFromJson alone decides which class is built.
    Json::Reader().parse(R"({"Positions": [[0, 0], [1, 0], [0, 1]], "Dimensions": [1, 1]})", json);
    std::unique_ptr<OZValue> shape(values.CreateValueFromJson(OZHashKey("OZShape"), json));
    ASSERT_NE(shape, nullptr);
    // The class has to be confirmed before the next line, because the static_cast there does no
    // check of its own and would misread an object of another class.
    ASSERT_EQ(shape->GetClassKey(), OZClassKeyOf<OZShape>());
    EXPECT_EQ(static_cast<const OZShape*>(shape->GetObject())->mPositions.Size(), 3u);
    Json::Value written;
    // Writing starts from an empty Json::Value, so whatever is found in it afterwards comes from
    // the shape and not from the parsed input.
    values.WriteValueJson(*shape, written);
    // Three points went in and three must come out; their coordinates are not compared. If the
    // member were missing, operator[] would add a null one of size 0, and the check would report 0
    // against 3.
    EXPECT_EQ(written["Positions"].size(), 3u);
}

} // namespace
