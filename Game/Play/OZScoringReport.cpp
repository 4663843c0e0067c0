/*
 * Turns the level mode's and complete mode's figures into the texts of a score sheet. Loading
 * binds the score labels and the badge once; Fill then looks up the basis labels by name on each
 * call and writes them, leaving the bound score labels for others to fill through the getters. A
 * named view that is absent is skipped, so a layout may omit rows. ShowNewBest depends on the
 * hidden state that loading sets.
 */
#include "Game/Play/OZScoringReport.h"

#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelCompleteMode.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZZubblePlayer.h"

namespace {

/// Alpha of a zubble icon the difficulty does not light.
constexpr float kDimIconAlpha = 0.2f;
/// The hit-point bonus is 50 for each hit point beyond the first.
constexpr int kBonusPerHitPoint = 50;

OZString Number(int value)
{
    OZString text;
    text.Format("%d", value);
    return text;
}

} // namespace

OZScoringReport::OZScoringReport(const OZScoringReport& other) : OZView(other), mpLevel(other.mpLevel)
{
    // The table of member pointers lets one loop remap the seven label links; a new label member
    // has to be added here too, or it stays null in a copy.
    OZLabel* OZScoringReport::*const labels[] = {&OZScoringReport::mpBoneScore,   &OZScoringReport::mpTimeScore,
                                                 &OZScoringReport::mpAssetScore,  &OZScoringReport::mpBrainScore,
                                                 &OZScoringReport::mpZubbleScore, &OZScoringReport::mpTotalScore,
                                                 &OZScoringReport::mpHiScore};
    for (auto label : labels) {
        this->*label = dynamic_cast<OZLabel*>(OZCollectionReport::FindCounterpart(other, other.*label, *this));
    }
    mpNewBest = OZCollectionReport::FindCounterpart(other, other.mpNewBest, *this);
}

OZLabel* OZScoringReport::FindLabel(const char* name)
{
    return dynamic_cast<OZLabel*>(FindChildByName(name));
}

void OZScoringReport::SetLabelText(const char* name, const OZString& text)
{
    if (OZView* label = FindChildByName(name)) {
        label->SetProperty(OZViewKey::Text(), text);
    }
}

void OZScoringReport::DidLoadFromInfo()
{
    OZView::DidLoadFromInfo();
    mpBoneScore = FindLabel("BoneScore");
    mpTimeScore = FindLabel("TimeScore");
    mpAssetScore = FindLabel("AssetScore");
    mpBrainScore = FindLabel("BrainScore");
    mpZubbleScore = FindLabel("ZubbleScore");
    mpTotalScore = FindLabel("TotalScore");
    mpHiScore = FindLabel("HiScore");
    mpNewBest = FindChildByName("NewBest");
    if (mpNewBest != nullptr) {
        // The hidden flag doubles as the "not shown yet" state that ShowNewBest tests.
        mpNewBest->SetHidden(true);
        mpNewBest->SetAlpha(0.0f);
        mpNewBest->GetOrCreateTransform();
    }
}

void OZScoringReport::Fill(OZLevelInfo* level)
{
    if (level == nullptr) {
        return;
    }
    mpLevel = level;
    // Without a level mode the statistics read as zero and the sheet is still filled.
    const float levelTime = gpLevelMode != nullptr ? gpLevelMode->GetLevelTime() : 0.0f;
    const int coins = gpLevelMode != nullptr ? gpLevelMode->GetPlayerCoins(0) : 0;
    const int pickups = gpLevelMode != nullptr ? gpLevelMode->CountSpecialPickups(0) : 0;
    const int difficulty = gpZubblePlayer != nullptr ? gpZubblePlayer->GetDifficulty() : OZDifficulty::None;

    SetLabelText("BoneCount", Number(coins));
    OZString percent;
    // The factor is a fraction: 0.5 is written as "50.00%", the doubled percent sign giving the
    // literal one.
    percent.Format("%2.2f%%", static_cast<double>(level->GetTimeBonusFactor(levelTime)) * 100.0);
    SetLabelText("TimePct", percent);
    SetLabelText("AssetsCount", Number(pickups));

    // Hardcore is tested first, so it takes this row even when a safety fee is set; the last
    // branch leaves the label's text as it was and writes only the count.
    if (difficulty == OZDifficulty::Hardcore) {
        SetLabelText("BrainLabel", OZLocalize("ScoreBrainSavings"));
        SetLabelText("BrainCount", OZString());
    } else if (gpLevelCompleteMode != nullptr && gpLevelCompleteMode->GetSafetyFee() != 0) {
        SetLabelText("BrainLabel", OZLocalize("ScoreSafetyFee"));
        SetLabelText("BrainCount", "-10%");
    } else {
        // The bonus counts 50 for every hit point beyond the first, so it gives
        // back the hit points the first zubble kept, less one.
        const int bonus = gpLevelCompleteMode != nullptr ? gpLevelCompleteMode->GetHitPointBonus() : 0;
        // A bonus of 100 shows 2, which stands for three hit points kept; a missing complete mode
        // shows 0.
        SetLabelText("BrainCount", Number(bonus / kBonusPerHitPoint));
    }

    // Hardcore leaves the zubble icons' alpha alone. Any other difficulty dims the third, and
    // Casual dims the second as well.
    if (difficulty == OZDifficulty::Hardcore) {
        SetLabelText("ZubbleLabel", OZLocalize("ScoreHighRisk"));
        SetLabelText("ZubbleCount", "10%");
    } else {
        SetLabelText("ZubbleCount", Number(gpLevelMode != nullptr ? gpLevelMode->GetRespawnCount() : 0));
        if (OZView* third = FindChildByName("Zubble3")) {
            third->SetAlpha(kDimIconAlpha);
        }
        if (difficulty == OZDifficulty::Casual) {
            if (OZView* second = FindChildByName("Zubble2")) {
                second->SetAlpha(kDimIconAlpha);
            }
        }
    }

    // The level time is a float and goes through the complete mode's own conversion to whole
    // seconds, while the best time is passed on as the level info gives it.
    SetLabelText("PlayTime", OZTextFormat::WithInt(OZLocalize("TIME"), OZLevelCompleteMode::WholeSeconds(levelTime)));
    SetLabelText("BestPlayTime", OZTextFormat::WithInt(OZLocalize("BEST"), level->GetBestTime()));
}

void OZScoringReport::ShowNewBest()
{
    // Once the badge is visible, further calls return here, so the pop is not started again.
    if (mpNewBest == nullptr || !mpNewBest->IsHidden()) {
        return;
    }
    mpNewBest->SetHidden(false);
    OZCollectionReport::PlayStampPop(mpNewBest);
}
