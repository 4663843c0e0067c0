/*
 * Records analytics as JSON objects, one to a line, at the end of a local file. StartSession opens
 * the file and writes the session line; later events go through WriteLine, which builds the
 * object, and Emit, which prints and flushes it. A timed event leaves its start time in a
 * dictionary by name, and EndTimedEvent takes it out again to work out the duration. The crash
 * reporting flag reaches the file only in the session line, so it has to be set before
 * StartSession.
 */
#include "Code/System/OZFileAnalyticsClient.h"

#include "Code/Core/OZLog.h"

#include <json/json.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

double WallClock()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Picks the member that mKind names; a kind outside the enumerators falls through the switch and
// becomes JSON null.
Json::Value ToJson(const OZAnalyticsValue& value)
{
    switch (value.mKind) {
    case OZAnalyticsValue::Kind::Int:
        return Json::Value(value.mInt);
    case OZAnalyticsValue::Kind::UInt:
        return Json::Value(value.mUInt);
    case OZAnalyticsValue::Kind::Double:
        return Json::Value(value.mDouble);
    case OZAnalyticsValue::Kind::Float:
        // Widening is exact, so the float nearest 0.1 is written as about 0.10000000149 and not as
        // 0.1.
        return Json::Value(static_cast<double>(value.mFloat));
    case OZAnalyticsValue::Kind::Bool:
        return Json::Value(value.mBool);
    case OZAnalyticsValue::Kind::String:
        return Json::Value(value.mString);
    }
    return Json::Value();
}

} // namespace

void OZFileAnalyticsClient::Emit(const Json::Value& line)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    std::string text = Json::writeString(builder, line);
    fprintf(mpFile, "%s\n", text.c_str());
    // Without the flush, lines still in stdio's buffer would be lost if the process crashed.
    fflush(mpFile);
}

OZFileAnalyticsClient::OZFileAnalyticsClient(const OZString& path, Clock clock) : mPath(path), mClock(std::move(clock))
{
    // Calling an empty std::function throws, so a missing clock is replaced before anything can
    // use it.
    if (!mClock) {
        mClock = WallClock;
    }
}

OZFileAnalyticsClient::~OZFileAnalyticsClient()
{
    if (mpFile != nullptr) {
        fclose(mpFile);
    }
}

void OZFileAnalyticsClient::StartSession(const OZString& /*key*/)
{
    if (mSession) {
        return;
    }
    // Set before the open is tried, so a file that fails to open is neither retried nor logged
    // again by later calls.
    mSession = true;
    int fd = ::open(mPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // On success the stream owns the descriptor, and the destructor's fclose closes both; on
        // failure the descriptor is still ours to close.
        mpFile = fdopen(fd, "a");
        if (mpFile == nullptr) {
            ::close(fd);
        }
    }
    if (mpFile == nullptr) {
        OZLogError("Analytics: cannot open \"%s\" (%s); no events are recorded", mPath.c_str(), strerror(errno));
        return;
    }
    Json::Value line(Json::objectValue);
    line["type"] = "session";
    line["crashReporting"] = mCrashReporting;
    line["time"] = mClock();
    Emit(line);
}

void OZFileAnalyticsClient::LogEvent(const OZString& name, const OZAnalyticsParameters* parameters)
{
    WriteLine("event", name, parameters, nullptr);
}

void OZFileAnalyticsClient::LogTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters)
{
    // WriteLine checks the session too, but the check here also keeps start times from before the
    // session out of mTimedStarts.
    if (!mSession) {
        return;
    }
    mTimedStarts.Set(name, mClock());
    WriteLine("timedEvent", name, parameters, nullptr);
}

void OZFileAnalyticsClient::EndTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters)
{
    if (!mSession) {
        return;
    }
    const double* start = mTimedStarts.FindValue(name);
    if (start == nullptr) {
        WriteLine("endTimedEvent", name, parameters, nullptr);
        return;
    }
    // The start is read through a pointer into the dictionary, so this has to come before Remove.
    // A start at 100.0 ended at 102.5 gives 2.5.
    double duration = mClock() - *start;
    mTimedStarts.Remove(name);
    WriteLine("endTimedEvent", name, parameters, &duration);
}

void OZFileAnalyticsClient::WriteLine(const char* type, const OZString& name, const OZAnalyticsParameters* parameters,
                                      const double* duration)
{
    // A session whose file could not be opened has mSession set and no stream, so both are tested.
    if (!mSession || mpFile == nullptr) {
        return;
    }
    Json::Value line(Json::objectValue);
    line["type"] = type;
    line["name"] = name;
    if (parameters != nullptr && parameters->Size() > 0) {
        Json::Value& members = line["parameters"];
        members = Json::Value(Json::objectValue);
        for (const auto& parameter : *parameters) {
            members[parameter.first] = ToJson(parameter.second);
        }
    }
    line["time"] = mClock();
    if (duration != nullptr) {
        line["duration"] = *duration;
    }
    Emit(line);
}
