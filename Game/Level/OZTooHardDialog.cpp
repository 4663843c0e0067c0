/*
 * Supplies the texts and statistic key of the offer to lower the difficulty and acts on the
 * answer. Index 0 logs an event and sets the difficulty; every index then goes on to the base.
 */
#include "Game/Level/OZTooHardDialog.h"

#include "Code/App/OZAnalytics.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Data/OZKeyValueDict.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZZubblePlayer.h"

OZTooHardDialog::OZTooHardDialog()
{
    SetTexts("SkillCheck:TooHardTitle", "SkillCheck:TooHardMessage");
    // Setting these after the base constructor is early enough: the base reads them when the view
    // loads or the check box changes.
    mFormNumber = "C-1";
    mIgnoreStatKey = "IgnoreTooHard";
    mIgnoreTitle = OZLocalize("SkillCheck:TooHardIgnoreTitle");
    mIgnoreMessage = OZLocalize("SkillCheck:TooHardIgnoreMessage");
}

void OZTooHardDialog::ButtonPressed(int index)
{
    if (index == 0) {
        const OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
        if (level != nullptr && gpAnalytics != nullptr) {
            OZKeyValueDict parameters;
            parameters.SetValue(OZHashKey("Level"), level->GetLocalizedName());
            gpAnalytics->LogEvent("LevelTooHard", &parameters);
        }
        // Kept apart from the logging, so the difficulty changes even without a level or
        // analytics.
        if (gpZubblePlayer != nullptr) {
            gpZubblePlayer->SetDifficulty(OZDifficulty::Casual);
        }
    }
    OZSkillCheckDialog::ButtonPressed(index);
}
