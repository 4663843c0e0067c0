#pragma once

#include "Code/UI/OZUIStyle.h"

/// The game's UI style set, filed as "Default": its six view-style tables come
/// from "Info/ViewStyles/Zubble/" (a missing label or button table leaves the
/// built-in empty styles, so views asking for the usual names still find one).
/// Every button without a "ButtonSound" of its own plays "ButtonClick", labels
/// without a "FontName" use "Rockwell" (the secondary face stays "Vera"), and
/// pressed buttons shrink their content. Main thread.
class OZZubbleUIStyle : public OZUIStyle {
public:
    /// The style folder of the game, which is also the set's name.
    static constexpr const char* kFolderName = "Zubble";
    /// The button sound and the font of the set.
    static constexpr const char* kButtonSound = "ButtonClick";
    static constexpr const char* kFontName = "Rockwell";

    OZZubbleUIStyle();

    /// LoadStyles.
    void Load() override;
    /// The six tables in order: "BackgroundStyles", "LabelStyles",
    /// "ButtonStyles", "TextButtonStyles", "IconButtonStyles",
    /// "ImageButtonStyles" (the engine's loading, with its built-in label and
    /// button styles for missing tables).
    void LoadStyles();
    OZString GetButtonSound() const override { return kButtonSound; }
    OZString GetFontName() const override { return kFontName; }
    bool ScalesPressedButtons() const override { return true; }
};
