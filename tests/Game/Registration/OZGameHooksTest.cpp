/*
 * Checks how the game's hooks, function pointers held in static storage by the actor and level
 * classes, are installed and removed. Installing fills the slots that are still null, either all
 * of them or just the actors' set, and removing clears them again. The slots outlive each test, so
 * every test begins with a removal and has to leave them unset for the next.
 */
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Play/OZLevelHUD.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Play/OZLevelPreview.h"
#include "Game/Level/OZLevelPreviewMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Registration/OZGameHooks.h"

#include <gtest/gtest.h>

namespace {

// Only the addresses of these three functions matter: the tests compare them and never call them.
// Their signatures have to match the slots they are assigned to.
OZILevelHUD* OwnHUD(bool)
{
    return nullptr;
}
bool OwnBlastReader(const OZCallbackData*, OZVector2*, float*)
{
    return false;
}
void OwnHidden(OZIZubble*, bool) {}

/// Whether every hook of the zubble, the breakables, the checkpoint and the
/// pickups is unset.
void ExpectActorHooksUnset()
{
    // The screen creators and the zubble maker are not covered here; tests that care about them
    // check them separately.
    EXPECT_EQ(OZZubbleHooks::sSetHidden, nullptr);
    EXPECT_EQ(OZZubbleHooks::sCanTakeHit, nullptr);
    EXPECT_EQ(OZZubbleHooks::sGetRiddenRail, nullptr);
    EXPECT_EQ(OZBreakableActor::GetPieceRelease(), nullptr);
    EXPECT_EQ(OZBreakableActor::GetBlastReader(), nullptr);
    EXPECT_EQ(OZCheckpointActor::GetHooks().mSetBombFuse, nullptr);
    EXPECT_EQ(OZCheckpointActor::GetHooks().mSetLidLifetime, nullptr);
    EXPECT_EQ(OZCheckpointActor::GetHooks().mShowPipeExitEffect, nullptr);
    EXPECT_EQ(OZPickupActor::GetZubbleHealth().mGetHitPoints, nullptr);
    EXPECT_EQ(OZPickupActor::GetZubbleHealth().mHeal, nullptr);
}

TEST(OZGameHooksTest, InstallSetsEveryHookAndRemoveLeavesNoneBehind)
{
    // Brings the slots to a known state, whatever ran earlier in the same process.
    OZRemoveGameHooks();
    ExpectActorHooksUnset();
    OZInstallGameHooks();
    EXPECT_NE(OZZubbleHooks::sSetHidden, nullptr);
    EXPECT_NE(OZZubbleHooks::sCanTakeHit, nullptr);
    EXPECT_NE(OZZubbleHooks::sGetRiddenRail, nullptr);
    // Where the expected function can be named, its address is compared; the other hooks are only
    // checked to be set.
    EXPECT_EQ(OZBreakableActor::GetPieceRelease(), &OZSpawnerActor::ReleasePiece);
    EXPECT_EQ(OZBreakableActor::GetBlastReader(), &OZExplosionData::ReadBlast);
    EXPECT_NE(OZCheckpointActor::GetHooks().mSetBombFuse, nullptr);
    EXPECT_NE(OZCheckpointActor::GetHooks().mSetLidLifetime, nullptr);
    EXPECT_NE(OZCheckpointActor::GetHooks().mShowPipeExitEffect, nullptr);
    EXPECT_NE(OZPickupActor::GetZubbleHealth().mGetHitPoints, nullptr);
    EXPECT_NE(OZPickupActor::GetZubbleHealth().mHeal, nullptr);
    EXPECT_EQ(OZLevelPreviewMode::GetScreenCreator(), &OZLevelPreview::Make);
    EXPECT_EQ(OZLevelPlayMode::GetHUDCreator(), &OZLevelHUD::Make);

    OZRemoveGameHooks();
    ExpectActorHooksUnset();
    EXPECT_EQ(OZLevelPreviewMode::GetScreenCreator(), nullptr);
    EXPECT_EQ(OZLevelPlayMode::GetHUDCreator(), nullptr);
}

TEST(OZGameHooksTest, TheActorsSetLeavesTheScreenMakersAlone)
{
    OZRemoveGameHooks();
    OZInstallGameHooks(OZGameHookSet::Actors);
    EXPECT_NE(OZZubbleHooks::sSetHidden, nullptr);
    // Both creators were cleared by the removal above, so null here means that this install did
    // not touch them.
    EXPECT_EQ(OZLevelPreviewMode::GetScreenCreator(), nullptr);
    EXPECT_EQ(OZLevelPlayMode::GetHUDCreator(), nullptr);
    OZRemoveGameHooks();
    ExpectActorHooksUnset();
}

TEST(OZGameHooksTest, HooksInstalledBeforeStayThroughTheInstall)
{
    OZRemoveGameHooks();
    // These have to be set before the install, which keeps a slot that is already filled.
    OZLevelPlayMode::SetHUDCreator(&OwnHUD);
    OZBreakableActor::SetBlastReader(&OwnBlastReader);
    OZZubbleHooks::sSetHidden = &OwnHidden;
    OZInstallGameHooks();
    EXPECT_EQ(OZLevelPlayMode::GetHUDCreator(), &OwnHUD);
    EXPECT_EQ(OZBreakableActor::GetBlastReader(), &OwnBlastReader);
    EXPECT_EQ(OZZubbleHooks::sSetHidden, &OwnHidden);
    EXPECT_NE(OZZubbleHooks::sCanTakeHit, nullptr) << "the unset ones are set";
    // A HUD creator that is not the game's own outlives the game's hooks.
    OZRemoveGameHooks();
    EXPECT_EQ(OZLevelPlayMode::GetHUDCreator(), &OwnHUD);
    // The actor hooks are treated differently from the HUD creator: removal clears them even when
    // the pointer was put there by someone else.
    EXPECT_EQ(OZBreakableActor::GetBlastReader(), nullptr);
    EXPECT_EQ(OZZubbleHooks::sSetHidden, nullptr);
    // The removal left OwnHUD in place, so it is cleared by hand. Otherwise a later test that
    // expects a null HUD creator, such as the one for the actors' set, would fail.
    OZLevelPlayMode::SetHUDCreator(nullptr);
}

TEST(OZGameHooksTest, TheLevelSceneMakesItsZubblesThroughTheInstalledMaker)
{
    OZRemoveGameHooks();
    EXPECT_EQ(OZLevelScene::GetZubbleMaker(), nullptr);
    // The actors' set is enough to provide the zubble maker, so it belongs with the actor hooks
    // and not with the screen creators.
    OZInstallGameHooks(OZGameHookSet::Actors);
    EXPECT_NE(OZLevelScene::GetZubbleMaker(), nullptr);
    OZRemoveGameHooks();
    EXPECT_EQ(OZLevelScene::GetZubbleMaker(), nullptr);
}

} // namespace
