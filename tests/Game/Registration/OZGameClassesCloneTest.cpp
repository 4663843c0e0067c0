/*
 * Runs the creators of the game's registered actor, scene and value classes through creation,
 * cloning and destruction. The fixture fills one factory per family, the engine's classes before
 * the game's, and the actor tests take as the game's names those that follow the engine's count.
 * Each name then leads to its creator, which makes an object, copies it and frees both. Actors are
 * also checked inside an OZValue, where the value does the owning.
 */
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/UI/OZView.h"
#include "Game/Core/OZShape.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Registration/OZRegisterGameClasses.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

// Every game class that data can name is copied by its creator: a copy of the
// same class, detached, owning its own parts, so that the copy and its source
// can be changed and deleted in either order (the sanitizers catch sharing).

namespace {

class OZGameClassesCloneTest : public ::testing::Test {
protected:
    OZGameClassesCloneTest()
    {
        // The members are built before this body runs, so gpValueTypeFactory already points at
        // mValues while the classes are registered.
        OZRegisterValueTypes(mValues);
        OZRegisterGameValueTypes(mValues);
        OZRegisterActorClasses(mActors);
        // This must come after the engine's registration: GameNames skips the engine's classes by
        // count, so a game class registered earlier would be skipped and an engine class tested in
        // its place.
        OZRegisterGameActorClasses(mActors);
        OZRegisterSceneClasses(mScenes);
        OZRegisterGameSceneClasses(mScenes);
    }

    /// The names registered after the engine's own.
    static std::vector<OZHashKey> GameNames(const OZArray<OZHashKey>& all, const OZArray<OZHashKey>& engine)
    {
        std::vector<OZHashKey> names;
        // Nothing is compared by name; the engine's list must be a prefix of the full one. With 3
        // engine names and 5 in all, indexes 3 and 4 are returned. If the game added none, the
        // result is empty.
        for (size_t i = engine.Size(); i < all.Size(); ++i) {
            names.push_back(all[i]);
        }
        return names;
    }

    // Declared before mSetValues, so it is built first and destroyed last: the global stops
    // pointing at this factory before the factory goes.
    OZTypedFactory<void> mValues{OZHashKey::Null};
    oztest::ScopedGlobal<OZTypedFactory<void>> mSetValues{gpValueTypeFactory, &mValues};
    OZClassFactory<OZActor> mActors{OZHashKey::Null};
    OZClassFactory<OZScene> mScenes{OZHashKey::Null};
    oztest::LogCapture mLog;
};

TEST_F(OZGameClassesCloneTest, EveryGameActorClassIsCopiedDetachedAndOutlivesItsSourceEitherWay)
{
    // A second factory holding the engine's classes alone supplies the count at which the game's
    // names begin in mActors.
    OZClassFactory<OZActor> engine(OZHashKey::Null);
    OZRegisterActorClasses(engine);
    const std::vector<OZHashKey> names = GameNames(mActors.GetClassNames(), engine.GetClassNames());
    // Without this lower bound an empty list would let the loop below pass without testing a
    // single class.
    ASSERT_GT(names.size(), 50u);
    for (const OZHashKey& name : names) {
        SCOPED_TRACE(name.GetName().c_str());
        auto* creator = mActors.FindCreator(name);
        ASSERT_NE(creator, nullptr);
        // A fresh pair is made for each order. Freeing the source first exposes a copy that still
        // points into it; freeing the copy first exposes a source whose parts the copy has freed.
        for (bool sourceFirst : {true, false}) {
            OZActor* source = creator->Create();
            ASSERT_NE(source, nullptr);
            source->SetClassKey(name); // as the actor info's creation sets it
            source->SetKeyPath("Root/Source");
            OZActor* copy = creator->Clone(source);
            ASSERT_NE(copy, nullptr) << "a game actor class has a copy";
            EXPECT_NE(copy, source);
            EXPECT_EQ(copy->GetClassKey(), source->GetClassKey());
            EXPECT_TRUE(mActors.IsKindOf(copy->GetClassKey(), name));
            EXPECT_EQ(copy->GetParent(), nullptr);
            EXPECT_EQ(copy->GetScene(), nullptr);
            EXPECT_EQ(copy->GetKeyPath(), OZString("Root/Source"));
            EXPECT_NE(copy->GetTransform(), source->GetTransform()) << "a transform of its own";
            // Had the two shared one text, the source would now read "Root/Copy".
            copy->SetKeyPath("Root/Copy");
            EXPECT_EQ(source->GetKeyPath(), OZString("Root/Source")) << "texts of their own";
            if (sourceFirst) {
                creator->Destroy(source);
                creator->Destroy(copy);
            } else {
                creator->Destroy(copy);
                creator->Destroy(source);
            }
        }
        // Null is valid input for both calls: cloning it gives null, and destroying it must do
        // nothing.
        EXPECT_EQ(creator->Clone(nullptr), nullptr);
        creator->Destroy(nullptr);
        // An object value owns its actor and frees it by the actor's class;
        // a value copy is an actor of its own.
        std::unique_ptr<OZValue> value(creator->CreateValue());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetType(), OZValue::TypeObject);
        // No SetClassKey is called on this path, so the key has to come from the creation itself.
        EXPECT_EQ(value->GetClassKey(), name);
        std::unique_ptr<OZValue> valueCopy(creator->CloneValue(*value));
        ASSERT_NE(valueCopy, nullptr);
        EXPECT_NE(valueCopy->GetObject(), value->GetObject());
        EXPECT_EQ(valueCopy->GetClassKey(), name);
    }
}

TEST_F(OZGameClassesCloneTest, TheLevelSceneAndTheShapeAreCopiedThroughTheirCreators)
{
    auto* scenes = mScenes.FindCreator(OZClassKeyOf<OZLevelScene>());
    ASSERT_NE(scenes, nullptr);
    std::unique_ptr<OZScene> scene(scenes->Create());
    std::unique_ptr<OZScene> copy(scenes->Clone(scene.get()));
    // The cast gives null both for a missing copy and for a plain OZScene, so one check covers
    // both failures.
    ASSERT_NE(dynamic_cast<OZLevelScene*>(copy.get()), nullptr);
    EXPECT_NE(copy->GetRootActor(), scene->GetRootActor()) << "a root of its own";
    // The source goes first, so the copy's destruction runs with nothing of the source left to
    // lean on.
    scene.reset();
    copy.reset();

    auto* shapes = mValues.FindCreator(OZClassKeyOf<OZShape>());
    ASSERT_NE(shapes, nullptr);
    // The value factory is typed on void, so Create returns an untyped pointer; the cast is right
    // only because the creator was looked up by OZShape's key.
    OZShape* shape = static_cast<OZShape*>(shapes->Create());
    shape->mPositions.Append(OZVector2(1, 2));
    shape->mDimensions = OZSize(2, 1);
    OZValue value(shape);
    std::unique_ptr<OZValue> cloned(mValues.CloneValue(OZClassKeyOf<OZShape>(), value));
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetClassKey(), OZHashKey("OZShape"));
    EXPECT_TRUE(cloned->Equals(value));
    // The clone compared equal just before. Changing its first point from (1, 2) to (5, 5) must
    // leave the source at (1, 2), and Equals must then turn false, which shows that it looks at
    // the points.
    static_cast<OZShape*>(cloned->GetObject())->mPositions[0] = OZVector2(5, 5);
    EXPECT_EQ(shape->mPositions[0], OZVector2(1, 2)) << "the copy's points are its own";
    EXPECT_FALSE(cloned->Equals(value));
}

TEST_F(OZGameClassesCloneTest, EveryGameActorMadeByItsBareCreatorKnowsItsOwnClassAndSoDoesItsCopy)
{
    // No actor builder sets the key here: each constructor must set its own.
    OZClassFactory<OZActor> engine(OZHashKey::Null);
    OZRegisterActorClasses(engine);
    for (const OZHashKey& name : GameNames(mActors.GetClassNames(), engine.GetClassNames())) {
        SCOPED_TRACE(name.GetName().c_str());
        auto* creator = mActors.FindCreator(name);
        ASSERT_NE(creator, nullptr);
        OZActor* made = creator->Create();
        ASSERT_NE(made, nullptr);
        // A constructor that left its parent's key in place fails here. The cloning test above
        // cannot notice that, because it sets the key itself before it copies.
        EXPECT_EQ(made->GetClassKey(), name);
        // Here the actor itself is asked, not the factory as in the first test.
        EXPECT_TRUE(made->IsKindOf(name));
        OZActor* copy = creator->Clone(made);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsKindOf(name)) << "the copy of a bare one";
        creator->Destroy(copy);
        creator->Destroy(made);
    }
}

} // namespace
