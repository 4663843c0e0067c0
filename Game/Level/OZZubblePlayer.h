#pragma once

#include "Code/Data/OZPlayerInfo.h"

/// The game's player profile: the engine's profile of one slot (its folder
/// "<documents>Player<n>/" and file "PlayerData") with the game's settings and
/// progress flags, each a named int value of the profile. Setting a value to a
/// new number saves the profile and queues "StatUpdate". The game makes three
/// (slots 0, 1, 2) and one is current. Main thread once made.
class OZZubblePlayer : public OZPlayerInfo {
public:
    /// The engine profile of the slot: makes the folder and reads its file.
    explicit OZZubblePlayer(int slot);

    /// The engine's reset (values and flags cleared, saved), then the objective
    /// stamps and best scores of every level of the current level manager are
    /// zeroed and saved; the levels' other progress stays.
    void Reset() override;

    /// The Difficulty enumeration: None 0 (never chosen), Casual 1, Normal 2,
    /// Hardcore 3.
    int GetDifficulty() const;
    /// Nothing when equal; otherwise stores and queues "DifficultyChanged".
    void SetDifficulty(int difficulty);
    /// The world the world select shows (1 until chosen).
    int GetCurrentWorld() const;
    void SetCurrentWorld(int world);
    /// The zubble record played in single player (0 until chosen).
    int GetZubbleIndex() const;
    void SetZubbleIndex(int index);
    /// The zubble of a player of a two-player level (player 0: 0, others: 1
    /// until chosen).
    int GetPlayerZubbleIndex(int player) const;
    void SetPlayerZubbleIndex(int player, int index);
    /// The two-player level last chosen (10001 until chosen).
    int GetMPLevelIndex() const;
    void SetMPLevelIndex(int levelId);
    /// World 1 always; another once SetWorldUnlocked ran for it.
    bool IsWorldUnlocked(int world) const;
    void SetWorldUnlocked(int world);
    /// Whether the rating request was shown to this player.
    bool IsReviewDialogShown() const;
    void SetReviewDialogShown();

private:
    /// Stores a value whose default is `fallback`: nothing when it already reads
    /// as `value`. Unlike SetStat, a value of 0 is stored for a name never set,
    /// so that a default other than 0 can be changed to 0.
    void SetValue(const OZString& name, int value, int fallback);
};

/// The current player, set with the engine's current profile on every player
/// switch; null before the players exist. Owned by the game.
extern OZZubblePlayer* gpZubblePlayer;
