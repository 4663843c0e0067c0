#pragma once

#include "Code/Core/OZString.h"

/// The localized-string table: one process-wide table from key text to the text
/// of the current language. Main thread only.

/// Empties the table, then files every member of the top-level object of the
/// JSON file (the ".ozbin" sibling first, through gpFileMgr->LoadJson): key =
/// member name, text = the member's string (no text for other member types). A
/// file that cannot be read leaves the table empty (logged).
void OZLoadStringTable(const OZString& path);

/// The text filed under the key; the key itself when the table has no text for
/// it (the key is then remembered without text). The reference stays valid until
/// the next OZLoadStringTable: copy it to keep it.
const OZString& OZLocalize(const OZString& key);
