#pragma once

#include "Code/Core/OZString.h"

/// The localized-string table: one process-wide table from key text to the text
/// of the current language. The main thread loads and reads it; the loading
/// thread reads it too (typed "LocalizedString" values of info files), so one
/// lock guards it. Nothing is held while a file is read.

/// Empties the table, then files every member of the top-level object of the
/// JSON file (the ".ozbin" sibling first, through gpFileMgr->LoadJson): key =
/// member name, text = the member's string (no text for other member types). A
/// file that cannot be read leaves the table empty (logged); an empty path
/// empties it without reading anything. Main thread.
void OZLoadStringTable(const OZString& path);

/// The text filed under the key; the key itself when the table has no text for
/// it (the key is then remembered without text). The reference stays valid until
/// the next OZLoadStringTable: copy it to keep it. Main thread.
const OZString& OZLocalize(const OZString& key);

/// As OZLocalize, but a copy made under the table's lock: what other threads
/// use, since the main thread may reload the table at any time.
OZString OZLocalizeCopy(const OZString& key);
