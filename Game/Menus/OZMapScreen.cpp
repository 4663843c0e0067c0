/*
 * Builds a map view in code and starts a level from its numbered buttons. A button's label is the
 * only link to its level: the click handler reads the text back and LevelOfLabel turns it into a
 * level name. That name goes to the level mode before the game switches to it. Closing changes the
 * menu's child mode instead of dismissing the screen directly.
 */
#include "Game/Menus/OZMapScreen.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZMenuMode.h"

namespace {

/// Top-level mode of level play.
constexpr int kLevelGameMode = 1;

// The positions are fractions of the root view. A new label also needs the range in LevelOfLabel
// extended, or its button does nothing.
const struct {
    const char* label;
    float x, y;
} kLevelButtons[] = {
    {"1", 0.1f, 0.66f}, {"2", 0.36f, 0.75f}, {"3", 0.75f, 0.7f},
    {"4", 0.1f, 0.5f},  {"5", 0.36f, 0.5f},  {"6", 0.75f, 0.5f},
};

OZTextButton* MakeButton(OZView* root, const char* label, const OZRect& frame)
{
    OZTextButton* button = new OZTextButton(frame, label, OZStyleName::Default());
    button->SetRelativeLayout(true);
    button->SetName(label);
    root->AddChild(button);
    return button;
}

} // namespace

OZMapScreen::OZMapScreen() : OZScreenController("", OZStyleName::Default()) {}

OZString OZMapScreen::LevelOfLabel(const OZString& label)
{
    const std::string text(label);
    // Exactly one digit counts: "3" gives "Video/V3", while "7", "12" and "X" give an empty
    // string.
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '6') {
        return OZString("Video/V") + label;
    }
    return OZString();
}

OZView* OZMapScreen::LoadView()
{
    OZView* root = new OZView(OZRect(0.0f, 0.0f, 1.0f, 1.0f));
    root->SetRelativeLayout(true);
    OZImageView* map = new OZImageView(OZRect(0.0f, 0.0f, 1.0f, 1.0f), "Map1x1");
    map->SetRelativeLayout(true);
    map->SetName("Map1x1");
    map->SetContentMode(OZView::AspectFillMiddleCenter);
    root->AddChild(map);
    for (const auto& entry : kLevelButtons) {
        // On a root of 1000 by 500, each button is 50 by 50 and "5" sits at (360, 250).
        OZTextButton* button = MakeButton(root, entry.label, OZRect(entry.x, entry.y, 0.05f, 0.1f));
        button->AddEventCallback(OZMakeCallback(this, &OZMapScreen::OnLevelButton), OZControlEvent::TouchUpInside);
    }
    OZTextButton* close = MakeButton(root, "X", OZRect(0.0f, 0.0f, 0.05f, 0.05f));
    close->AddEventCallback(OZMakeCallback(this, &OZMapScreen::OnClose), OZControlEvent::TouchUpInside);
    return root;
}

void OZMapScreen::OnLevelButton(const OZCallbackData* data)
{
    // The control events carry the sending control.
    OZControl* control = data != nullptr ? static_cast<OZControl*>(data->mpSender) : nullptr;
    // Null data, a sender of another class and a button without a label all end as an empty level
    // and are ignored.
    OZTextButton* button = dynamic_cast<OZTextButton*>(control);
    const OZString level =
        button != nullptr && button->GetLabel() != nullptr ? LevelOfLabel(button->GetLabel()->GetText()) : OZString();
    if (level.empty()) {
        return;
    }
    // Both are checked first, so a level name is never set without the mode switch that follows.
    if (gpLevelMode == nullptr || gpGame == nullptr) {
        OZLogOnce(OZLogLevel::Error, "MapScreen:nolevelmode", "Test map: no level mode; %s is not started",
                  level.c_str());
        return;
    }
    gpLevelMode->SetLevelName(level);
    gpGame->SetGameMode(kLevelGameMode);
}

void OZMapScreen::OnClose(const OZCallbackData* /*data*/)
{
    if (OZMenuMode* menu = OZMenuMode::GetInstance()) {
        menu->SetChildMode(OZMenuMode::Title);
    }
}
