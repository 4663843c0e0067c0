#pragma once

#include "Code/System/OZAnalyticsClient.h"

/// An analytics client for tests: records every call in order.
class OZFakeAnalyticsClient : public OZAnalyticsClient {
public:
    struct Call {
        /// "crash", "session", "event", "timed" or "end".
        OZString mKind;
        /// The event name; for "session" the key; for "crash" "on" or "off".
        OZString mName;
        bool mHasParameters = false;
        OZAnalyticsParameters mParameters;
    };

    void SetCrashReportingEnabled(bool enabled) override;
    void StartSession(const OZString& key) override;
    void LogEvent(const OZString& name, const OZAnalyticsParameters* parameters) override;
    void LogTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters) override;
    void EndTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters) override;

    OZArray<Call> mCalls;

private:
    void Record(const char* kind, const OZString& name, const OZAnalyticsParameters* parameters);
};
