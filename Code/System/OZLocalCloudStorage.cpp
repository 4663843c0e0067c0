/*
 * Serves cloud document calls from a local folder. A document's path is the container,
 * "Documents/" and a bare name; opening and saving take the path apart again and refuse one that
 * does not fit. Queries, opens and saves need the account signed in, do their file work at once
 * and queue a completion holding copies of the results, because their locals are gone by the time
 * Poll runs it.
 */
#include "Code/System/OZLocalCloudStorage.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/System/OZFolder.h"
#include "Code/System/OZSaveFolder.h"

namespace {

const char kDocumentsFolder[] = "Documents/";

} // namespace

OZLocalCloudStorage::OZLocalCloudStorage(const OZString& container, bool signedIn)
    : mContainer(container), mSignedIn(signedIn)
{
    // An empty container stays empty, since adding "/" would turn it into the root folder.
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
    OZString folder = mContainer + kDocumentsFolder;
    // The empty container needs its own test: `folder` would then be just "Documents/", and a
    // relative path could match it. With container "c/", the path "c/Documents/save" yields
    // "save".
    if (mContainer.empty() || !path.StartsWith(folder)) {
        return false;
    }
    name = path.substr(folder.size());
    return OZFolder::IsPlainName(name);
}

void OZLocalCloudStorage::QueryDocuments(const OZString& name, QueryDone done)
{
    OZArray<OZString> paths;
    bool ok = mSignedIn && !mContainer.empty();
    OZFolder folder;
    // A name that is not plain is no error: the answer is ok with an empty list.
    if (ok && OZFolder::IsPlainName(name)) {
        // A missing folder holds no documents; a link in the way gives no answer,
        // so that no document is made in place of one that may be there.
        const OZSaveFolder::Result opened = OZSaveFolder::Open(mContainer + kDocumentsFolder, folder, false,
                                                               "no cloud document is looked up through it");
        ok = opened != OZSaveFolder::Result::Refused;
        if (opened == OZSaveFolder::Result::Opened && folder.GetKind(name) == OZFolder::Kind::File) {
            paths.Append(folder.Path() + name);
        }
    }
    Post([done, ok, paths]() { done(ok, paths); });
}

void OZLocalCloudStorage::OpenDocument(const OZString& path, OpenDone done)
{
    OZArray<unsigned char> contents;
    OZString name;
    OZFolder folder;
    bool ok = mSignedIn && SplitDocumentPath(path, name) &&
              OZSaveFolder::Open(mContainer + kDocumentsFolder, folder, false, "nothing is read through it") ==
                  OZSaveFolder::Result::Opened &&
              folder.ReadFile(name, contents);
    Post([done, ok, contents]() { done(ok, contents); });
}

void OZLocalCloudStorage::SaveDocument(const OZString& path, const OZArray<unsigned char>& contents, SaveMode mode,
                                       Done done)
{
    OZString name;
    OZFolder folder;
    // Starts as Failed so that a save stopped before Open, when signed out or given a foreign
    // path, is still logged below.
    OZSaveFolder::Result opened = OZSaveFolder::Result::Failed;
    bool ok = mSignedIn && SplitDocumentPath(path, name) &&
              (opened = OZSaveFolder::Open(mContainer + kDocumentsFolder, folder, true,
                                           "nothing is saved through it")) == OZSaveFolder::Result::Opened &&
              folder.WriteAtomically(name, contents, mode == SaveMode::Overwrite);
    // A refusal has its own line already.
    if (!ok && opened != OZSaveFolder::Result::Refused) {
        OZLogError("Cloud storage: could not save the document %s", path.c_str());
    }
    Post([done, ok]() { done(ok); });
}

void OZLocalCloudStorage::CloseDocument(const OZString& path, Done done)
{
    (void)path;
    // No document is held open between calls, so closing has nothing to do but report success.
    if (done) {
        Post([done]() { done(true); });
    }
}
