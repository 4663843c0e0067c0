#include "Code/Data/OZPlayerInfo.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZIAchievementService.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/System/OZFolder.h"
#include "Code/System/OZSaveFolder.h"

#include <json/value.h>

OZTypedInfoMgr<OZInfo>* gpPlayerLevelsMgr = nullptr;

namespace {

const char kFileName[] = "PlayerData";
const char kVersion[] = "Version";
const char kStatDict[] = "StatDict";
const char kBitArrayDict[] = "BitArrayDict";
const char kXP[] = "XP";
const char kCoins[] = "Coins";
const char kPlayerLevels[] = "PlayerLevels";

} // namespace

OZPlayerInfo::OZPlayerInfo(int slot) : mSlot(slot)
{
    if (gpPlayerLevelsMgr == nullptr) {
        gpPlayerLevelsMgr = new OZTypedInfoMgr<OZInfo>(OZClassKeyOf<OZInfo>());
        gpPlayerLevelsMgr->LoadFile(kPlayerLevels);
    }
    if (mSlot == -1) {
        return;
    }
    mFolder.Format("%sPlayer%d/", gPlatformSettings.mDocumentsFolder.c_str(), mSlot);
    if (gpFileMgr != nullptr) {
        gpFileMgr->CreateDirectory(mFolder);
    }
    LoadFile();
}

OZPlayerInfo::~OZPlayerInfo()
{
    mFlags.DeleteAll();
    delete gpPlayerLevelsMgr;
    gpPlayerLevelsMgr = nullptr;
}

bool OZPlayerInfo::LoadFile()
{
    if (mSlot == -1) {
        return false;
    }
    // The file manager reads the binary form, checked, and falls back to the
    // previous save when the file fails its checks; a file that fails them all
    // is not read and the profile stays as it is.
    OZJsonFile file;
    if (!file.Load(mFolder + kFileName)) {
        return false;
    }
    LoadJson(file.GetRoot());
    mSaved = true;
    return true;
}

void OZPlayerInfo::SaveJson(Json::Value& root) const
{
    OZJsonUtils::SetFloat(root, kVersion, 1.0f);
    OZJsonUtils::SetIntDictionary(root, kStatDict, mStats);
    OZJsonUtils::SetObjectDictionary(root, kBitArrayDict, mFlags);
    OZJsonUtils::SetDouble(root, kXP, mXP);
}

void OZPlayerInfo::LoadJson(const Json::Value& root)
{
    mStats.Clear();
    mFlags.DeleteAll();
    OZJsonUtils::GetIntDictionary(root, kStatDict, mStats);
    OZJsonUtils::GetObjectDictionary(root, kBitArrayDict, mFlags);
    mXP = OZJsonUtils::GetDouble(root, kXP, 0.0);
}

void OZPlayerInfo::Save()
{
    if (mSlot != -1) {
        OZJsonDoc doc;
        SaveJson(doc.GetRoot());
        doc.Save(mFolder + kFileName, 1);
    }
    mSaved = true;
}

void OZPlayerInfo::DeleteFiles()
{
    if (mSlot == -1) {
        return;
    }
    // The files the file manager's folder listing gives (regular files whose
    // names do not begin with "."), removed through the folder opened by the
    // save folder's rules: a player folder that is a link is refused, so a reset
    // never removes the files of the folder it points to.
    OZFolder folder;
    const OZSaveFolder::Result opened = OZSaveFolder::Open(mFolder, folder, false, "nothing is removed through it");
    if (opened != OZSaveFolder::Result::Opened) {
        return;
    }
    OZArray<OZString> names;
    folder.List(names, OZFolder::Kind::File);
    for (const OZString& name : names) {
        if (name[0] != '.' && !folder.Remove(name)) {
            OZLogWarning("Player %d: cannot remove \"%s%s\"", mSlot, mFolder.c_str(), name.c_str());
        }
    }
    folder.Sync();
}

int OZPlayerInfo::GetStat(const OZString& name, int fallback) const
{
    return mStats.Get(name, fallback);
}

int OZPlayerInfo::SetStat(const OZString& name, int value)
{
    if (mStats.Get(name, 0) == value) {
        return value;
    }
    mStats.Set(name, value);
    Save();
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZMsg::StatUpdate(), nullptr, OZMessageMgr::Queued);
    }
    return value;
}

int OZPlayerInfo::AddStat(const OZString& name, int amount)
{
    // Wrapping like the 32-bit counter it is, without signed overflow.
    return SetStat(name,
                   static_cast<int>(static_cast<unsigned int>(amount) + static_cast<unsigned int>(GetStat(name, 0))));
}

void OZPlayerInfo::AddCoins(unsigned int amount)
{
    AddStat(kCoins, static_cast<int>(amount));
}

bool OZPlayerInfo::TestFlag(const OZString& name, unsigned int bit) const
{
    OZBitArray* flags = mFlags.Get(name, nullptr);
    return flags != nullptr && flags->TestBit(bit);
}

void OZPlayerInfo::SetFlag(const OZString& name, unsigned int bit)
{
    OZBitArray*& flags = mFlags[name];
    if (flags == nullptr) {
        flags = new OZBitArray();
    }
    flags->SetBit(bit);
    Save();
}

void OZPlayerInfo::ClearFlag(const OZString& name, unsigned int bit)
{
    OZBitArray* flags = mFlags.Get(name, nullptr);
    if (flags == nullptr) {
        return;
    }
    flags->ClearBit(bit);
    Save();
}

void OZPlayerInfo::Reset()
{
    mStats.Clear();
    mFlags.DeleteAll();
    Save();
    if (gpAchievementService != nullptr) {
        gpAchievementService->ResetAchievements();
    }
}
