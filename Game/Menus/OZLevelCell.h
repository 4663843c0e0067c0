#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZButtonControl.h"

class OZImageView;
class OZLabel;
class OZLevelInfo;

/// One level of the level select screen: a button (view class "OZLevelCell")
/// whose view info gives it the children "BG", "Title", "Number", "Preview",
/// "Medal1".."Medal3", "Stamp1".."Stamp3" and "Asset1".."Asset3". Once loaded it
/// keeps links to them (the medals and stamps in two arrays, in order); SetLevel
/// fills them from a level's record and progress. Pressed, its "BG" shrinks a
/// little; the newest unlocked level pulses. Main thread.
class OZLevelCell : public OZButtonControl {
public:
    static constexpr int kMedalCount = 3;
    static constexpr int kStampCount = 3;
    /// The grey of a locked level's preview.
    static constexpr unsigned char kLockedGrey = 168;

    OZLevelCell();
    /// The button's copy, its links found again among the copy's own children
    /// (the level is not taken).
    OZLevelCell(const OZLevelCell& other);
    /// No running animation reports to the cell afterwards.
    ~OZLevelCell() override;

    /// Finds the children by name.
    void DidLoadFromInfo() override;
    /// The control's state change; "BG" shrinks to 0.95 while pressed and grows
    /// back to 1 afterwards (then the pulse starts again).
    void StateChanged(int oldState, int newState) override;
    /// The grow-back ended: the button's end, then the pulse.
    void AnimationFinished(OZAnimation* animation) override;

    /// Shows the level (null shows nothing): its name, "<world>-<index>" and
    /// preview; locked, a grey preview, the cell disabled and no medals, stamps or
    /// pickups; unlocked, its bone medals in order, its completed objective
    /// stamps and its special pickups (dark when never collected).
    void SetLevel(OZLevelInfo* level);
    OZLevelInfo* GetLevel() const { return mpLevel; }
    /// The looping pulse "Play" on "BG" (scale 1.02 at 1 s, 1 at 2 s), unless it
    /// already runs.
    void PlayButtonPressAnimation();

    OZImageView* GetBG() const { return mpBG; }
    const OZArray<OZImageView*>& GetMedals() const { return mMedals; }
    const OZArray<OZImageView*>& GetStamps() const { return mStamps; }

private:
    /// Finds the named children again (after a load or a copy).
    void BindChildren();

    OZLevelInfo* mpLevel = nullptr;
    OZImageView* mpBG = nullptr;
    OZLabel* mpTitle = nullptr;
    OZLabel* mpNumber = nullptr;
    OZImageView* mpPreview = nullptr;
    OZArray<OZImageView*> mMedals;
    OZArray<OZImageView*> mStamps;
};

template <> struct OZParentClassOf<OZLevelCell> {
    using Type = OZButtonControl;
};
