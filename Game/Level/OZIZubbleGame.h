#pragma once

class OZLangInfo;
class OZZubblePlayer;

/// What the level play, the placed actors, the characters and the menus ask of
/// the game object: the players of the slots, the language record, the actor
/// infos read again and the current mode restarted; and the difficulty's rules
/// that all of them read. The game object (OZZubbleGame, Game/App) implements it
/// and is gpIZubbleGame while it lives. Main thread.
class OZIZubbleGame {
public:
    /// Player slots of the game.
    static constexpr unsigned kPlayerSlots = 3;

    virtual ~OZIZubbleGame() = default;

    /// The zubble's starting and maximum hit points: 1 on Hardcore, else 3 (also
    /// without a current player).
    static int GetMaxHealth();
    /// The factor of a chase actor's "MaxSpeed": 0.5 on Casual, else 1.
    static float GetChaseSpeedScale();

    /// The player of a slot; null for a slot that has none.
    virtual OZZubblePlayer* GetPlayer(unsigned slot) const = 0;
    /// Makes the slot current (see OZZubbleGame::SelectPlayer).
    virtual void SelectPlayer(unsigned slot) = 0;
    /// Erases the slot's saved files and returns its new player (see
    /// OZZubbleGame::ResetPlayer); null for a slot that has no player.
    virtual OZZubblePlayer* ResetPlayer(unsigned slot) = 0;
    /// Replaces the slot's player by one read again from its files.
    virtual OZZubblePlayer* RecreatePlayer(unsigned slot) = 0;
    /// The language record of the game's language, else "en", else null.
    virtual OZLangInfo* GetLanguageInfo() const = 0;
    /// Reads the actor infos again (see OZZubbleGame::LoadActorInfos).
    virtual void LoadActorInfos() = 0;
    /// Requests the current top-level mode again; nothing without one.
    virtual void RestartGameMode() = 0;
};

/// The game object while it lives, else null.
extern OZIZubbleGame* gpIZubbleGame;
