/*
 * The constructor keeps the colour and the dismissal settings, and LoadView later builds the view
 * tree from them, a root with the logo as its child.
 */
#include "Code/App/OZSplashScreen.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZUIStyle.h"

OZSplashScreen::OZSplashScreen(const OZColor& background)
    : OZScreenController(OZString(), OZStyleName::None()), mBackground(background)
{
    mAutoDelete = true;
    mDismissWipeType = OZUIStyle::FadeWipe;
}

OZView* OZSplashScreen::LoadView()
{
    OZView* root = new OZView(OZRect::Unit);
    root->SetName("SplashScreen");
    root->SetProperty(OZViewKey::BackgroundColor(), mBackground);
    OZImageView* logo = new OZImageView(OZRect::Unit, OZString("UI/Logo"));
    logo->SetName("Logo");
    logo->SetContentMode(OZView::Center);
    // Both scales must match exactly; any other pair leaves the logo's scale alone. The transform
    // is requested before the scale is set.
    if (gPlatformSettings.mScreenScale == 3.0f && gPlatformSettings.mContentScale == 2.0f) {
        logo->GetOrCreateTransform();
        logo->SetUniformScale(0.75f);
    }
    root->AddChild(logo);
    return root;
}
