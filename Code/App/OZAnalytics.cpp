/*
 * Passes events to the platform's analytics client, turning property bags into the client's
 * parameter list on the way. The three event methods share one path: test the client, build the
 * parameters with MakeParameters, hand them over. The constructor only starts the session; the
 * event methods go by the global client alone and do not check that a session was started.
 */
#include "Code/App/OZAnalytics.h"

#include "Code/Data/OZKeyValueDict.h"

OZAnalytics* gpAnalytics = nullptr;

OZAnalytics::OZAnalytics(const char* key)
{
    // An empty key is a missing setting, not a key: no session either way.
    if (key == nullptr || key[0] == '\0' || gpAnalyticsClient == nullptr) {
        return;
    }
    gpAnalyticsClient->SetCrashReportingEnabled(true);
    gpAnalyticsClient->StartSession(key);
}

std::unique_ptr<OZAnalyticsParameters> OZAnalytics::MakeParameters(const OZKeyValueDict* values)
{
    // Null stays null instead of becoming an empty list, which is what a bag gives when none of
    // its values can be sent.
    if (values == nullptr) {
        return nullptr;
    }
    std::unique_ptr<OZAnalyticsParameters> parameters(new OZAnalyticsParameters);
    for (const auto& entry : *values) {
        const OZValue* value = entry.second;
        if (value == nullptr) {
            continue;
        }
        const OZString& name = entry.first.GetName();
        // The stored type picks the matching accessor, so no value is converted between kinds. A
        // bag with the int 3 and an array gives a list of one parameter, the int.
        switch (value->GetType()) {
        case OZValue::TypeInt:
            parameters->Append({name, OZAnalyticsValue::MakeInt(value->AsInt())});
            break;
        case OZValue::TypeUInt:
            parameters->Append({name, OZAnalyticsValue::MakeUInt(value->AsUInt())});
            break;
        case OZValue::TypeDouble:
            parameters->Append({name, OZAnalyticsValue::MakeDouble(value->AsDouble())});
            break;
        case OZValue::TypeFloat:
            parameters->Append({name, OZAnalyticsValue::MakeFloat(value->AsFloat())});
            break;
        case OZValue::TypeBool:
            parameters->Append({name, OZAnalyticsValue::MakeBool(value->AsBool())});
            break;
        case OZValue::TypeString:
            parameters->Append({name, OZAnalyticsValue::MakeString(*value->GetString())});
            break;
        default:
            break;
        }
    }
    return parameters;
}

void OZAnalytics::LogEvent(const OZString& name, const OZKeyValueDict* values)
{
    if (gpAnalyticsClient != nullptr) {
        // The temporary owning the parameters lives until the call returns, so the raw pointer is
        // good only for the length of the call.
        gpAnalyticsClient->LogEvent(name, MakeParameters(values).get());
    }
}

void OZAnalytics::LogTimedEvent(const OZString& name, const OZKeyValueDict* values)
{
    if (gpAnalyticsClient != nullptr) {
        gpAnalyticsClient->LogTimedEvent(name, MakeParameters(values).get());
    }
}

void OZAnalytics::EndTimedEvent(const OZString& name, const OZKeyValueDict* values)
{
    if (gpAnalyticsClient != nullptr) {
        gpAnalyticsClient->EndTimedEvent(name, MakeParameters(values).get());
    }
}
