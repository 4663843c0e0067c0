#pragma once

#include "Code/Core/OZString.h"

#include <json/value.h>

/// A JSON document to read: a root (null at construction) and a name. Schema
/// reading wraps each member of an object with its name this way.
class OZJsonFile {
public:
    OZJsonFile() = default;
    /// A copy of the value under the name.
    OZJsonFile(const Json::Value& root, const OZString& name) : mRoot(root), mName(name) {}

    /// Reads the path through gpFileMgr->LoadJson (the ".ozbin" sibling first,
    /// then ".json"). True when a file was read; the root is unchanged otherwise.
    bool Load(const OZString& path);

    Json::Value& GetRoot() { return mRoot; }
    const Json::Value& GetRoot() const { return mRoot; }
    const OZString& GetName() const { return mName; }

private:
    Json::Value mRoot;
    OZString mName;
};
