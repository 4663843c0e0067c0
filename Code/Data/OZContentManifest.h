#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <cstdint>

namespace Json {
class Value;
}

/// The manifest of the downloaded-content folder: where it comes from, the
/// content version and the files it lists with their MD5 digests. Stored as JSON
/// text ("manifest.json"). Paths are relative to the content folder and stay
/// inside it: absolute paths and ".." parts are refused.
class OZContentManifest {
public:
    /// One listed file.
    struct FileInfo {
        OZString mPath;
        OZString mMd5;

        /// Writes "path" then "md5".
        void ToJson(Json::Value& json) const;
        /// Reads "path" and "md5", each the empty text when absent or not a text.
        void FromJson(const Json::Value& json);
    };

    /// An empty manifest of the folder: no url, version 0, no files.
    explicit OZContentManifest(const OZString& folder);
    ~OZContentManifest();
    OZContentManifest(const OZContentManifest&) = delete;
    OZContentManifest& operator=(const OZContentManifest&) = delete;

    /// Writes "manifest_url", "manifest_version" (1), "version" and "files" (in
    /// ascending order of the path hash).
    void ToJson(Json::Value& json) const;
    /// Reads "manifest_url", "version" and "files" into this manifest. Entries
    /// whose path is not safe (see IsSafePath) are dropped with a log line; an
    /// entry replaces an earlier one whose path has the same hash.
    void FromJson(const Json::Value& json);
    /// Saves as JSON text through the file manager; true when written.
    bool Save(const OZString& path) const;

    /// Files an entry under the hash of its path (replacing); false, and nothing
    /// filed, when the path is not safe.
    bool AddFile(const OZString& path, const OZString& md5);
    /// The entry of a path, or null.
    const FileInfo* FindFile(const OZString& path) const;

    /// True for a relative path that stays inside the folder: not empty, not
    /// absolute, no ".." part (between "/" or "\" separators).
    static bool IsSafePath(const OZString& path);

    const OZString& GetUrl() const { return mUrl; }
    void SetUrl(const OZString& url) { mUrl = url; }
    const OZString& GetFolder() const { return mFolder; }
    uint32_t GetVersion() const { return mVersion; }
    void SetVersion(uint32_t version) { mVersion = version; }
    /// Entries by the FNV-1a hash of their path; owned by the manifest.
    const OZDictionary<unsigned int, FileInfo*>& GetFiles() const { return mFiles; }

private:
    OZString mUrl;
    OZString mFolder;
    uint32_t mVersion;
    OZDictionary<unsigned int, FileInfo*> mFiles;
};
