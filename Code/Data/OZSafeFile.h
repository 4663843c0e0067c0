#pragma once

#include "Code/Core/OZString.h"

#include <cstddef>
#include <functional>

/// Replaces a file so that a crash or a failed write never leaves it half
/// written: the bytes go to a new temporary file of a unique name in the same
/// folder (".<name>.XXXXXX.tmp", created exclusively, never through a link, mode
/// 0600), which is synced and renamed over the path, and the folder is synced.
/// The previous file is kept as "<path>.bak" (a hard link, so the path itself
/// never goes missing; where links are refused it is moved aside).
///
/// Any thread may save. Saves of one path are serialised by a process-wide lock
/// per path (the path as given), so the last one to finish is the one left and
/// every file is whole. Temporary files left by a save that was cut off are
/// removed by the next save of the path (not while a live save, in this process
/// or another, still holds its own).
class OZSafeFile {
public:
    /// True when the new bytes are in place; false (logged) with the previous
    /// file untouched otherwise. A path that is a symbolic link, a folder or
    /// anything but a regular file is refused, and so is a path below the save
    /// folder that passes through a link (OZSaveFolder); every step works in
    /// the folder opened once, by bare names.
    static bool Write(const OZString& path, const void* bytes, size_t size);

    /// The folder part of `path` ("." without a slash, "/" at the root) and the
    /// part after its last slash.
    static OZString FolderOf(const OZString& path);
    static OZString NameOf(const OZString& path);

    /// "<path>.bak": the previous version kept by Write.
    static OZString BackupPath(const OZString& path) { return path + ".bak"; }
    /// True when `name`, a file name in the folder of `path`, has the form of
    /// one of the temporary names Write uses for `path`.
    static bool IsTempNameOf(const OZString& path, const OZString& name);

    /// Creates a new file for writing: exclusively (an existing name, a link
    /// included, is refused rather than opened or followed), close-on-exec, mode
    /// 0600. The descriptor, or -1 with errno set.
    static int CreateExclusive(const OZString& path);
    /// Syncs the folder holding `path`, so that a rename or removal there lasts.
    static void SyncFolderOf(const OZString& path);

    /// Test hook, called with the path after the temporary file is written and
    /// synced, before anything is renamed. Returning false stops the save there,
    /// as a crash would (Write then returns false and the temporary file stays
    /// until the next save of the path). Returns the previous hook. Set it only
    /// while no save runs.
    using BeforeRenameHook = std::function<bool(const OZString& path)>;
    static BeforeRenameHook SetBeforeRenameHook(BeforeRenameHook hook);
};
