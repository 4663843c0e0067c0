/*
 * Decides by text comparison whether a path is the save folder or lies under it, and opens folders
 * accordingly. A path outside goes straight to OZFolder, while one inside is walked down from the
 * save folder's descriptor, one part per Enter call. The caller's OZFolder carries the progress of
 * that walk, and a refusal or failure on the way closes it again.
 */
#include "Code/System/OZSaveFolder.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZFolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

OZString Trimmed(const OZString& path)
{
    OZString trimmed = path;
    // The size check keeps the path "/" from being emptied.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    return trimmed;
}

/// The save folder without its trailing "/"; empty when none is set.
OZString SaveRoot()
{
    return Trimmed(gPlatformSettings.mDocumentsFolder);
}

/// Makes a folder and its missing parents (mode 0700), following links as the
/// path names them: for folders outside the save folder and the save folder itself.
void MakeFolders(const OZString& folder)
{
    // The search starts at 1 so that the leading slash is not taken for a parent: "/a/b/c" makes
    // "/a", then "/a/b", and the last call makes the full path. Results are ignored because mkdir
    // also fails for a folder that already exists.
    for (size_t slash = folder.find('/', 1); slash != OZString::npos; slash = folder.find('/', slash + 1)) {
        ::mkdir(OZString(folder.substr(0, slash)).c_str(), 0700);
    }
    ::mkdir(folder.c_str(), 0700);
}

void LogRefusal(const OZString& what, const char* why, const OZString& consequence)
{
    OZLogOnce(OZLogLevel::Error, "SaveFolder:" + what + ":" + consequence, "Save folder: \"%s\" %s; %s", what.c_str(),
              why, consequence.c_str());
}

} // namespace

bool OZSaveFolder::Contains(const OZString& path)
{
    const OZString root = SaveRoot();
    if (root.empty()) {
        return false;
    }
    const OZString trimmed = Trimmed(path);
    // The added slash keeps siblings out: with the root "/a/doc", "/a/doc/x" matches and "/a/docs"
    // does not.
    return trimmed == root || trimmed.StartsWith(root == "/" ? std::string(root) : root + "/");
}

OZSaveFolder::Result OZSaveFolder::Open(const OZString& path, OZFolder& folder, bool create,
                                        const OZString& consequence)
{
    folder.Close();
    if (!Contains(path)) {
        if (create) {
            MakeFolders(Trimmed(path));
        }
        return folder.Open(path) ? Result::Opened : Result::Failed;
    }
    const OZString root = SaveRoot();
    if (create) {
        MakeFolders(root);
    }
    if (!folder.OpenThroughLinks(root)) {
        return Result::Failed;
    }
    // The parts below the save folder, one at a time from its descriptor.
    const OZString rest(Trimmed(path).substr(root.size()));
    // With the root "/a/doc" and the path "/a/doc/p1/", the rest is "/p1": the empty part before
    // the slash is skipped, then "p1" is entered.
    size_t at = 0;
    while (at < rest.size()) {
        size_t slash = rest.find('/', at);
        if (slash == OZString::npos) {
            slash = rest.size();
        }
        const OZString part(rest.substr(at, slash - at));
        at = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        // Contains accepts "/a/doc/../x" because it compares only text, so the climb out has to be
        // stopped here.
        if (part == "..") {
            LogRefusal(Trimmed(path), "leaves the save folder", consequence);
            folder.Close();
            return Result::Refused;
        }
        if (folder.Enter(part, create)) {
            continue;
        }
        // Kept before GetKind and Close, which may change errno; a Failed result promises the
        // caller the reason.
        const int error = errno;
        if (folder.GetKind(part) == OZFolder::Kind::Link) {
            LogRefusal(folder.Path() + part, "is a symbolic link, which is never followed", consequence);
            folder.Close();
            return Result::Refused;
        }
        folder.Close();
        errno = error;
        return Result::Failed;
    }
    return Result::Opened;
}
