/*
 * Steps an integer from start to target by elapsed time and mirrors it into a label; it moves only
 * through Update or Finish, and with a null label it still counts.
 */
#include "Game/Play/OZScoreCounter.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZLabel.h"

namespace {

/// The colour of a score part that takes points away.
const OZColor kNegativeColor(182, 6, 0, 255);

} // namespace

OZScoreCounter::OZScoreCounter(OZLabel* label, int start, int target, const OZString& prefix, float delay)
    : mpLabel(label), mPrefix(prefix), mValue(start), mStartValue(start), mTargetValue(target), mDelay(delay)
{
    ApplyColor();
    WriteText();
}

void OZScoreCounter::ApplyColor()
{
    if (mpLabel != nullptr && mTargetValue < 0) {
        mpLabel->SetProperty(OZViewKey::Color(), kNegativeColor);
    }
}

int OZScoreCounter::Update(float seconds)
{
    // The frame that uses up the delay counts nothing: with 0.1 left and a frame of 0.25, mElapsed
    // stays 0.
    if (mDelay > 0.0f) {
        mDelay -= seconds;
        return mValue;
    }
    if (mValue != mTargetValue) {
        mElapsed += seconds;
        if (mElapsed >= mDuration) {
            mValue = mTargetValue;
        } else {
            // From 0 to 200, 0.375 of 1.5 seconds gives part 0.25 and shows 50; fractions are cut
            // toward zero.
            const double part = static_cast<double>(mElapsed) / static_cast<double>(mDuration);
            mValue = mStartValue + static_cast<int>(part * (static_cast<double>(mTargetValue) - mStartValue));
        }
    }
    WriteText();
    return mValue;
}

void OZScoreCounter::Finish()
{
    // A remaining delay is kept, so IsDone can still be false afterwards.
    mValue = mTargetValue;
    WriteText();
}

void OZScoreCounter::WriteText()
{
    if (mpLabel == nullptr) {
        return;
    }
    OZString text;
    text.Format("%s%d", mPrefix.c_str(), mValue);
    mpLabel->SetProperty(OZViewKey::Text(), text);
}
