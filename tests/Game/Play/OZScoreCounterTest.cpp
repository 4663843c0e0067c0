#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/UI/OZLabel.h"
#include "Game/Play/OZScoreCounter.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <string>

// The counting number of the result screens: its delay, its linear count
// truncated toward zero, its end and its colour for a negative part.

namespace {

std::string Text(const OZLabel& label)
{
    OZString text;
    label.GetStringProperty(OZViewKey::Text(), text);
    return text.c_str();
}

/// The engine's value types, for the labels' colour properties.
class OZScoreCounterTest : public ::testing::Test {
protected:
    OZScoreCounterTest() { OZRegisterValueTypes(mValueTypes); }
    OZTypedFactory<void> mValueTypes{OZHashKey::Null};
    oztest::ScopedGlobal<OZTypedFactory<void>> mSetValueTypes{gpValueTypeFactory, &mValueTypes};
};

TEST_F(OZScoreCounterTest, CountsAfterItsDelayAndEndsOnTheTarget)
{
    OZLabel label(OZRect(0, 0, 100, 20), OZString(), OZHashKey::Null);
    OZScoreCounter counter(&label, 0, 300, "x", 0.5f);
    EXPECT_EQ(Text(label), "x0") << "the start at once";
    struct Step {
        float mSeconds;
        int mValue;
        bool mDone;
    };
    // Delay 0.5 s, then 1.5 s of counting: 300 x elapsed / 1.5.
    const Step steps[] = {
        {0.25f, 0, false},  {0.25f, 0, false}, // the delay
        {0.25f, 50, false}, {0.25f, 100, false}, {0.5f, 200, false}, {0.5f, 300, true}, {0.25f, 300, true},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(counter.Update(step.mSeconds), step.mValue);
        EXPECT_EQ(counter.IsDone(), step.mDone) << step.mValue;
    }
    EXPECT_EQ(Text(label), "x300");
}

TEST_F(OZScoreCounterTest, ANegativeTargetCountsDownTowardZeroInRed)
{
    OZLabel label(OZRect(0, 0, 100, 20), OZString(), OZHashKey::Null);
    OZScoreCounter counter(&label, 0, -7, OZString(), 0.0f);
    OZColor color;
    ASSERT_TRUE(label.GetColorProperty(OZViewKey::Color(), color));
    EXPECT_EQ(color, OZColor(182, 6, 0, 255));
    // -7 x 0.25 / 1.5 = -1.17, truncated toward zero.
    EXPECT_EQ(counter.Update(0.25f), -1);
    counter.Finish();
    EXPECT_EQ(counter.GetValue(), -7);
    EXPECT_EQ(Text(label), "-7");
    EXPECT_TRUE(counter.IsDone());

    OZLabel positive(OZRect(0, 0, 100, 20), OZString(), OZHashKey::Null);
    OZScoreCounter plain(&positive, 0, 7, OZString(), 0.0f);
    EXPECT_FALSE(positive.GetColorProperty(OZViewKey::Color(), color) && color == OZColor(182, 6, 0, 255));
}

} // namespace
