#pragma once

#include "Code/UI/OZTableCell.h"

class OZHashKey;
class OZTextButton;

/// A table cell that is one text button: the button (empty text, in the given
/// style) is both the cell's content view and the button that selects it. The
/// debug menu's rows.
class OZTextButtonTableCell : public OZTableCell {
public:
    /// The reuse identifier of these cells: the toolkit's shared one.
    static constexpr const char* kReuseIdentifier = "Default";

    explicit OZTextButtonTableCell(const OZHashKey& styleName);

    OZTextButton* GetTextButton() const { return mpTextButton; }

private:
    OZTextButton* mpTextButton;
};
