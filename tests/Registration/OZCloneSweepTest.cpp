/*
 * Walks the factories of an OZGame by class key and puts the registered classes through create,
 * clone and destroy, with changes to the copy in between for actors, scenes and the value types
 * that list one. Value types come from mValues, which the fixture installs as the global factory
 * before the game registers them; actors, scenes and views come from the game's own factories.
 * Independence is checked by comparing part pointers, by changing the copy and reading the source,
 * and by freeing the source first. The fixture swaps global pointers, so tear-down has to put them
 * back.
 */
#include "Code/App/OZGame.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFlags.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZBehavior.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/Registration/OZFactoryKeys.h"
#include "tests/Render/OZGLTestHarness.h"
#include "tests/Scene/OZSceneTestSupport.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <lodepng.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One object of every class registered in every factory of the game object is
// created, cloned and destroyed, under the sanitizers: the copy must own all it
// owns. Each copy is changed and its source checked; then the source is
// destroyed first and the copy used on its own (a part the two shared would be
// used after it was freed), in a running, drawn scene for actors and scenes.
// Classes that register later (physics shapes, label outlines, style values,
// views, game classes) are swept the same way without a line here; a JSON
// sample and a change of their own, where listed, add to it.

namespace {

/// JSON samples of value types, by class name: a value that is not the default.
const std::map<std::string, std::string> kSamples = {
    {"OZColor", "[10, 20, 30, 40]"},
    {"OZRect", "[1, 2, 3, 4]"},
    {"OZSize", "[5, 6]"},
    {"OZVector2", "[1.5, -2]"},
    {"OZVector3", "[1, 2, 3]"},
    {"OZFlags", "5"},
    {"OZBitArray", "[1, 2, 3]"},
    {"OZPolygon", "[[0, 0], [1, 0], [1, 1]]"},
    {"OZPhysics", R"({"Polygons": [[[0, 0], [64, 0], [64, 32]]], "Dimensions": [64, 32]})"},
    {"OZLabelOutlineInfo", R"({"Thickness": 2, "Color": [255, 0, 0]})"},
    {"OZButtonStateStyle", R"({"Background": "Shiny", "Label": "Big"})"},
    {"OZBackgroundLayerStyle", R"({"TexName": "Panel", "Color": [1, 2, 3], "BorderSize": [4, 4]})"},
};

/// Value types whose values never compare equal, not even a copy and its source.
const std::set<std::string> kNeverEqual = {"OZButtonStateStyle", "OZBackgroundLayerStyle"};

/// Changes of a value-type object, by class name.
const std::map<std::string, std::function<void(void*)>> kChanges = {
    {"OZColor", [](void* object) { static_cast<OZColor*>(object)->r ^= 1; }},
    {"OZRect", [](void* object) { static_cast<OZRect*>(object)->width += 1.0f; }},
    {"OZSize", [](void* object) { static_cast<OZSize*>(object)->height += 1.0f; }},
    {"OZVector2", [](void* object) { static_cast<OZVector2*>(object)->x += 1.0f; }},
    {"OZVector3", [](void* object) { static_cast<OZVector3*>(object)->z += 1.0f; }},
    {"OZFlags",
     [](void* object) {
         OZFlags* flags = static_cast<OZFlags*>(object);
         flags->SetWord(flags->GetWord() ^ 4u);
     }},
    {"OZBitArray", [](void* object) { static_cast<OZBitArray*>(object)->SetBit(40); }},
    {"OZPolygon",
     [](void* object) {
         // Builds the JSON [[9, 9]], a single point where the sample has three, and reads it over
         // the polygon.
         Json::Value point(Json::arrayValue);
         point.append(Json::Value(Json::arrayValue));
         point[0].append(9);
         point[0].append(9);
         static_cast<OZPolygon*>(object)->ReadJson(point);
     }},
};

using oztest::ParseJsonText;

class OZCloneSweepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A real GL and a texture cache with "white", so that actors and
        // scenes are drawn, when the machine gives a context.
        std::vector<unsigned char> pixels(4 * 4 * 4, 255);
        std::vector<unsigned char> png;
        ASSERT_EQ(lodepng::encode(png, pixels, 4, 4, LCT_RGBA, 8), 0u);
        ASSERT_TRUE(oztest::WriteFile(mTemp / "Data/Images/white.png", png));
        mpHarness.reset(new oztest::GLHarness(160, 120, mTemp / "Data/"));
        mpEnv.reset(new oztest::SceneEnv(160, 120));
        // Without a GL context there is no texture cache either: the global pointer stays as it
        // was and the sweep still runs, just without drawing.
        if (mpHarness->Ok()) {
            gPlatformSettings.mCachesFolder = mTemp / "Caches/";
            gPlatformSettings.mResolutionFolder = "100";
            gPlatformSettings.mResolutionScale = 1.0f;
            mpOldCache = gpTextureCache;
            mpCache.reset(new OZTextureCache());
            gpTextureCache = mpCache.get();
        }
        mpOldValues = gpValueTypeFactory;
        // Registration goes to the global factory, so pointing it at mValues first gives the test
        // a factory of its own to walk and leaves the old one alone.
        gpValueTypeFactory = &mValues;
        mGame.RegisterValueTypes();
        mGame.CreateClassFactories();
    }
    void TearDown() override
    {
        // Objects whose release was put off go first, while the value factory, the scene
        // environment and the GL context are still there for their destructors.
        OZObject::ProcessDeferredReleases();
        gpValueTypeFactory = mpOldValues;
        if (mpCache) {
            // The cache is freed before the harness, since deleting textures needs the GL context.
            // The old pointer comes back right after, so the global is not left pointing at a
            // freed cache.
            mpCache.reset();
            gpTextureCache = mpOldCache;
        }
        mpEnv.reset();
        mpHarness.reset();
    }

    /// One frame of an active scene, drawn when there is a GL.
    void Run(OZScene& scene)
    {
        mpEnv->Frame(scene, 0.125);
        if (mpHarness->Ok()) {
            scene.Draw();
        }
    }

    oztest::TempDir mTemp;
    std::unique_ptr<oztest::GLHarness> mpHarness;
    std::unique_ptr<oztest::SceneEnv> mpEnv;
    std::unique_ptr<OZTextureCache> mpCache;
    OZTextureCache* mpOldCache = nullptr;
    OZTypedFactory<void> mValues{OZHashKey::Null};
    OZTypedFactory<void>* mpOldValues = nullptr;
    OZGame mGame;
};

TEST_F(OZCloneSweepTest, TheSweepCoversEveryFiledFactory)
{
    // A new factory filed with the base class fails here until it is added to this list, a
    // reminder that it needs a sweep of its own too. mValues is not on the list, so it must not be
    // filed either.
    for (const auto& entry : OZBaseFactory::GetFactories()) {
        const OZBaseFactory* factory = entry.second;
        EXPECT_TRUE(factory == mGame.GetActorFactory() || factory == mGame.GetSceneFactory() ||
                    factory == mGame.GetViewFactory())
            << entry.first.GetName() << ": a factory the sweep does not know";
    }
    // Sweeping an empty factory would pass without testing a thing, so these must have classes.
    EXPECT_FALSE(mValues.GetClassNames().IsEmpty());
    EXPECT_FALSE(mGame.GetActorFactory()->GetClassNames().IsEmpty());
    EXPECT_FALSE(mGame.GetSceneFactory()->GetClassNames().IsEmpty());
}

TEST_F(OZCloneSweepTest, EveryValueTypeCopiesEverythingItOwns)
{
    for (const OZHashKey& key : oztest::FactoryKeys(mValues)) {
        const std::string name = key.GetName();
        SCOPED_TRACE(name);
        OZTypedFactory<void>::Creator* creator = mValues.FindCreator(key);
        const OZClassInfo* record = mValues.FindClassInfo(key);
        ASSERT_NE(creator, nullptr);
        ASSERT_NE(record, nullptr);

        // The untyped operations.
        void* object = creator->Create();
        void* copy = creator->Clone(object);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, object);
        // The source is freed first, then the copy: memory the two shared would be freed twice,
        // which the sanitizers report.
        creator->Destroy(object);
        creator->Destroy(copy);
        EXPECT_EQ(creator->Clone(nullptr), nullptr);

        // A type is tried with its default value, and also with its sample where there is one: a
        // default may own no memory, and then a shallow copy of it would go unnoticed.
        std::vector<std::unique_ptr<OZValue>> sources;
        sources.emplace_back(creator->CreateValue());
        auto sample = kSamples.find(name);
        if (sample != kSamples.end()) {
            sources.emplace_back(creator->CreateValueFromJson(ParseJsonText(sample->second)));
        }
        for (std::unique_ptr<OZValue>& original : sources) {
            ASSERT_NE(original, nullptr);
            ASSERT_EQ(original->GetClassKey(), key);
            Json::Value before;
            // The JSON serves as a snapshot: it holds what the type writes out and can be compared
            // without knowing the type.
            creator->WriteValueJson(*original, before);

            std::unique_ptr<OZValue> clone(original->Clone());
            ASSERT_NE(clone, nullptr);
            EXPECT_NE(clone->GetObject(), original->GetObject());
            // For the two types in kNeverEqual even a right copy compares unequal, so the expected
            // answer turns round instead of the check being skipped.
            const bool comparable = kNeverEqual.count(name) == 0;
            EXPECT_EQ(record->ValuesEqual(*original, *clone), comparable) << "a copy equals its source";
            EXPECT_EQ(clone->Equals(*original), comparable);

            auto change = kChanges.find(name);
            if (change != kChanges.end()) {
                // Changing the copy must leave the source's JSON as it was. Types without an entry
                // in kChanges skip this step and still go through the freeing below.
                change->second(clone->GetObject());
                EXPECT_FALSE(record->ValuesEqual(*original, *clone)) << "the change shows";
                Json::Value after;
                creator->WriteValueJson(*original, after);
                EXPECT_EQ(after, before) << "the source is unchanged";
            }

            // The source goes first; the copy must still be whole.
            Json::Value cloneBefore;
            creator->WriteValueJson(*clone, cloneBefore);
            // Resetting through the reference empties the slot in sources, so the object is freed
            // now and not again when the vector goes. The copy must then write the same JSON as
            // before.
            original.reset();
            Json::Value cloneAfter;
            creator->WriteValueJson(*clone, cloneAfter);
            EXPECT_EQ(cloneAfter, cloneBefore);
            std::unique_ptr<OZValue> again(clone->Clone());
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->Equals(*clone), comparable);
        }
    }
}

TEST_F(OZCloneSweepTest, EveryActorClassCopiesItsValuesAndOwnsItsParts)
{
    OZScene scene;
    // One scene serves the actor classes one after the other. Its physics world is made up front,
    // so that the sources can be given physics objects.
    scene.CreatePhysicsWorld();
    scene.Activate();
    for (const OZHashKey& key : oztest::FactoryKeys(*mGame.GetActorFactory())) {
        SCOPED_TRACE(key.GetName());
        OZTypedFactory<OZActor>::Creator* creator = mGame.GetActorFactory()->FindCreator(key);
        ASSERT_NE(creator, nullptr);
        // Actors are not compared by value: two empty values already come out as unequal for their
        // class record.
        EXPECT_FALSE(mGame.GetActorFactory()->FindClassInfo(key)->ValuesEqual(OZValue(), OZValue()));

        // A source with parts of every kind, in a running scene.
        OZActor* original = creator->Create();
        ASSERT_NE(original, nullptr);
        // Children a class makes for itself (the animated mesh actor's mesh
        // actor): every object of the class has them, a copy its own.
        const size_t ownChildren = original->GetChildren().Size();
        // The test sets the key itself, so that the copy can be asked for it below.
        original->SetClassKey(key);
        original->SetPosition(OZVector2(3.0f, 4.0f));
        original->SetRotationDegrees(30.0f);
        original->SetFlag(OZActor::SavedFlag, true);
        original->SetBounds(OZVector2(10.0f, 10.0f), OZVector2());
        original->AddChild(new OZActor());
        original->AddBehavior(new OZBehavior(), OZHashKey("Idle"));
        original->SetBehaviorByKey(OZHashKey("Idle"));
        original->CreatePhysicsObject(OZPhysicsObjectDef());
        const bool sprite = original->IsKindOf(OZClassKeyOf<OZSpriteActor>());
        if (sprite) {
            static_cast<OZSpriteActor*>(original)->CreateMaterial();
        }
        scene.AddActor(original);
        // A frame runs before cloning, so the source is copied while in use: in a scene, with a
        // behavior set and a physics object in place.
        Run(scene);

        OZActor* copy = creator->Clone(original);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetClassKey(), key);
        EXPECT_EQ(copy->GetPosition(), OZVector3(3.0f, 4.0f, 0.0f));
        EXPECT_NEAR(copy->GetRotation().GetDegrees(), 30.0f, 1e-4f);
        EXPECT_TRUE(copy->TestFlag(OZActor::SavedFlag));
        // Detached, and none of the source's parts.
        EXPECT_EQ(copy->GetParent(), nullptr);
        EXPECT_EQ(copy->GetScene(), nullptr);
        EXPECT_EQ(copy->GetGroup(), nullptr);
        // The child added above is not copied. For a class that makes one child itself, the source
        // has two here and the copy one.
        EXPECT_EQ(copy->GetChildren().Size(), ownChildren);
        for (OZActor* child : copy->GetChildren()) {
            EXPECT_FALSE(original->GetChildren().Contains(child)) << "a child of its own";
        }
        // Behaviors and the physics object stay with the source, while the transform, the bounds
        // and a sprite actor's material must exist in the copy as separate objects.
        EXPECT_EQ(copy->GetBehavior(OZHashKey("Idle")), nullptr);
        EXPECT_EQ(copy->GetCurrentBehavior(), nullptr);
        EXPECT_NE(copy->GetTransform(), original->GetTransform());
        ASSERT_NE(copy->GetBounds(), nullptr);
        EXPECT_NE(copy->GetBounds(), original->GetBounds());
        EXPECT_EQ(copy->GetPhysicsObject(), nullptr);
        if (sprite) {
            auto* from = static_cast<OZSpriteActor*>(original);
            auto* to = static_cast<OZSpriteActor*>(copy);
            EXPECT_NE(to->GetMaterial(), nullptr);
            EXPECT_NE(to->GetMaterial(), from->GetMaterial());
            EXPECT_NE(to->GetTextureTransform(), from->GetTextureTransform());
            EXPECT_EQ(to->GetSprite(), nullptr);
        }
        if (original->IsKindOf(OZClassKeyOf<OZGroupActor>())) {
            EXPECT_NE(static_cast<OZGroupActor*>(copy)->GetAnimationRegistry(),
                      static_cast<OZGroupActor*>(original)->GetAnimationRegistry());
        }

        // Changing the copy leaves the source as it was.
        copy->SetPosition(OZVector2(7.0f, 8.0f));
        copy->SetFlag(OZActor::SavedFlag, false);
        copy->SetFlag(OZActor::DrivesByVelocityFlag, true);
        copy->AddChild(new OZActor());
        copy->GetBounds()->SetPosition(OZVector3(50.0f, 50.0f, 0.0f));
        EXPECT_EQ(original->GetPosition(), OZVector3(3.0f, 4.0f, 0.0f));
        EXPECT_TRUE(original->TestFlag(OZActor::SavedFlag));
        EXPECT_FALSE(original->TestFlag(OZActor::DrivesByVelocityFlag));
        // This is ownChildren plus the one the test added to the source: the child given to the
        // copy must not show up here.
        EXPECT_EQ(original->GetChildren().Size(), ownChildren + 1u);

        // The source goes first; the copy then lives a frame of its own.
        scene.RemoveActor(original);
        // The actor has left the scene by now; freed any earlier, it would leave the scene with a
        // pointer to a dead object.
        creator->Destroy(original);
        scene.AddActor(copy);
        Run(scene);
        // The copy was added to the scene without another parent, so its world position is the (7,
        // 8) set on it, not the source's (3, 4).
        EXPECT_EQ(copy->GetWorldPosition(), OZVector2(7.0f, 8.0f));
        scene.RemoveActor(copy);
        creator->Destroy(copy);
        creator->Destroy(nullptr);
        EXPECT_EQ(creator->Clone(nullptr), nullptr);
    }
    scene.Deactivate();
}

TEST_F(OZCloneSweepTest, EverySceneClassGetsItsOwnTreeAndServices)
{
    for (const OZHashKey& key : oztest::FactoryKeys(*mGame.GetSceneFactory())) {
        SCOPED_TRACE(key.GetName());
        OZTypedFactory<OZScene>::Creator* creator = mGame.GetSceneFactory()->FindCreator(key);
        ASSERT_NE(creator, nullptr);
        OZScene* original = creator->Create();
        ASSERT_NE(original, nullptr);
        original->AddActor(new OZActor());
        original->SetPickMode(OZScene::PickFarthest2D);
        original->CreatePhysicsWorld();
        original->SetParticleDepthAsZ(false);
        original->Activate();
        Run(*original);

        // The actor and, once active, the camera's actor.
        const size_t rootChildren = original->GetRootActor()->GetChildren().Size();
        OZScene* copy = creator->Clone(original);
        ASSERT_NE(copy, nullptr);
        // The source is running, yet the copy starts inactive and with an empty root: the settings
        // are carried over, the actors and the running state are not.
        EXPECT_FALSE(copy->IsActive());
        EXPECT_EQ(copy->GetPickMode(), OZScene::PickFarthest2D);
        EXPECT_FALSE(copy->GetParticleDepthAsZ());
        ASSERT_NE(copy->GetRootActor(), nullptr);
        EXPECT_NE(copy->GetRootActor(), original->GetRootActor());
        EXPECT_TRUE(copy->GetRootActor()->GetChildren().IsEmpty());
        EXPECT_NE(copy->GetDrawMgr(), original->GetDrawMgr());
        EXPECT_NE(copy->GetAnimationRegistry(), original->GetAnimationRegistry());
        // The camera comes with activation, so the copy has none until its own Activate further
        // down.
        EXPECT_EQ(copy->GetCamera(), nullptr);
        ASSERT_NE(copy->GetPhysicsWorld(), nullptr);
        EXPECT_NE(copy->GetPhysicsWorld(), original->GetPhysicsWorld());

        copy->AddActor(new OZActor());
        copy->AddActor(new OZActor());
        copy->SetPickMode(OZScene::PickClosest3D);
        EXPECT_EQ(original->GetRootActor()->GetChildren().Size(), rootChildren);
        EXPECT_EQ(original->GetPickMode(), OZScene::PickFarthest2D);

        // The source is stopped and freed before the copy is first activated, so the copy's first
        // frame has to run on its own services alone.
        original->Deactivate();
        creator->Destroy(original);
        copy->Activate();
        Run(*copy);
        EXPECT_NE(copy->GetCamera(), nullptr);
        copy->Deactivate();
        creator->Destroy(copy);
    }
}

// Views are checked for lifetime alone: source and copy are separate objects, and freeing the
// source first must leave the copy fit to be freed. Their contents are not compared.
TEST_F(OZCloneSweepTest, EveryViewClassIsCopiedAndFreedAlone)
{
    for (const OZHashKey& key : oztest::FactoryKeys(*mGame.GetViewFactory())) {
        SCOPED_TRACE(key.GetName());
        OZTypedFactory<OZView>::Creator* creator = mGame.GetViewFactory()->FindCreator(key);
        ASSERT_NE(creator, nullptr);
        OZView* original = creator->Create();
        ASSERT_NE(original, nullptr);
        OZView* copy = creator->Clone(original);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        creator->Destroy(original);
        creator->Destroy(copy);
    }
}

} // namespace
