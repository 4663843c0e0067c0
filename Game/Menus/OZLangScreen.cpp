/*
 * Offers a fixed table of languages as buttons and switches the game to the one clicked.
 * ViewDidLoad pairs each table entry with a button and a language record, and keeps the usable
 * pairs in two parallel arrays. A click finds its button in the first array, takes the code from
 * the second and passes it to SelectLanguage, and then the screen closes.
 */
#include "Game/Menus/OZLangScreen.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZLangInfo.h"
#include "Game/Core/OZLangInfoMgr.h"
#include "Game/Menus/OZMenuScreens.h"

// The position decides the button: entry i belongs to "LangButton<i+1>", so "en" is button 1 and
// "ru" button 10. Too few entries for kLanguageCount would leave null pointers at the end.
const char* const OZLangScreen::kLanguageCodes[kLanguageCount] = {"en", "es", "it", "fr", "pt",
                                                                  "zh", "de", "ko", "ja", "ru"};

OZLangScreen::OZLangScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "LangScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
}

void OZLangScreen::ViewDidLoad()
{
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZLangScreen::OnClose)),
                     "DrawerClose");
    mLanguageButtons.Clear();
    mButtonCodes.Clear();
    mpCurrentButton = nullptr;
    const OZString current = gpGame != nullptr ? gpGame->GetLanguage() : OZString();
    for (int i = 0; i < kLanguageCount; ++i) {
        OZString name;
        name.Format("LangButton%d", i + 1);
        OZControl* button = OZFindMenuView<OZControl>(mpRootView, name.c_str());
        // A view may lack a button. Without "LangButton3", "fr" is entry 3 of the table but lands
        // at index 2 of the arrays, so array indexes must not be used on kLanguageCodes.
        if (button == nullptr) {
            continue;
        }
        const OZString code = kLanguageCodes[i];
        OZLangInfo* language = gpLangInfoMgr != nullptr ? gpLangInfoMgr->FindInfo(code) : nullptr;
        if (language == nullptr) {
            OZLogOnce(OZLogLevel::Warning, "LangScreen:" + code,
                      "Language screen: no language record \"%s\"; its button is hidden", code.c_str());
            button->SetHidden(true);
            continue;
        }
        if (OZImageView* icon = OZFindMenuView<OZImageView>(button, "LangIcon")) {
            icon->SetImageName(language->GetIcon());
        }
        if (OZLabel* label = OZFindMenuView<OZLabel>(button, "LangName")) {
            label->SetText(language->GetName());
        }
        // The record's key is its language code ("en"); its "Name" is what the button shows.
        if (language->GetKey() == current) {
            button->SetSelected(true);
            mpCurrentButton = button;
        }
        button->AddEventCallback(OZMakeCallback(this, &OZLangScreen::OnLanguageButton), OZControlEvent::TouchUpInside);
        // Both arrays grow together, after the last skip, so that one index fits both.
        mLanguageButtons.Append(button);
        mButtonCodes.Append(code);
    }
}

bool OZLangScreen::SelectLanguage(const OZString& code)
{
    if (gpGame == nullptr || code == gpGame->GetLanguage()) {
        return false;
    }
    gpGame->ChangeLanguage(code);
    // The title is fetched after the change; before it, OZLocalize would still give the old
    // language's text.
    OZRelabel(mpRootView != nullptr ? mpRootView->FindChildByName("Title") : nullptr, OZLocalize("LangTitle"));
    return true;
}

void OZLangScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZLangScreen::OnLanguageButton(const OZCallbackData* data)
{
    // The sender is only compared by address, never read.
    const OZControl* sender = data != nullptr ? static_cast<const OZControl*>(data->mpSender) : nullptr;
    for (size_t i = 0; i < mLanguageButtons.Size(); ++i) {
        if (mLanguageButtons[i] == sender) {
            SelectLanguage(mButtonCodes[i]);
            break;
        }
    }
    // Runs for the current language and for an unknown sender too. It stays last because the
    // screen deletes itself after the dismissal.
    Dismiss(nullptr);
}
