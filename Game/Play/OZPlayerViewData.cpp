/*
 * Resolves one player's named HUD views once, at construction, so a view that is missing or of
 * another type leaves its pointer null.
 */
#include "Game/Play/OZPlayerViewData.h"

#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZView.h"

OZPlayerViewData::OZPlayerViewData(OZView* playerView) : mpView(playerView)
{
    if (playerView == nullptr) {
        return;
    }
    mpBounds = dynamic_cast<OZBackgroundView*>(playerView->FindChildByName("Bounds"));
    mpInstructions = playerView->FindChildByName("Instructions");
    mpCoinLabel = dynamic_cast<OZLabel*>(playerView->FindChildByName("CoinLabel"));
    mpCoinImage = playerView->FindChildByName("CoinImage");
    // The coin image is left out, so its alpha stays untouched here.
    for (OZView* view : {static_cast<OZView*>(mpBounds), mpInstructions, static_cast<OZView*>(mpCoinLabel)}) {
        if (view != nullptr) {
            view->SetAlpha(0.0f);
        }
    }
}
