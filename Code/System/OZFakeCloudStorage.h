#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/System/OZCloudStorage.h"

/// Cloud storage in memory for tests: documents are byte arrays under their
/// paths, every step can be made to fail, and every call is counted. Completions
/// wait for Poll like those of a real store.
class OZFakeCloudStorage : public OZCloudStorage {
public:
    /// The container path it reports (unless `mContainer` is changed).
    static const char* DefaultContainer() { return "fake-cloud:/"; }

    bool mSignedIn = true;
    OZString mContainer = DefaultContainer();
    bool mFailQuery = false;
    bool mFailOpen = false;
    bool mFailCreate = false;
    bool mFailOverwrite = false;
    bool mFailClose = false;
    /// Extra paths every query reports after the real result (duplicates in the cloud).
    OZArray<OZString> mExtraResults;

    /// The stored documents by path.
    OZDictionary<OZString, OZArray<unsigned char>> mDocuments;

    mutable int mAccountChecks = 0;
    int mContainerRequests = 0;
    int mQueries = 0;
    int mOpens = 0;
    int mCreates = 0;
    int mOverwrites = 0;
    int mCloses = 0;

    /// The path of a document named `name` in this container.
    OZString DocumentPath(const OZString& name) const { return mContainer + "Documents/" + name; }

    bool IsAccountSignedIn() const override;
    OZString GetContainerPath() override;
    void QueryDocuments(const OZString& name, QueryDone done) override;
    void OpenDocument(const OZString& path, OpenDone done) override;
    void SaveDocument(const OZString& path, const OZArray<unsigned char>& contents, SaveMode mode, Done done) override;
    void CloseDocument(const OZString& path, Done done) override;
};
