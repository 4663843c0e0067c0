#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <cstdint>
#include <utility>

struct OZPlatformSettings;

/// One parameter value as an analytics client takes it.
struct OZAnalyticsValue {
    enum class Kind { Int, UInt, Double, Float, Bool, String };

    static OZAnalyticsValue MakeInt(int32_t value);
    static OZAnalyticsValue MakeUInt(uint32_t value);
    static OZAnalyticsValue MakeDouble(double value);
    static OZAnalyticsValue MakeFloat(float value);
    static OZAnalyticsValue MakeBool(bool value);
    static OZAnalyticsValue MakeString(const OZString& value);

    bool operator==(const OZAnalyticsValue& other) const;

    Kind mKind = Kind::Int;
    int32_t mInt = 0;
    uint32_t mUInt = 0;
    double mDouble = 0.0;
    float mFloat = 0.0f;
    bool mBool = false;
    OZString mString;
};

/// The parameters of one event: name and value, in the order they were added.
using OZAnalyticsParameters = OZArray<std::pair<OZString, OZAnalyticsValue>>;

/// The usage-analytics client of the platform: a session started with the
/// application key, crash reporting, plain events, timed events and their ends.
/// Main thread only. The key is configuration: no client logs, stores or shows it.
class OZAnalyticsClient {
public:
    OZAnalyticsClient() = default;
    virtual ~OZAnalyticsClient();
    OZAnalyticsClient(const OZAnalyticsClient&) = delete;
    OZAnalyticsClient& operator=(const OZAnalyticsClient&) = delete;

    virtual void SetCrashReportingEnabled(bool enabled) = 0;
    /// Starts the session; `key` is never empty.
    virtual void StartSession(const OZString& key) = 0;
    /// `parameters` may be null (none).
    virtual void LogEvent(const OZString& name, const OZAnalyticsParameters* parameters) = 0;
    /// The start of a timed event; the client measures its duration.
    virtual void LogTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters) = 0;
    /// Ends the timed event of that name, adding the parameters.
    virtual void EndTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters) = 0;

    /// The client the settings ask for (owned by the caller): the JSON-lines file
    /// client when `mAnalyticsFile` is set (the user's opt-in), else the null client.
    static OZAnalyticsClient* CreateForSettings(const OZPlatformSettings& settings);
};

/// The default client: keeps nothing.
class OZNullAnalyticsClient : public OZAnalyticsClient {
public:
    void SetCrashReportingEnabled(bool) override {}
    void StartSession(const OZString&) override {}
    void LogEvent(const OZString&, const OZAnalyticsParameters*) override {}
    void LogTimedEvent(const OZString&, const OZAnalyticsParameters*) override {}
    void EndTimedEvent(const OZString&, const OZAnalyticsParameters*) override {}
};

/// The process's analytics client, set by the platform layer (tests set a fake);
/// not owned. Null sends nothing.
extern OZAnalyticsClient* gpAnalyticsClient;
