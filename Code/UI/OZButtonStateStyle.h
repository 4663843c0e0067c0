#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"

namespace Json {
class Value;
}

/// The look of a button in one control state: a dictionary from text to text
/// read from a JSON object of strings. The engine's buttons read "Background" (a
/// background style for the button's background view) and "Label" (a label style
/// for a text or icon button's label). Registered value type "OZButtonStateStyle";
/// two values never compare equal and nothing is written back to JSON.
class OZButtonStateStyle {
public:
    OZButtonStateStyle() = default;
    /// A deep copy.
    OZButtonStateStyle(const OZButtonStateStyle& other);
    OZButtonStateStyle& operator=(const OZButtonStateStyle& other);
    ~OZButtonStateStyle();

    /// Adds one entry per string member of the object; other members are left out.
    void ReadJson(const Json::Value& json);
    /// Writes nothing.
    void WriteJson(Json::Value& json) const;
    /// Two looks never compare equal (not even a look and itself).
    bool operator==(const OZButtonStateStyle&) const { return false; }
    bool operator!=(const OZButtonStateStyle&) const { return true; }

    /// The entry's text as a style name key; "None" when the entry is missing.
    OZHashKey GetStyleKey(const OZString& name) const;
    /// The entry's text, or null.
    const OZString* Find(const OZString& name) const { return mEntries.Get(name, nullptr); }
    void Set(const OZString& name, const OZString& text);
    size_t GetEntryCount() const { return mEntries.Size(); }

private:
    void Clear();

    OZDictionary<OZString, OZString*> mEntries;
};
