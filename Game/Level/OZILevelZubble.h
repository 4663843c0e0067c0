#pragma once

#include "Code/Core/OZVector2.h"

class OZActor;
class OZIZubble;
class OZZubbleActor;

/// The zubble of a player as level play sees it: the actor the scene adds,
/// follows, collects coins with and respawns, the player it plays for, its aim
/// point, its giant power-up and the hits it takes. The zubble of the
/// characters (OZZubbleActor, Game/Characters) implements it and the game
/// installs the maker (OZLevelScene::SetZubbleMaker). Main thread.
class OZILevelZubble {
public:
    virtual ~OZILevelZubble() = default;

    /// The zubble as an actor of the scene; deleting it deletes the zubble.
    virtual OZActor* GetSceneActor() = 0;
    /// The zubble itself, for the folders above level play that use it whole.
    virtual OZZubbleActor* GetZubbleActor() = 0;
    /// The zubble as the placed actors see it.
    virtual OZIZubble* GetActorsZubble() = 0;
    /// The player index (0 or 1).
    virtual int GetPlayerIndex() const = 0;
    /// The point the line of sight aims at.
    virtual OZVector2 GetTargetPoint() = 0;
    /// Whether the giant power-up runs (it widens the coin pick-up).
    virtual bool HasGiantPowerUp() const = 0;
    /// A hit with an impulse and a damage.
    virtual void TakeHit(const OZVector2& impulse, int damage) = 0;
};
