/*
 * Turns layout JSON into scaled records, one per view name, and keeps them in a cache of files.
 * Load parses the file and hands its root to ReadRecords, which pulls every number through
 * IntegerMember and Member, so missing parts become zeros. A single flag collects the bad values
 * of the whole file, which gives one log line instead of one per member. Release by name looks the
 * entry up and passes it to the base cache.
 */
#include "Code/UI/OZLayoutCache.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"

#include <json/json.h>

#include <cmath>
#include <limits>

namespace {

/// A member read as an integer (truncated toward zero); 0 when it is missing, and
/// 0 with `bad` set when it is not a number or lies outside the 32-bit range.
int IntegerMember(const Json::Value& object, const char* name, bool& bad)
{
    // A null object counts as absent rather than bad: Member returns null for a missing "frame",
    // so a view without one gets a zero rectangle and no error.
    if (!object.isObject()) {
        if (!object.isNull()) {
            bad = true;
        }
        return 0;
    }
    const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
    if (member == nullptr || member->isNull()) {
        return 0;
    }
    if (!member->isNumeric()) {
        bad = true;
        return 0;
    }
    const double value = member->asDouble();
    // The bounds lie one step outside the int range because truncation follows: 2147483647.9
    // passes and becomes 2147483647, and -2147483648.5 becomes -2147483648. Casting anything
    // beyond them would be undefined.
    if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) {
        bad = true;
        return 0;
    }
    return static_cast<int>(std::trunc(value));
}

const Json::Value& Member(const Json::Value& object, const char* name)
{
    // Static, so the returned reference stays valid after the call when there is no member to
    // refer to.
    static const Json::Value null;
    if (!object.isObject()) {
        return null;
    }
    const Json::Value* member = object.find(name, name + std::char_traits<char>::length(name));
    return member != nullptr ? *member : null;
}

} // namespace

void OZLayoutCacheInfo::Load()
{
    // The empty set is in place before the file is read, so a failed load leaves no records rather
    // than a null pointer.
    mpRecords.reset(new OZViewLayoutRecords());
    Json::Value root;
    if (gpFileMgr == nullptr || !gpFileMgr->LoadJson(mPath, root)) {
        OZLogOnce(OZLogLevel::Error, "Layout:" + mName, "The layout file %s cannot be read; it lays out nothing",
                  mName.c_str());
        return;
    }
    // With a content scale of 2 the factor is 4, so an "x" of 10 becomes 40.
    ReadRecords(root, 2.0f * gPlatformSettings.mContentScale, mName, *mpRecords);
}

void OZLayoutCacheInfo::Unload()
{
    mpRecords.reset();
}

void OZLayoutCacheInfo::ReadRecords(const Json::Value& root, float factor, const OZString& name,
                                    OZViewLayoutRecords& records)
{
    if (!root.isObject()) {
        if (!root.isNull()) {
            OZLogOnce(OZLogLevel::Error, "Layout:" + name + ":root",
                      "The layout file %s is not an object; it lays out nothing", name.c_str());
        }
        return;
    }
    bool bad = false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const Json::Value& entry = *it;
        // Catches a null entry too, which IntegerMember would take as merely absent. The entry is
        // not skipped; its view still gets a record of zeros.
        if (!entry.isObject()) {
            bad = true;
        }
        const Json::Value& frame = Member(entry, "frame");
        const Json::Value& parentSize = Member(entry, "parentSize");
        OZViewLayoutData* record = new OZViewLayoutData();
        record->mFrame = OZRect(IntegerMember(frame, "x", bad) * factor, IntegerMember(frame, "y", bad) * factor,
                                IntegerMember(frame, "w", bad) * factor, IntegerMember(frame, "h", bad) * factor);
        record->mParentSize =
            OZSize(IntegerMember(parentSize, "w", bad) * factor, IntegerMember(parentSize, "h", bad) * factor);
        const int flags = IntegerMember(entry, "resizeFlags", bad);
        if (flags < 0) {
            bad = true;
        }
        // A plain cast would turn -1 into a mask with every bit set.
        record->mResizeFlags = flags < 0 ? 0u : static_cast<uint32_t>(flags);
        // `records` may arrive already filled, so an older record of the same name is taken out
        // and deleted before the new one is stored.
        delete records.Remove(OZString(it.name()));
        records.Set(OZString(it.name()), record);
    }
    if (bad) {
        OZLogOnce(OZLogLevel::Error, "Layout:" + name + ":values",
                  "The layout file %s has values that are not whole numbers in range; they read as 0", name.c_str());
    }
}

OZLayoutCache::OZLayoutCache() : OZResourceCache<OZLayoutCacheInfo>("json", "UI/Layout/")
{
    SetKeepLoaded(true);
}

void OZLayoutCache::Release(const OZString& name)
{
    // The lookup uses the name without its extension, so "Main.json" and "Main" reach the same
    // entry.
    if (OZLayoutCacheInfo* entry = Find(name.RemoveExtension())) {
        OZResourceCache<OZLayoutCacheInfo>::Release(entry);
    }
}
