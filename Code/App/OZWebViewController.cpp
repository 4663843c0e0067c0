/*
 * Looks up the button image at construction, passes the URL on when presented, and works out the
 * button's frame from pixel constants.
 */
#include "Code/App/OZWebViewController.h"

#include "Code/App/OZPlatformServices.h"
#include "Code/Render/OZTextureCache.h"

OZWebViewController::OZWebViewController(const OZString& url) : mURL(url)
{
    if (gpTextureCache != nullptr) {
        gpTextureCache->FindImageFile("UI/XButton", mCloseButtonImage);
    }
}

void OZWebViewController::Present(OZPlatformServices& services)
{
    mPresented = true;
    services.OpenURL(mURL);
}

OZRect OZWebViewController::CloseButtonFrame(float viewWidth, float scale)
{
    // A scale of zero or less counts as 1. Width 400 at scale 2 gives side 40, x 355 and y 5.
    const float s = scale > 0.0f ? scale : 1.0f;
    const float side = kCloseButtonPixels / s;
    return OZRect(viewWidth - (kCloseButtonPixels + kCloseButtonMarginPixels) / s, kCloseButtonMarginPixels / s, side,
                  side);
}
