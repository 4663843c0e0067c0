#pragma once

// The game's shared names: message keys, behaviour, style and camera names,
// profile value names and the texts of analytics events, pipes and progress
// records. As the engine's (Code/Core/OZNames.h), each is built once, on first
// use, and kept until the process ends, so that code running during static
// initialisation may use them in any order; keys compare by hash, so every unit
// that names a key gets the same key.

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZString.h"

#include <cstdint>

/// The game's message keys. Delivery (now or queued) and payload are the
/// poster's; "subject" payloads are an OZMessageData whose sender is the subject.
namespace OZGameMsg {
/// Queued, no payload: the current player's difficulty really changed.
OZ_NAME_KEY(DifficultyChanged, "DifficultyChanged")
/// Queued, no payload.
OZ_NAME_KEY(CoinsUpdated, "CoinsUpdated")
OZ_NAME_KEY(LevelStarted, "LevelStarted")
OZ_NAME_KEY(LevelCompleted, "LevelCompleted")
/// Now: a collect record in a two-player level, else subject = the pickup actor.
OZ_NAME_KEY(PickupCollected, "PickupCollected")
/// Now, subject = the brain actor.
OZ_NAME_KEY(BrainCollected, "BrainCollected")
/// Now, collect record.
OZ_NAME_KEY(GemCollected, "GemCollected")
/// Now, collect record with a null actor.
OZ_NAME_KEY(CoinCollected, "CoinCollected")
/// Queued, subject = the zubble.
OZ_NAME_KEY(TouchedDown, "TouchedDown")
OZ_NAME_KEY(ZubbleLaunched, "ZubbleLaunched")
/// Queued, no payload.
OZ_NAME_KEY(GiantZubbleStart, "GiantZubbleStart")
OZ_NAME_KEY(GiantZubbleStopped, "GiantZubbleStopped")
OZ_NAME_KEY(ElectricZubbleStarted, "ElectricZubbleStarted")
OZ_NAME_KEY(ElectricZubbleStopped, "ElectricZubbleStopped")
/// Now, subject = the zubble.
OZ_NAME_KEY(ZubbleHit, "ZubbleHit")
OZ_NAME_KEY(ZubbleDamaged, "ZubbleDamaged")
OZ_NAME_KEY(ZubbleHealed, "ZubbleHealed")
OZ_NAME_KEY(ZubbleDied, "ZubbleDied")
/// Now, no payload.
OZ_NAME_KEY(ZubbleRespawn, "ZubbleRespawn")
/// Queued, subject = the noticed zubble.
OZ_NAME_KEY(ZubbleDetected, "ZubbleDetected")
/// Now, no payload.
OZ_NAME_KEY(CheckpointActivated, "CheckpointActivated")
/// Queued, subject = the rail.
OZ_NAME_KEY(ReportToPosition, "ReportToPosition")
/// Queued, no payload.
OZ_NAME_KEY(PlayerZubbleChanged, "PlayerZubbleChanged")
OZ_NAME_KEY(LevelSettingChanged, "LevelSettingChanged")
OZ_NAME_KEY(HiddenRoomDiscovered, "HiddenRoomDiscovered")
/// Queued, subject = the actor that destroyed the enemy.
OZ_NAME_KEY(EnemyDestroyed, "EnemyDestroyed")
/// Queued; the subject (the killing actor or the bone actor) may be null.
OZ_NAME_KEY(HeadShotKill, "HeadShotKill")
/// Queued, subject = the zubble.
OZ_NAME_KEY(GunDestroyed, "GunDestroyed")
OZ_NAME_KEY(BlockBroken, "BlockBroken")
/// Now, subject = the zubble.
OZ_NAME_KEY(ZubbleTouched, "ZubbleTouched")
/// Now, no payload.
OZ_NAME_KEY(GamePaused, "GamePaused")
/// Queued, no payload.
OZ_NAME_KEY(GameResumed, "GameResumed")
OZ_NAME_KEY(TimeSlowed, "TimeSlowed")
OZ_NAME_KEY(TimeNormalized, "TimeNormalized")
/// Queued, subject = the zone's tip key text (an OZString).
OZ_NAME_KEY(ShowUIEnter, "ShowUIEnter")
/// Queued, no payload.
OZ_NAME_KEY(ShowUILeft, "ShowUILeft")
/// Queued, subject = the zubble.
OZ_NAME_KEY(BeginRail, "BeginRail")
OZ_NAME_KEY(EndRail, "EndRail")
/// Queued (two boss postings now), subject = the code text (an OZString);
/// listeners compare it with their own codes.
OZ_NAME_KEY(SwitchTriggered, "SwitchTriggered")
/// Queued, no payload.
OZ_NAME_KEY(MagnetToggled, "MagnetToggled")
/// Now, subject = the clothing actor.
OZ_NAME_KEY(ClothingModified, "ClothingModified")
/// Queued, an OZExplosionData.
OZ_NAME_KEY(BombExplosion, "BombExplosion")
/// Now, subject = the head node.
OZ_NAME_KEY(HeadNodeActive, "HeadNodeActive")
OZ_NAME_KEY(HeadNodeDeactivated, "HeadNodeDeactivated")
/// Queued, no payload.
OZ_NAME_KEY(MPLevelChanged, "MPLevelChanged")
} // namespace OZGameMsg

/// Camera behaviour names: the level scene files and selects its behaviours by
/// them; they equal the member names of the enumeration CamBhv.
namespace OZCamBhvName {
OZ_NAME_KEY(Rail, "Rail")
OZ_NAME_KEY(Chase, "Chase")
OZ_NAME_KEY(Multi, "Multi")
OZ_NAME_KEY(MultiAxis, "MultiAxis")
} // namespace OZCamBhvName

/// Light and shadow names (draw-layer keys of the level scene's shadow target,
/// shadows, shades and lights).
namespace OZLightName {
OZ_NAME_KEY(Shading, "Shading")
OZ_NAME_KEY(Lighting, "Lighting")
OZ_NAME_KEY(ShadowReceive, "ShadowReceive")
OZ_NAME_KEY(ShadowCast, "ShadowCast")
} // namespace OZLightName

/// Behaviour names of the zubble actor (the rail switches them too).
namespace OZZubbleBhvName {
OZ_NAME_KEY(Fly, "ZubbleFly")
OZ_NAME_KEY(Use, "ZubbleUse")
OZ_NAME_KEY(Dead, "ZubbleDead")
} // namespace OZZubbleBhvName

/// Behaviour names of the enemy actor.
namespace OZEnemyBhvName {
OZ_NAME_KEY(Invalid, "Invalid")
OZ_NAME_KEY(Idle, "Idle")
OZ_NAME_KEY(Patrol, "Patrol")
OZ_NAME_KEY(Broken, "Broken")
OZ_NAME_KEY(Alert, "Alert")
OZ_NAME_KEY(Bomber, "Bomber")
OZ_NAME_KEY(Shooter, "Shooter")
OZ_NAME_KEY(Stunned, "Stunned")
OZ_NAME_KEY(Laser, "Laser")
} // namespace OZEnemyBhvName

/// The game's label style names: the HUD's fly-up and banner labels and the two
/// styles of tip panels.
namespace OZGameStyleName {
OZ_NAME_KEY(GemFlyup, "GemFlyup")
OZ_NAME_KEY(AssetFlyup, "AssetFlyup")
OZ_NAME_KEY(HeadshotFlyup, "HeadshotFlyup")
OZ_NAME_KEY(TutorialPopoutLabel, "TutorialPopoutLabel")
OZ_NAME_KEY(TutorialPopoutLabelSmall, "TutorialPopoutLabelSmall")
} // namespace OZGameStyleName

/// Animation names compared as plain 32-bit name hashes ("None" and "Idle" are
/// the engine's OZAnimHash::None and OZAnimHash::Idle).
namespace OZGameAnimHash {
/// The checkpoint's activated display.
constexpr uint32_t Activated = OZHashName("Activated");
} // namespace OZGameAnimHash

/// Value names of the game's player profile.
namespace OZProfileKey {
OZ_NAME_STRING(Difficulty, "Difficulty")
OZ_NAME_STRING(CurrentWorld, "CurrentWorld")
OZ_NAME_STRING(ZubbleIndex, "ZubbleIndex")
/// "P%dZubbleIndex" of a player index.
OZ_NAME_STRING(PlayerZubbleIndexFormat, "P%dZubbleIndex")
OZ_NAME_STRING(MPLevelIndex, "MPLevelIndex")
/// "W%dUnlocked" of a world id.
OZ_NAME_STRING(WorldUnlockedFormat, "W%dUnlocked")
OZ_NAME_STRING(ReviewDialogShown, "ReviewDialogShown")
OZ_NAME_STRING(BrainsCollected, "BrainsCollected")
OZ_NAME_STRING(GemsCollected, "GemsCollected")
OZ_NAME_STRING(CoinsCollected, "CoinsCollected")
OZ_NAME_STRING(HeadShots, "HeadShots")
OZ_NAME_STRING(BlocksBroken, "BlocksBroken")
/// Set: the level-skip and too-hard offers are never made again.
OZ_NAME_STRING(IgnoreLevelSkip, "IgnoreLevelSkip")
OZ_NAME_STRING(IgnoreTooHard, "IgnoreTooHard")
} // namespace OZProfileKey

/// Names of the game's analytics events and of their parameters.
namespace OZGameEvent {
/// The timed events of a level.
OZ_NAME_STRING(SinglePlayerLevel, "SinglePlayerLevel")
OZ_NAME_STRING(MultiPlayerLevel, "MultiPlayerLevel")
OZ_NAME_STRING(GameStartWithOtherAudio, "GameStartWithOtherAudio")
OZ_NAME_KEY(Value, "Value")
} // namespace OZGameEvent

/// Textures and particle effects of the pipe actor.
namespace OZPipeName {
OZ_NAME_STRING(ExteriorShortTexture, "Level/PipeExteriorShort")
OZ_NAME_STRING(ExteriorTexture, "Level/PipeExterior")
OZ_NAME_STRING(InteriorTexture, "Level/PipeInterior")
OZ_NAME_STRING(EntranceEffect, "PipeEffectEntrance")
OZ_NAME_STRING(ExitEffect, "PipeEffectExit")
OZ_NAME_STRING(LevelExitEffect, "PipeEffectLevelExit")
} // namespace OZPipeName

/// Other texts shared by the game's classes.
namespace OZGameText {
/// The objectives' key of the level progress record.
OZ_NAME_STRING(Objectives, "Objectives")
/// The layout name of a collection cell.
OZ_NAME_STRING(AssetCell, "AssetCell")
} // namespace OZGameText
