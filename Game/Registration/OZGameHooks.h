#pragma once

/// Which hooks OZInstallGameHooks sets: the actors' answers to one another
/// (Actors), or those and the level modes' screen makers (All).
enum class OZGameHookSet { Actors, All };

/// The hooks by which the game's folders reach the classes they cannot see:
/// the breakables, checkpoints, spawners, bombs, pipes, ropes, paths and
/// hands, the zubble and the enemies answering one another (OZZubbleHooks and
/// the classes' static setters), the level scene's zubble maker, and with All
/// the level modes' screen, HUD and result-screen makers. The game installs
/// them once as it starts (before it registers its classes) and removes them
/// once as it ends; a test that plays actors without a game installs and
/// removes them the same way. Main thread.
///
/// A hook installed before (a tool's, a test's stand-in) stays where the game
/// never replaced one: the zubble's answers (OZZubbleHooks, the pickups' health,
/// the level completion's hit points), a breakable's piece release and blast
/// reader, the checkpoint's three hooks, the preview's screen creator and the
/// play mode's HUD creator. The others are set whatever they held.
void OZInstallGameHooks(OZGameHookSet set = OZGameHookSet::All);
/// Sets every hook that OZInstallGameHooks sets back to unset; a screen or HUD
/// creator that is not the game's own stays. Nothing breaks when nothing was
/// installed.
void OZRemoveGameHooks();
