#include "Code/Core/OZLocalize.h"

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"

#include <json/value.h>

#include <memory>
#include <mutex>

namespace {

// Key to text; a null text marks a key that was looked up but has no text.
using StringTable = OZDictionary<OZString, std::unique_ptr<OZString>>;

struct GuardedTable {
    std::mutex mLock;
    StringTable mTable;
};

GuardedTable& GetTable()
{
    // Never destroyed: lookups may come from threads still running at exit.
    static auto* table = new GuardedTable();
    return *table;
}

// Finds or files the key; the caller holds the lock.
const OZString& Lookup(StringTable& table, const OZString& key)
{
    auto it = table.Find(key);
    if (it == table.End()) {
        // Remembered without text; the caller's key is what shows.
        it = table.Items().emplace(key, nullptr).first;
    }
    return it->second != nullptr ? *it->second : it->first;
}

} // namespace

void OZLoadStringTable(const OZString& path)
{
    // The file is read and the new table built without the lock; only the swap
    // happens under it (the old texts are freed after it).
    StringTable fresh;
    if (!path.empty()) {
        Json::Value root;
        if (gpFileMgr == nullptr || !gpFileMgr->LoadJson(path, root)) {
            OZLogError("Strings: could not read the string table \"%s\"", path.c_str());
        } else if (!root.isObject()) {
            OZLogError("Strings: the string table \"%s\" is not a JSON object", path.c_str());
        } else {
            for (auto it = root.begin(); it != root.end(); ++it) {
                std::unique_ptr<OZString> text;
                if (it->isString()) {
                    text = std::make_unique<OZString>(it->asString());
                }
                fresh[OZString(it.name())] = std::move(text);
            }
        }
    }
    GuardedTable& guarded = GetTable();
    std::lock_guard<std::mutex> guard(guarded.mLock);
    std::swap(guarded.mTable, fresh);
}

const OZString& OZLocalize(const OZString& key)
{
    GuardedTable& guarded = GetTable();
    std::lock_guard<std::mutex> guard(guarded.mLock);
    return Lookup(guarded.mTable, key);
}

OZString OZLocalizeCopy(const OZString& key)
{
    GuardedTable& guarded = GetTable();
    std::lock_guard<std::mutex> guard(guarded.mLock);
    return Lookup(guarded.mTable, key);
}
