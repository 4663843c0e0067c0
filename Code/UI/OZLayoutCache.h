#pragma once

#include "Code/Core/OZCacheInfo.h"
#include "Code/Core/OZResourceCache.h"
#include "Code/UI/OZViewLayoutData.h"

#include <memory>

namespace Json {
class Value;
}

/// One layout file ("UI/Layout/" + name + ".json", its ".ozbin" sibling first):
/// for each member of its root object a record by view name. "frame" {"x", "y",
/// "w", "h"} and "parentSize" {"w", "h"} are read as integers (fractions
/// truncated toward zero, missing members 0) and multiplied by twice the content
/// scale; "resizeFlags" is the autoresize mask. A file that cannot be read, or a
/// member of the wrong kind, reads as zeros, logged once per file.
class OZLayoutCacheInfo : public OZCacheInfo {
public:
    OZLayoutCacheInfo() = default;
    ~OZLayoutCacheInfo() override = default;

    /// Parses the file at the entry's path into a new record set.
    void Load() override;
    /// Deletes the record set.
    void Unload() override;

    /// Fills `records` from a layout file's root with the scale `factor` (2 x the
    /// content scale); `name` names the file in log lines.
    static void ReadRecords(const Json::Value& root, float factor, const OZString& name, OZViewLayoutRecords& records);

    /// The records by view name (owned); never null once loaded.
    const OZViewLayoutRecords* GetRecords() const { return mpRecords.get(); }

private:
    std::unique_ptr<OZViewLayoutRecords> mpRecords;
};

/// The cache of layout files, owned by the UI style manager: folder
/// "UI/Layout/", extension "json", keep-loaded (an entry stays loaded at count 0
/// until Purge), no default, no lock. Main thread only.
class OZLayoutCache : public OZResourceCache<OZLayoutCacheInfo> {
public:
    OZLayoutCache();
    ~OZLayoutCache() override = default;

    /// One reference less for the entry filed under the name; nothing when none.
    void Release(const OZString& name);
    using OZResourceCache<OZLayoutCacheInfo>::Release;
};
