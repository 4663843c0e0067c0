#pragma once

// The engine's view classes as the view factory must list them: the
// registration order, each class under its parent. The UI's own test and the
// game object's registration test check the same list.

namespace oztest {

struct EngineClass {
    const char* mName;
    const char* mParent; // null: none
};

inline const EngineClass kEngineViewClasses[] = {
    {"OZView", nullptr},
    {"OZControl", "OZView"},
    {"OZLabel", "OZView"},
    {"OZImageView", "OZView"},
    {"OZButtonControl", "OZControl"},
    {"OZTextButton", "OZButtonControl"},
    {"OZBackButton", "OZButtonControl"},
    {"OZImageButton", "OZButtonControl"},
    {"OZIconButton", "OZButtonControl"},
    {"OZIconLabel", "OZView"},
    {"OZMessageView", "OZView"},
    {"OZBackgroundView", "OZView"},
    {"OZImageRequestView", "OZView"},
    {"OZSliderControl", "OZControl"},
    {"OZCheckBox", "OZControl"},
};

} // namespace oztest
