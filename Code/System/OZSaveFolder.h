#pragma once

#include "Code/Core/OZString.h"

class OZFolder;

/// How the folders of the save folder (the documents folder of the platform
/// settings) are reached. The save folder itself may be a symbolic link (a
/// person may have put it on another disk on purpose) and is followed; every
/// folder below it (the player folders, the cloud folder) is entered one part
/// at a time from the save folder's descriptor without following a link, so
/// that nothing is read, written or removed through a link placed there. Any
/// thread may call it.
class OZSaveFolder {
public:
    enum class Result {
        Opened,
        /// A link (or a ".." part) below the save folder; logged once.
        Refused,
        /// Missing or unreadable; not logged, errno tells why.
        Failed,
    };

    /// True when `path` is the save folder or lies below it (compared as text;
    /// false while the settings name no save folder).
    static bool Contains(const OZString& path);

    /// Opens the folder `path` (a trailing "/" allowed) into `folder` by the
    /// rule above; with `create` the missing folders are made (mode 0700). A
    /// folder outside the save folder opens as OZFolder::Open does (its last
    /// part not a link; with `create` its missing parents are made too). A link
    /// met below the save folder is logged once per link and `consequence`, a
    /// short clause saying what is refused ("nothing is saved through it"), so
    /// that many files refused for one link give one line.
    static Result Open(const OZString& path, OZFolder& folder, bool create, const OZString& consequence);
};
