/*
 * Builds a plain white root view and, each time the screen is presented, sets it to alpha 0 and
 * fades it up to full white with an eased view animation.
 */
#include "Game/Level/OZLevelDeadScreen.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewAnimation.h"

OZLevelDeadScreen::OZLevelDeadScreen() : OZScreenController(OZString(), OZStyleName::None()) {}

OZView* OZLevelDeadScreen::LoadView()
{
    OZView* root = new OZView(OZRect::Unit);
    root->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 255, 255, 255));
    return root;
}

void OZLevelDeadScreen::DidPresent(OZView* parent)
{
    OZScreenController::DidPresent(parent);
    if (mpRootView == nullptr) {
        return;
    }
    // The animation has only an end key, so the start value is set here, before Play.
    mpRootView->SetAlpha(0.0f);
    OZViewAnimation* fade = new OZViewAnimation(mpRootView, OZHashKey("DeadFade"));
    fade->SetEase(OZEaseCurve::Sine, OZEaseType::EaseOut);
    fade->AddAlphaKey(1.0f, kFadeTime);
    fade->Play();
}
