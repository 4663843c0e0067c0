/*
 * Drives the game's registration calls by hand and reads back what they leave behind. Enumerations
 * go into the registry that gpEnumRegistry points to, value types into the factory behind
 * gpValueTypeFactory, and the class factories a game creates are found again by base class key.
 * The first two destinations are global pointers, so the tests put their own object, or null,
 * there for the length of a scope. Creating the class factories also calls virtual hooks in which
 * a derived game can add classes.
 */
#include "Code/App/OZGame.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// The registry and the game that fills it.
class OZGameRegistrationTest : public ::testing::Test {
protected:
    OZEnumRegistry mRegistry;
    // Members are built in this order and destroyed in reverse, so the global is set before the
    // game is constructed and the game is gone before the registry is.
    oztest::ScopedGlobal<OZEnumRegistry> mSetRegistry{gpEnumRegistry, &mRegistry};
    OZGame mGame;
};

} // namespace

TEST_F(OZGameRegistrationTest, EngineEnumerationsAsTheDataFilesNameThem)
{
    mGame.RegisterEnums();
    // A number is not a position: "Dynamic" is 0 although "Static" stands first in the table. The
    // ViewAutoResize numbers are single bits from 1 to 32, so they can be combined.
    const struct {
        const char* mEnum;
        const char* mValue;
        int mNumber;
    } cases[] = {
        {"PhysicsShape", "Circle", 0},
        {"PhysicsShape", "ChainLoop", 5},
        {"PhysicsBodyType", "Static", 1},
        {"PhysicsBodyType", "Dynamic", 0},
        {"PhysicsBodyType", "Kinematic", 2},
        {"ViewAutoResize", "FlexibleLeftMargin", 1},
        {"ViewAutoResize", "FlexibleWidth", 2},
        {"ViewAutoResize", "FlexibleRightMargin", 4},
        {"ViewAutoResize", "FlexibleTopMargin", 8},
        {"ViewAutoResize", "FlexibleHeight", 16},
        {"ViewAutoResize", "FlexibleBottomMargin", 32},
        {"LabelOverflowMode", "WordWrap", 2},
        {"LabelXAlignment", "Right", 2},
        {"LabelYAlignment", "Middle", 1},
        {"ViewContentMode", "AspectFillBottomCenter", 4},
        {"ViewContentMode", "Center", 5},
        {"EaseType", "EaseInOut", 2},
        {"EaseCurve", "Linear", 0},
        {"EaseCurve", "Quadratic", 5},
        {"EaseCurve", "Bounce", 10},
        {"IconLabelLayout", "IconTop", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mRegistry.GetValue(c.mEnum, c.mValue), c.mNumber) << c.mEnum << "." << c.mValue;
        // The way back from number to name must give the same text, which two names sharing a
        // number would break. The assertion ends the test before a null pointer is read.
        const OZString* name = mRegistry.GetName(c.mEnum, c.mNumber);
        ASSERT_NE(name, nullptr) << c.mEnum << "." << c.mValue;
        EXPECT_EQ(*name, c.mValue);
    }
    // The bits combine without overlap: 2 | 16 is 18.
    EXPECT_EQ(mRegistry.GetValue("ViewAutoResize", "FlexibleWidth") |
                  mRegistry.GetValue("ViewAutoResize", "FlexibleHeight"),
              18);
}

TEST_F(OZGameRegistrationTest, EnumerationTableOrder)
{
    size_t count = 0;
    const OZEnumDef* enums = OZEngineEnums(count);
    std::vector<std::string> names;
    std::vector<std::string> closed;
    for (size_t i = 0; i < count; ++i) {
        names.push_back(enums[i].mName);
        if (enums[i].mClosed) {
            closed.push_back(enums[i].mName);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"PhysicsShape", "PhysicsBodyType", "ViewAutoResize", "LabelOverflowMode",
                                               "LabelXAlignment", "LabelYAlignment", "ViewContentMode", "EaseType",
                                               "EaseCurve", "IconLabelLayout"}));
    // The two label alignments are left open.
    EXPECT_EQ(closed.size(), 8u);
    // Entries 4 and 5 are LabelXAlignment and LabelYAlignment in the list above; with ten names
    // and eight closed, no other is open.
    EXPECT_FALSE(enums[4].mClosed);
    EXPECT_FALSE(enums[5].mClosed);

    // "Static" is registered before "Dynamic".
    const OZEnumDef& bodies = enums[1];
    // A different count ends the test here, before the fixed indexes below could read past the
    // values.
    ASSERT_EQ(bodies.mValueCount, 3u);
    EXPECT_STREQ(bodies.mValues[0].mName, "Static");
    EXPECT_EQ(bodies.mValues[0].mValue, 1);
    EXPECT_STREQ(bodies.mValues[1].mName, "Dynamic");
    EXPECT_EQ(bodies.mValues[1].mValue, 0);
    EXPECT_STREQ(bodies.mValues[2].mName, "Kinematic");
    // Entry 8 is EaseCurve, with "Linear" at 0 and "Bounce" at 10 among its eleven values.
    EXPECT_EQ(enums[8].mValueCount, 11u);
}

TEST_F(OZGameRegistrationTest, WithoutRegistryNothingIsRegistered)
{
    // Hides the fixture's registry until this test body ends. One line is expected for the whole
    // call, not one for each of the ten enumerations.
    oztest::ScopedGlobal<OZEnumRegistry> none(gpEnumRegistry, nullptr);
    oztest::LogCapture log;
    mGame.RegisterEnums();
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(OZGameRegistrationTest, ValueTypesGoToTheValueTypeFactory)
{
    OZTypedFactory<void> factory(OZHashKey::Null);
    oztest::ScopedGlobal<OZTypedFactory<void>> setFactory(gpValueTypeFactory, &factory);
    mGame.RegisterValueTypes();
    const OZArray<OZHashKey>& names = factory.GetClassNames();
    ASSERT_FALSE(names.IsEmpty());
    // OZColor has to be the first class registered; OZBitArray only has to be present, wherever it
    // stands.
    EXPECT_EQ(names[0], OZClassKeyOf<OZColor>());
    EXPECT_NE(factory.FindCreator(OZClassKeyOf<OZBitArray>()), nullptr);

    oztest::ScopedGlobal<OZTypedFactory<void>> none(gpValueTypeFactory, nullptr);
    mGame.RegisterValueTypes(); // nothing to fill: nothing happens
}

TEST_F(OZGameRegistrationTest, ClassFactoriesAreFiledUnderTheirBaseKeys)
{
    // Constructing the game files no factory yet; only the call below does.
    EXPECT_EQ(OZTypedFactory<OZActor>::FindFactory(), nullptr);
    mGame.CreateClassFactories();
    EXPECT_EQ(OZTypedFactory<OZActor>::FindFactory(), mGame.GetActorFactory());
    EXPECT_EQ(OZTypedFactory<OZScene>::FindFactory(), mGame.GetSceneFactory());
    EXPECT_EQ(OZTypedFactory<OZView>::FindFactory(), mGame.GetViewFactory());
    EXPECT_EQ(OZBaseFactory::FindFactoryByKey(OZHashKey("OZActor")), mGame.GetActorFactory());
    EXPECT_EQ(OZBaseFactory::FindFactoryByKey(OZHashKey("OZScene")), mGame.GetSceneFactory());
    EXPECT_EQ(OZBaseFactory::FindFactoryByKey(OZHashKey("OZView")), mGame.GetViewFactory());

    // Made again, the new factories replace the old ones in the dictionary.
    mGame.CreateClassFactories();
    // Comparing with the old pointer would prove nothing, as a new factory may get the same
    // address. The lookup below would fail if deleting the old factory took the new entry with it.
    EXPECT_NE(mGame.GetActorFactory(), nullptr);
    EXPECT_EQ(OZTypedFactory<OZActor>::FindFactory(), mGame.GetActorFactory());
}

TEST(OZGameRegistrationOrderTest, GameOverridesFillTheFactoriesAfterTheEngine)
{
    struct Game : OZGame {
        void RegisterActorClasses(OZClassFactory<OZActor>* factory) override
        {
            OZGame::RegisterActorClasses(factory);
            // The factory has to be filed before the hook runs; "?" in the order would show that
            // it was not.
            mOrder.push_back(factory == OZTypedFactory<OZActor>::FindFactory() ? "actors" : "?");
        }
        void RegisterSceneClasses(OZClassFactory<OZScene>* factory) override
        {
            OZGame::RegisterSceneClasses(factory);
            mOrder.push_back(factory == OZTypedFactory<OZScene>::FindFactory() ? "scenes" : "?");
        }
        void RegisterViewClasses(OZClassFactory<OZView>* factory) override
        {
            OZGame::RegisterViewClasses(factory);
            mOrder.push_back(factory == OZTypedFactory<OZView>::FindFactory() ? "views" : "?");
        }
        std::vector<std::string> mOrder;
    };
    {
        Game game;
        // Called on the finished object, because virtual calls made from the OZGame constructor
        // would not reach these overrides.
        game.CreateClassFactories();
        EXPECT_EQ(game.mOrder, (std::vector<std::string>{"actors", "scenes", "views"}));
    }
    // The game's factories go with it.
    EXPECT_EQ(OZTypedFactory<OZView>::FindFactory(), nullptr);
}
