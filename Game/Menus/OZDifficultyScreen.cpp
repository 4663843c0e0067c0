/*
 * Two choice dialogs built on one pattern, the first for the player's difficulty and the second
 * for the graphics quality tier. ViewDidLoad finds the message label, wires the buttons and ends
 * with a Select of the stored value, so the dialog opens with a choice already shown. A tap on a
 * choice button only goes through Select, which updates mChosen, the button highlight and the
 * message. The stored setting is written by OnSet alone, and OnCancel dismisses without writing,
 * so browsing the choices has no lasting effect.
 */
#include "Game/Menus/OZDifficultyScreen.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuScreens.h"

namespace {

constexpr int kMessageFontSize = 32;
/// Russian's Casual message is longer than the others.
constexpr int kLongMessageFontSize = 26;

/// Marks exactly one of the three choice buttons selected.
void SelectOneOf(OZControl* const (&buttons)[3], int selected)
{
    // Null entries are skipped. An index outside 0 to 2 matches no button, so it leaves all of
    // them deselected.
    for (int i = 0; i < 3; ++i) {
        if (buttons[i] != nullptr) {
            buttons[i]->SetSelected(i == selected);
        }
    }
}

// The font size is set along with each text because the label keeps its last size. After the
// Russian Casual message at 26, choosing Normal has to bring it back to 32.
void SetMessage(OZLabel* label, const OZString& text, int fontSize)
{
    if (label != nullptr) {
        label->SetText(text);
        label->SetProperty(OZStyleKey::FontSize(), fontSize);
    }
}

} // namespace

// The difficulty screen.

OZDifficultyScreen::OZDifficultyScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "DifficultyScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
}

void OZDifficultyScreen::ViewDidLoad()
{
    mpMessageLabel = OZFindMenuView<OZLabel>(mpRootView, "MessageLabel");
    OZWireMenuClick(mpRootView, "CancelButton", OZMakeCallback(this, &OZDifficultyScreen::OnCancel));
    OZWireMenuClick(mpRootView, "SetButton", OZMakeCallback(this, &OZDifficultyScreen::OnSet));
    mpCasualButton = OZWireMenuClick(mpRootView, "CasualButton", OZMakeCallback(this, &OZDifficultyScreen::OnCasual));
    mpNormalButton = OZWireMenuClick(mpRootView, "NormalButton", OZMakeCallback(this, &OZDifficultyScreen::OnNormal));
    mpHardcoreButton =
        OZWireMenuClick(mpRootView, "HardcoreButton", OZMakeCallback(this, &OZDifficultyScreen::OnHardcore));
    const int stored = gpZubblePlayer != nullptr ? gpZubblePlayer->GetDifficulty() : OZDifficulty::None;
    // Select comes last because it works through the button and label pointers set above. Run
    // earlier, it would record the choice without showing it, and a second call with the same
    // value would return at once.
    Select(stored != OZDifficulty::None ? stored : OZDifficulty::Normal);
}

void OZDifficultyScreen::Select(int difficulty)
{
    if (difficulty == mChosen) {
        return;
    }
    mChosen = difficulty;
    OZControl* const buttons[3] = {mpCasualButton, mpNormalButton, mpHardcoreButton};
    // The enum starts at Casual = 1 while the array starts at 0, hence the subtraction: Hardcore 3
    // gives index 2. The array order must follow the enum order.
    SelectOneOf(buttons, difficulty - OZDifficulty::Casual);
    switch (difficulty) {
    case OZDifficulty::Casual: {
        // Without a game object the language is unknown and the normal size is used.
        const bool russian = gpGame != nullptr && gpGame->GetLanguage() == "ru";
        SetMessage(mpMessageLabel, OZLocalize("Difficulty:CasualMessage"),
                   russian ? kLongMessageFontSize : kMessageFontSize);
        break;
    }
    case OZDifficulty::Normal:
        SetMessage(mpMessageLabel, OZLocalize("Difficulty:NormalMessage"), kMessageFontSize);
        break;
    case OZDifficulty::Hardcore:
        SetMessage(mpMessageLabel, OZLocalize("Difficulty:HardcoreMessage"), kMessageFontSize);
        break;
    default:
        SetMessage(mpMessageLabel, "Undefined", kMessageFontSize);
        break;
    }
}

void OZDifficultyScreen::OnCancel(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZDifficultyScreen::OnSet(const OZCallbackData* /*data*/)
{
    // The screen is set to delete itself after dismissal, so the choice is copied to a local first
    // and nothing after Dismiss reads a member.
    const int chosen = mChosen;
    Dismiss(nullptr);
    if (chosen != OZDifficulty::None && gpZubblePlayer != nullptr) {
        gpZubblePlayer->SetDifficulty(chosen);
    }
}

void OZDifficultyScreen::OnCasual(const OZCallbackData* /*data*/)
{
    Select(OZDifficulty::Casual);
}

void OZDifficultyScreen::OnNormal(const OZCallbackData* /*data*/)
{
    Select(OZDifficulty::Normal);
}

void OZDifficultyScreen::OnHardcore(const OZCallbackData* /*data*/)
{
    Select(OZDifficulty::Hardcore);
}

// The quality screen.

OZQualityScreen::OZQualityScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "QualityScreen";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
}

void OZQualityScreen::ViewDidLoad()
{
    mpMessageLabel = OZFindMenuView<OZLabel>(mpRootView, "MessageLabel");
    OZWireMenuClick(mpRootView, "CancelButton", OZMakeCallback(this, &OZQualityScreen::OnCancel));
    OZWireMenuClick(mpRootView, "SetButton", OZMakeCallback(this, &OZQualityScreen::OnSet));
    mpLowButton = OZWireMenuClick(mpRootView, "LowButton", OZMakeCallback(this, &OZQualityScreen::OnLow));
    mpMediumButton = OZWireMenuClick(mpRootView, "MediumButton", OZMakeCallback(this, &OZQualityScreen::OnMedium));
    mpHighButton = OZWireMenuClick(mpRootView, "HighButton", OZMakeCallback(this, &OZQualityScreen::OnHigh));
    // Without a game the tier counts as -1, the same value as an unset tier, and both open the
    // dialog on tier 2, High.
    const int tier = gpGame != nullptr ? gpGame->GetQualityTier() : -1;
    Select(tier != -1 ? tier : 2);
}

void OZQualityScreen::Select(int tier)
{
    if (tier == mChosen) {
        return;
    }
    mChosen = tier;
    OZControl* const buttons[3] = {mpLowButton, mpMediumButton, mpHighButton};
    // Tiers already count from 0, so unlike the difficulty the value is the button index itself.
    SelectOneOf(buttons, tier);
    static const char* const kMessages[] = {"Quality:LowMessage", "Quality:MediumMessage", "Quality:HighMessage"};
    // The range check protects the kMessages lookup; its bounds must grow with the table if a tier
    // is added.
    if (tier >= 0 && tier <= 2) {
        SetMessage(mpMessageLabel, OZLocalize(kMessages[tier]), kMessageFontSize);
    } else {
        SetMessage(mpMessageLabel, "Undefined", kMessageFontSize);
    }
}

void OZQualityScreen::OnCancel(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZQualityScreen::OnSet(const OZCallbackData* /*data*/)
{
    // Copied before Dismiss for the same reason as in OZDifficultyScreen::OnSet; only the local
    // and the global game are used afterwards.
    const int chosen = mChosen;
    Dismiss(nullptr);
    if (chosen != -1 && gpGame != nullptr) {
        gpGame->SetQualityTier(chosen);
    }
}

void OZQualityScreen::OnLow(const OZCallbackData* /*data*/)
{
    Select(0);
}

void OZQualityScreen::OnMedium(const OZCallbackData* /*data*/)
{
    Select(1);
}

void OZQualityScreen::OnHigh(const OZCallbackData* /*data*/)
{
    Select(2);
}
