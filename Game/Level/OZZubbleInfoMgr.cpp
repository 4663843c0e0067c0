/*
 * Keeps the player's character collection: the unlocked ids, the spins, the chest game plays and
 * the number of earned unlocks. The constructor loads this state from the save file or creates the
 * file, and each recorded unlock is written back at once. UnlockEarned compares the records'
 * conditions with the player's progress and reaches RecordUnlock through the character's own
 * Unlock. The earned count kept there then decides which collection achievements
 * AwardUnlockAchievements gives.
 */
#include "Game/Level/OZZubbleInfoMgr.h"

#include "Code/App/OZAchievementInfo.h"
#include "Code/App/OZAchievementMgr.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZJsonDoc.h"
#include "Code/Data/OZJsonFile.h"
#include "Code/Data/OZJsonUtils.h"
#include "Code/Data/OZSafeFile.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZWorldMgr.h"

#include <json/value.h>

#include <cstdlib>

OZZubbleInfoMgr* gpZubbleInfoMgr = nullptr;

namespace {

const char kZubbleList[] = "ZubbleList";
const char kSpins[] = "ZubbleSpinsAvail";
const char kChestGamePlays[] = "ChestGamePlays";
const char kEarnedUnlocks[] = "NonPremiumUnlocks";

/// The collection achievements: ids and the earned unlocks each needs.
const struct {
    int mId;
    int mUnlocks;
} kCollectionAchievements[] = {{18, 1}, {19, 5}, {20, 10}};

} // namespace

// The save path is fixed here, so the documents folder in gPlatformSettings must be set before the
// manager is made.
OZZubbleInfoMgr::OZZubbleInfoMgr()
    : OZTypedInfoMgr<OZZubbleInfo>(OZHashKey::Null), mSavePath(gPlatformSettings.mDocumentsFolder + kSaveFileName)
{
    OZJsonFile file;
    if (file.Load(mSavePath) && file.GetRoot().isObject()) {
        ReadSave(file.GetRoot());
    } else {
        // With no save that loads as a JSON object, the members keep their starting values and a
        // file is written from them.
        Save();
    }
}

// Must read the same keys that SaveJson writes. A missing number gets its default: kDefaultSpins
// for the spins, 0 for the two counts.
void OZZubbleInfoMgr::ReadSave(const Json::Value& root)
{
    OZJsonUtils::GetArray(root, kZubbleList, mUnlockedIds);
    mSpinsAvailable = OZJsonUtils::GetInt(root, kSpins, kDefaultSpins);
    mChestGamePlays = OZJsonUtils::GetInt(root, kChestGamePlays, 0);
    mEarnedUnlockCount = OZJsonUtils::GetInt(root, kEarnedUnlocks, 0);
}

void OZZubbleInfoMgr::SaveJson(Json::Value& json) const
{
    OZJsonUtils::SetArray(json, kZubbleList, mUnlockedIds);
    OZJsonUtils::SetInt(json, kSpins, mSpinsAvailable);
    OZJsonUtils::SetInt(json, kChestGamePlays, mChestGamePlays);
    OZJsonUtils::SetInt(json, kEarnedUnlocks, mEarnedUnlockCount);
}

bool OZZubbleInfoMgr::Save() const
{
    OZJsonDoc doc;
    SaveJson(doc.GetRoot());
    if (!doc.Save(mSavePath, 1)) {
        OZLogError("Zubbles: the collection could not be saved to \"%s\"", mSavePath.c_str());
        return false;
    }
    return true;
}

void OZZubbleInfoMgr::DeleteSaveFiles() const
{
    if (gpFileMgr == nullptr) {
        return;
    }
    // A previous version left beside a missing save would be read in its place.
    const OZString base = mSavePath.RemoveExtension();
    const OZString forms[] = {base + ".ozbin", base + ".json"};
    for (const OZString& path : forms) {
        // The backup goes along with each form, otherwise it could stand in for the deleted save.
        const OZString files[] = {path, OZSafeFile::BackupPath(path)};
        for (const OZString& file : files) {
            if (gpFileMgr->FileExists(file)) {
                gpFileMgr->DeleteFile(file);
            }
        }
    }
}

// Appends the id without searching for it, so a caller that wants it listed once tests IsLocked
// first, as UnlockEarned does. An uncounted unlock joins the list but does not move the player
// towards the collection achievements.
void OZZubbleInfoMgr::RecordUnlock(const OZZubbleInfo* info, bool uncounted)
{
    if (info == nullptr) {
        return;
    }
    if (!uncounted) {
        ++mEarnedUnlockCount;
    }
    mUnlockedIds.Append(info->GetId());
    Save();
}

void OZZubbleInfoMgr::UnlockEarned(bool silent)
{
    // A copy: unlocking saves and announces, never changing the records, but the
    // list is walked as it was when the pass began.
    const OZArray<OZZubbleInfo*> infos = GetInfos();
    for (OZZubbleInfo* info : infos) {
        if (!info->IsLocked()) {
            continue;
        }
        // Either condition is enough. With 10 stamps and level 4 set, a player with 7 completed
        // objectives fails the stamp test and falls through to the level test.
        const int stamps = info->GetUnlockCount();
        const int levelId = info->GetUnlockLevel();
        if (stamps == 0 && levelId == -1) {
            // A character with no condition is listed directly rather than through Unlock, so it
            // is neither counted as earned nor announced.
            mUnlockedIds.Append(info->GetId());
            Save();
        } else if (stamps >= 1 && OZCountCompletedObjectives() >= stamps) {
            info->Unlock(false, silent);
        } else if (levelId != -1) {
            const OZLevelInfo* level =
                gpLevelInfoMgr != nullptr ? static_cast<OZLevelInfo*>(gpLevelInfoMgr->FindInfoById(levelId)) : nullptr;
            if (level == nullptr) {
                OZLogOnce(OZLogLevel::Warning, "ZubbleUnlockLevel:" + info->GetKey(),
                          "Zubble %s: its unlock level %d is not a level; it does not unlock by a level",
                          info->GetKey().c_str(), levelId);
            } else if (level->IsLevelPassed()) {
                info->Unlock(false, silent);
            }
        }
    }
}

void OZZubbleInfoMgr::AwardUnlockAchievements()
{
    for (const auto& award : kCollectionAchievements) {
        // Stopping at the first unreached step relies on the table's rising unlock counts. With 5
        // earned unlocks, achievements 18 and 19 are awarded and the loop returns at 20, which
        // needs 10.
        if (mEarnedUnlockCount < award.mUnlocks) {
            return;
        }
        OZAchievementInfo* achievement =
            gpAchievementMgr != nullptr ? static_cast<OZAchievementInfo*>(gpAchievementMgr->FindInfoById(award.mId))
                                        : nullptr;
        if (achievement == nullptr) {
            OZLogOnce(OZLogLevel::Warning, "ZubbleAchievement:" + std::to_string(award.mId),
                      "Zubbles: no achievement record %d to award", award.mId);
            // A missing record skips only its own award; the later steps are still tried.
            continue;
        }
        // Runs at every call for each step already reached, not just when the count first gets
        // there.
        achievement->Unlock();
    }
}

OZZubbleInfo* OZZubbleInfoMgr::PickRandomLocked() const
{
    OZArray<OZZubbleInfo*> locked;
    for (OZZubbleInfo* info : GetInfos()) {
        if (info->IsLocked()) {
            locked.Append(info);
        }
    }
    // Null tells the caller that nothing is left to unlock, and the test also keeps the remainder
    // below from dividing by zero.
    if (locked.IsEmpty()) {
        return nullptr;
    }
    return locked[static_cast<size_t>(rand()) % locked.Size()];
}

// Counts records rather than the length of mUnlockedIds: id 0 counts without being listed, and a
// listed id that has no record or appears twice adds nothing extra.
int OZZubbleInfoMgr::CountUnlocked() const
{
    int count = 0;
    for (const OZZubbleInfo* info : GetInfos()) {
        count += info->IsLocked() ? 0 : 1;
    }
    return count;
}
