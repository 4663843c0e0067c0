/*
 * The button is made in the initialiser list, so the body can hand the base cell one pointer for
 * both roles.
 */
#include "Code/App/OZTextButtonTableCell.h"

#include "Code/Core/OZRect.h"
#include "Code/UI/OZTextButton.h"

OZTextButtonTableCell::OZTextButtonTableCell(const OZHashKey& styleName)
    : OZTableCell(kReuseIdentifier), mpTextButton(new OZTextButton(OZRect::Unit, OZString(), styleName))
{
    SetContentView(mpTextButton);
    SetButton(mpTextButton);
}
