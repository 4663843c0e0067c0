/*
 * Converts the manifest to a JSON tree and back, keeping its entries in a dictionary keyed by a
 * hash of the path. Entries read by FromJson go through AddFile like those added directly, so
 * IsSafePath checks each path before it is stored. The manifest owns its entries, and replacing
 * one frees the old object, so a pointer from FindFile is good only until then.
 */
#include "Code/Data/OZContentManifest.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"

#include <json/json.h>

namespace {

OZString ReadText(const Json::Value& json, const char* name)
{
    // An element of "files" may be a number or a text, and jsoncpp's const lookup by name accepts
    // only an object or null.
    if (!json.isObject()) {
        return OZString();
    }
    const Json::Value& member = json[name];
    return member.isString() ? OZString(member.asString()) : OZString();
}

uint32_t ReadVersion(const Json::Value& json)
{
    const Json::Value& member = json["version"];
    if (member.isUInt()) {
        return member.asUInt();
    }
    // Reached only by negative numbers, which wrap: -1 is read as 4294967295.
    if (member.isInt()) {
        return static_cast<uint32_t>(member.asInt());
    }
    return 0;
}

} // namespace

void OZContentManifest::FileInfo::ToJson(Json::Value& json) const
{
    json["path"] = mPath;
    json["md5"] = mMd5;
}

void OZContentManifest::FileInfo::FromJson(const Json::Value& json)
{
    mPath = ReadText(json, "path");
    mMd5 = ReadText(json, "md5");
}

OZContentManifest::OZContentManifest(const OZString& folder) : mFolder(folder), mVersion(0) {}

OZContentManifest::~OZContentManifest()
{
    mFiles.DeleteAll();
}

void OZContentManifest::ToJson(Json::Value& json) const
{
    json["manifest_url"] = mUrl;
    json["manifest_version"] = 1;
    json["version"] = mVersion;
    Json::Value files(Json::arrayValue);
    files.resize(static_cast<Json::ArrayIndex>(mFiles.Size()));
    Json::ArrayIndex index = 0;
    for (const auto& entry : mFiles) {
        entry.second->ToJson(files[index++]);
    }
    json["files"] = files;
}

void OZContentManifest::FromJson(const Json::Value& json)
{
    if (!json.isObject()) {
        return;
    }
    mUrl = ReadText(json, "manifest_url");
    mVersion = ReadVersion(json);
    const Json::Value& files = json["files"];
    // The url and version have been taken over by now, and entries filed earlier stay.
    if (!files.isArray()) {
        return;
    }
    for (const Json::Value& element : files) {
        FileInfo entry;
        entry.FromJson(element);
        AddFile(entry.mPath, entry.mMd5);
    }
}

bool OZContentManifest::Save(const OZString& path) const
{
    if (gpFileMgr == nullptr) {
        OZLogError("No file manager to save the content manifest %s", path.c_str());
        return false;
    }
    Json::Value root(Json::objectValue);
    ToJson(root);
    // The 0 picks the text form, so SaveJson also moves aside an ".ozbin" of the same base name.
    return gpFileMgr->SaveJson(path, root, 0);
}

bool OZContentManifest::AddFile(const OZString& path, const OZString& md5)
{
    if (!IsSafePath(path)) {
        OZLogError("Content manifest of %s lists a path outside its folder: \"%s\"", mFolder.c_str(), path.c_str());
        return false;
    }
    unsigned int hash = OZHashBytes(path.data(), path.size());
    FileInfo* entry = new FileInfo{path, md5};
    // The new entry is built first, so path and md5 may refer to strings inside the entry deleted
    // here.
    delete mFiles.Remove(hash);
    mFiles.Set(hash, entry);
    return true;
}

const OZContentManifest::FileInfo* OZContentManifest::FindFile(const OZString& path) const
{
    return mFiles.Get(OZHashBytes(path.data(), path.size()), nullptr);
}

bool OZContentManifest::IsSafePath(const OZString& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find('\0') != OZString::npos) {
        return false;
    }
    size_t start = 0;
    // Parts are compared whole: "a/../b" gives "a", then ".." from 2 to 4, and is refused, while
    // "a..b" passes. A trailing separator leaves one empty part at start == size, the last
    // position compare accepts without throwing.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == OZString::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}
