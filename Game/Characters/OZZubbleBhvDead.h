#pragma once

#include "Game/Characters/OZZubbleBhv.h"

/// The dead zubble: the behaviour locks itself when it begins, so nothing
/// switches the zubble away from it (a respawn makes a new zubble).
class OZZubbleBhvDead : public OZZubbleBhv {
public:
    explicit OZZubbleBhvDead(OZZubbleActor* zubble);

    void Begin() override;
    void Update() override {}
    void End() override {}
};
