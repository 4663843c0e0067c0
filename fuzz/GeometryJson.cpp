// Feeds arbitrary JSON to the readers of the geometry and colour value types: they
// must never throw and must write back what they read.
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <string>

namespace {

template <typename T> void RoundTrip(const Json::Value& value)
{
    T first;
    if (!first.ReadJson(value)) {
        return;
    }
    Json::Value written;
    first.WriteJson(written);
    T second;
    // NaN never compares equal; JSON cannot hold it anyway, so reals read back.
    if (!second.ReadJson(written) || !(second == first)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        OZSetLogSink([](OZLogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    Json::Value value;
    Json::Reader reader;
    try {
        if (!reader.parse(std::string(reinterpret_cast<const char*>(data), size), value)) {
            return 0;
        }
    } catch (const std::exception&) {
        return 0; // the parser's own depth limit
    }
    RoundTrip<OZVector2>(value);
    RoundTrip<OZVector3>(value);
    RoundTrip<OZSize>(value);
    RoundTrip<OZRect>(value);
    RoundTrip<OZColor>(value);
    RoundTrip<OZPolygon>(value);
    return 0;
}
