#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"
#include "Code/UI/OZScreenController.h"

class OZCallbackData;
class OZControl;

/// The language choice (view info "LangScreen"): ten buttons "LangButton1" to
/// "LangButton10" for the fixed languages en, es, it, fr, pt, zh, de, ko, ja,
/// ru, each showing its language record's flag ("LangIcon") and name
/// ("LangName"); the current language's button is selected. A click on a
/// language changes to it (when it is another) and closes the screen. Modal;
/// deletes itself after its dismissal. Main thread.
class OZLangScreen : public OZScreenController {
public:
    /// The language codes in button order (button n shows code n - 1).
    static constexpr int kLanguageCount = 10;
    static const char* const kLanguageCodes[kLanguageCount];

    OZLangScreen();

    /// Wires "CloseButton" and fills the language buttons. A code without a
    /// language record hides its button (one log line per code and run).
    void ViewDidLoad() override;
    /// Changes the game's language to `code`: the fonts are emptied, the string
    /// table of the language is loaded ("LanguageChanged" follows), the fonts of
    /// the language are set up, and "Title" is relabelled. False (nothing done)
    /// when `code` is the current language.
    bool SelectLanguage(const OZString& code);

    /// The language buttons in creation order (shown ones only).
    const OZArray<OZControl*>& GetLanguageButtons() const { return mLanguageButtons; }
    /// The button of the current language, or null.
    OZControl* GetCurrentButton() const { return mpCurrentButton; }

private:
    void OnClose(const OZCallbackData* data);
    void OnLanguageButton(const OZCallbackData* data);

    OZArray<OZControl*> mLanguageButtons;
    /// The code of each entry of mLanguageButtons.
    OZArray<OZString> mButtonCodes;
    OZControl* mpCurrentButton = nullptr;
};
