// The game's random seed: taken from the clock, or from "OZ_RANDOM_SEED" when
// that names a whole number (a scripted run plays the same every time); a
// value that is not a number is logged once and the clock's seed used. Only a
// fixed seed is given again by ReseedIfFixed.
#include "Code/App/OZGame.h"
#include "Code/Core/OZLog.h"
#include "tests/App/OZGameTestSupport.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

class OZGameRandomSeedTest : public oztest::GameTestEnv {
protected:
    ~OZGameRandomSeedTest() override { unsetenv("OZ_RANDOM_SEED"); }
};

TEST_F(OZGameRandomSeedTest, TheEnvironmentFixesTheSeedAndTheSequence)
{
    setenv("OZ_RANDOM_SEED", "1234", 1);
    std::srand(1234);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(99);
    OZGame game;
    EXPECT_EQ(game.GetRandomSeed(), 1234);
    EXPECT_EQ(std::rand(), first);
    EXPECT_EQ(std::rand(), second);
}

TEST_F(OZGameRandomSeedTest, OnlyAFixedSeedIsGivenAgain)
{
    std::srand(1234);
    const int first = std::rand();
    std::srand(99);
    const int afterNinetyNine = std::rand();

    setenv("OZ_RANDOM_SEED", "1234", 1);
    {
        OZGame game;
        EXPECT_TRUE(game.IsRandomSeedFixed());
        for (int i = 0; i < 5; ++i) {
            std::rand();
        }
        EXPECT_TRUE(game.ReseedIfFixed());
        EXPECT_EQ(std::rand(), first) << "the sequence starts again";
    }
    unsetenv("OZ_RANDOM_SEED");
    OZGame game;
    EXPECT_FALSE(game.IsRandomSeedFixed());
    std::srand(99);
    EXPECT_FALSE(game.ReseedIfFixed());
    EXPECT_EQ(std::rand(), afterNinetyNine) << "the clock's sequence goes on";
}

TEST_F(OZGameRandomSeedTest, WithoutAWholeNumberTheClockGivesTheSeed)
{
    struct Case {
        const char* mValue;
        bool mLogged;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"12abc", true}, Case{"seven", true},
                          Case{"99999999999999999999", true}}) {
        SCOPED_TRACE(c.mValue != nullptr ? c.mValue : "(unset)");
        if (c.mValue != nullptr) {
            setenv("OZ_RANDOM_SEED", c.mValue, 1);
        } else {
            unsetenv("OZ_RANDOM_SEED");
        }
        OZResetLogOnce();
        oztest::LogCapture log;
        const long before = static_cast<long>(std::time(nullptr));
        OZGame game;
        const long after = static_cast<long>(std::time(nullptr));
        EXPECT_GE(game.GetRandomSeed(), static_cast<int>(before));
        EXPECT_LE(game.GetRandomSeed(), static_cast<int>(after));
        EXPECT_FALSE(game.IsRandomSeedFixed());
        EXPECT_EQ(log.Contains("OZ_RANDOM_SEED"), c.mLogged);
    }
}

} // namespace
