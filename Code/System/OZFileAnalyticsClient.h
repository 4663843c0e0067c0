#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/System/OZAnalyticsClient.h"

#include <cstdio>
#include <functional>

namespace Json {
class Value;
}

/// The opt-in analytics client: once a session has started, every event becomes
/// one JSON object on a line of its own, appended to a local file (made with
/// mode 0600) and flushed at once:
///   {"type":"session","crashReporting":true,"time":T}
///   {"type":"event"|"timedEvent","name":N,"parameters":{...},"time":T}
///   {"type":"endTimedEvent","name":N,"parameters":{...},"time":T,"duration":D}
/// "parameters" is left out when there are none; "duration" (seconds) when the
/// timed event was not started in this session. Calls before the session
/// starts are dropped, as a hosted client would drop them. The key is neither
/// written nor logged. Main thread only.
class OZFileAnalyticsClient : public OZAnalyticsClient {
public:
    /// Seconds on some fixed scale; the default is the wall clock since 1970.
    using Clock = std::function<double()>;

    /// Nothing is opened until the session starts.
    explicit OZFileAnalyticsClient(const OZString& path, Clock clock = Clock());
    ~OZFileAnalyticsClient() override;

    void SetCrashReportingEnabled(bool enabled) override { mCrashReporting = enabled; }
    /// Opens the file for appending; a file that cannot be opened is logged once
    /// and the session records nothing.
    void StartSession(const OZString& key) override;
    void LogEvent(const OZString& name, const OZAnalyticsParameters* parameters) override;
    void LogTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters) override;
    void EndTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters) override;

    bool HasSession() const { return mSession; }
    const OZString& GetPath() const { return mPath; }

private:
    void Emit(const Json::Value& line);
    void WriteLine(const char* type, const OZString& name, const OZAnalyticsParameters* parameters,
                   const double* duration);

    OZString mPath;
    Clock mClock;
    bool mCrashReporting = false;
    bool mSession = false;
    FILE* mpFile = nullptr;
    /// Start times of the timed events running, by name.
    OZDictionary<OZString, double> mTimedStarts;
};
