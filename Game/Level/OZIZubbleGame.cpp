/*
 * Turns the current player's difficulty into rule values. Each condition tests gpZubblePlayer
 * first, so without a player the results are 3 and 1.0.
 */
#include "Game/Level/OZIZubbleGame.h"

#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZZubblePlayer.h"

OZIZubbleGame* gpIZubbleGame = nullptr;

namespace {

constexpr int kDefaultMaxHealth = 3;
constexpr int kHardcoreMaxHealth = 1;
constexpr float kCasualChaseSpeedScale = 0.5f;

} // namespace

int OZIZubbleGame::GetMaxHealth()
{
    const bool hardcore = gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Hardcore;
    return hardcore ? kHardcoreMaxHealth : kDefaultMaxHealth;
}

float OZIZubbleGame::GetChaseSpeedScale()
{
    // Read afresh on each call, so a changed difficulty counts from the next call.
    const bool casual = gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual;
    return casual ? kCasualChaseSpeedScale : 1.0f;
}
