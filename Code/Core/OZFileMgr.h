#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

namespace Json {
class Value;
}

/// The one gateway between the engine and the file system. Data is named by
/// paths relative to an ordered list of search folders (the bundle first), so
/// the same relative name works for the bundle's data and for downloaded or
/// saved copies. No lock: the search folders are set up on the main thread before
/// other threads start, and are only read afterwards.
class OZFileMgr {
public:
    OZFileMgr();
    ~OZFileMgr();
    OZFileMgr(const OZFileMgr&) = delete;
    OZFileMgr& operator=(const OZFileMgr&) = delete;

    /// Appends a search folder (a path ending in "/").
    void AddSearchPath(const OZString& folder);
    /// Puts a search folder first, so that its files win over the others.
    void AddSearchPathFirst(const OZString& folder);
    const OZArray<OZString>& GetSearchPaths() const { return mSearchPaths; }

    /// True with the full path under the first search folder, in order, where the
    /// relative path exists; false with the empty string when none has it.
    bool FindFile(const OZString& relativePath, OZString& fullPath) const;
    /// True when the path exists (a file or a folder).
    bool FileExists(const OZString& fullPath) const;
    /// Fills the array with the whole file; empty when it cannot be read.
    void ReadFile(OZArray<unsigned char>& bytes, const OZString& fullPath) const;
    /// Appends the full paths of the folder's regular files, skipping names that
    /// begin with "." and symbolic links (never followed); with the recursive flag
    /// sub-folders are listed in place.
    void ListFiles(OZArray<OZString>& paths, const OZString& folder, bool recursive) const;
    /// Appends the names of the folder's regular files relative to the folder
    /// ("Sub/File.json" for files of sub-folders when recursive), skipping names
    /// that begin with ".".
    void ListFileNames(OZArray<OZString>& names, const OZString& folder, bool recursive) const;
    /// Creates the folder and every missing parent; an existing folder is not an
    /// error. Failures are logged; true when the folder exists afterwards.
    bool CreateDirectory(const OZString& folder) const;
    /// Removes one file; true on success.
    bool DeleteFile(const OZString& fullPath) const;
    /// Removes the folder's files as ListFiles lists them.
    void DeleteFolderFiles(const OZString& folder, bool recursive) const;

    /// Reads a JSON document: the ".ozbin" sibling of the path (its extension
    /// replaced) in the binary value format when it exists and passes its checks,
    /// else the ".json" text. A form's ".bak" stands in for a damaged main file of
    /// that form; backups without a main file are read only when nothing else
    /// loads. True when one form was read; `root` is left as it was otherwise.
    /// `flags` is not used.
    bool LoadJson(const OZString& fullPath, Json::Value& root, int flags = 0) const;
    /// Writes a JSON document: with `binary` non-zero the path without extension
    /// plus ".ozbin" in the binary value format, else plus ".json" as styled
    /// text. Written to a temporary file in the same folder, synced and renamed
    /// over the old one; true on success, and the old file is whole on failure.
    /// Trees that the readers would refuse (nested deeper than they load, or
    /// building past the binary reader's size limit) are refused. A text save
    /// moves an older ".ozbin" aside to its ".bak", so the text is what loads.
    /// Below the save folder no link is followed (see OZSaveFolder), for loads
    /// and saves alike; a folder at a file's name is not read (its ".bak" is).
    bool SaveJson(const OZString& fullPath, const Json::Value& root, int binary) const;
    /// The file SaveJson writes for `fullPath`: without its extension, plus
    /// ".ozbin" with `binary` non-zero, else plus ".json". For log lines that
    /// name the file really written.
    static OZString SavedFilePath(const OZString& fullPath, int binary);

private:
    OZArray<OZString> mSearchPaths;
};

/// The process-wide file manager, set by the game object (and by tests).
extern OZFileMgr* gpFileMgr;
