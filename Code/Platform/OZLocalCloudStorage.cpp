/*
 * Keeps cloud documents as plain files in the "Documents/" folder of a container folder on the
 * local disk. A query, open or save does its file work at once, then hands Post a callback that
 * holds copies of the outcome, so nothing in it refers to locals of the finished call. Being
 * signed out or having no container is reported as a failure through that callback.
 */
#include "Code/Platform/OZLocalCloudStorage.h"

#include "Code/App/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/Platform/OZFolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

const char kDocumentsFolder[] = "Documents/";

/// Makes a folder and its missing parents, mode 0700.
bool MakeFolders(const OZString& folder)
{
    // Only parts followed by a slash are made, so the path passed in must end in one.
    for (size_t slash = folder.find('/', 1); slash != OZString::npos; slash = folder.find('/', slash + 1)) {
        OZString part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

OZLocalCloudStorage::OZLocalCloudStorage(const OZString& container, bool signedIn)
    : mContainer(container), mSignedIn(signedIn)
{
    // Paths are built by plain joining, hence the slash; an empty container stays empty and means
    // there is none.
    if (!mContainer.empty() && mContainer.back() != '/') {
        mContainer += "/";
    }
}

OZString OZLocalCloudStorage::DefaultContainer()
{
    if (!gPlatformSettings.mCloudFolder.empty()) {
        return gPlatformSettings.mCloudFolder;
    }
    return gPlatformSettings.mDocumentsFolder + "Cloud/";
}

OZString OZLocalCloudStorage::GetContainerPath()
{
    return mContainer;
}

bool OZLocalCloudStorage::SplitDocumentPath(const OZString& path, OZString& name) const
{
    // With the container "/c/", the path "/c/Documents/a.sav" gives the name "a.sav"; a path
    // outside that folder is refused.
    OZString folder = mContainer + kDocumentsFolder;
    if (mContainer.empty() || !path.StartsWith(folder)) {
        return false;
    }
    name = path.substr(folder.size());
    return OZFolder::IsPlainName(name);
}

void OZLocalCloudStorage::QueryDocuments(const OZString& name, QueryDone done)
{
    OZArray<OZString> paths;
    // Tells whether the query could run: a document that is not there still gives true, with an
    // empty list.
    bool ok = mSignedIn && !mContainer.empty();
    OZFolder folder;
    if (ok && OZFolder::IsPlainName(name) && folder.Open(mContainer + kDocumentsFolder) &&
        folder.GetKind(name) == OZFolder::Kind::File) {
        paths.Append(folder.Path() + name);
    }
    Post([done, ok, paths]() { done(ok, paths); });
}

void OZLocalCloudStorage::OpenDocument(const OZString& path, OpenDone done)
{
    OZArray<unsigned char> contents;
    OZString name;
    OZFolder folder;
    bool ok = mSignedIn && SplitDocumentPath(path, name) && folder.Open(mContainer + kDocumentsFolder) &&
              folder.ReadFile(name, contents);
    Post([done, ok, contents]() { done(ok, contents); });
}

void OZLocalCloudStorage::SaveDocument(const OZString& path, const OZArray<unsigned char>& contents, SaveMode mode,
                                       Done done)
{
    OZString name;
    OZFolder folder;
    // The path is checked before any folder is made, so a refused one leaves nothing on disk.
    bool ok = mSignedIn && SplitDocumentPath(path, name) && MakeFolders(mContainer + kDocumentsFolder) &&
              folder.Open(mContainer + kDocumentsFolder) &&
              folder.WriteAtomically(name, contents, mode == SaveMode::Overwrite);
    if (!ok) {
        OZLogError("Cloud storage: could not save the document %s", path.c_str());
    }
    Post([done, ok]() { done(ok); });
}

void OZLocalCloudStorage::CloseDocument(const OZString& path, Done done)
{
    (void)path;
    // Documents are read and written whole, so there is nothing to release.
    if (done) {
        Post([done]() { done(true); });
    }
}
