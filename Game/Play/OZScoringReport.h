#pragma once

#include "Code/UI/OZView.h"

class OZLabel;
class OZLevelInfo;

/// The result screen's score sheet: one row per score part with its basis
/// (coins, time percentage, special pickups, hit points or the safety fee,
/// respawns or the Hardcore risk), the total, the best score, the play time and
/// best time, and a "NewBest" badge. Its child views come from its view info,
/// found by name; the result screen counts the score parts into the score
/// labels. Main thread only.
class OZScoringReport : public OZView {
public:
    OZScoringReport() = default;
    ~OZScoringReport() override = default;
    /// The view's copy with the level; the links to the named views lead to the
    /// copy's own children at the source's places, or to none (a copy starts
    /// without the view info's children). The copy is in no view tree.
    OZScoringReport(const OZScoringReport& other);
    OZScoringReport& operator=(const OZScoringReport&) = delete;

    /// Binds the score labels and hides "NewBest" (alpha 0, with a transform).
    void DidLoadFromInfo() override;
    /// Fills the rows for player 0 of the level mode's statistics, the current
    /// difficulty and the complete mode's score parts. Nothing without a level.
    void Fill(OZLevelInfo* level);
    /// Shows "NewBest" with the stamp pop, once.
    void ShowNewBest();

    OZLabel* GetBoneScore() const { return mpBoneScore; }
    OZLabel* GetTimeScore() const { return mpTimeScore; }
    OZLabel* GetAssetScore() const { return mpAssetScore; }
    OZLabel* GetBrainScore() const { return mpBrainScore; }
    OZLabel* GetZubbleScore() const { return mpZubbleScore; }
    OZLabel* GetTotalScore() const { return mpTotalScore; }
    OZLabel* GetHiScore() const { return mpHiScore; }
    OZView* GetNewBest() const { return mpNewBest; }
    OZLevelInfo* GetLevel() const { return mpLevel; }

private:
    void SetLabelText(const char* name, const OZString& text);
    OZLabel* FindLabel(const char* name);

    OZLabel* mpBoneScore = nullptr;
    OZLabel* mpTimeScore = nullptr;
    OZLabel* mpAssetScore = nullptr;
    OZLabel* mpBrainScore = nullptr;
    OZLabel* mpZubbleScore = nullptr;
    OZLabel* mpTotalScore = nullptr;
    OZLabel* mpHiScore = nullptr;
    OZView* mpNewBest = nullptr;
    OZLevelInfo* mpLevel = nullptr;
};

template <> struct OZParentClassOf<OZScoringReport> {
    using Type = OZView;
};
