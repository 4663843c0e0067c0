/*
 * Runs a frame as the delegate's update followed by the game's draw; view, delegate and game are
 * tested separately, so a missing one skips its own step.
 */
#include "Code/App/OZGLViewController.h"

#include "Code/App/OZAppDelegate.h"
#include "Code/App/OZGame.h"

OZGLViewController* gpGLViewController = nullptr;

OZGLViewController::OZGLViewController(View* view) : mpView(view)
{
    gpGLViewController = this;
}

OZGLViewController::~OZGLViewController()
{
    // A newer controller may have taken over the pointer, which must then stay.
    if (gpGLViewController == this) {
        gpGLViewController = nullptr;
    }
}

void OZGLViewController::DrawInRect()
{
    if (mpDelegate != nullptr) {
        mpDelegate->HandleUpdate();
    }
    Draw();
}

void OZGLViewController::Draw()
{
    if (mpView != nullptr) {
        mpView->SetupRenderer();
    }
    if (gpGame != nullptr) {
        if (mpDelegate != nullptr) {
            // Without a delegate an exception leaves Draw and skips the depth discard.
            mpDelegate->RunGuarded("draw", [] { gpGame->Draw(); });
        } else {
            gpGame->Draw();
        }
    }
    if (mpView != nullptr) {
        mpView->DiscardDepthAttachment();
    }
}

bool OZGLViewController::ShouldAutorotate(int orientation, bool landscape, bool tablet)
{
    if (landscape) {
        return orientation == LandscapeLeft || orientation == LandscapeRight;
    }
    return orientation == Portrait || (tablet && orientation == PortraitUpsideDown);
}
