#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

/// An open folder through which files are named by their bare names only. Every
/// operation works relative to the folder handle and never follows a symbolic
/// link, neither for the folder itself nor for the names in it, so nothing done
/// through it can reach outside the folder. Names must be plain: not empty, not
/// "." or "..", without "/" or NUL; any other name is refused.
class OZFolder {
public:
    /// What a name in the folder is, looked at without following links.
    enum class Kind { Missing, File, Folder, Link, Other };

    OZFolder() = default;
    ~OZFolder();
    OZFolder(const OZFolder&) = delete;
    OZFolder& operator=(const OZFolder&) = delete;

    /// Opens a folder (a trailing "/" is allowed). False when it does not exist,
    /// is not a folder, or is a symbolic link. With `create`, a missing last
    /// folder is made first (mode 0700; its parent must exist).
    bool Open(const OZString& path, bool create = false);
    /// Opens a folder following symbolic links on the way and at its end: for a
    /// folder a person may have placed elsewhere on purpose (the save folder).
    /// False when it does not exist or is not a folder.
    bool OpenThroughLinks(const OZString& path);
    /// Replaces this folder by its sub-folder `name`, never following a link;
    /// with `create` a missing one is made first (mode 0700). False, with the
    /// folder left as it was, when `name` is not plain, is missing, is a link
    /// or is not a folder (GetKind tells which).
    bool Enter(const OZString& name, bool create = false);
    bool IsOpen() const { return mFd >= 0; }
    /// The folder's descriptor, owned by the folder (-1 when closed), for the
    /// calls this class does not wrap; it stays valid until Close.
    int Fd() const { return mFd; }
    void Close();
    const OZString& Path() const { return mPath; }

    /// True for a name this class accepts.
    static bool IsPlainName(const OZString& name);

    Kind GetKind(const OZString& name) const;
    /// Reads a regular file whole; false when it is missing, not a regular file
    /// (links included) or unreadable.
    bool ReadFile(const OZString& name, OZArray<unsigned char>& bytes) const;
    /// Creates a new file, writes the bytes and syncs it; false when the name is
    /// taken or a step fails (the partial file is removed again).
    bool WriteNewFile(const OZString& name, const unsigned char* bytes, size_t size) const;
    bool WriteNewFile(const OZString& name, const OZArray<unsigned char>& bytes) const
    {
        return WriteNewFile(name, bytes.Data(), bytes.Size());
    }
    /// Renames `from` over `to` (replacing a file of that name in one step).
    bool Rename(const OZString& from, const OZString& to) const;
    /// Gives the file `from` the name `to` as well, refusing when `to` exists.
    bool Link(const OZString& from, const OZString& to) const;
    /// Removes a name that is not a folder (a link is removed, not followed).
    bool Remove(const OZString& name) const;
    /// Appends the names of the folder's entries of the given kind, in name order.
    void List(OZArray<OZString>& names, Kind kind) const;
    /// Writes a file under a fresh hidden name (TempNameFor), then renames it
    /// over `name`, so that a reader sees the old or the new bytes; syncs the
    /// file and the folder. With `replace` false an existing `name` is kept and
    /// the call fails. Temporaries of `name` left by a process that is gone (cut
    /// off mid-write) are removed first; those of a live process are kept.
    bool WriteAtomically(const OZString& name, const OZArray<unsigned char>& bytes, bool replace) const;
    /// The hidden name WriteAtomically writes `name` under first:
    /// "." + name + "." + process id + "." + a counter + ".tmp".
    static OZString TempNameFor(const OZString& name, int pid, unsigned counter);
    /// The process id in `temp` when it is exactly a temporary name of `name`
    /// (as TempNameFor writes it); 0 otherwise.
    static int TempNameOwner(const OZString& name, const OZString& temp);
    /// Removes the temporaries of `name` whose process is gone (kill(pid, 0)
    /// fails with ESRCH); regular files only. WriteAtomically calls it.
    void RemoveStaleTemps(const OZString& name) const;
    /// Makes renames and removals in the folder durable.
    bool Sync() const;

private:
    int mFd = -1;
    OZString mPath;
};
