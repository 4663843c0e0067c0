/*
 * Keeps a dictionary whose values are heap strings owned by the look, so copying, replacing and
 * clearing entries have to duplicate or free them by hand.
 */
#include "Code/UI/OZButtonStateStyle.h"

#include "Code/Core/OZNames.h"

#include <json/json.h>

OZButtonStateStyle::OZButtonStateStyle(const OZButtonStateStyle& other)
{
    *this = other;
}

OZButtonStateStyle& OZButtonStateStyle::operator=(const OZButtonStateStyle& other)
{
    // Without this check, assigning a look to itself would clear the very entries it is about to
    // copy.
    if (this != &other) {
        Clear();
        for (const auto& entry : other.mEntries) {
            mEntries.Set(entry.first, new OZString(*entry.second));
        }
    }
    return *this;
}

OZButtonStateStyle::~OZButtonStateStyle()
{
    Clear();
}

void OZButtonStateStyle::Clear()
{
    mEntries.DeleteAll();
}

void OZButtonStateStyle::ReadJson(const Json::Value& json)
{
    if (!json.isObject()) {
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it->isString()) {
            Set(OZString(it.name()), OZString(it->asString()));
        }
    }
}

void OZButtonStateStyle::WriteJson(Json::Value& json) const
{
    (void)json;
}

OZHashKey OZButtonStateStyle::GetStyleKey(const OZString& name) const
{
    const OZString* text = Find(name);
    return text != nullptr ? OZHashKey(*text) : OZStyleName::None();
}

void OZButtonStateStyle::Set(const OZString& name, const OZString& text)
{
    // The old string is freed before the new one goes in, so setting a name twice keeps the last
    // text.
    delete mEntries.Remove(name);
    mEntries.Set(name, new OZString(text));
}
