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

namespace {

TEST(OZGameClassesTest, TheGamesClassesFollowTheEnginesAndNameTheirParents)
{
    OZTypedFactory<void> values(OZHashKey::Null);
    oztest::ScopedGlobal<OZTypedFactory<void>> setValues(gpValueTypeFactory, &values);
    OZRegisterValueTypes(values);
    OZRegisterGameValueTypes(values);
    OZClassFactory<OZActor> actors(OZHashKey::Null);
    OZClassFactory<OZScene> scenes(OZHashKey::Null);
    OZClassFactory<OZView> views(OZHashKey::Null);
    OZRegisterActorClasses(actors);
    OZRegisterGameActorClasses(actors);
    OZRegisterSceneClasses(scenes);
    OZRegisterGameSceneClasses(scenes);
    OZRegisterViewClasses(views);
    OZRegisterGameViewClasses(views);

    EXPECT_EQ(values.GetClassNames().Back(), OZHashKey("OZShape")) << "after the engine's value types";
    EXPECT_EQ(scenes.GetClassNames().Back(), OZHashKey("OZLevelScene"));
    EXPECT_TRUE(scenes.IsKindOf(OZHashKey("OZLevelScene"), OZClassKeyOf<OZScene>()));
    EXPECT_TRUE(actors.IsKindOf(OZHashKey("OZZubbleSceneActor"), OZClassKeyOf<OZSceneActor>()));
    EXPECT_TRUE(actors.IsKindOf(OZHashKey("OZZubbleSceneActor"), OZClassKeyOf<OZActor>()));
    EXPECT_TRUE(values.FindClassInfo(OZClassKeyOf<OZShape>())->GetParentClassName().IsNull());

    // Made by name, and a shape read from its JSON form by its class name.
    std::unique_ptr<OZScene> scene(scenes.Create(OZHashKey("OZLevelScene")));
    EXPECT_NE(dynamic_cast<OZLevelScene*>(scene.get()), nullptr);
    std::unique_ptr<OZActor> root(actors.Create(OZHashKey("OZZubbleSceneActor")));
    EXPECT_NE(dynamic_cast<OZZubbleSceneActor*>(root.get()), nullptr);
    Json::Value json;
    Json::Reader().parse(R"({"Positions": [[0, 0], [1, 0], [0, 1]], "Dimensions": [1, 1]})", json);
    std::unique_ptr<OZValue> shape(values.CreateValueFromJson(OZHashKey("OZShape"), json));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetClassKey(), OZClassKeyOf<OZShape>());
    EXPECT_EQ(static_cast<const OZShape*>(shape->GetObject())->mPositions.Size(), 3u);
    Json::Value written;
    values.WriteValueJson(*shape, written);
    EXPECT_EQ(written["Positions"].size(), 3u);
}

} // namespace
