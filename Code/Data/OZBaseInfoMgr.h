#pragma once

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZSet.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZIUpdatedContentHandler.h"

namespace Json {
class Value;
}
class OZInfo;
class OZValue;
class OZValueDictionary;

/// The payload of "InfoKeyChanged": an info whose name a tool changed, and the
/// name it had. The info is also the payload's sender.
class OZInfoKeyChangedData : public OZMessageData {
public:
    OZInfoKeyChangedData(OZInfo* info, const OZString& oldName) : OZMessageData(info), mpInfo(info), mOldName(oldName)
    {
    }

    OZInfo* mpInfo;
    OZString mOldName;
};

/// Holds every info of one kind: loads info files ("Info/" + name + ".json", a
/// ".ozbin" sibling read instead when present), files each info by id and by
/// name (the name index owns them), reloads a file in place when its content
/// changes, and re-files an info whose name was changed. Registers with the
/// content manager and for "InfoKeyChanged" while it lives. One thread at a
/// time: the loading thread during start-up, the main thread afterwards.
class OZBaseInfoMgr : public OZIUpdatedContentHandler {
public:
    /// `classKey` is the default class of the entries (`OZHashKey::Null` for none).
    explicit OZBaseInfoMgr(const OZHashKey& classKey);
    /// Deletes every info and unregisters from the content and message managers.
    ~OZBaseInfoMgr() override;
    OZBaseInfoMgr(const OZBaseInfoMgr&) = delete;
    OZBaseInfoMgr& operator=(const OZBaseInfoMgr&) = delete;

    /// Reloads the loaded info file that the relative path names (or, for a
    /// schema path, the loaded info file of the same name).
    void OnContentUpdated(const OZString& path) override;
    /// One member per info, in name order: the info's SaveJson.
    virtual void SaveJson(Json::Value& json) const;
    /// The info filed under the name; null when none.
    virtual OZInfo* FindInfoByName(const OZString& name) const;
    /// Re-files a top-level info filed under `oldName` under its current name. An
    /// info that was filed under the new name is deleted (and leaves every index).
    virtual void RenameInfo(OZInfo* info, const OZString& oldName);
    /// A new unfiled info of the manager's class from the dictionary (taken over).
    virtual OZInfo* CreateInfo(OZValueDictionary* values) = 0;
    /// A new filed info: id -1 takes the next id; the value is read by OZInfo::Init
    /// (a dictionary value is taken over and left empty; it stays the caller's).
    virtual OZInfo* AddInfo(int id, const OZString& name, OZValue* value) = 0;
    /// The manager in which "InstanceOf" names are looked up while entries are
    /// read; null here.
    virtual OZBaseInfoMgr* GetPrototypeMgr() const { return nullptr; }
    /// The "InfoKeyChanged" listener: re-files the info when it is filed under its old name.
    virtual void OnInfoKeyChanged(const OZCallbackData* data);

    /// Loads "Info/" + name + ".json" from the first search folder that has it;
    /// true when found and read. A found file is remembered for content updates.
    /// A name that could lead out of the info folder (IsSafeInfoName) is refused
    /// with a log line.
    bool LoadFile(const OZString& name);
    /// Whether a name (often from data: a scene file, a prototype file) may
    /// become part of a path under "Info/": not starting with "/", holding no
    /// "\" and no "..".
    static bool IsSafeInfoName(const OZString& name);
    /// Loads every info file of "Info/" + folder (ending in "/") in every search
    /// folder, each name once, in byte order. With `recursive`, the files of
    /// sub-folders are loaded too, named by their path under the folder.
    void LoadFolder(const OZString& folder, bool recursive);
    /// Reads a file and adds its entries: plain entries first, then those with
    /// "Children", then those with "InstanceOf". False when it cannot be read.
    bool ParseFile(const OZString& fullPath);
    /// Adds the members of a root object as ParseFile does; a root that is not
    /// an object adds nothing.
    void ParseJson(const Json::Value& root);
    /// Adds one entry, or reloads in place the info already filed under its name
    /// (pointers to it stay valid). "<id>_<name>" names give ids when parsing
    /// ids is on. Returns the info.
    OZInfo* AddEntryFromJson(const Json::Value& entry, const OZString& entryName);
    /// The info filed under the id; null when none.
    OZInfo* FindInfoById(int id) const;
    /// One log line: `what`, the number of infos by name and by id, and of the
    /// files read (a developer's report).
    void PrintReport(const char* what) const;

    const OZHashKey& GetClassKey() const { return mClassKey; }
    const OZSet<OZString>& GetLoadedFiles() const { return mLoadedFiles; }
    const OZDictionary<int, OZInfo*>& GetInfosById() const { return mInfosById; }
    const OZDictionary<OZString, OZInfo*>& GetInfosByName() const { return mInfosByName; }
    /// Whether entry names "<id>_<name>" give ids (on at construction).
    bool GetParseIds() const { return mParseIds; }
    void SetParseIds(bool parse) { mParseIds = parse; }
    /// Whether entries are value-type objects made by the value-type factory.
    bool IsValueTypeMgr() const { return mIsValueTypeMgr; }
    void SetValueTypeMgr(bool valueTypes) { mIsValueTypeMgr = valueTypes; }

protected:
    /// Files an info under its id and name (replacing). An info replaced by name
    /// is retired: see RetireInfo.
    void FileInfo(OZInfo* info, int id, const OZString& name);
    /// Files an info under a name (replacing); a replaced info is retired.
    void FileInfoByName(OZInfo* info, const OZString& name);
    /// While a file is parsed: files the entry of that file whose info name is
    /// `name` now, ahead of its group, so that a prototype named anywhere inside
    /// another entry (children included) is found whatever its group and name.
    /// Returns the info filed under the name, or null when the file being parsed
    /// has no such entry or that entry is being filed already (see IsFilingEntry).
    OZInfo* AddEntryOfParsingFile(const OZString& name);
    /// True while the entry of that info name is being made from the file being
    /// parsed: a prototype lookup of it from inside itself is a cycle.
    bool IsFilingEntry(const OZString& name) const;
    /// True while a file is being parsed into this manager.
    bool IsParsingFile() const { return mpParse != nullptr; }
    /// Takes an info that lost its name out of every index (ForgetInfo) and keeps
    /// it alive until the manager dies, so that pointers other infos hold to it
    /// (prototypes) stay valid while lookups no longer find it.
    void RetireInfo(OZInfo* info);
    /// Removes an info from the indexes; subclasses remove it from theirs and
    /// call the base, which clears the id entries that point to it.
    virtual void ForgetInfo(OZInfo* info);

    OZDictionary<int, OZInfo*> mInfosById;
    OZDictionary<OZString, OZInfo*> mInfosByName;
    OZSet<OZString> mLoadedFiles;
    bool mParseIds;
    OZHashKey mClassKey;
    bool mIsValueTypeMgr;
    /// Infos replaced by name: out of every index, deleted with the manager.
    OZArray<OZInfo*> mRetiredInfos;

private:
    /// The file being parsed (innermost when a prototype lookup reads another file).
    struct ParseState {
        const Json::Value* mpRoot = nullptr;
        /// Entry names of the members filed from the root, and of those being filed.
        OZSet<OZString> mFiled;
        OZSet<OZString> mFiling;
    };
    /// The info name of an entry name ("<id>_<name>" gives <name> when ids are parsed).
    OZString InfoNameOf(const OZString& entryName, int* id) const;
    /// AddEntryFromJson of a member of the parsed root, once per parse.
    void AddParsedEntry(ParseState& state, const OZString& entryName);

    ParseState* mpParse = nullptr;
};

/// A set of infos ordered by address.
class OZInfoSet : public OZSet<OZInfo*> {};

/// The process's info set; empty.
extern OZInfoSet gInfoSet;
