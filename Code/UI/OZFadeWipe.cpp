/*
 * Fades an image view of one colour by using the wipe's progress as its alpha, starting from fully
 * transparent.
 */
#include "Code/UI/OZFadeWipe.h"

#include "Code/UI/OZImageView.h"

OZFadeWipe::OZFadeWipe(const OZColor& color, bool showLabel)
{
    mDuration = 0.4f;
    mpImageView->SetColor(color);
    mpImageView->SetAlpha(0.0f);
    mShowLoadingLabel = showLabel;
}

void OZFadeWipe::DrawProgress(float progress)
{
    if (mpImageView->GetAlpha() != progress) {
        mpImageView->SetAlpha(progress);
    }
}
