#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

#include <memory>

class OZCloudStorage;
class OZPlatformCloudMgr;

/// The cloud backup of the save files of one folder: the files whose names end
/// in "ozbin" (not those of sub-folders) travel in one cloud document, a keyed
/// archive {"checksum": CRC-32 of "data", "data": keyed archive of name to bytes}.
///
/// Every operation ends with exactly one CloudOperationFinished on the delegate
/// (dropped when there is none). Main thread only; the storage's completions run
/// from Update. A restore changes the folder only once the whole document has
/// been checked and every file written beside its target, so a corrupt, truncated
/// or hostile document, or a failure on the way, leaves the folder as it was.
class OZCloudMgr {
public:
    /// Operation numbers of CloudOperationFinished.
    enum Operation {
        kLoadDocument = 0, ///< looked up and opened (or created)
        kRestore = 1,
        kUpload = 2,
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void CloudOperationFinished(int operation, bool success) = 0;
    };

    /// Makes the platform's document manager over the storage the host picked
    /// (not owned; it must outlive the manager). Null: no cloud account, so every
    /// operation fails.
    explicit OZCloudMgr(OZCloudStorage* storage);
    ~OZCloudMgr();
    OZCloudMgr(const OZCloudMgr&) = delete;
    OZCloudMgr& operator=(const OZCloudMgr&) = delete;

    /// Looks up the document (the game uses "Player") and opens it, creating an
    /// empty one when there is none; ends with operation 0.
    void LoadDocument(const OZString& name);
    /// Closes the open document without waiting; no delegate call.
    void CloseDocument();
    /// Backs the folder (ending in "/") up into the open document; ends with
    /// operation 2. Fails, the stored document unchanged, when there is nothing
    /// to back up or a save file cannot be read or is not a valid save.
    void Upload(const OZString& folder);
    /// Writes the open document's files into the folder, removing its other
    /// files; ends with operation 1.
    void Restore(const OZString& folder);
    /// Runs the storage's finished work; once per frame on the main thread.
    void Update();

    /// Reads a whole file (not through a symbolic link). False when it cannot be
    /// read; true with empty bytes for an empty file.
    static bool ReadFileData(const OZString& path, OZArray<unsigned char>& bytes);
    /// True for a name the backup carries: a plain file name ending in "ozbin",
    /// not hidden (no leading "."), without "/", "\" or NUL.
    static bool IsBackupName(const OZString& name);
    /// Builds the document of a folder. False (logged) when the folder has no
    /// save file with bytes, or one cannot be read, or fails the checks of the
    /// binary value format.
    static bool BuildDocument(const OZString& folder, OZArray<unsigned char>& document);
    /// Checks a document whole and writes its files into the folder. False
    /// (logged), with the folder as it was, on any fault of the document or of
    /// the writing.
    static bool RestoreDocument(const OZArray<unsigned char>& document, const OZString& folder);

    /// The client that hears the results; not owned, null at construction. A
    /// client sets it and clears it before it goes away.
    Delegate* mpDelegate = nullptr;

private:
    void Report(int operation, bool success);

    std::unique_ptr<OZPlatformCloudMgr> mpPlatform;
};

/// The process-wide cloud manager, set by the game object (and by tests).
extern OZCloudMgr* gpCloudMgr;
