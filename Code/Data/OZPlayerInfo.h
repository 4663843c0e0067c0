#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

class OZBitArray;
class OZInfo;
template <typename T> class OZTypedInfoMgr;
namespace Json {
class Value;
}

/// The persistent profile of one player slot: named counters ("StatDict"), named
/// flag arrays ("BitArrayDict") and experience ("XP"), kept in the slot's folder
/// "<documents>Player<n>/" as "PlayerData.ozbin" (the binary value format). Every
/// change rewrites the whole file safely (a crash leaves the old or the new
/// file); a damaged file is never read as good. The game derives its own
/// profile from it and extends SaveJson, LoadJson and Reset. Main thread only
/// (the loading thread makes the profiles before the main thread uses them).
class OZPlayerInfo {
public:
    /// Slot -1 makes a profile that never touches files. Otherwise makes the
    /// slot's folder and reads "PlayerData" when it is there. While this
    /// constructor runs only the base LoadJson can be reached, so a derived
    /// profile with keys of its own calls LoadFile again from its constructor.
    explicit OZPlayerInfo(int slot);
    /// Deletes the flag arrays and the shared "PlayerLevels" manager.
    virtual ~OZPlayerInfo();
    OZPlayerInfo(const OZPlayerInfo&) = delete;
    OZPlayerInfo& operator=(const OZPlayerInfo&) = delete;

    /// Writes "Version", "StatDict", "BitArrayDict" and "XP" into the object.
    virtual void SaveJson(Json::Value& root) const;
    /// Replaces the counters, flags and XP with "StatDict", "BitArrayDict" and
    /// "XP" (default 0) of the object.
    virtual void LoadJson(const Json::Value& root);
    /// Empties the counters and flags (XP stays), saves, and asks the game
    /// service to reset the player's achievements.
    virtual void Reset();
    /// Adds to the "Coins" counter.
    virtual void AddCoins(unsigned int amount);
    /// Does nothing; the engine never calls it.
    virtual void Unused() {}

    /// Reads the slot's file through the virtual LoadJson; true when one was read
    /// (and then `IsSaved`). The constructor calls it.
    bool LoadFile();
    /// Writes the whole profile (not for slot -1) and marks it saved. A failed
    /// write is logged by the file manager; the next change writes again.
    void Save();
    /// Removes every file of the slot's folder (not its sub-folders, not names
    /// beginning with "."); the memory copy stays. Nothing for slot -1, nor when
    /// the folder is a link (refused with a log line, see OZSaveFolder).
    void DeleteFiles();

    /// The named counter, or `fallback` when absent.
    int GetStat(const OZString& name, int fallback) const;
    /// Sets a counter, saves and queues "StatUpdate", unless it already holds the
    /// value (an absent name holds 0). Returns the value.
    int SetStat(const OZString& name, int value);
    /// SetStat of the counter plus `amount`.
    int AddStat(const OZString& name, int amount);

    /// False when no flag array has the name or the bit is beyond it.
    bool TestFlag(const OZString& name, unsigned int bit) const;
    /// Sets the bit (making the array, growing it as needed) and saves, even when
    /// it was already set.
    void SetFlag(const OZString& name, unsigned int bit);
    /// Clears the bit of an existing array and saves; nothing for an unknown name.
    void ClearFlag(const OZString& name, unsigned int bit);

    bool IsSaved() const { return mSaved; }
    int GetSlot() const { return mSlot; }
    /// The slot's folder, ending in "/"; empty for slot -1.
    const OZString& GetFolder() const { return mFolder; }
    double GetXP() const { return mXP; }
    void SetXP(double xp) { mXP = xp; }
    const OZDictionary<OZString, int>& GetStats() const { return mStats; }
    const OZDictionary<OZString, OZBitArray*>& GetFlags() const { return mFlags; }

protected:
    bool mSaved = false;
    int mSlot;
    OZString mFolder;
    OZString mReserved;
    OZDictionary<OZString, int> mStats;
    /// Owned.
    OZDictionary<OZString, OZBitArray*> mFlags;
    double mXP = 0.0;
};

/// The shared manager of the info file "PlayerLevels": made and loaded by the
/// first profile constructed, deleted (and cleared) by any profile's destructor.
extern OZTypedInfoMgr<OZInfo>* gpPlayerLevelsMgr;
