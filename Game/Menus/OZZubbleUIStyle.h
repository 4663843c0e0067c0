#pragma once

#include "Code/UI/OZUIStyle.h"

/// The game's UI style set, filed as "Default": its view styles come from
/// "Info/ViewStyles/Zubble/" (the tables the folder lacks take the engine's
/// built-in styles), its font is "Vera". The menus' fonts, button sound and
/// further styles join it with the menus. Main thread.
class OZZubbleUIStyle : public OZUIStyle {
public:
    /// The style folder of the game.
    static constexpr const char* kFolderName = "Zubble";

    OZZubbleUIStyle();
};
