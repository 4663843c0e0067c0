#include "Code/System/OZPlatformCloudMgr.h"

#include "Code/Core/OZLog.h"
#include "Code/System/OZCloudDoc.h"
#include "Code/System/OZCloudStorage.h"

OZPlatformCloudMgr* gpPlatformCloudMgr = nullptr;

OZPlatformCloudMgr::OZPlatformCloudMgr(OZCloudStorage* storage) : mpStorage(storage), mAlive(std::make_shared<char>(0))
{
}

OZPlatformCloudMgr::~OZPlatformCloudMgr()
{
    CloseDocument();
}

void OZPlatformCloudMgr::Fail(const Finished& done)
{
    if (mpDoc != nullptr && mpStorage != nullptr) {
        mpStorage->CloseDocument(mpDoc->GetPath(), nullptr);
    }
    mpDoc.reset();
    if (done) {
        done(false);
    }
}

void OZPlatformCloudMgr::LoadDocumentNamed(const OZString& name, Finished done)
{
    if (mpStorage == nullptr || !mpStorage->IsAccountSignedIn()) {
        Fail(done);
        return;
    }
    mDocName = name;
    // Asking for the container first lets the platform set it up; the path
    // itself is only needed when a document has to be created.
    mpStorage->GetContainerPath();
    std::weak_ptr<char> alive(mAlive);
    mpStorage->QueryDocuments(name, [this, alive, name, done](bool ok, const OZArray<OZString>& paths) {
        if (!alive.expired()) {
            OnQueryFinished(name, ok, paths, done);
        }
    });
}

void OZPlatformCloudMgr::OnQueryFinished(const OZString& name, bool ok, const OZArray<OZString>& paths,
                                         const Finished& done)
{
    if (!ok) {
        // Without an answer we cannot tell whether a document exists, and
        // creating one could stand in for a backup that is there.
        OZLogError("Cloud: the lookup of the document %s failed", name.c_str());
        Fail(done);
        return;
    }
    if (paths.Size() != 1) {
        LoadData(name, paths, done);
        return;
    }
    // Open and close the document once before it is opened for use, so that the
    // store has brought its latest version down.
    std::weak_ptr<char> alive(mAlive);
    OZString path = paths[0];
    mpStorage->OpenDocument(path, [this, alive, name, path, paths, done](bool, const OZArray<unsigned char>&) {
        if (alive.expired()) {
            return;
        }
        mpStorage->CloseDocument(path, [this, alive, name, paths, done](bool) {
            if (!alive.expired()) {
                LoadData(name, paths, done);
            }
        });
    });
}

void OZPlatformCloudMgr::LoadData(const OZString& name, const OZArray<OZString>& paths, const Finished& done)
{
    if (paths.Size() == 1) {
        OpenInto(std::make_shared<OZCloudDoc>(paths[0]), done);
        return;
    }
    OZString container = mpStorage->GetContainerPath();
    if (container.empty()) {
        OZLogError("Cloud: no container for the document %s", name.c_str());
        Fail(done);
        return;
    }
    // A new, empty document. The create never replaces a stored one, so when the
    // lookup found several copies none of them is lost: the create fails instead.
    auto doc = std::make_shared<OZCloudDoc>(container + "Documents/" + name);
    std::weak_ptr<char> alive(mAlive);
    mpStorage->SaveDocument(doc->GetPath(), doc->ContentsForSave(), OZCloudStorage::SaveMode::Create,
                            [this, alive, doc, done](bool ok) {
                                if (alive.expired()) {
                                    return;
                                }
                                if (!ok) {
                                    Fail(done);
                                    return;
                                }
                                OpenInto(doc, done);
                            });
}

void OZPlatformCloudMgr::OpenInto(std::shared_ptr<OZCloudDoc> doc, const Finished& done)
{
    std::weak_ptr<char> alive(mAlive);
    mpStorage->OpenDocument(doc->GetPath(), [this, alive, doc, done](bool ok, const OZArray<unsigned char>& contents) {
        if (alive.expired()) {
            return;
        }
        if (!ok) {
            Fail(done);
            return;
        }
        doc->LoadFromContents(contents);
        if (mpDoc != nullptr && mpDoc != doc) {
            mpStorage->CloseDocument(mpDoc->GetPath(), nullptr);
        }
        mpDoc = doc;
        if (done) {
            done(true);
        }
    });
}

void OZPlatformCloudMgr::CloseDocument()
{
    if (mpDoc != nullptr && mpStorage != nullptr) {
        mpStorage->CloseDocument(mpDoc->GetPath(), nullptr);
    }
    mpDoc.reset();
}

void OZPlatformCloudMgr::SaveDocument(const OZArray<unsigned char>& data, Finished done)
{
    if (mpDoc == nullptr || mpStorage == nullptr) {
        if (done) {
            done(false);
        }
        return;
    }
    std::shared_ptr<OZCloudDoc> doc = mpDoc;
    std::weak_ptr<char> alive(mAlive);
    mpStorage->SaveDocument(doc->GetPath(), data, OZCloudStorage::SaveMode::Overwrite,
                            [alive, doc, data, done](bool ok) {
                                if (alive.expired()) {
                                    return;
                                }
                                if (ok) {
                                    doc->SetData(data);
                                }
                                if (done) {
                                    done(ok);
                                }
                            });
}
