#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <atomic>
#include <cstdint>

class OZCallback;
class OZContentManifest;
class OZIUpdatedContentHandler;
class OZThread;

/// Owns the downloaded-content folder (caches folder + "DownloadedContent/"),
/// which it puts first among the file manager's search folders so that a file
/// there replaces the bundle's file of the same relative name; keeps the folder's
/// manifest, the objects that want to hear about updated content, and the slot
/// of one background thread that the main thread reaps in Update. Main thread,
/// except SetState, which background work calls to report that it has finished.
class OZContentMgr {
public:
    /// Background states: idle, and the two finished states that Update reaps.
    enum { kStateIdle = 0, kStateFinished = 2, kStateFailed = 4 };

    /// Sets the content folder from the platform settings' caches folder and puts
    /// it first among the search folders of `gpFileMgr`.
    OZContentMgr();
    /// Deletes the manifest; waits for and deletes a background thread still
    /// running, deletes a completion never run. Handlers are not deleted.
    ~OZContentMgr();
    OZContentMgr(const OZContentMgr&) = delete;
    OZContentMgr& operator=(const OZContentMgr&) = delete;

    /// Reads the folder's "manifest.json"; a manifest older than the built-in
    /// version empties the folder (sub-folders included; symbolic links are
    /// removed, never followed) and is replaced by an empty one at that version;
    /// with no manifest an empty one is made. Creates the folder when it is
    /// missing and saves the manifest.
    void LoadManifest();

    /// Appends a handler (not owned); no check for duplicates.
    void AddHandler(OZIUpdatedContentHandler* handler);
    /// Removes every registration of the handler; nothing when it has none.
    void RemoveHandler(OZIUpdatedContentHandler* handler);
    /// Tells every handler, in registration order, that the content file at the
    /// relative path changed. Handlers may add or remove handlers meanwhile: a
    /// removed one that has not been told yet is not told.
    void NotifyContentUpdated(const OZString& path);

    /// Once per frame: when the background work has finished (state 2 or 4),
    /// runs and deletes the completion, returns to idle and deletes the thread.
    void Update();

    /// Called by background work on its own thread when it has finished.
    void SetState(int state) { mState.store(state, std::memory_order_release); }
    int GetState() const { return mState.load(std::memory_order_acquire); }
    /// Takes ownership; replaces (and deletes) an earlier one.
    void SetCompletion(OZCallback* completion);
    /// Takes ownership of the background thread; replaces (and deletes) an earlier one.
    void SetThread(OZThread* thread);

    const OZString& GetContentFolder() const { return mContentFolder; }
    /// The current manifest (owned), null until LoadManifest.
    OZContentManifest* GetManifest() const { return mManifest; }
    uint32_t GetBuiltInVersion() const { return mBuiltInVersion; }
    void SetBuiltInVersion(uint32_t version) { mBuiltInVersion = version; }
    const OZArray<OZIUpdatedContentHandler*>& GetHandlers() const { return mHandlers; }

private:
    uint32_t mBuiltInVersion;
    OZString mContentFolder;
    OZString mReserved1;
    OZString mReserved2;
    OZThread* mThread;
    std::atomic<int> mState;
    OZContentManifest* mManifest;
    OZArray<OZIUpdatedContentHandler*> mHandlers;
    OZCallback* mCompletion;
};

/// The process-wide content manager, set by the game object (and by tests);
/// cleared when that manager is destroyed.
extern OZContentMgr* gpContentMgr;
