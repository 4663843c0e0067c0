/*
 * Files the front end's child modes and steers the switches between them. The constructor
 * publishes the object through two globals. Enter starts the music and then requests the child
 * held in mChildModeToEnter, which Exit sets back to Title. SetChildMode records the child being
 * left, and ReturnToPreviousChildMode reads that record. The unlocked world and level are stored
 * in the world screen, not here.
 */
#include "Game/Menus/OZMenuMode.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Menus/OZDownloadMode.h"
#include "Game/Menus/OZMapMode.h"
#include "Game/Menus/OZTitleMode.h"
#include "Game/Menus/OZWinZubblesMode.h"
#include "Game/Menus/OZWorldScreen.h"

OZMenuMode* gpMenuMode = nullptr;

OZMenuMode::OZMenuMode()
{
    gpMenuMode = this;
    gpILevelMenus = this;
    AddChildMode(new OZTitleMode(), Title);
    AddChildMode(new OZMapMode(), TestMap);
    AddChildMode(new OZDownloadMode(), Download);
    AddChildMode(new OZWinZubblesMode(), ChestGame);
    OZGameMode* worldSelect = new OZGameMode();
    mpWorldScreen = new OZWorldScreen();
    worldSelect->SetScreen(mpWorldScreen);
    AddChildMode(worldSelect, WorldSelect);
}

OZMenuMode::~OZMenuMode()
{
    // Each global is cleared only while it still points here, so an instance made later keeps its
    // place.
    if (gpMenuMode == this) {
        gpMenuMode = nullptr;
    }
    if (gpILevelMenus == this) {
        gpILevelMenus = nullptr;
    }
}

OZMenuMode* OZMenuMode::GetInstance()
{
    return gpMenuMode;
}

void OZMenuMode::Enter()
{
    OZGameMode::Enter();
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayMusic(kMusicName, false);
    }
    SetChildMode(mChildModeToEnter);
}

void OZMenuMode::Exit()
{
    OZGameMode::Exit();
    mChildModeToEnter = Title;
}

void OZMenuMode::SetChildMode(int id)
{
    if (OZGameMode* current = GetChildMode()) {
        mPreviousChildMode = current->GetId();
    }
    OZGameMode::SetChildMode(id);
}

void OZMenuMode::ReturnToPreviousChildMode()
{
    if (mPreviousChildMode != kNoChildMode) {
        // Uses the override, so the child being left becomes the previous one: after going from 0
        // to 3, one call leads back to 0 and the next to 3.
        SetChildMode(mPreviousChildMode);
    }
}

void OZMenuMode::ReturnToWorldSelect()
{
    // Stored before the game switch, because Enter reads it.
    mChildModeToEnter = WorldSelect;
    if (gpGame != nullptr) {
        gpGame->SetGameMode(kModeId);
    }
}

void OZMenuMode::SetUnlockedWorld(int world)
{
    mpWorldScreen->mUnlockedWorld = world;
}

void OZMenuMode::SetUnlockedLevel(int levelId)
{
    mpWorldScreen->mUnlockedLevel = levelId;
}

int OZMenuMode::GetUnlockedWorld() const
{
    return mpWorldScreen->mUnlockedWorld;
}

int OZMenuMode::GetUnlockedLevel() const
{
    return mpWorldScreen->mUnlockedLevel;
}
