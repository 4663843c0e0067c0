// The JSON document members of the file manager: loading prefers the binary
// value format, and saves replace their file safely.

#include "Code/Core/OZFileMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"
#include "Code/Data/OZSafeFile.h"
#include "Code/System/OZFolder.h"
#include "Code/System/OZSaveFolder.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

namespace {

/// Where a load reads its files. Below the save folder, through the folder
/// opened by its rule (no link followed, the file names' own included);
/// elsewhere (the bundle, downloaded content) by path, as the file manager reads.
class LoadSource {
public:
    enum class Kind { Missing, File, Folder, Link, Other };

    LoadSource(const OZFileMgr& files, const OZString& base) : mFiles(files)
    {
        if (OZSaveFolder::Contains(base)) {
            mInSaveFolder = true;
            mUsable = OZSaveFolder::Open(OZSafeFile::FolderOf(base), mFolder, false, "nothing is read through it") ==
                      OZSaveFolder::Result::Opened;
        }
    }

    Kind KindOf(const OZString& path) const
    {
        if (!mUsable) {
            return Kind::Missing;
        }
        if (mInSaveFolder) {
            switch (mFolder.GetKind(OZSafeFile::NameOf(path))) {
            case OZFolder::Kind::Missing:
                return Kind::Missing;
            case OZFolder::Kind::File:
                return Kind::File;
            case OZFolder::Kind::Folder:
                return Kind::Folder;
            case OZFolder::Kind::Link:
                return Kind::Link;
            case OZFolder::Kind::Other:
                return Kind::Other;
            }
            return Kind::Other;
        }
        struct stat info;
        if (path.empty() || stat(path.c_str(), &info) != 0) {
            return Kind::Missing;
        }
        return S_ISREG(info.st_mode) ? Kind::File : S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
    }

    void Read(const OZString& path, OZArray<unsigned char>& bytes) const
    {
        if (!mUsable) {
            bytes.Clear();
        } else if (mInSaveFolder) {
            mFolder.ReadFile(OZSafeFile::NameOf(path), bytes);
        } else {
            mFiles.ReadFile(bytes, path);
        }
    }

private:
    const OZFileMgr& mFiles;
    OZFolder mFolder;
    bool mInSaveFolder = false;
    bool mUsable = true;
};

bool ReadBinary(const LoadSource& source, const OZString& path, Json::Value& root)
{
    OZArray<unsigned char> bytes;
    source.Read(path, bytes);
    std::string error;
    if (!OZBinaryJson::Decode(bytes.Data(), bytes.Size(), root, &error)) {
        OZLogError("LoadJson: \"%s\" is damaged and was not read (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool ReadBinaryChecked(const LoadSource& source, const OZString& path, Json::Value& root)
{
    try {
        return ReadBinary(source, path, root);
    } catch (const std::bad_alloc&) {
        OZLogError("LoadJson: \"%s\" could not be read: out of memory", path.c_str());
        return false;
    }
}

bool ReadText(const LoadSource& source, const OZString& path, Json::Value& root)
{
    Json::Value result;
    try {
        OZArray<unsigned char> bytes;
        source.Read(path, bytes);
        const char* begin = reinterpret_cast<const char*>(bytes.Data());
        // Comments are allowed, trailing commas are not; the nesting limit is the
        // binary format's, so that the deepest tree one form loads the other does.
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["allowTrailingCommas"] = false;
        builder["stackLimit"] = OZBinaryJson::kMaxDepth + 1;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string message;
        if (!reader->parse(begin, begin + bytes.Size(), &result, &message)) {
            message = message.substr(0, message.find('\n', message.find('\n') + 1));
            for (char& c : message) {
                c = c == '\n' ? ' ' : c;
            }
            OZLogError("LoadJson: \"%s\" does not parse: %s", path.c_str(), message.c_str());
            return false;
        }
    } catch (const std::bad_alloc&) {
        OZLogError("LoadJson: \"%s\" could not be read: out of memory", path.c_str());
        return false;
    } catch (const std::exception& e) {
        OZLogError("LoadJson: \"%s\" does not parse: %s", path.c_str(), e.what());
        return false;
    }
    root.swap(result);
    return true;
}

/// Reads one form's file into `root`; false (logged) when it is not a regular
/// file or fails its checks. Only for a name that exists.
bool ReadForm(const LoadSource& source, const OZString& path, bool binary, Json::Value& root)
{
    switch (source.KindOf(path)) {
    case LoadSource::Kind::Missing:
        return false;
    case LoadSource::Kind::File:
        return binary ? ReadBinaryChecked(source, path, root) : ReadText(source, path, root);
    case LoadSource::Kind::Folder:
        OZLogError("LoadJson: \"%s\" is a folder, not a file; it was not read", path.c_str());
        return false;
    case LoadSource::Kind::Link:
        OZLogError("LoadJson: \"%s\" is a symbolic link in the save folder, which is never followed; it was not read",
                   path.c_str());
        return false;
    case LoadSource::Kind::Other:
        OZLogError("LoadJson: \"%s\" is not a regular file; it was not read", path.c_str());
        return false;
    }
    return false;
}

/// True when the tree nests more than `limit` objects and arrays; stops looking
/// as soon as it knows.
bool NestedDeeperThan(const Json::Value& value, int limit)
{
    if (!value.isObject() && !value.isArray()) {
        return false;
    }
    if (limit <= 0) {
        return true;
    }
    for (const Json::Value& child : value) {
        if (NestedDeeperThan(child, limit - 1)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool OZFileMgr::LoadJson(const OZString& fullPath, Json::Value& root, int /*flags*/) const
{
    const OZString base = fullPath.RemoveExtension();
    // The binary form first, whatever the flag, then the text form. A form's
    // previous save (".bak") stands in for a main file of that form that fails
    // its checks (a folder or anything else at its name included). A backup
    // whose main file is missing is older than the other form's save (a text
    // save removes the binary main file), so it is read only when nothing else
    // can be: a save cut off where links are refused (the old file moved aside),
    // or every newer file damaged.
    const struct {
        OZString path;
        bool binary;
    } forms[] = {
        {base + ".ozbin", true},
        {base + ".json", false},
    };
    const LoadSource source(*this, base);
    bool backupTried[2] = {false, false};
    for (size_t i = 0; i < 2; ++i) {
        if (source.KindOf(forms[i].path) == LoadSource::Kind::Missing) {
            continue;
        }
        if (ReadForm(source, forms[i].path, forms[i].binary, root)) {
            return true;
        }
        backupTried[i] = true;
        if (ReadForm(source, OZSafeFile::BackupPath(forms[i].path), forms[i].binary, root)) {
            return true;
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        if (!backupTried[i] && ReadForm(source, OZSafeFile::BackupPath(forms[i].path), forms[i].binary, root)) {
            return true;
        }
    }
    return false;
}

OZString OZFileMgr::SavedFilePath(const OZString& fullPath, int binary)
{
    return fullPath.RemoveExtension() + (binary != 0 ? ".ozbin" : ".json");
}

bool OZFileMgr::SaveJson(const OZString& fullPath, const Json::Value& root, int binary) const
{
    const OZString base = fullPath.RemoveExtension();
    std::string bytes;
    OZString path;
    try {
        if (binary != 0) {
            path = base + ".ozbin";
            std::string error;
            if (!OZBinaryJson::Encode(root, bytes, &error)) {
                OZLogError("SaveJson: \"%s\" not saved: %s", path.c_str(), error.c_str());
                return false;
            }
        } else {
            path = base + ".json";
            // The text reader loads as deep as the binary one and no deeper.
            if (NestedDeeperThan(root, OZBinaryJson::kMaxDepth)) {
                OZLogError("SaveJson: \"%s\" not saved: nested too deeply", path.c_str());
                return false;
            }
            Json::StyledWriter writer;
            bytes = writer.write(root);
        }
    } catch (const std::bad_alloc&) {
        OZLogError("SaveJson: \"%s\" not saved: out of memory", base.c_str());
        return false;
    }
    if (!OZSafeFile::Write(path, bytes.data(), bytes.size())) {
        return false;
    }
    // The binary form loads first: an older ".ozbin" beside a text save would
    // hide it, so it moves aside to its backup name (read only when nothing newer
    // loads). A text file beside a binary save never loads in its place and is
    // left as it is. Done in the folder the rules of the save folder open.
    if (binary == 0) {
        const OZString other = base + ".ozbin";
        OZFolder folder;
        if (OZSaveFolder::Open(OZSafeFile::FolderOf(other), folder, false, "nothing is saved through it") !=
            OZSaveFolder::Result::Opened) {
            OZLogError("SaveJson: cannot open the folder of \"%s\" to move it aside", other.c_str());
            return false;
        }
        const OZString name = OZSafeFile::NameOf(other);
        if (folder.GetKind(name) == OZFolder::Kind::File) {
            if (!folder.Rename(name, OZSafeFile::NameOf(OZSafeFile::BackupPath(other))) && !folder.Remove(name)) {
                // The older file would load in place of the new one.
                OZLogError("SaveJson: cannot move the older \"%s\" aside: %s", other.c_str(), strerror(errno));
                return false;
            }
            folder.Sync();
        }
    }
    return true;
}
