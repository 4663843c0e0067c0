/*
 * Feeds argument lists to the command-line parser and checks the action, the typed fields and the
 * arguments it hands on to the platform layer. The lists hold options alone, with no program name
 * in front. A good line ends in Run with its fields filled, help and version end the parse early,
 * and a bad line ends in Error with a one-line message. The tests share no state: each parse
 * returns a fresh result.
 */
#include "Code/Platform/OZCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The vector has no closing null entry, so the count is what bounds the parser. An empty vector
// gives a count of 0 and a pointer that must not be read.
OZCommandLine::Result Parse(const std::vector<const char*>& args)
{
    return OZCommandLine::Parse(static_cast<int>(args.size()), args.data());
}

TEST(OZCommandLine, EveryOptionIsReadInBothForms)
{
    // Both spellings are mixed: "--frames", "300" is two arguments, "--size=800x600" is one. The
    // capitals in "last.PNG" show that the ending is matched whatever its case.
    const OZCommandLine::Result result =
        Parse({"--headless", "--frames", "300", "--screenshot=out/last.PNG", "--data", "/tmp/Data/", "--size=800x600",
               "--fullscreen", "--log-level", "warning", "--tier=1", "--analytics-file", "/tmp/events.jsonl"});
    ASSERT_EQ(result.mAction, OZCommandLine::Action::Run) << result.mError;
    EXPECT_TRUE(result.mHeadless);
    EXPECT_TRUE(result.mFullscreen);
    EXPECT_EQ(result.mFrames, 300);
    EXPECT_EQ(result.mScreenshot, "out/last.PNG");
    EXPECT_EQ(result.mLogLevel, OZLogLevel::Warning);
    // Platform options come out joined and in the order given, so "--data", "/tmp/Data/" becomes
    // "--data=/tmp/Data/". Options with a field of their own, such as --frames, must not turn up
    // here.
    const std::vector<std::string> platform = {"--data=/tmp/Data/", "--size=800x600", "--tier=1",
                                               "--analytics-file=/tmp/events.jsonl"};
    EXPECT_EQ(result.mPlatformArgs, platform);

    const OZCommandLine::Result empty = Parse({});
    EXPECT_EQ(empty.mAction, OZCommandLine::Action::Run);
    EXPECT_FALSE(empty.mHeadless);
    EXPECT_EQ(empty.mFrames, 0);
    EXPECT_EQ(empty.mLogLevel, OZLogLevel::Info);
}

TEST(OZCommandLine, HelpAndVersionEndTheParse)
{
    EXPECT_EQ(Parse({"--help"}).mAction, OZCommandLine::Action::Help);
    // The unknown "--bogus" goes unreported because -h has already ended the parse.
    EXPECT_EQ(Parse({"-h", "--bogus"}).mAction, OZCommandLine::Action::Help);
    EXPECT_EQ(Parse({"--headless", "--version"}).mAction, OZCommandLine::Action::Version);
    EXPECT_NE(std::string(OZCommandLine::Usage()).find("--screenshot FILE.png"), std::string::npos);
}

TEST(OZCommandLine, UnknownOptionsAndBadValuesAreOneLineErrors)
{
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // "99999999999999999999" is beyond 64 bits, so it must be caught as an overflow and not wrap
    // to some count. ".png" has the right ending but no name before it, and "0x10" has a width of
    // 0.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"frames"}, "unknown option \"frames\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number"},
        {{"--frames", "-5"}, "--frames needs a whole number"},
        {{"--frames", "12x"}, "--frames needs a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--screenshot", "shot.jpg"}, "--screenshot needs a file name ending in .png"},
        {{"--screenshot=.png"}, "--screenshot needs a file name ending in .png"},
        {{"--size", "800"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--log-level", "loud"}, "--log-level needs info, warning or error"},
        {{"--tier", "3"}, "--tier needs 0, 1 or 2"},
        {{"--data="}, "--data needs a folder"},
        {{"--headless=yes"}, "--headless takes no value"},
        // A value that is the next option was forgotten, whatever the option.
        {{"--data", "--headless"}, "--data needs a value, not the option \"--headless\""},
        {{"--analytics-file", "--frames", "3"}, "--analytics-file needs a value, not the option \"--frames\""},
        {{"--screenshot", "--x.png"}, "--screenshot needs a value, not the option \"--x.png\""},
        {{"--frames", "--help"}, "--frames needs a value, not the option \"--help\""},
    };
    for (const Case& item : cases) {
        const OZCommandLine::Result result = Parse(item.args);
        EXPECT_EQ(result.mAction, OZCommandLine::Action::Error) << item.message;
        // The message is searched for as a part, so the parser may put more words around it.
        EXPECT_NE(result.mError.find(item.message), std::string::npos) << result.mError;
        EXPECT_EQ(result.mError.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(OZCommandLine::kUsageStatus, 2);

    // Joined with "=", a value may begin with dashes: it was given on purpose.
    const OZCommandLine::Result joined = Parse({"--data=--odd-folder", "--headless"});
    ASSERT_EQ(joined.mAction, OZCommandLine::Action::Run) << joined.mError;
    EXPECT_EQ(joined.mPlatformArgs, std::vector<std::string>{"--data=--odd-folder"});
    EXPECT_TRUE(joined.mHeadless);
}

} // namespace
