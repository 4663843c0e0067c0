#pragma once

#include "Code/Core/OZString.h"
#include "Code/System/OZAnalyticsClient.h"

#include <memory>

class OZKeyValueDict;

/// The engine's thin wrapper over the platform's analytics client
/// (`gpAnalyticsClient`, read at every call; null sends nothing). Holds no data
/// of its own: the client keeps the session and the timed events. Game code logs
/// plain events, timed events and their ends with parameters in an
/// `OZKeyValueDict`. Main thread only.
class OZAnalytics {
public:
    /// With a key that is not null or empty: switches the client's crash
    /// reporting on, then starts its session with the key. Otherwise does
    /// nothing, so no session starts. The key is never logged.
    explicit OZAnalytics(const char* key);
    OZAnalytics(const OZAnalytics&) = delete;
    OZAnalytics& operator=(const OZAnalytics&) = delete;

    /// The client's parameters of a property bag: null for null; otherwise every
    /// entry in key order, named by the key's name: int as a 32-bit signed, unsigned
    /// as a 32-bit unsigned, double, float, bool and string as themselves; none,
    /// array, dictionary and object values are left out.
    static std::unique_ptr<OZAnalyticsParameters> MakeParameters(const OZKeyValueDict* values);

    /// One event with its parameters (`values` may be null).
    void LogEvent(const OZString& name, const OZKeyValueDict* values);
    /// The start of a timed event; the client measures its duration.
    void LogTimedEvent(const OZString& name, const OZKeyValueDict* values);
    /// Ends the timed event of that name, adding the parameters.
    void EndTimedEvent(const OZString& name, const OZKeyValueDict* values);
};

/// The one wrapper, made by the game object; null before and after.
extern OZAnalytics* gpAnalytics;
