// Typed actor casts and kind tests by class key: a class and its subclasses by
// the actor factory's class records, null actors and null keys, and actors whose
// class key is not the one of their C++ type (made in code, made by name, or
// given a key by hand).

#include "Code/Scene/OZActorCast.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZAnimActor.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZSceneActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "tests/Scene/OZSceneTestSupport.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

/// A data class of the test's own whose constructor keeps its base's key, as
/// several of the game's classes do: made in code it carries "OZSpriteActor",
/// made by name its own key.
class OZTestCrateActor : public OZSpriteActor {};

template <> struct OZParentClassOf<OZTestCrateActor> {
    using Type = OZSpriteActor;
};

namespace {

/// Whether OZActorCast<T> gives the actor; a result must be the actor itself.
template <typename T> bool Casts(OZActor* actor)
{
    T* typed = OZActorCast<T>(actor);
    EXPECT_TRUE(typed == nullptr || static_cast<OZActor*>(typed) == actor) << "a cast gives the actor itself";
    return typed != nullptr;
}

class OZActorCastTest : public ::testing::Test {
protected:
    OZActorCastTest() { Factory()->RegisterClass<OZTestCrateActor>(); }

    static OZTypedFactory<OZActor>* Factory() { return OZTypedFactory<OZActor>::FindFactory(); }
    static std::unique_ptr<OZActor> MakeByName(const OZHashKey& key)
    {
        return std::unique_ptr<OZActor>(OZActorInfo::CreateActorOfClass(key));
    }

    oztest::SceneEnv mEnv;
};

TEST_F(OZActorCastTest, ACastPassesForTheClassAndItsSubclassesTheExactKindTestForTheClassOnly)
{
    OZAnimMeshActor animMesh; // OZAnimMeshActor -> OZAnimActor -> OZActor
    OZAnimActor anim;
    OZSpriteActor sprite;
    OZActor plain;
    struct Row {
        const char* what;
        OZActor* actor;
        bool asAnim;
        bool asAnimMesh;
        bool asSprite;
        bool exactlyAnim;
    };
    const Row rows[] = {
        {"anim mesh (two levels down)", &animMesh, true, true, false, false},
        {"anim", &anim, true, false, false, true},
        {"sprite", &sprite, false, false, true, false},
        {"plain", &plain, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(Casts<OZActor>(row.actor)) << "every actor class derives from OZActor";
        EXPECT_EQ(Casts<OZAnimActor>(row.actor), row.asAnim);
        EXPECT_EQ(Casts<OZAnimMeshActor>(row.actor), row.asAnimMesh);
        EXPECT_EQ(Casts<OZSpriteActor>(row.actor), row.asSprite);
        EXPECT_EQ(OZActorIsA<OZAnimActor>(row.actor, true), row.asAnim) << "with subclasses, as the cast";
        EXPECT_EQ(OZActorIsA<OZAnimActor>(row.actor, false), row.exactlyAnim);
        EXPECT_EQ(OZActorIsA<OZActor>(row.actor, false), row.actor == &plain);
        const OZActor* constant = row.actor;
        EXPECT_EQ(OZActorCast<OZAnimActor>(constant) != nullptr, row.asAnim) << "the const cast agrees";
    }
}

TEST_F(OZActorCastTest, ANullActorANullKeyAndAnUnregisteredKeyAreOfNoKind)
{
    EXPECT_EQ(OZActorCast<OZActor>(static_cast<OZActor*>(nullptr)), nullptr);
    EXPECT_EQ(OZActorCast<OZSpriteActor>(static_cast<const OZActor*>(nullptr)), nullptr);
    EXPECT_FALSE(OZActorIsA<OZActor>(nullptr, true));
    EXPECT_FALSE(OZActorIsA<OZActor>(nullptr, false));

    OZSpriteActor keyless;
    keyless.SetClassKey(OZHashKey::Null);
    EXPECT_FALSE(Casts<OZActor>(&keyless));
    EXPECT_FALSE(Casts<OZSpriteActor>(&keyless)) << "its C++ type does not count";
    EXPECT_FALSE(OZActorIsA<OZActor>(&keyless, true));
    EXPECT_FALSE(OZActorIsA<OZSpriteActor>(&keyless, false));

    // A key the factory has no record of has no parents to walk.
    OZSpriteActor unknown;
    unknown.SetClassKey(OZHashKey("OZNotRegisteredActor"));
    EXPECT_FALSE(Casts<OZActor>(&unknown));
    EXPECT_FALSE(OZActorIsA<OZSpriteActor>(&unknown, true));
}

TEST_F(OZActorCastTest, TheKeyAnActorWasMadeUnderDecidesNotItsCppType)
{
    OZActor* const none = nullptr;
    struct Row {
        const char* what;
        std::unique_ptr<OZActor> actor;
        const char* key;
        std::function<bool(OZActor*)> castToOwn;    // OZActorCast to the class it was made as
        std::function<bool(OZActor*)> dynamicToOwn; // dynamic_cast to that class
        std::function<bool(OZActor*)> castToParent; // OZActorCast to that class's parent
        bool castsToOwn;
    };
    auto crateCast = [](OZActor* a) { return Casts<OZTestCrateActor>(a); };
    auto crateDynamic = [](OZActor* a) { return dynamic_cast<OZTestCrateActor*>(a) != nullptr; };
    auto spriteCast = [](OZActor* a) { return Casts<OZSpriteActor>(a); };
    auto effectCast = [](OZActor* a) { return Casts<OZParticleEffectActor>(a); };
    auto effectDynamic = [](OZActor* a) { return dynamic_cast<OZParticleEffectActor*>(a) != nullptr; };
    auto sceneCast = [](OZActor* a) { return Casts<OZSceneActor>(a); };
    auto sceneDynamic = [](OZActor* a) { return dynamic_cast<OZSceneActor*>(a) != nullptr; };
    auto actorCast = [](OZActor* a) { return Casts<OZActor>(a); };
    Row rows[] = {
        {"crate by name", MakeByName(OZClassKeyOf<OZTestCrateActor>()), "OZTestCrateActor", crateCast, crateDynamic,
         spriteCast, true},
        {"crate in code", std::make_unique<OZTestCrateActor>(), "OZSpriteActor", crateCast, crateDynamic, spriteCast,
         false},
        {"effect by name", MakeByName(OZClassKeyOf<OZParticleEffectActor>()), "OZParticleEffectActor", effectCast,
         effectDynamic, actorCast, true},
        {"effect in code", std::make_unique<OZParticleEffectActor>(), "OZActor", effectCast, effectDynamic, actorCast,
         false},
        {"scene actor by name", MakeByName(OZClassKeyOf<OZSceneActor>()), "OZSceneActor", sceneCast, sceneDynamic,
         actorCast, true},
        {"scene actor in code", std::make_unique<OZSceneActor>(), "OZActor", sceneCast, sceneDynamic, actorCast, false},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.actor.get(), none);
        EXPECT_EQ(row.actor->GetClassKey().GetName(), row.key);
        EXPECT_TRUE(row.dynamicToOwn(row.actor.get())) << "the object is of the class either way";
        EXPECT_EQ(row.castToOwn(row.actor.get()), row.castsToOwn);
        EXPECT_TRUE(row.castToParent(row.actor.get()));
    }

    // Made by name, the crate is a sprite with subclasses only; a copy keeps its key.
    OZActor* crate = rows[0].actor.get();
    EXPECT_TRUE(OZActorIsA<OZSpriteActor>(crate, true));
    EXPECT_FALSE(OZActorIsA<OZSpriteActor>(crate, false));
    EXPECT_TRUE(OZActorIsA<OZTestCrateActor>(crate, false));
    const auto* creator = Factory()->FindCreator(OZClassKeyOf<OZTestCrateActor>());
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<OZActor> copy(creator->Clone(crate));
    EXPECT_TRUE(Casts<OZTestCrateActor>(copy.get()));
}

TEST_F(OZActorCastTest, AKeyClaimingAClassTheObjectIsNotGivesNoCast)
{
    // Set by hand, a subclass's key on a plain sprite: the kind test follows the
    // key, but the cast never hands out a pointer of a type the object is not.
    OZSpriteActor sprite;
    sprite.SetInfoKey("Liar");
    sprite.SetClassKey(OZClassKeyOf<OZTestCrateActor>());
    OZResetLogOnce();
    oztest::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(OZActorCast<OZTestCrateActor>(&sprite), nullptr);
    }
    const auto claims = std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
        return line.find("claims the class OZTestCrateActor") != std::string::npos;
    });
    EXPECT_EQ(claims, 1) << "one line, however often it is met";
    EXPECT_TRUE(log.Contains("Liar"));
    EXPECT_TRUE(OZActorIsA<OZTestCrateActor>(&sprite, false));
    EXPECT_TRUE(Casts<OZSpriteActor>(&sprite)) << "its parent's cast is true to the object";
}

} // namespace
