#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <functional>
#include <memory>

class OZCloudDoc;
class OZCloudStorage;

/// Finds, creates, opens, saves and closes the one cloud document the engine
/// works on, over a cloud storage. Main thread only; every result arrives as one
/// call of the given completion, from the storage's Poll or, for a failure found
/// before anything was asked of the storage, at once.
class OZPlatformCloudMgr {
public:
    using Finished = std::function<void(bool success)>;

    /// `storage` is not owned and must outlive this object (null: no account).
    explicit OZPlatformCloudMgr(OZCloudStorage* storage);
    ~OZPlatformCloudMgr();
    OZPlatformCloudMgr(const OZPlatformCloudMgr&) = delete;
    OZPlatformCloudMgr& operator=(const OZPlatformCloudMgr&) = delete;

    /// Looks the document up by name and opens it, creating an empty one when
    /// there is none. Success means a document is open afterwards; on failure
    /// none is. An open document stays in place until a new one is ready.
    void LoadDocumentNamed(const OZString& name, Finished done);
    /// Closes the open document without waiting; no completion.
    void CloseDocument();
    /// Stores new bytes in the open document, replacing its contents in one
    /// step; the document takes the bytes only when the store succeeded.
    void SaveDocument(const OZArray<unsigned char>& data, Finished done);

    /// The open document, or null.
    OZCloudDoc* GetDoc() const { return mpDoc.get(); }
    /// The name last asked for.
    const OZString& GetDocName() const { return mDocName; }
    OZCloudStorage* GetStorage() const { return mpStorage; }

private:
    void OnQueryFinished(const OZString& name, bool ok, const OZArray<OZString>& paths, const Finished& done);
    void LoadData(const OZString& name, const OZArray<OZString>& paths, const Finished& done);
    void OpenInto(std::shared_ptr<OZCloudDoc> doc, const Finished& done);
    void Fail(const Finished& done);

    OZCloudStorage* mpStorage;
    OZString mDocName;
    std::shared_ptr<OZCloudDoc> mpDoc;
    /// Completions still queued when this object goes hold a weak copy and do nothing.
    std::shared_ptr<char> mAlive;
};

/// The platform layer's document manager, made and deleted by the engine's cloud manager.
extern OZPlatformCloudMgr* gpPlatformCloudMgr;
