#include "Code/App/OZGame.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/support/OZEngineViewClasses.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The engine's registrations, as the game object makes them: every factory
// lists its classes in the engine's order with each parent before its
// children, every class under its own name with its parent, and the schema
// each record links.

namespace {

using oztest::EngineClass;

// The engine's registered classes of each factory, in registration order.
const EngineClass kValueTypes[] = {
    {"OZColor", nullptr},
    {"OZRect", nullptr},
    {"OZSize", nullptr},
    {"OZVector2", nullptr},
    {"OZVector3", nullptr},
    {"OZFlags", nullptr},
    {"OZBitArray", nullptr},
    {"OZPolygon", nullptr},
    {"OZPhysics", nullptr},
    {"OZLabelOutlineInfo", nullptr},
    {"OZButtonStateStyle", nullptr},
    {"OZBackgroundLayerStyle", nullptr},
};
const EngineClass kActors[] = {
    {"OZActor", nullptr},        {"OZSpriteActor", "OZActor"},       {"OZAnimActor", "OZActor"},
    {"OZMeshActor", "OZActor"},  {"OZAnimMeshActor", "OZAnimActor"}, {"OZParticleEffectActor", "OZActor"},
    {"OZSceneActor", "OZActor"}, {"OZGroupActor", "OZActor"},
};
const EngineClass kScenes[] = {{"OZScene", nullptr}};
const auto& kViews = oztest::kEngineViewClasses;

/// The classes each factory must hold already (the others join with their work).
const char* const kRequired[] = {"OZColor",         "OZRect",
                                 "OZSize",          "OZVector2",
                                 "OZVector3",       "OZFlags",
                                 "OZBitArray",      "OZPolygon",
                                 "OZActor",         "OZSpriteActor",
                                 "OZAnimActor",     "OZMeshActor",
                                 "OZAnimMeshActor", "OZParticleEffectActor",
                                 "OZSceneActor",    "OZGroupActor",
                                 "OZScene"};

template <typename Base, size_t N>
void CheckOrder(const OZTypedFactory<Base>& factory, const EngineClass (&table)[N], const char* family)
{
    SCOPED_TRACE(family);
    const OZArray<OZHashKey>& names = factory.GetClassNames();
    // A subsequence of the table: the table's order, each class once.
    size_t next = 0;
    for (size_t i = 0; i < names.Size(); ++i) {
        const OZString& name = names[i].GetName();
        while (next < N && name != table[next].mName) {
            ++next;
        }
        ASSERT_LT(next, N) << name << " is out of the engine's order (or not an engine class)";
        const OZClassInfo* record = factory.FindClassInfo(names[i]);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->GetClassName(), names[i]) << "registered under its own name";
        const OZHashKey& parent = record->GetParentClassName();
        if (table[next].mParent == nullptr) {
            EXPECT_TRUE(parent.IsNull()) << name;
        } else {
            EXPECT_EQ(parent, OZHashKey(table[next].mParent)) << name;
            bool before = false;
            for (size_t j = 0; j < i; ++j) {
                before = before || names[j] == parent;
            }
            EXPECT_TRUE(before) << name << ": its parent is registered first";
        }
        EXPECT_NE(factory.FindCreator(names[i]), nullptr) << name;
        ++next;
    }
}

class OZRegistrationOrderTest : public ::testing::Test {
protected:
    OZTypedFactory<void> mValues{OZHashKey::Null};
    oztest::ScopedGlobal<OZTypedFactory<void>> mSetValues{gpValueTypeFactory, &mValues};
    OZGame mGame;
};

TEST_F(OZRegistrationOrderTest, EveryFactoryListsItsClassesInOrderWithParentsFirst)
{
    mGame.RegisterValueTypes();
    mGame.CreateClassFactories();
    CheckOrder(mValues, kValueTypes, "value types");
    CheckOrder(*mGame.GetActorFactory(), kActors, "actors");
    CheckOrder(*mGame.GetSceneFactory(), kScenes, "scenes");
    CheckOrder(*mGame.GetViewFactory(), kViews, "views");

    std::vector<std::string> registered;
    for (const OZArray<OZHashKey>* names :
         {&mValues.GetClassNames(), &mGame.GetActorFactory()->GetClassNames(),
          &mGame.GetSceneFactory()->GetClassNames(), &mGame.GetViewFactory()->GetClassNames()}) {
        for (const OZHashKey& key : *names) {
            registered.push_back(key.GetName());
        }
    }
    for (const char* name : kRequired) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
    }
    // The scene class has no parent; scene actors and sprite actors are actors.
    EXPECT_TRUE(mGame.GetActorFactory()->IsKindOf(OZClassKeyOf<OZSceneActor>(), OZClassKeyOf<OZActor>()));
    EXPECT_TRUE(mGame.GetActorFactory()->IsKindOf(OZClassKeyOf<OZSpriteActor>(), OZClassKeyOf<OZActor>()));
    EXPECT_TRUE(mGame.GetSceneFactory()->FindClassInfo(OZClassKeyOf<OZScene>())->GetParentClassName().IsNull());
}

TEST_F(OZRegistrationOrderTest, EveryFreshViewFactoryHoldsTheFifteenViewClassesExactly)
{
    const auto checkExactly = [](const OZTypedFactory<OZView>& views) {
        const OZArray<OZHashKey>& names = views.GetClassNames();
        ASSERT_EQ(names.Size(), 15u);
        EXPECT_EQ(names.Front(), OZHashKey("OZView"));
        EXPECT_EQ(names.Back(), OZHashKey("OZCheckBox"));
        for (size_t i = 0; i < names.Size(); ++i) {
            EXPECT_EQ(names[i].GetName(), kViews[i].mName) << i;
            EXPECT_NE(views.FindCreator(names[i]), nullptr) << kViews[i].mName;
        }
        CheckOrder(views, kViews, "views");
    };
    // The game object's factories, made twice as a new loading step makes them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        mGame.CreateClassFactories();
        ASSERT_NE(mGame.GetViewFactory(), nullptr);
        EXPECT_EQ(OZTypedFactory<OZView>::FindFactory(), mGame.GetViewFactory());
        checkExactly(*mGame.GetViewFactory());
    }
    // Two fresh factories side by side: the same list, creators and records of their own.
    OZClassFactory<OZView> first(OZHashKey::Null);
    OZClassFactory<OZView> second(OZHashKey::Null);
    OZRegisterViewClasses(first);
    OZRegisterViewClasses(second);
    checkExactly(first);
    checkExactly(second);
    for (const EngineClass& view : kViews) {
        const OZHashKey key(view.mName);
        EXPECT_NE(first.FindCreator(key), second.FindCreator(key)) << view.mName;
        EXPECT_NE(first.FindClassInfo(key), second.FindClassInfo(key)) << view.mName;
    }
    // The null key files neither: the game's factory is still the one found.
    EXPECT_EQ(OZTypedFactory<OZView>::FindFactory(), mGame.GetViewFactory());
}

TEST_F(OZRegistrationOrderTest, RecordsLinkTheirOwnSchemaOrTheirParents)
{
    OZFileMgr files;
    files.AddSearchPath(OZ_TEST_DATA);
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    OZInfoSchemaRegistry schemas;
    oztest::ScopedGlobal<OZInfoSchemaRegistry> setSchemas(gpInfoSchemaRegistry, &schemas);
    const OZClassInfo::SchemaLookup old = OZClassInfo::SetSchemaLookup(&OZInfoSchemaRegistry::GetSchema);
    OZRegisterValueTypes(mValues);
    mGame.CreateClassFactories();

    const auto schemaOf = [this](const OZHashKey& key) {
        return mGame.GetActorFactory()->FindClassInfo(key)->GetSchema();
    };
    OZInfoSchema* actor = schemaOf(OZClassKeyOf<OZActor>());
    ASSERT_NE(actor, nullptr) << "Info/Schema/OZActor.json";
    EXPECT_TRUE(actor->HasValue("Position"));
    // No file of its own: the parent's schema.
    EXPECT_EQ(schemaOf(OZClassKeyOf<OZSpriteActor>()), actor);
    // A file of its own, whose super class is the actor's.
    OZInfoSchema* root = schemaOf(OZClassKeyOf<OZSceneActor>());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, actor);
    EXPECT_TRUE(root->HasValue("Size"));
    EXPECT_TRUE(root->HasValue("Position"));
    // Root classes without a file have none.
    EXPECT_EQ(mGame.GetSceneFactory()->FindClassInfo(OZClassKeyOf<OZScene>())->GetSchema(), nullptr);
    EXPECT_EQ(mValues.FindClassInfo(OZClassKeyOf<OZColor>())->GetSchema(), nullptr);
    OZClassInfo::SetSchemaLookup(old);
}

} // namespace
