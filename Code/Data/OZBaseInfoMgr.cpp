/*
 * Turns JSON files into infos filed by name and id, and keeps them current as content or keys
 * change. LoadFile and LoadFolder find the files and pass them through ParseFile to ParseJson,
 * which orders the entries; AddEntryFromJson then builds a value from each and creates or
 * refreshes an info. While a parse runs, mpParse exposes its state, so that a prototype in the
 * same file can be filed early. The name map owns the infos, and those it displaces wait in a
 * retired list until the manager is destroyed.
 */
#include "Code/Data/OZBaseInfoMgr.h"

#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZContentMgr.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/Data/OZValue.h"

#include <json/json.h>

OZInfoSet gInfoSet;

OZBaseInfoMgr::OZBaseInfoMgr(const OZHashKey& classKey) : mParseIds(true), mClassKey(classKey), mIsValueTypeMgr(false)
{
    // Registration happens only here, so a manager built before the content or message manager
    // exists hears nothing from it.
    if (gpContentMgr != nullptr) {
        gpContentMgr->AddHandler(this);
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::InfoKeyChanged(),
                                  new OZTypedCallback<OZBaseInfoMgr>(this, &OZBaseInfoMgr::OnInfoKeyChanged));
    }
}

OZBaseInfoMgr::~OZBaseInfoMgr()
{
    // A destroyed manager must never be told of updated content.
    if (gpContentMgr != nullptr) {
        gpContentMgr->RemoveHandler(this);
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::InfoKeyChanged(), this);
    }
    // The id map is only cleared because its infos are owned through the name map. RetireInfo
    // takes an info out of both maps before listing it, so none is deleted twice.
    mInfosById.Clear();
    mInfosByName.DeleteAll();
    mRetiredInfos.DeleteAll();
}

void OZBaseInfoMgr::PrintReport(const char* what) const
{
    OZLogInfo("%s: %u infos by name, %u by id, from %u files", what != nullptr ? what : "Info manager",
              static_cast<unsigned>(mInfosByName.Size()), static_cast<unsigned>(mInfosById.Size()),
              static_cast<unsigned>(mLoadedFiles.Size()));
}

bool OZBaseInfoMgr::IsSafeInfoName(const OZString& name)
{
    // Forward slashes inside the name are allowed, as in "ui/menu"; two dots in a row are refused
    // anywhere, even in "a..b".
    return (name.empty() || name[0] != '/') && name.find('\\') == OZString::npos && name.find("..") == OZString::npos;
}

bool OZBaseInfoMgr::LoadFile(const OZString& name)
{
    if (!IsSafeInfoName(name)) {
        OZLogError("The info file name \"%s\" leads out of the info folder; it is not loaded", name.c_str());
        return false;
    }
    if (gpFileMgr == nullptr) {
        OZLogError("No file manager to load the info file %s", name.c_str());
        return false;
    }
    OZString fullPath;
    if (!gpFileMgr->FindFile(OZInfoKey::InfoFolder() + name + OZInfoKey::JsonExtension(), fullPath)) {
        return false;
    }
    // Recorded before parsing, so that a file that could not be read is still tried again when
    // OnContentUpdated reports a change to it.
    mLoadedFiles.Insert(name);
    if (!ParseFile(fullPath)) {
        OZLogError("Could not read the info file %s", fullPath.c_str());
        return false;
    }
    return true;
}

void OZBaseInfoMgr::LoadFolder(const OZString& folder, bool recursive)
{
    if (gpFileMgr == nullptr) {
        return;
    }
    // The same name in several search folders, or as .json and .ozbin, counts once.
    OZSet<OZString> names;
    for (const OZString& searchPath : gpFileMgr->GetSearchPaths()) {
        OZArray<OZString> listed;
        gpFileMgr->ListFileNames(listed, searchPath + OZInfoKey::InfoFolder() + folder, recursive);
        for (const OZString& name : listed) {
            names.Insert(name.RemoveExtension());
        }
    }
    for (const OZString& name : names) {
        LoadFile(folder + name);
    }
}

bool OZBaseInfoMgr::ParseFile(const OZString& fullPath)
{
    Json::Value root;
    if (gpFileMgr == nullptr || !gpFileMgr->LoadJson(fullPath, root)) {
        return false;
    }
    // A root that is not an object adds nothing but still counts as a successful read.
    ParseJson(root);
    return true;
}

void OZBaseInfoMgr::ParseJson(const Json::Value& root)
{
    if (!root.isObject()) {
        return;
    }
    // Plain entries first, then those with children, then those naming a
    // prototype, so that prototypes are filed before the entries that name them.
    // A prototype named from a group that comes before its own is filed on
    // demand (AddEntryOfParsingFile) and skipped when its turn comes.
    ParseState state;
    state.mpRoot = &root;
    // The outer state is kept and put back at the end, so a file loaded while an entry is being
    // filed gets its own state. The state lives on this stack frame and borrows the root, so
    // mpParse must not outlast the call.
    ParseState* outer = mpParse;
    mpParse = &state;
    OZArray<OZString> withChildren;
    OZArray<OZString> withPrototype;
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& entry = root[name];
        // Tested first: an entry with both a prototype and children belongs in the last group.
        if (entry.isObject() && entry.isMember(OZInfoKey::InstanceOf())) {
            withPrototype.Append(name);
        } else if (entry.isObject() && entry.isMember(OZInfoKey::Children())) {
            withChildren.Append(name);
        } else {
            AddParsedEntry(state, name);
        }
    }
    for (const OZString& name : withChildren) {
        AddParsedEntry(state, name);
    }
    for (const OZString& name : withPrototype) {
        AddParsedEntry(state, name);
    }
    mpParse = outer;
}

OZString OZBaseInfoMgr::InfoNameOf(const OZString& entryName, int* id) const
{
    *id = -1;
    // Only a name of exactly two pieces is split: "12_Sword" gives id 12 and name "Sword", while
    // "Sword" and "1_big_Sword" stay whole with id -1.
    if (mParseIds) {
        OZArray<OZString> pieces;
        entryName.Split('_', pieces);
        if (pieces.Size() == 2) {
            *id = pieces[0].ToInt();
            return pieces[1];
        }
    }
    return entryName;
}

void OZBaseInfoMgr::AddParsedEntry(ParseState& state, const OZString& entryName)
{
    // The filed set stops an entry from being added twice; the filing set stops endless recursion
    // when two entries name each other as prototype.
    if (state.mFiled.Contains(entryName) || state.mFiling.Contains(entryName)) {
        return;
    }
    state.mFiling.Insert(entryName);
    AddEntryFromJson((*state.mpRoot)[entryName], entryName);
    state.mFiling.Remove(entryName);
    state.mFiled.Insert(entryName);
}

OZInfo* OZBaseInfoMgr::AddEntryOfParsingFile(const OZString& name)
{
    if (mpParse == nullptr || IsFilingEntry(name)) {
        return nullptr;
    }
    bool found = false;
    // The search goes on after a match, since "1_Sword" and "2_Sword" both stand for "Sword" and
    // the later one refreshes the info made by the first.
    for (const std::string& member : mpParse->mpRoot->getMemberNames()) {
        const OZString entryName(member);
        int id = -1;
        if (InfoNameOf(entryName, &id) == name) {
            AddParsedEntry(*mpParse, entryName);
            found = true;
        }
    }
    return found ? mInfosByName.Get(name, nullptr) : nullptr;
}

bool OZBaseInfoMgr::IsFilingEntry(const OZString& name) const
{
    if (mpParse == nullptr) {
        return false;
    }
    for (const OZString& entryName : mpParse->mFiling) {
        int id = -1;
        // The set holds entry names, possibly with an id in front, so each is reduced to its info
        // name before comparing.
        if (InfoNameOf(entryName, &id) == name) {
            return true;
        }
    }
    return false;
}

OZInfo* OZBaseInfoMgr::AddEntryFromJson(const Json::Value& entry, const OZString& entryName)
{
    OZValue* value = nullptr;
    if (mIsValueTypeMgr) {
        OZHashKey classKey = mClassKey;
        if (entry.isObject() && entry.isMember(OZInfoKey::Class()) && !entry[OZInfoKey::Class()].isNull()) {
            const Json::Value& className = entry[OZInfoKey::Class()];
            classKey = OZHashKey(className.isString() ? OZString(className.asString()) : OZString());
        }
        if (gpValueTypeFactory != nullptr) {
            value = gpValueTypeFactory->CreateValueFromJson(classKey, entry);
        }
    } else if (entry.isObject() && !mClassKey.IsNull() && !entry.isMember(OZInfoKey::Class())) {
        // The class is added to a copy because the entry belongs to the caller's constant
        // document.
        Json::Value typed = entry;
        typed[OZInfoKey::Class()] = mClassKey.GetName();
        value = OZValue::FromJson(typed, GetPrototypeMgr());
    } else {
        value = OZValue::FromJson(entry, GetPrototypeMgr());
    }

    int id = -1;
    const OZString name = InfoNameOf(entryName, &id);

    OZInfo* info = mInfosByName.Get(name, nullptr);
    if (info != nullptr) {
        // Refreshing in place keeps pointers to the info valid across a reload. The id parsed from
        // the entry is used only for a new info.
        info->Init(value);
    } else {
        info = AddInfo(id, name, value);
    }
    // Both branches end here, so no info may hold on to this pointer.
    delete value;
    return info;
}

OZInfo* OZBaseInfoMgr::FindInfoByName(const OZString& name) const
{
    return mInfosByName.Get(name, nullptr);
}

OZInfo* OZBaseInfoMgr::FindInfoById(int id) const
{
    return mInfosById.Get(id, nullptr);
}

void OZBaseInfoMgr::SaveJson(Json::Value& json) const
{
    if (!json.isNull() && !json.isObject()) {
        OZLogError("Infos can only be written into a JSON object");
        return;
    }
    for (const auto& entry : mInfosByName) {
        // Members of the target under other names are left as they are.
        entry.second->SaveJson(json[entry.first]);
    }
}

void OZBaseInfoMgr::RenameInfo(OZInfo* info, const OZString& oldName)
{
    // Only an info without a parent, still filed here under the old name, is moved.
    if (info == nullptr || info->GetParent() != nullptr || mInfosByName.Get(oldName, nullptr) != info) {
        return;
    }
    mInfosByName.Remove(oldName);
    // The info must already carry its new name. Another info filed under that name is retired; id
    // filings of the renamed one stay.
    FileInfoByName(info, info->GetName());
}

void OZBaseInfoMgr::OnInfoKeyChanged(const OZCallbackData* data)
{
    const OZInfoKeyChangedData* change = dynamic_cast<const OZInfoKeyChangedData*>(data);
    if (change == nullptr || change->mpInfo == nullptr) {
        return;
    }
    // The message does not say which manager holds the info, so the lookup by old name decides
    // whether it concerns this one.
    if (FindInfoByName(change->mOldName) == change->mpInfo) {
        RenameInfo(change->mpInfo, change->mOldName);
    }
}

void OZBaseInfoMgr::OnContentUpdated(const OZString& path)
{
    const OZString& schemaFolder = OZInfoKey::SchemaFolder();
    const OZString& infoFolder = OZInfoKey::InfoFolder();
    const OZString* folder = nullptr;
    if (path.StartsWith(schemaFolder)) {
        folder = &schemaFolder;
    } else if (path.StartsWith(infoFolder)) {
        folder = &infoFolder;
    } else {
        return;
    }
    for (const OZString& name : mLoadedFiles) {
        if (path == *folder + name + OZInfoKey::JsonExtension()) {
            // Copied because LoadFile inserts into the set being iterated; returning at once also
            // means the iterator is not used again. LoadFile reads from the info folder, so a
            // schema change reloads the info file of the same name.
            OZString reload = name;
            LoadFile(reload);
            return;
        }
    }
}

void OZBaseInfoMgr::FileInfo(OZInfo* info, int id, const OZString& name)
{
    // An info replaced by id stays filed by name (and so stays owned).
    mInfosById.Set(id, info);
    FileInfoByName(info, name);
}

void OZBaseInfoMgr::FileInfoByName(OZInfo* info, const OZString& name)
{
    OZInfo* replaced = mInfosByName.Get(name, nullptr);
    mInfosByName.Set(name, info);
    // Filing the same info again under its name must not retire it. The name already points to the
    // new info here, so ForgetInfo leaves that filing alone.
    if (replaced != nullptr && replaced != info) {
        RetireInfo(replaced);
    }
}

void OZBaseInfoMgr::RetireInfo(OZInfo* info)
{
    ForgetInfo(info);
    // Kept rather than deleted, so pointers still held to a replaced info stay valid while the
    // manager lives.
    mRetiredInfos.Append(info);
}

void OZBaseInfoMgr::ForgetInfo(OZInfo* info)
{
    // The whole map is searched by value because one info may be filed under several ids. Erase
    // returns the next position, so the iterator advances only when nothing was removed.
    for (auto it = mInfosById.begin(); it != mInfosById.end();) {
        if (it->second == info) {
            it = mInfosById.Erase(it);
        } else {
            ++it;
        }
    }
    // Still filed under another name (a rename left it there)? Then that filing goes too.
    for (auto it = mInfosByName.begin(); it != mInfosByName.end();) {
        if (it->second == info) {
            it = mInfosByName.Erase(it);
        } else {
            ++it;
        }
    }
}
