/*
 * Each request acts on the in-memory documents at once and posts only its outcome, so stored bytes
 * change before Poll runs the completion. Failure flags are read during the call; changing one
 * later does not affect a completion already queued.
 */
#include "Code/System/OZFakeCloudStorage.h"

bool OZFakeCloudStorage::IsAccountSignedIn() const
{
    ++mAccountChecks;
    return mSignedIn;
}

OZString OZFakeCloudStorage::GetContainerPath()
{
    ++mContainerRequests;
    return mContainer;
}

void OZFakeCloudStorage::QueryDocuments(const OZString& name, QueryDone done)
{
    ++mQueries;
    OZArray<OZString> paths;
    if (!mFailQuery && mDocuments.Contains(DocumentPath(name))) {
        paths.Append(DocumentPath(name));
    }
    // The extra paths are reported even when no stored document matches the name.
    if (!mFailQuery) {
        paths.AppendAll(mExtraResults);
    }
    bool ok = !mFailQuery;
    Post([done, ok, paths]() { done(ok, paths); });
}

void OZFakeCloudStorage::OpenDocument(const OZString& path, OpenDone done)
{
    ++mOpens;
    const OZArray<unsigned char>* stored = mDocuments.FindValue(path);
    // A path with no document fails just as mFailOpen does, with empty contents.
    bool ok = !mFailOpen && stored != nullptr;
    OZArray<unsigned char> contents;
    if (ok) {
        contents = *stored;
    }
    Post([done, ok, contents]() { done(ok, contents); });
}

void OZFakeCloudStorage::SaveDocument(const OZString& path, const OZArray<unsigned char>& contents, SaveMode mode,
                                      Done done)
{
    bool ok = false;
    if (mode == SaveMode::Create) {
        ++mCreates;
        // The flag is tested first, so a forced failure stores nothing.
        ok = !mFailCreate && mDocuments.Insert(path, contents);
    } else {
        ++mOverwrites;
        ok = !mFailOverwrite;
        if (ok) {
            mDocuments.Set(path, contents);
        }
    }
    Post([done, ok]() { done(ok); });
}

void OZFakeCloudStorage::CloseDocument(const OZString& path, Done done)
{
    (void)path;
    ++mCloses;
    bool ok = !mFailClose;
    // An empty completion queues nothing, but the close is still counted.
    if (done) {
        Post([done, ok]() { done(ok); });
    }
}
