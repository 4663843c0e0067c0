#pragma once

#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"

class OZPlatformServices;

/// The web view screen. The desktop has no web view inside the game: presenting
/// hands the page to the desktop's browser through the platform services' checked
/// URL opening, and the game keeps running. The close button's image and place
/// are kept as the phone's screen has them (the top right corner, 80 pixels
/// square, 10 pixels from the edges). Main thread.
class OZWebViewController {
public:
    /// The close button's side and its distance from the top and right edges, in pixels.
    static constexpr float kCloseButtonPixels = 80.0f;
    static constexpr float kCloseButtonMarginPixels = 10.0f;

    /// A web view for the URL (not loaded until presented); finds the close
    /// button's image "UI/XButton" through the texture cache (empty when missing).
    explicit OZWebViewController(const OZString& url);
    OZWebViewController(const OZWebViewController&) = delete;
    OZWebViewController& operator=(const OZWebViewController&) = delete;

    /// Shows the page: the URL goes to the platform services' OpenURL.
    void Present(OZPlatformServices& services);
    /// The close button: the screen is dismissed.
    void OnCloseButton() { mPresented = false; }
    bool IsPresented() const { return mPresented; }
    bool PrefersStatusBarHidden() const { return true; }
    /// Every link inside the page is followed.
    bool ShouldStartLoad(const OZString& /*url*/) const { return true; }

    /// The close button's frame in points for a view `viewWidth` points wide on a
    /// screen of `scale` pixels per point.
    static OZRect CloseButtonFrame(float viewWidth, float scale);

    const OZString& GetURL() const { return mURL; }
    /// The full path of the close button's image; empty when missing.
    const OZString& GetCloseButtonImage() const { return mCloseButtonImage; }

private:
    OZString mURL;
    OZString mCloseButtonImage;
    bool mPresented = false;
};
