/*
 * Keeps a load-order list beside the base manager's own collections and runs the bulk operations
 * over one or the other. AddInfo and ForgetInfo are the two places that change the list, each
 * paired with the base's call. Unlocking and relocking walk a copy of the id-sorted array,
 * reporting walks the load order.
 */
#include "Code/App/OZAchievementMgr.h"

#include "Code/App/OZSocialMgr.h"

OZAchievementMgr* gpAchievementMgr = nullptr;

OZAchievementMgr::OZAchievementMgr(const OZHashKey& classKey) : OZTypedInfoMgr<OZAchievementInfo>(classKey) {}

OZAchievementMgr::~OZAchievementMgr() = default;

OZInfo* OZAchievementMgr::AddInfo(int id, const OZString& name, OZValue* value)
{
    OZInfo* info = OZTypedInfoMgr<OZAchievementInfo>::AddInfo(id, name, value);
    mLoadOrder.Append(static_cast<OZAchievementInfo*>(info));
    return info;
}

OZAchievementInfo* OZAchievementMgr::FindInfoByName(const OZString& name) const
{
    return static_cast<OZAchievementInfo*>(OZTypedInfoMgr<OZAchievementInfo>::FindInfoByName(name));
}

void OZAchievementMgr::ForgetInfo(OZInfo* info)
{
    // The pointer leaves the list before the base forgets the record, so ReportUnlocked cannot
    // meet a record the base has dropped.
    mLoadOrder.Remove(static_cast<OZAchievementInfo*>(info));
    OZTypedInfoMgr<OZAchievementInfo>::ForgetInfo(info);
}

void OZAchievementMgr::UnlockAll()
{
    // A copy: unlocking reports, and nothing it reaches may change the records,
    // but the sorted array is the manager's own.
    OZArray<OZAchievementInfo*> infos = GetSortedInfos();
    for (OZAchievementInfo* info : infos) {
        info->Unlock();
    }
}

void OZAchievementMgr::RelockAll()
{
    OZArray<OZAchievementInfo*> infos = GetSortedInfos();
    for (OZAchievementInfo* info : infos) {
        info->Relock();
    }
    if (gpSocialMgr != nullptr) {
        gpSocialMgr->ResetAchievements();
    }
}

void OZAchievementMgr::ReportUnlocked()
{
    if (gpSocialMgr == nullptr) {
        return;
    }
    // Without a current player IsUnlocked is false for every record, so nothing is reported.
    for (OZAchievementInfo* info : mLoadOrder) {
        if (info->IsUnlocked()) {
            gpSocialMgr->ReportAchievement(info->GetIdentifier(), false);
        }
    }
}
