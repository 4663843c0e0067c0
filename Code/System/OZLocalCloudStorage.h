#pragma once

#include "Code/System/OZCloudStorage.h"

/// Cloud storage kept in a local folder that stands for the cloud container:
/// documents are the files of its "Documents/" folder. The work of each call is
/// done at once; its completion still waits for the next Poll, as it would with
/// a remote store. Saves replace a document in one step (a crash leaves the old
/// or the new contents) and a create never replaces an existing document.
class OZLocalCloudStorage : public OZCloudStorage {
public:
    /// `container` is the folder standing for the container (a trailing "/" is
    /// added when missing); it and its "Documents/" folder are made on the first
    /// save. `signedIn` is the account switch.
    explicit OZLocalCloudStorage(const OZString& container, bool signedIn = true);

    /// The container folder of the settings: `mCloudFolder` when set, else the
    /// documents folder + "Cloud/".
    static OZString DefaultContainer();

    void SetAccountSignedIn(bool signedIn) { mSignedIn = signedIn; }

    bool IsAccountSignedIn() const override { return mSignedIn; }
    OZString GetContainerPath() override;
    void QueryDocuments(const OZString& name, QueryDone done) override;
    void OpenDocument(const OZString& path, OpenDone done) override;
    void SaveDocument(const OZString& path, const OZArray<unsigned char>& contents, SaveMode mode, Done done) override;
    void CloseDocument(const OZString& path, Done done) override;

private:
    /// Splits a document path of this container into its folder and bare name;
    /// false for a path outside the container's "Documents/" folder.
    bool SplitDocumentPath(const OZString& path, OZString& name) const;

    OZString mContainer;
    bool mSignedIn;
};
