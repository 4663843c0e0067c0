/*
 * Fills the last page of the world row with a view built from its view info and wires that view's
 * three buttons. Two of them open addresses kept in the menu settings, and the third hands a text
 * and a picture to the platform's share function. Scrolling reaches the page through
 * RefreshContent, which turns its visibility in the page view into a scale.
 */
#include "Game/Menus/OZWorldSocialPage.h"

#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZPageView.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Menus/OZMenuScreens.h"

OZWorldSocialPage::OZWorldSocialPage() : OZTableCell(kReuseIdentifier)
{
    // The page grows and shrinks as the row scrolls: it has its transform before
    // it is first shown, so that it is drawn and touched through it from then on.
    GetOrCreateTransform();
    OZView* content = gpViewMgr != nullptr ? gpViewMgr->CreateView("WorldSocialPage") : nullptr;
    // Without the view the cell is still a valid page of the row, just empty and without buttons.
    if (content == nullptr) {
        return;
    }
    SetContentView(content);
    const struct {
        const char* name;
        void (OZWorldSocialPage::*handler)(const OZCallbackData*);
    } buttons[] = {
        {"FBButton", &OZWorldSocialPage::OnFBButton},
        {"TwitterButton", &OZWorldSocialPage::OnTwitterButton},
        {"TweetButton", &OZWorldSocialPage::OnTweetButton},
    };
    for (const auto& entry : buttons) {
        if (OZControl* button = OZFindMenuView<OZControl>(content, entry.name)) {
            button->AddEventCallback(OZMakeCallback(this, entry.handler), OZControlEvent::TouchUpInside);
        }
    }
}

void OZWorldSocialPage::RefreshContent()
{
    // Outside a page view there is no visibility to ask for, and the scale stays as it is.
    if (OZPageView* pages = dynamic_cast<OZPageView*>(GetTableView())) {
        GetOrCreateTransform();
        // Visibility 0 gives a scale of 0.85, 0.5 gives 0.975 and 1 gives 1.1, so the page grows
        // towards the middle.
        SetUniformScale(0.85f + 0.25f * pages->GetPageVisibility(this));
    }
}

void OZWorldSocialPage::OnFBButton(const OZCallbackData* /*data*/)
{
    OZOpenMenuSettingURL("SocialNetworkURL");
}

void OZWorldSocialPage::OnTwitterButton(const OZCallbackData* /*data*/)
{
    OZOpenMenuSettingURL("MicroblogURL");
}

void OZWorldSocialPage::OnTweetButton(const OZCallbackData* /*data*/)
{
    if (gpPlatformServices != nullptr) {
        // The suffix is joined directly to the message, so a space between them has to come from
        // one of the two texts.
        gpPlatformServices->Share(OZLocalize("WorldSocial:ShareMessage") + OZGetMenuSetting("ShareSuffix", ""),
                                  "Web/SocialWorldShare.png");
    }
}
