#pragma once

/// Told by an enemy (OZEnemyActor::Delegate, Game/Characters) when it dies: its
/// clothing items.
class OZEnemyDelegate {
public:
    virtual ~OZEnemyDelegate() = default;
    virtual void OnEnemyKilled() = 0;
};
