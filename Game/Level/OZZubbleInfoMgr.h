#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Level/OZZubbleInfo.h"

/// The zubble characters of the info file "Zubbles" and the keeper of the
/// collection save "ZubbleData.ozbin" in the documents folder, shared by every
/// player slot: the unlocked ids in unlock order, the chest game's spins and
/// plays, and the number of unlocks that count toward the collection
/// achievements. Every change of the unlocked ids saves at once; nothing is
/// saved on exit. Made on the loading thread (the save is read then, before the
/// records load); every other operation runs on the main thread.
class OZZubbleInfoMgr : public OZTypedInfoMgr<OZZubbleInfo> {
public:
    /// The save's file name in the documents folder.
    static constexpr const char* kSaveFileName = "ZubbleData.ozbin";
    /// Spins of a new collection.
    static constexpr int kDefaultSpins = 3;

    /// Reads the collection save; without one (or with one that cannot be read)
    /// the defaults are written as a new save.
    OZZubbleInfoMgr();

    /// Appends "ZubbleList" to the unlocked ids and reads "ZubbleSpinsAvail" (3),
    /// "ChestGamePlays" (0) and "NonPremiumUnlocks" (0).
    void ReadSave(const Json::Value& root);
    /// Writes the four members of the save.
    void SaveJson(Json::Value& json) const override;
    /// Writes the save (binary, safe save); false, logged, when it failed.
    bool Save() const;
    /// Removes the save in every form it may have (binary, text, and their
    /// previous versions), so that a new manager starts from the defaults.
    void DeleteSaveFiles() const;

    /// Counted unless `uncounted`: the earned count + 1; appends the id; saves.
    void RecordUnlock(const OZZubbleInfo* info, bool uncounted);
    /// Unlocks every locked record, in list order, whose condition holds: no
    /// condition at all (silently, uncounted), enough completed objectives of the
    /// current player, or its level passed. Each unlock saves at once.
    void UnlockEarned(bool silent);
    /// Achievement 18 for 1 earned unlock, 19 for 5, 20 for 10.
    void AwardUnlockAchievements();
    /// A locked record picked with the process's random numbers; null when none
    /// is locked.
    OZZubbleInfo* PickRandomLocked() const;
    /// Records that are not locked.
    int CountUnlocked() const;
    /// Changes nothing and saves nothing: the spins keep the value read from the
    /// save.
    void AddSpins(int /*count*/) {}

    const OZString& GetSavePath() const { return mSavePath; }
    const OZArray<int>& GetUnlockedIds() const { return mUnlockedIds; }
    /// The chest game keeps these itself, then calls Save.
    int GetEarnedUnlockCount() const { return mEarnedUnlockCount; }
    void SetEarnedUnlockCount(int count) { mEarnedUnlockCount = count; }
    void AppendUnlockedId(int id) { mUnlockedIds.Append(id); }
    int GetSpinsAvailable() const { return mSpinsAvailable; }
    int GetChestGamePlays() const { return mChestGamePlays; }
    void SetChestGamePlays(int plays) { mChestGamePlays = plays; }

private:
    int mEarnedUnlockCount = 0;
    OZString mSavePath;
    /// In unlock order; may hold an id twice.
    OZArray<int> mUnlockedIds;
    int mSpinsAvailable = kDefaultSpins;
    int mChestGamePlays = 0;
};

/// The zubble manager, made by the game (and made again by a reset of a player
/// slot); null before and after.
extern OZZubbleInfoMgr* gpZubbleInfoMgr;
