#include "Code/App/OZGame.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/Scene/OZSceneTestSupport.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

// What the creators of the actor and scene classes make: the default objects,
// the class keys their constructors keep, JSON read through the classes' own
// readers, and records that never compare two values equal.

namespace {

class OZSceneActorCreatorsTest : public ::testing::Test {
protected:
    void SetUp() override { mGame.CreateClassFactories(); }

    OZTypedFactory<OZActor>::Creator* Actor(const OZHashKey& key) const
    {
        return mGame.GetActorFactory()->FindCreator(key);
    }

    oztest::SceneEnv mEnv;
    OZGame mGame;
};

TEST_F(OZSceneActorCreatorsTest, CreateMakesEachClassInItsDefaultState)
{
    std::unique_ptr<OZActor> sprite(Actor(OZClassKeyOf<OZSpriteActor>())->Create());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(static_cast<OZSpriteActor*>(sprite.get())->GetTexture(), nullptr);
    EXPECT_EQ(static_cast<OZSpriteActor*>(sprite.get())->GetSize(), OZVector2(1.0f, 1.0f));
    EXPECT_EQ(sprite->GetClassKey(), OZClassKeyOf<OZSpriteActor>());

    // The scene actor's constructor keeps the actor's key (the builder sets its own).
    std::unique_ptr<OZActor> root(Actor(OZClassKeyOf<OZSceneActor>())->Create());
    EXPECT_EQ(root->GetClassKey(), OZClassKeyOf<OZActor>());
    std::unique_ptr<OZActor> group(Actor(OZClassKeyOf<OZGroupActor>())->Create());
    EXPECT_EQ(group->GetClassKey(), OZClassKeyOf<OZGroupActor>());

    std::unique_ptr<OZScene> scene(mGame.GetSceneFactory()->Create(OZClassKeyOf<OZScene>()));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetRootActor(), nullptr);
    EXPECT_FALSE(scene->IsActive());
}

TEST_F(OZSceneActorCreatorsTest, JsonIsReadByTheClassesOwnReaders)
{
    // An engine actor reads nothing: the result equals Create's.
    Json::Value anything;
    anything["Position"] = 5;
    anything["Actors"] = Json::Value(Json::arrayValue);
    std::unique_ptr<OZActor> actor(Actor(OZClassKeyOf<OZActor>())->CreateFromJson(anything));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetPosition(), OZVector3());
    EXPECT_TRUE(actor->GetChildren().IsEmpty());

    // A scene reads a save record: with the engine's hook, no actor is made.
    Json::Value save;
    save["Actors"][0]["InfoKey"] = "Crate";
    auto* scenes = mGame.GetSceneFactory()->FindCreator(OZClassKeyOf<OZScene>());
    std::unique_ptr<OZScene> scene(scenes->CreateFromJson(save));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->GetRootActor()->GetChildren().IsEmpty());
    // Values of actors and scenes own their object and free it by its class.
    std::unique_ptr<OZValue> sceneValue(scenes->CreateValue());
    ASSERT_NE(sceneValue, nullptr);
    EXPECT_EQ(sceneValue->GetClassKey(), OZClassKeyOf<OZScene>());
    std::unique_ptr<OZValue> actorValue(Actor(OZClassKeyOf<OZActor>())->CreateValueFromJson(anything));
    ASSERT_NE(actorValue, nullptr);
    EXPECT_EQ(static_cast<OZActor*>(actorValue->GetObject())->GetPosition(), OZVector3());
    std::unique_ptr<OZValue> actorCopy(Actor(OZClassKeyOf<OZActor>())->CloneValue(*actorValue));
    ASSERT_NE(actorCopy, nullptr);
    EXPECT_NE(actorCopy->GetObject(), actorValue->GetObject());
}

TEST_F(OZSceneActorCreatorsTest, ActorsAndScenesNeverCompareEqualAsValues)
{
    OZScene scene;
    OZValue a(&scene);
    OZValue b(&scene);
    const OZClassInfo* record = mGame.GetSceneFactory()->FindClassInfo(OZClassKeyOf<OZScene>());
    EXPECT_FALSE(record->ValuesEqual(a, b)) << "not even the same scene";
    EXPECT_EQ(record->GetParentClassName(), OZHashKey::Null);
    EXPECT_EQ(record->GetDescription(), "OZScene object");
    EXPECT_EQ(record->GetInstanceSize(), static_cast<int>(sizeof(OZScene)));
    a.Detach();
    b.Detach();
    const OZClassInfo* root = mGame.GetActorFactory()->FindClassInfo(OZClassKeyOf<OZSceneActor>());
    EXPECT_EQ(root->GetParentClassName(), OZClassKeyOf<OZActor>());
}

} // namespace
