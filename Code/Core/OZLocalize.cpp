#include "Code/Core/OZLocalize.h"

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"

#include <json/value.h>

#include <memory>

namespace {

// Key to text; a null text marks a key that was looked up but has no text.
using StringTable = OZDictionary<OZString, std::unique_ptr<OZString>>;

StringTable& GetTable()
{
    static StringTable table;
    return table;
}

} // namespace

void OZLoadStringTable(const OZString& path)
{
    StringTable& table = GetTable();
    table.Clear();
    Json::Value root;
    if (gpFileMgr == nullptr || !gpFileMgr->LoadJson(path, root)) {
        OZLogError("Strings: could not read the string table \"%s\"", path.c_str());
        return;
    }
    if (!root.isObject()) {
        OZLogError("Strings: the string table \"%s\" is not a JSON object", path.c_str());
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        std::unique_ptr<OZString> text;
        if (it->isString()) {
            text = std::make_unique<OZString>(it->asString());
        }
        table[OZString(it.name())] = std::move(text);
    }
}

const OZString& OZLocalize(const OZString& key)
{
    StringTable& table = GetTable();
    auto it = table.Find(key);
    if (it == table.End()) {
        // Remembered without text; the caller's key is what shows.
        it = table.Items().emplace(key, nullptr).first;
    }
    return it->second != nullptr ? *it->second : it->first;
}
