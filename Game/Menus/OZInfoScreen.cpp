/*
 * Connects the buttons of the "InfoMenu" view to their actions. The constructor only sets options
 * for the base controller; the buttons are wired in ViewDidLoad, because they are looked up by
 * name under the loaded root view. Close and credits work on screens, while the manual, the web
 * pages and the rating go through gpPlatformServices and do nothing when it is null.
 */
#include "Game/Menus/OZInfoScreen.h"

#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Game/Menus/OZCreditsMenu.h"
#include "Game/Menus/OZMenuScreens.h"

namespace {

/// Shows the "Game" info's page of the setting in the web view; without one,
/// one log line and nothing.
void ShowSettingPage(const char* setting)
{
    const OZString url = OZGetMenuSetting(setting, "");
    if (url.empty()) {
        // The setting's name is part of the log key, so a missing "SupportURL" is still reported
        // after a missing "MoreGamesURL".
        OZLogOnce(OZLogLevel::Warning, std::string("Menus:page:") + setting,
                  "Menus: the \"Game\" info has no %s; the button opens nothing", setting);
        return;
    }
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->ShowWebView(url);
    }
}

} // namespace

OZInfoScreen::OZInfoScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "InfoMenu";
    mModal = true;
    // The screen deletes itself once dismissed, so a pointer to it must not be used after that.
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
}

void OZInfoScreen::ViewDidLoad()
{
    // The wiring's result goes straight to the sound setter, so the sound lands on the button just
    // wired.
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZInfoScreen::OnClose)),
                     "DrawerClose");
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CreditsButton", OZMakeCallback(this, &OZInfoScreen::OnCredits)),
                     "DrawerOpen");
    OZWireMenuClick(mpRootView, "HelpButton", OZMakeCallback(this, &OZInfoScreen::OnHelp));
    OZWireMenuClick(mpRootView, "MoreGamesButton", OZMakeCallback(this, &OZInfoScreen::OnMoreGames));
    OZWireMenuClick(mpRootView, "SupportButton", OZMakeCallback(this, &OZInfoScreen::OnSupport));
    OZWireMenuClick(mpRootView, "RateButton", OZMakeCallback(this, &OZInfoScreen::OnRate));
}

void OZInfoScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZInfoScreen::OnCredits(const OZCallbackData* /*data*/)
{
    (new OZCreditsMenu())->Show();
}

void OZInfoScreen::OnHelp(const OZCallbackData* /*data*/)
{
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->OpenResourceFile("Web/Manual", "pdf");
    }
}

void OZInfoScreen::OnMoreGames(const OZCallbackData* /*data*/)
{
    ShowSettingPage("MoreGamesURL");
}

void OZInfoScreen::OnSupport(const OZCallbackData* /*data*/)
{
    ShowSettingPage("SupportURL");
}

void OZInfoScreen::OnRate(const OZCallbackData* /*data*/)
{
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->RateApp();
    }
}
