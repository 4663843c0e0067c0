#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/System/OZCompletionQueue.h"

#include <functional>

/// The platform's cloud document storage: a container of named documents that
/// belongs to the signed-in account. Every operation but the account test and
/// the container path finishes later: its completion is queued and runs on the
/// main thread from Poll(), never inside the call that started it.
///
/// Paths are those the storage hands out (the container path and query
/// results); documents live in the container's "Documents/" folder.
class OZCloudStorage {
public:
    /// How a save treats an existing document: Create refuses to replace one,
    /// Overwrite replaces it whole (a reader sees the old or the new bytes).
    enum class SaveMode { Create, Overwrite };

    using QueryDone = std::function<void(bool ok, const OZArray<OZString>& paths)>;
    using OpenDone = std::function<void(bool ok, const OZArray<unsigned char>& contents)>;
    using Done = std::function<void(bool ok)>;

    OZCloudStorage() = default;
    virtual ~OZCloudStorage();
    OZCloudStorage(const OZCloudStorage&) = delete;
    OZCloudStorage& operator=(const OZCloudStorage&) = delete;

    /// True when an account is signed in (the identity token exists).
    virtual bool IsAccountSignedIn() const = 0;
    /// The container folder, ending in "/"; empty when there is none.
    virtual OZString GetContainerPath() = 0;
    /// Looks for documents whose file name is exactly `name`; the paths found.
    virtual void QueryDocuments(const OZString& name, QueryDone done) = 0;
    /// Reads a document's whole contents.
    virtual void OpenDocument(const OZString& path, OpenDone done) = 0;
    /// Stores a document's contents.
    virtual void SaveDocument(const OZString& path, const OZArray<unsigned char>& contents, SaveMode mode,
                              Done done) = 0;
    /// Closes an open document. `done` may be empty (closing without waiting).
    virtual void CloseDocument(const OZString& path, Done done) = 0;

    /// Runs the completions queued so far, in order; main thread only. A
    /// completion queued while they run waits for the next Poll.
    void Poll() { mCompletions.Poll(); }
    /// Number of completions waiting for Poll.
    size_t PendingCount() const { return mCompletions.PendingCount(); }

protected:
    /// Queues a completion for the next Poll. Any thread.
    void Post(std::function<void()> completion) { mCompletions.Post(std::move(completion)); }

private:
    OZCompletionQueue mCompletions;
};

/// The storage of the process, set by the platform layer (tests set a fake). Not owned.
extern OZCloudStorage* gpCloudStorage;
