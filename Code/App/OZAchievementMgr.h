#pragma once

#include "Code/App/OZAchievementInfo.h"
#include "Code/Data/OZTypedInfoMgr.h"

/// The achievement records of the info file "Achievements". Keeps, besides the
/// typed manager's maps and its array (sorted by id on demand), the records in
/// the order they were loaded. Main thread only.
class OZAchievementMgr : public OZTypedInfoMgr<OZAchievementInfo> {
public:
    explicit OZAchievementMgr(const OZHashKey& classKey = OZHashKey::Null);
    ~OZAchievementMgr() override;

    /// As the typed manager's, and appends the record to the load order.
    OZInfo* AddInfo(int id, const OZString& name, OZValue* value) override;
    /// The record of that name (its identifier), or null.
    OZAchievementInfo* FindInfoByName(const OZString& name) const override;
    /// The records in the order they were loaded (a record replaced by name has left it).
    const OZArray<OZAchievementInfo*>& GetLoadOrder() const { return mLoadOrder; }

    /// Unlock on every record in id order.
    void UnlockAll();
    /// Relock on every record in id order, then the game service's reset.
    void RelockAll();
    /// Reports every unlocked record, in load order, without a banner (the game
    /// service drops identifiers it has seen in this run).
    void ReportUnlocked();

protected:
    void ForgetInfo(OZInfo* info) override;

private:
    OZArray<OZAchievementInfo*> mLoadOrder;
};

/// The one achievement manager, made by the game; null before and after.
extern OZAchievementMgr* gpAchievementMgr;
