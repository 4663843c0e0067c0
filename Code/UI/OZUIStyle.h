#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZFontStyle.h"

class OZBaseInfoMgr;
class OZButtonControl;
class OZView;
class OZViewAnimation;
class OZViewStyle;

/// A UI style set: the look of an application or one area of it. For each styled
/// view class a table of named view styles read from the info files "Info/" +
/// "ViewStyles/" + folder + "/" + table + ".json", and what views and screens ask
/// of their set: font names, the button sound, number and duration texts and the
/// standard view animations. The set owns its styles and the info managers of its
/// tables (the styles point into their entries). Main thread only.
class OZUIStyle : public OZFontStyle {
public:
    /// The styles of one view class by name (owned).
    class StyleDict : public OZDictionary<OZHashKey, OZViewStyle*> {
    public:
        StyleDict() = default;
        ~StyleDict() override;
        StyleDict(const StyleDict&) = delete;
        StyleDict& operator=(const StyleDict&) = delete;
    };

    /// Standard view animation types (CreateViewAnimation).
    enum AnimationType : int {
        SlideInFromBottom = 2,
        SlideOutToBottom = 3,
        SlideInFromLeft = 4,
        SlideOutToLeft = 5,
        SlideInFromRight = 6,
        SlideOutToRight = 7,
        FadeIn = 8,
        FadeOut = 9,
        FloatAway = 10,
        FloatIn = 11,
        Pulse = 12,
        StrongPulse = 13,
        Blink = 14,
        PopIn = 15,
    };

    /// Empty tables over the folder; nothing is read until Load.
    explicit OZUIStyle(const OZString& folderName);
    /// Deletes every table with its styles, then the table managers with their entries.
    ~OZUIStyle() override;
    OZUIStyle(const OZUIStyle&) = delete;
    OZUIStyle& operator=(const OZUIStyle&) = delete;

    /// The six tables in order; built-in "Default", "Button", "Header",
    /// "MinorHeader" and "Description" label styles when "LabelStyles" is missing,
    /// built-in "Default" and "TreeCell" button styles when "ButtonStyles" is.
    virtual void Load();
    /// A new, unplayed view animation of a standard type for the view (ease curve
    /// and type -1: the type's own), filed in the running list; null for other
    /// types. The view gets a transform when the animation moves or scales it.
    virtual OZViewAnimation* CreateViewAnimation(int type, OZView* view, int easeCurve, int easeType);
    /// The sound of buttons without their own "ButtonSound": none here.
    virtual OZString GetButtonSound() const { return OZString(); }
    /// The font of labels without their own "FontName": "Vera".
    virtual OZString GetFontName() const { return "Vera"; }
    virtual OZString GetSecondaryFontName() const { return "Vera"; }
    /// Whether labels in fonts of the name upper-case their text: no.
    bool GetOption7(const OZString& fontName) const override;
    /// "%dd %dh", "%dh %dm", "%dm %ds" or "%ds" of the seconds rounded up.
    virtual OZString FormatDuration(double seconds) const;
    /// The number truncated to an integer with the grouping of the game's language.
    virtual OZString FormatNumber(double number) const;
    /// Whether pressed buttons scale their content view down: no.
    virtual bool ScalesPressedButtons() const { return false; }

    /// Table loaders: false when the file is missing.
    bool LoadBackgroundStyles(const OZString& table);
    bool LoadLabelStyles(const OZString& table);
    bool LoadButtonStyles(const OZString& table);
    bool LoadTextButtonStyles(const OZString& table);
    bool LoadIconButtonStyles(const OZString& table);
    bool LoadImageButtonStyles(const OZString& table);

    /// Files the style (owned from now on) in its view class's table. A style
    /// already filed under the name takes the new one's entry, and the new object
    /// is deleted.
    void AddStyle(const OZHashKey& name, OZViewStyle* style);
    /// The table of a view class, made empty on first use.
    StyleDict* GetStyleDict(const OZHashKey& viewClass);
    /// The style of that name for the view class; null for "None" or a missing name.
    OZViewStyle* FindStyle(const OZHashKey& viewClass, const OZHashKey& name) const;
    /// Makes the button's content view when the set scales pressed buttons.
    void ScaleButtonContent(OZButtonControl* button);

    const OZString& GetFolderName() const { return mFolderName; }

protected:
    /// Loads a table with an info manager of the style class and makes one style
    /// per entry, in load order.
    template <typename Style> bool LoadTable(const OZString& table, const char* styleClass);

    OZString mFolderName;
    OZDictionary<OZHashKey, StyleDict*> mStyleDicts;
    /// The info managers of the loaded tables (owned).
    OZArray<OZBaseInfoMgr*> mTableMgrs;
};
