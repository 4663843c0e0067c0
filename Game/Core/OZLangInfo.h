#pragma once

#include "Code/Core/OZString.h"
#include "Code/Data/OZInfo.h"

/// One selectable language of the info file "Languages"; the record's name is
/// the two-letter language key. Main thread after loading.
class OZLangInfo : public OZInfo {
public:
    /// The language key: the record's name ("en", "de", ...).
    const OZString& GetKey() const { return OZInfo::GetName(); }
    /// "Name": the language's display name (empty when absent).
    OZString GetName() const;
    /// "Icon": the image name of its flag or icon (empty when absent).
    OZString GetIcon() const;
};
