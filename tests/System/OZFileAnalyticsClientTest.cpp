/*
 * Logs analytics events to a file in a temporary folder and reads them back as JSON, one value per
 * line. A client writes nothing until a session is started; after that, starting the session and
 * logging or ending an event each add a line. Timed events take their duration from a clock the
 * test can supply. The last test checks which client the platform settings lead to.
 */
#include "Code/System/OZFileAnalyticsClient.h"

#include "Code/Core/OZPlatformSettings.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

std::vector<Json::Value> ReadLines(const std::string& path)
{
    std::vector<Json::Value> lines;
    std::istringstream text(oztest::ReadFile(path));
    std::string line;
    while (std::getline(text, line)) {
        Json::Value value;
        Json::Reader reader;
        // Lines are parsed one by one, so a raw line break inside a value would split an event and
        // fail here. A failed line is still added, which keeps the line count true.
        EXPECT_TRUE(reader.parse(line, value)) << line;
        lines.push_back(value);
    }
    return lines;
}

TEST(OZFileAnalyticsClientTest, WritesOneJsonLinePerEventWithDurations)
{
    oztest::TempDir dir;
    const std::string path = dir / "analytics.jsonl";
    double now = 100.0;
    const char* key = "KEY0123456789ABCDEFG";
    {
        // The clock reads the local variable by reference, so assigning to it moves time. The
        // block ends the client's life before the file is read.
        OZFileAnalyticsClient client(path, [&now] { return now; });
        // This comes before StartSession because the setting is written into the session line; it
        // adds no line of its own.
        client.SetCrashReportingEnabled(true);
        client.StartSession(key);
        OZAnalyticsParameters start;
        // Quotes and a line break have to be escaped for the event to stay on one line and read
        // back unchanged.
        start.Append({"Name", OZAnalyticsValue::MakeString("1-3 \"quoted\"\n")});
        client.LogTimedEvent("SinglePlayerLevel", &start);
        now = 112.5;
        OZAnalyticsParameters end;
        end.Append({"EndReason", OZAnalyticsValue::MakeString("Success")});
        end.Append({"Plays", OZAnalyticsValue::MakeInt(-3)});
        // The value is above the signed 32-bit maximum of 2147483647, so it survives only if it is
        // written as unsigned.
        end.Append({"Big", OZAnalyticsValue::MakeUInt(4000000000u)});
        end.Append({"Half", OZAnalyticsValue::MakeFloat(0.5f)});
        end.Append({"Yes", OZAnalyticsValue::MakeBool(true)});
        client.EndTimedEvent("SinglePlayerLevel", &end);
        client.EndTimedEvent("NeverStarted", nullptr);
        client.LogEvent("SkippedLevel", nullptr);
    }
    // The session key must not reach the file.
    EXPECT_EQ(oztest::ReadFile(path).find(key), std::string::npos);

    std::vector<Json::Value> lines = ReadLines(path);
    // The session, the timed start, its end, the end without a start and the plain event.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["type"].asString(), "session");
    EXPECT_TRUE(lines[0]["crashReporting"].asBool());
    EXPECT_EQ(lines[1]["type"].asString(), "timedEvent");
    EXPECT_EQ(lines[1]["parameters"]["Name"].asString(), "1-3 \"quoted\"\n");
    EXPECT_EQ(lines[2]["type"].asString(), "endTimedEvent");
    // From 100.0 to 112.5 on the test's clock.
    EXPECT_DOUBLE_EQ(lines[2]["duration"].asDouble(), 12.5);
    EXPECT_EQ(lines[2]["parameters"]["Plays"].asInt(), -3);
    EXPECT_EQ(lines[2]["parameters"]["Big"].asUInt(), 4000000000u);
    EXPECT_DOUBLE_EQ(lines[2]["parameters"]["Half"].asDouble(), 0.5);
    EXPECT_TRUE(lines[2]["parameters"]["Yes"].asBool());
    // An end without a matching start is still written, but has no duration to report.
    EXPECT_FALSE(lines[3].isMember("duration"));
    EXPECT_EQ(lines[4]["name"].asString(), "SkippedLevel");
    EXPECT_FALSE(lines[4].isMember("parameters"));

    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(OZFileAnalyticsClientTest, NothingIsKeptBeforeASessionAndSessionsAppend)
{
    oztest::TempDir dir;
    const std::string path = dir / "analytics.jsonl";
    {
        OZFileAnalyticsClient client(path);
        client.LogEvent("Early", nullptr);
        client.LogTimedEvent("Early", nullptr);
        client.EndTimedEvent("Early", nullptr);
        EXPECT_FALSE(client.HasSession());
    }
    EXPECT_EQ(oztest::ReadFile(path), "");
    for (int run = 0; run < 2; ++run) {
        OZFileAnalyticsClient client(path);
        client.StartSession("K");
        client.LogEvent("Run", nullptr);
    }
    // Two runs with a session line and an event each. The second client has to append; emptying
    // the file on opening would leave two lines.
    EXPECT_EQ(ReadLines(path).size(), 4u);
}

TEST(OZFileAnalyticsClientTest, AnUnwritableFileIsLoggedOnceAndDropsEvents)
{
    oztest::TempDir dir;
    oztest::LogCapture log;
    // The parent folders do not exist, so the file cannot be created. The three calls below must
    // share one log line, which names the file but not the session key.
    OZFileAnalyticsClient client(dir / "no/such/folder/analytics.jsonl");
    client.StartSession("SECRET");
    client.LogEvent("A", nullptr);
    client.LogEvent("B", nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("analytics.jsonl"), std::string::npos);
    EXPECT_EQ(log.Lines()[0].find("SECRET"), std::string::npos);
}

TEST(OZFileAnalyticsClientTest, SettingsChooseTheClient)
{
    OZPlatformSettings settings;
    std::unique_ptr<OZAnalyticsClient> none(OZAnalyticsClient::CreateForSettings(settings));
    // Default settings name no analytics file, which gives the client that drops events.
    EXPECT_NE(dynamic_cast<OZNullAnalyticsClient*>(none.get()), nullptr);

    settings.mAnalyticsFile = "/tmp/never-opened.jsonl";
    std::unique_ptr<OZAnalyticsClient> file(OZAnalyticsClient::CreateForSettings(settings));
    auto* fileClient = dynamic_cast<OZFileAnalyticsClient*>(file.get());
    ASSERT_NE(fileClient, nullptr);
    // No session is started here, so only the choice of client and the path it carries are
    // checked.
    EXPECT_EQ(fileClient->GetPath(), "/tmp/never-opened.jsonl");
}

} // namespace
