// JSON text of any shape into values: parsing, untyped and typed reading, the
// member getters, copying, comparing and writing back must never throw or crash.
#include "Code/Core/OZLog.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"
#include "Code/Registration/OZRegisterValueTypes.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

// Setup runs once and publishes a value-type factory and an enum registry through globals; both
// are static, so they outlive every input. Each input is then parsed into one tree, which goes
// through three stages: untyped conversion with clone, compare and rewrite, conversion under nine
// forced type names, and the keyed getters. Results are dropped; the one explicit abort is for a
// failed clone.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
    static OZTypedFactory<void> factory(OZHashKey::Null);
    OZRegisterValueTypes(factory);
    gpValueTypeFactory = &factory;
    static OZEnumRegistry registry;
    registry.AddValue("Size", "Giant", 4);
    gpEnumRegistry = &registry;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    Json::Value root;
    try {
        Json::Reader reader;
        // The input has no terminating zero, so the end pointer is what bounds the parse.
        if (!reader.parse(text, text + size, root, false)) {
            return 0;
        }
    } catch (const std::exception&) {
        return 0; // nesting past the reader's limit
    }

    std::unique_ptr<OZValue> value(OZValue::FromJson(root));
    if (value != nullptr) {
        std::unique_ptr<OZValue> copy(value->Clone());
        // Null is a fair answer from FromJson, but a value that exists must be clonable.
        if (copy == nullptr) {
            abort();
        }
        value->Equals(*copy);
        Json::Value written;
        OZValue::WriteJson(*copy, written);
        // What the clone wrote is converted again, so the reader also meets the writer's output.
        std::unique_ptr<OZValue> again(OZValue::FromJson(written));
        (void)again;
        value->AsVector4();
    }
    for (const char* type :
         {"OZColor", "OZRect", "OZSize", "OZVector2", "OZVector3", "OZPolygon", "Array", "LocalizedString", "Enum"}) {
        // The type is forced on whatever the root holds, so a plain number may be read as a
        // polygon; null counts as a refusal.
        std::unique_ptr<OZValue> typed(OZValue::FromJsonTypeName(root, type, nullptr));
        if (typed != nullptr) {
            Json::Value written;
            OZValue::WriteJson(*typed, written);
        }
    }

    // Any other root is swapped for the null value, whose range is empty, so the loop below is
    // skipped.
    const Json::Value& object = root.isObject() ? root : Json::Value::nullSingleton();
    const OZString empty;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const OZString name(it.name());
        OZJsonUtils::GetString(object, name);
        OZJsonUtils::GetInt(object, name);
        OZJsonUtils::GetUInt(object, name);
        OZJsonUtils::GetFloat(object, name);
        OZJsonUtils::GetDouble(object, name);
        OZJsonUtils::GetBool(object, name);
        OZJsonUtils::GetEnum(object, name, "Size");
        OZJsonUtils::GetVector3(object, name);
        OZArray<unsigned char> bytes;
        OZJsonUtils::GetArray(object, name, bytes);
        OZArray<float> floats;
        OZJsonUtils::GetArray(object, name, floats);
    }
    // These calls take the root itself, so arrays and plain numbers reach the getters too.
    OZJsonUtils::GetInt(root, empty);
    OZJsonUtils::GetUInt(root, empty);
    OZJsonUtils::GetString(root, empty);
    return 0;
}
