#pragma once

#include "Code/Core/OZString.h"

class OZLabel;

/// Counts one label from a start value to a target value: after its delay it
/// moves linearly over kDuration seconds and writes the prefix and the value
/// into the label's "Text" on every step. A negative target colours the label
/// red. The label is not owned. Main thread only.
class OZScoreCounter {
public:
    /// Seconds the count takes once the delay has run out.
    static constexpr float kDuration = 1.5f;

    /// Shows the start value at once.
    OZScoreCounter(OZLabel* label, int start, int target, const OZString& prefix, float delay);
    virtual ~OZScoreCounter() = default;
    OZScoreCounter(const OZScoreCounter&) = delete;
    OZScoreCounter& operator=(const OZScoreCounter&) = delete;

    /// One frame of `seconds`: the delay first, then the count; returns the value shown.
    int Update(float seconds);
    /// A negative target colours the label red (again after a style set's
    /// colour was applied on attaching).
    void ApplyColor();
    /// Jumps to the target and shows it.
    void Finish();
    /// The delay has run out and the target is shown.
    bool IsDone() const { return mDelay <= 0.0f && mValue == mTargetValue; }

    int GetValue() const { return mValue; }
    int GetTargetValue() const { return mTargetValue; }
    OZLabel* GetLabel() const { return mpLabel; }

private:
    void WriteText();

    OZLabel* mpLabel;
    OZString mPrefix;
    int mValue;
    int mStartValue;
    int mTargetValue;
    float mElapsed = 0.0f;
    float mDelay;
    float mDuration = kDuration;
};
