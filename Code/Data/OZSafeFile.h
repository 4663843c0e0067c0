#pragma once

#include "Code/Core/OZString.h"

#include <cstddef>
#include <functional>

/// Replaces a file so that a crash or a failed write never leaves it half
/// written: the bytes go to "<path>.tmp" in the same folder, which is synced and
/// renamed over the path, and the folder is synced. The previous file is kept as
/// "<path>.bak" (a hard link, so the path itself never goes missing).
class OZSafeFile {
public:
    /// True when the new bytes are in place; false (logged) with the previous
    /// file untouched otherwise.
    static bool Write(const OZString& path, const void* bytes, size_t size);

    /// "<path>.bak": the previous version kept by Write.
    static OZString BackupPath(const OZString& path) { return path + ".bak"; }
    /// "<path>.tmp": where Write puts the new bytes first.
    static OZString TempPath(const OZString& path) { return path + ".tmp"; }

    /// Test hook, called with the path after the temporary file is written and
    /// synced, before anything is renamed. Returning false stops the save there,
    /// as a crash would (Write then returns false). Returns the previous hook.
    using BeforeRenameHook = std::function<bool(const OZString& path)>;
    static BeforeRenameHook SetBeforeRenameHook(BeforeRenameHook hook);
};
