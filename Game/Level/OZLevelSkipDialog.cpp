/*
 * Turns a press of button 0 into a skip of the current level, after the constructor has filled the
 * inherited dialog with its texts and its ignore key. The skip first tries the next level in the
 * same world and moves on to the next world only when there is none. It works through global
 * managers, each tested for null before use, so a missing one drops its own step.
 */
#include "Game/Level/OZLevelSkipDialog.h"

#include "Code/App/OZAnalytics.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZWorldInfo.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Level/OZILevelMenus.h"

OZLevelSkipDialog::OZLevelSkipDialog()
{
    SetTexts("SkillCheck:LevelSkipTitle", "SkillCheck:LevelSkipMessage");
    mFormNumber = "S-9";
    mIgnoreStatKey = "IgnoreLevelSkip";
    mIgnoreTitle = OZLocalize("SkillCheck:LevelSkipIgnoreTitle");
    mIgnoreMessage = OZLocalize("SkillCheck:LevelSkipIgnoreMessage");
}

void OZLevelSkipDialog::ButtonPressed(int index)
{
    OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    if (index == 0 && level != nullptr) {
        SkipLevel(*level);
    }
    // Runs for each index, and after the skip, so progress is already updated when the base
    // handles the press.
    OZSkillCheckDialog::ButtonPressed(index);
}

void OZLevelSkipDialog::SkipLevel(OZLevelInfo& level)
{
    if (gpAnalytics != nullptr) {
        OZKeyValueDict parameters;
        parameters.SetValue(OZHashKey("Level"), level.GetLocalizedName());
        gpAnalytics->LogEvent("SkippedLevel", &parameters);
    }
    // The event above is already logged by now, so it is sent even when no world is found and
    // nothing gets unlocked.
    OZWorldInfo* world = gpWorldMgr != nullptr ? gpWorldMgr->FindWorld(level.GetWorldNumber()) : nullptr;
    if (world == nullptr) {
        return;
    }
    if (OZLevelInfo* next = world->GetNextLevel(&level)) {
        next->Unlock();
        next->SaveProgress();
        if (gpILevelMenus != nullptr) {
            gpILevelMenus->SetUnlockedLevel(next->GetId());
        }
        return;
    }
    const int nextWorld = world->GetNextWorldId();
    if (nextWorld != -1 && gpZubblePlayer != nullptr) {
        gpZubblePlayer->SetWorldUnlocked(nextWorld);
    }
    if (gpILevelMenus != nullptr) {
        // An id of -1 means no following world: nothing is unlocked in the player, yet the menus
        // get this world's id plus one, so world 4 reports 5.
        gpILevelMenus->SetUnlockedWorld(nextWorld != -1 ? nextWorld : world->GetId() + 1);
    }
}
