#pragma once

#include "Code/Core/OZString.h"

#include <json/value.h>

/// A JSON document to write: a root, null at construction, saved through
/// gpFileMgr->SaveJson.
class OZJsonDoc {
public:
    OZJsonDoc() = default;

    Json::Value& GetRoot() { return mRoot; }
    const Json::Value& GetRoot() const { return mRoot; }

    /// Saves the root: binary non-zero gives "<path without extension>.ozbin",
    /// else ".json" text. True on success; false (logged) without a file manager.
    bool Save(const OZString& path, int binary) const;

private:
    Json::Value mRoot;
};
