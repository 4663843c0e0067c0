#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

/// A category of the debug menu (OZDebugMenu::Delegate): its name, its rows and
/// what a press does, and lines for the information panel. Kept apart from the
/// menu so that the game object can be one without including the UI.
class OZDebugMenuDelegate {
public:
    virtual ~OZDebugMenuDelegate() = default;

    /// The category's name.
    virtual OZString GetDebugCategoryName() const = 0;
    /// The number of rows.
    virtual int GetDebugItemCount() const = 0;
    /// The text of a row; asked again after each press, so a name can show a state.
    virtual OZString GetDebugItemName(int row) const = 0;
    /// A row was pressed; true closes the menu.
    virtual bool OnDebugItemPressed(int row) = 0;
    /// The menu was dismissed after a row of this category was pressed.
    virtual void OnDebugMenuClosed(int lastPressedRow) = 0;
    /// Appends lines to the information panel.
    virtual void AddDebugInfoLines(OZArray<OZString>& lines) = 0;
};
