/*
 * Every client call goes through Record, which appends one Call to mCalls, so a test can read back
 * what was sent and in which order.
 */
#include "Code/System/OZFakeAnalyticsClient.h"

void OZFakeAnalyticsClient::SetCrashReportingEnabled(bool enabled)
{
    Record("crash", enabled ? "on" : "off", nullptr);
}

void OZFakeAnalyticsClient::StartSession(const OZString& key)
{
    Record("session", key, nullptr);
}

void OZFakeAnalyticsClient::LogEvent(const OZString& name, const OZAnalyticsParameters* parameters)
{
    Record("event", name, parameters);
}

void OZFakeAnalyticsClient::LogTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters)
{
    Record("timed", name, parameters);
}

void OZFakeAnalyticsClient::EndTimedEvent(const OZString& name, const OZAnalyticsParameters* parameters)
{
    Record("end", name, parameters);
}

void OZFakeAnalyticsClient::Record(const char* kind, const OZString& name, const OZAnalyticsParameters* parameters)
{
    Call call;
    call.mKind = kind;
    call.mName = name;
    // Null parameters leave mHasParameters false, which keeps them distinct from an empty set. The
    // contents are stored rather than the pointer, which need not outlive the call.
    if (parameters != nullptr) {
        call.mHasParameters = true;
        call.mParameters = *parameters;
    }
    mCalls.Append(call);
}
