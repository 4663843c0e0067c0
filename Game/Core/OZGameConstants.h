#pragma once

// Colours and fixed values that several of the game's classes share. They are
// plain constants: nothing is built at run time and nothing ever changes them.
// Each is named after its user; the using class says what it means there.

#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector2.h"

#include <cstddef>

/// RGBA colours.
namespace OZGameColor {
/// The zubble select screen's three colours.
constexpr OZColor kSelectGold{183, 166, 100, 255};
constexpr OZColor kSelectBlue{33, 66, 255, 255};
constexpr OZColor kSelectRed{255, 33, 36, 255};
/// The two-player HUD's coin flash, and a power-up colour of the zubble.
constexpr OZColor kCoinFlash{238, 223, 99, 255};
/// The zubble's power-up effects.
constexpr OZColor kPowerUpCyan{99, 223, 238, 255};
constexpr OZColor kPowerUpOrange{210, 100, 10, 255};
/// Hit flashes of the zubble and of the bosses.
constexpr OZColor kHitFlash{150, 0, 0, 255};
/// The zubble actor's half-transparent white.
constexpr OZColor kZubbleHalfWhite{255, 255, 255, 128};
} // namespace OZGameColor

/// Values of level play.
namespace OZLevelConst {
/// OZLevelScene::GetDrawGroupForRect.
constexpr OZVector2 kDrawGroupRectValue{4.0f, 4.0f};
/// The level scene's coin handling.
constexpr OZVector2 kSceneCoinValue{0.33f, 0.33f};
/// OZPipeActor: two zero offsets and one of (-0.0325, 0).
constexpr OZVector2 kPipeZeroA{0.0f, 0.0f};
constexpr OZVector2 kPipeZeroB{0.0f, 0.0f};
constexpr OZVector2 kPipeOffset{-0.0325f, 0.0f};
/// The direction of the light that casts the shadows.
constexpr OZVector2 kShadowLightDirection{-0.36f, 0.16f};
/// The zubble actor's pairs of equal numbers, its pair of 0.12 and its -1.
constexpr OZVector2 kZubblePairSmall{0.36f, 0.36f};
constexpr OZVector2 kZubblePairLarge{1.62f, 1.62f};
constexpr OZVector2 kZubblePairTiny{0.12f, 0.12f};
constexpr int kZubbleNone = -1;
/// The zubble actor's two circle areas, centred on the origin.
constexpr float kZubbleInnerRadius = 0.25f;
constexpr float kZubbleOuterRadius = 0.81f;
/// Two bosses' values.
constexpr OZVector2 kBossValueA{6.0f, 1.3f};
constexpr OZVector2 kBossValueB{12.0f, 0.0f};
constexpr OZVector2 kBossValueC{0.0f, 0.35f};
} // namespace OZLevelConst

/// Where each node of the enemy skeleton (indexed by the enumeration EnemyNode)
/// sits on the enemy's skin texture, in pixels; the enemy paints its skin with it.
namespace OZEnemySkin {
constexpr size_t kNodeCount = 30;
constexpr OZVector2 kNodePositions[kNodeCount] = {
    {43, 195},  {222, 100}, {170, 165}, {222, 175}, {157, 236}, {179, 100}, {170, 165}, {179, 176},
    {170, 165}, {84, 236},  {170, 165}, {170, 165}, {121, 143}, {170, 165}, {35, 39},   {98, 20},
    {170, 165}, {93, 54},   {144, 56},  {170, 165}, {219, 57},  {170, 165}, {170, 165}, {170, 165},
    {177, 21},  {170, 165}, {170, 165}, {170, 165}, {144, 56},  {170, 165},
};
} // namespace OZEnemySkin
