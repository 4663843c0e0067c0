// The JSON document members of the file manager: loading prefers the binary
// value format, and saves replace their file safely.

#include "Code/Core/OZFileMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"
#include "Code/Data/OZSafeFile.h"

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

bool ReadBinary(const OZFileMgr& files, const OZString& path, Json::Value& root)
{
    OZArray<unsigned char> bytes;
    files.ReadFile(bytes, path);
    std::string error;
    if (!OZBinaryJson::Decode(bytes.Data(), bytes.Size(), root, &error)) {
        OZLogError("LoadJson: \"%s\" is damaged and was not read (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool ReadBinaryChecked(const OZFileMgr& files, const OZString& path, Json::Value& root)
{
    try {
        return ReadBinary(files, path, root);
    } catch (const std::bad_alloc&) {
        OZLogError("LoadJson: \"%s\" could not be read: out of memory", path.c_str());
        return false;
    }
}

bool ReadText(const OZFileMgr& files, const OZString& path, Json::Value& root)
{
    Json::Value result;
    try {
        OZArray<unsigned char> bytes;
        files.ReadFile(bytes, path);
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

bool IsRegularFile(const OZString& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool OZFileMgr::LoadJson(const OZString& fullPath, Json::Value& root, int /*flags*/) const
{
    const OZString base = fullPath.RemoveExtension();
    // The binary form first, whatever the flag, then the text form. A form's
    // previous save (".bak") stands in for a main file of that form that fails
    // its checks. A backup whose main file is missing is older than the other
    // form's save (a text save removes the binary main file), so it is read only
    // when nothing else can be: a save cut off where links are refused (the old
    // file moved aside), or every newer file damaged.
    const struct {
        OZString path;
        bool binary;
    } forms[] = {
        {base + ".ozbin", true},
        {base + ".json", false},
    };
    auto read = [this, &root](const OZString& path, bool binary) {
        return FileExists(path) && (binary ? ReadBinaryChecked(*this, path, root) : ReadText(*this, path, root));
    };
    bool backupTried[2] = {false, false};
    for (size_t i = 0; i < 2; ++i) {
        if (!FileExists(forms[i].path)) {
            continue;
        }
        if (read(forms[i].path, forms[i].binary)) {
            return true;
        }
        backupTried[i] = true;
        if (read(OZSafeFile::BackupPath(forms[i].path), forms[i].binary)) {
            return true;
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        if (!backupTried[i] && read(OZSafeFile::BackupPath(forms[i].path), forms[i].binary)) {
            return true;
        }
    }
    return false;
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
    // left as it is.
    const OZString other = base + ".ozbin";
    if (binary == 0 && IsRegularFile(other)) {
        if (rename(other.c_str(), OZSafeFile::BackupPath(other).c_str()) != 0 && unlink(other.c_str()) != 0) {
            // The older file would load in place of the new one.
            OZLogError("SaveJson: cannot move the older \"%s\" aside: %s", other.c_str(), strerror(errno));
            return false;
        }
        OZSafeFile::SyncFolderOf(other);
    }
    return true;
}
