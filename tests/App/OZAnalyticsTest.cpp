/*
 * Tests the conversion of a key-value dictionary into typed analytics parameters, and the calls
 * OZAnalytics makes on the client in gpAnalyticsClient. The fixture installs a fake that records
 * each call in order, and the tests read its list. The client must be in place before an
 * OZAnalytics is constructed, because the constructor already starts crash reporting and the
 * session when it has a key.
 */
#include "Code/App/OZAnalytics.h"

#include "Code/Core/OZColor.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/System/OZFakeAnalyticsClient.h"
#include "Code/System/OZFileAnalyticsClient.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() { gpAnalyticsClient = &mClient; }
    ~AnalyticsTest() override { gpAnalyticsClient = nullptr; }

    OZFakeAnalyticsClient mClient;
};

TEST_F(AnalyticsTest, ParametersConvertByValueType)
{
    OZTypedFactory<void> factory(OZHashKey::Null);
    factory.RegisterClass<OZColor>();
    OZTypedFactory<void>* oldFactory = gpValueTypeFactory;
    // The colour below needs a registered value type. The inner block makes the dictionary and its
    // values end while this factory is still installed; the old one returns only after that.
    gpValueTypeFactory = &factory;
    {
        OZKeyValueDict values;
        values.SetValue("Int", -7);
        // 4000000000 is above the largest signed 32-bit number, 2147483647, so it survives only if
        // the value stays unsigned.
        values.Set("UInt", OZValue::CreateUInt(4000000000u));
        values.Set("Double", OZValue::CreateDouble(2.5));
        values.Set("Float", new OZValue(new float(0.25f)));
        values.SetValue("Bool", true);
        values.SetValue("Text", OZString("Won"));
        // The empty value, the array, the dictionary and the colour have no parameter type and are
        // left out: ten values go in and six parameters come out.
        values.Set("None", new OZValue());
        values.Set("Array", new OZValue(new OZValueArray));
        values.Set("Dict", new OZValue(new OZValueDictionary));
        values.SetValue("Colour", OZColor(255, 0, 0));

        std::unique_ptr<OZAnalyticsParameters> parameters = OZAnalytics::MakeParameters(&values);
        ASSERT_NE(parameters, nullptr);

        const struct {
            const char* name;
            OZAnalyticsValue expected;
        } cases[] = {
            {"Int", OZAnalyticsValue::MakeInt(-7)},        {"UInt", OZAnalyticsValue::MakeUInt(4000000000u)},
            {"Double", OZAnalyticsValue::MakeDouble(2.5)}, {"Float", OZAnalyticsValue::MakeFloat(0.25f)},
            {"Bool", OZAnalyticsValue::MakeBool(true)},    {"Text", OZAnalyticsValue::MakeString("Won")},
        };
        ASSERT_EQ(parameters->Size(), sizeof(cases) / sizeof(cases[0]));
        for (const auto& c : cases) {
            // Looked up by name, because the parameters follow the order of the key hashes and not
            // that of the table.
            bool found = false;
            for (const auto& parameter : *parameters) {
                if (parameter.first == c.name) {
                    found = true;
                    EXPECT_TRUE(parameter.second == c.expected) << c.name;
                }
            }
            EXPECT_TRUE(found) << c.name;
        }
        // Filled in key order: ascending unsigned hash.
        for (size_t i = 1; i < parameters->Size(); ++i) {
            // The comparison is strict, so two parameters under one key would fail as well. The
            // names are hashed again here because a parameter keeps its name as text.
            EXPECT_LT(OZHashKey((*parameters)[i - 1].first).GetHash(), OZHashKey((*parameters)[i].first).GetHash());
        }
    }
    gpValueTypeFactory = oldFactory;
}

TEST_F(AnalyticsTest, NullParametersStayNull)
{
    // No dictionary and an empty one stay distinct: the first gives a null pointer, the second a
    // parameter list of size 0.
    EXPECT_EQ(OZAnalytics::MakeParameters(nullptr), nullptr);
    OZKeyValueDict empty;
    std::unique_ptr<OZAnalyticsParameters> parameters = OZAnalytics::MakeParameters(&empty);
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->Size(), 0u);
}

TEST_F(AnalyticsTest, KeyStartsCrashReportingThenTheSession)
{
    OZAnalytics analytics("ABCDEFGHIJ0123456789");
    // The order matters as well as the count: crash reporting is switched on before the session
    // starts.
    ASSERT_EQ(mClient.mCalls.Size(), 2u);
    EXPECT_EQ(mClient.mCalls[0].mKind, "crash");
    EXPECT_EQ(mClient.mCalls[0].mName, "on");
    EXPECT_EQ(mClient.mCalls[1].mKind, "session");
    EXPECT_EQ(mClient.mCalls[1].mName, "ABCDEFGHIJ0123456789");
}

TEST_F(AnalyticsTest, NoKeyStartsNoSessionButEventsStillReachTheClient)
{
    // The cast gives both list elements the type const char*; a bare nullptr beside a string
    // literal would not let the loop deduce one.
    for (const char* key : {static_cast<const char*>(nullptr), ""}) {
        // Both rounds share the fixture's client, so the event of the first must be removed before
        // the second counts from zero.
        mClient.mCalls.Clear();
        OZAnalytics analytics(key);
        EXPECT_EQ(mClient.mCalls.Size(), 0u);
        analytics.LogEvent("SkippedLevel", nullptr);
        ASSERT_EQ(mClient.mCalls.Size(), 1u);
        EXPECT_EQ(mClient.mCalls[0].mKind, "event");
    }
}

TEST_F(AnalyticsTest, EventsAndTimedEventsReachTheClient)
{
    // Without a key the constructor makes no calls, so the three events below are entries 0 to 2.
    OZAnalytics analytics(nullptr);
    OZKeyValueDict start;
    start.SetValue("Name", OZString("1-3"));
    OZKeyValueDict end;
    end.SetValue("EndReason", OZString("Death"));

    analytics.LogEvent("GameStartWithOtherAudio", nullptr);
    analytics.LogTimedEvent("SinglePlayerLevel", &start);
    analytics.EndTimedEvent("SinglePlayerLevel", &end);

    ASSERT_EQ(mClient.mCalls.Size(), 3u);
    EXPECT_EQ(mClient.mCalls[0].mKind, "event");
    EXPECT_EQ(mClient.mCalls[0].mName, "GameStartWithOtherAudio");
    EXPECT_FALSE(mClient.mCalls[0].mHasParameters);

    EXPECT_EQ(mClient.mCalls[1].mKind, "timed");
    EXPECT_EQ(mClient.mCalls[1].mName, "SinglePlayerLevel");
    ASSERT_EQ(mClient.mCalls[1].mParameters.Size(), 1u);
    EXPECT_EQ(mClient.mCalls[1].mParameters[0].first, "Name");
    EXPECT_TRUE(mClient.mCalls[1].mParameters[0].second == OZAnalyticsValue::MakeString("1-3"));

    EXPECT_EQ(mClient.mCalls[2].mKind, "end");
    // The end of a timed event carries only its own parameters; the "Name" given at the start is
    // not repeated.
    ASSERT_EQ(mClient.mCalls[2].mParameters.Size(), 1u);
    EXPECT_EQ(mClient.mCalls[2].mParameters[0].first, "EndReason");
}

TEST_F(AnalyticsTest, WithoutAClientNothingHappens)
{
    // Cleared before the construction, so that the constructor, which has a key here, meets the
    // missing client too.
    gpAnalyticsClient = nullptr;
    OZAnalytics analytics("ABCDEFGHIJ0123456789");
    OZKeyValueDict values;
    values.SetValue("Level", OZString("2-1"));
    analytics.LogEvent("BeatLevel", &values);
    analytics.LogTimedEvent("SinglePlayerLevel", &values);
    analytics.EndTimedEvent("SinglePlayerLevel", &values);
    EXPECT_EQ(mClient.mCalls.Size(), 0u);
}

TEST_F(AnalyticsTest, TheKeyIsNeverLogged)
{
    oztest::TempDir dir;
    const char* key = "SECRETKEY00112233445";
    // Capturing starts before the client is made, so a line logged while it opens its file is
    // caught as well.
    oztest::LogCapture log;
    {
        // The file client cannot open its file: the one line it logs must not name the key.
        std::unique_ptr<OZAnalyticsClient> client(new OZFileAnalyticsClient(dir / "missing/analytics.jsonl"));
        gpAnalyticsClient = client.get();
        OZAnalytics analytics(key);
        analytics.LogEvent("SkippedLevel", nullptr);
        // The global is cleared while the client still exists. At the end of the block the
        // analytics object goes first and the client after it, so neither the global nor the
        // analytics outlives the client.
        gpAnalyticsClient = nullptr;
    }
    // Without this check the loop would pass over an empty log and prove nothing.
    EXPECT_FALSE(log.Lines().empty());
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

} // namespace
