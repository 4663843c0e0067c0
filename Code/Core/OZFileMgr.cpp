#include "Code/Core/OZFileMgr.h"

#include "Code/Core/OZLog.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <filesystem>

OZFileMgr* gpFileMgr = nullptr;

namespace {

// folder + "/" + name, as a path component: no doubled slash when the folder
// already ends in one.
OZString JoinPath(const OZString& folder, const char* name)
{
    OZString path(folder);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

enum class EntryKind { File, Folder, Other };

// The entry's own kind: a symbolic link is neither a file nor a folder, so a
// listing never goes round a link back to a parent and a recursive delete never
// reaches through a link into another folder.
EntryKind KindOf(const OZString& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        return EntryKind::Other;
    }
    if (S_ISREG(info.st_mode)) {
        return EntryKind::File;
    }
    if (S_ISDIR(info.st_mode)) {
        return EntryKind::Folder;
    }
    return EntryKind::Other;
}

// Walks a folder in the order the file system returns its entries, skipping
// names that begin with "."; visits each regular file with its full path and its
// path relative to the folder first listed, and, when recursive, descends into
// sub-folders where they are met. A folder that cannot be read gives nothing.
template <typename Visit>
void WalkFolder(const OZString& folder, const OZString& relativePrefix, bool recursive, Visit& visit)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        OZString path = JoinPath(folder, entry->d_name);
        OZString relative = relativePrefix + entry->d_name;
        switch (KindOf(path)) {
        case EntryKind::File:
            visit(path, relative);
            break;
        case EntryKind::Folder:
            if (recursive) {
                WalkFolder(path, relative + "/", true, visit);
            }
            break;
        case EntryKind::Other:
            break;
        }
    }
    closedir(dir);
}

} // namespace

OZFileMgr::OZFileMgr() = default;

OZFileMgr::~OZFileMgr() = default;

void OZFileMgr::AddSearchPath(const OZString& folder)
{
    mSearchPaths.Append(folder);
}

void OZFileMgr::AddSearchPathFirst(const OZString& folder)
{
    mSearchPaths.Insert(0, folder);
}

bool OZFileMgr::FindFile(const OZString& relativePath, OZString& fullPath) const
{
    for (const OZString& folder : mSearchPaths) {
        OZString candidate = folder + relativePath;
        if (FileExists(candidate)) {
            fullPath = candidate;
            return true;
        }
    }
    fullPath.clear();
    return false;
}

bool OZFileMgr::FileExists(const OZString& fullPath) const
{
    struct stat info;
    return !fullPath.empty() && stat(fullPath.c_str(), &info) == 0;
}

void OZFileMgr::ReadFile(OZArray<unsigned char>& bytes, const OZString& fullPath) const
{
    bytes.Clear();
    FILE* file = fopen(fullPath.c_str(), "rb");
    if (file == nullptr) {
        return;
    }
    // Only regular files: a folder opens for reading on Linux but has no bytes.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        fclose(file);
        return;
    }
    if (fseek(file, 0, SEEK_END) == 0) {
        long length = ftell(file);
        if (length > 0 && fseek(file, 0, SEEK_SET) == 0) {
            bytes.Resize(static_cast<size_t>(length));
            size_t read = fread(bytes.Data(), 1, bytes.Size(), file);
            if (read != bytes.Size()) {
                bytes.Clear();
            }
        }
    }
    fclose(file);
}

void OZFileMgr::ListFiles(OZArray<OZString>& paths, const OZString& folder, bool recursive) const
{
    auto visit = [&](const OZString& path, const OZString&) { paths.Append(path); };
    WalkFolder(folder, OZString(), recursive, visit);
}

void OZFileMgr::ListFileNames(OZArray<OZString>& names, const OZString& folder, bool recursive) const
{
    // Names of files in sub-folders keep their sub-folder ("Sub/File.json"), so
    // that folder + name opens every listed file.
    auto visit = [&](const OZString&, const OZString& relative) { names.Append(relative); };
    WalkFolder(folder, OZString(), recursive, visit);
}

bool OZFileMgr::CreateDirectory(const OZString& folder) const
{
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.c_str()), error);
    std::error_code statError;
    if (std::filesystem::is_directory(std::filesystem::path(folder.c_str()), statError)) {
        return true;
    }
    OZLogError("cannot create folder %s: %s", folder.c_str(),
               error ? error.message().c_str() : "a file of that name exists");
    return false;
}

bool OZFileMgr::DeleteFile(const OZString& fullPath) const
{
    return !fullPath.empty() && unlink(fullPath.c_str()) == 0;
}

void OZFileMgr::DeleteFolderFiles(const OZString& folder, bool recursive) const
{
    OZArray<OZString> paths;
    ListFiles(paths, folder, recursive);
    for (const OZString& path : paths) {
        DeleteFile(path);
    }
}
