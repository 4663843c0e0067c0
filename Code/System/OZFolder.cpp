/*
 * Does file work inside one open folder, handing bare names to the *at system calls together with
 * the folder's descriptor. Open and OpenThroughLinks set the descriptor and Enter moves it one
 * level down; the operations on names refuse to run without it or with a name that IsPlainName
 * rejects. WriteAtomically joins the other parts: it clears stale temporaries, writes and syncs a
 * new one, renames or links it into place, and syncs the folder last. Temporary names carry the
 * writer's process id, which is how a later run tells leftovers from files still being written.
 */
#include "Code/System/OZFolder.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by all folders of the process, so two threads writing the same name draw different
// temporary names; the process id in the name keeps processes apart.
std::atomic<unsigned> sTempCounter{0};

// A write may take fewer bytes than asked, so the loop moves on by what was taken. A call
// interrupted by a signal before it wrote anything is repeated.
bool WriteAll(int fd, const unsigned char* bytes, size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

/// The number written in decimal at `text[at]`, up to `end` (exclusive): digits
/// only, as printf writes them (no sign, no leading zero unless it is 0), at most
/// `max`. False for anything else.
bool ParseDecimal(const OZString& text, size_t at, size_t end, unsigned long max, unsigned long& value)
{
    // Ten digits are enough for UINT_MAX (4294967295), and ten digits cannot overflow a 64-bit
    // unsigned long, so the range is checked once at the end. "07" is refused because printf would
    // have written "7".
    if (at >= end || end - at > 10 || (text[at] == '0' && end - at > 1)) {
        return false;
    }
    value = 0;
    for (size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    return value <= max;
}

} // namespace

OZFolder::~OZFolder()
{
    Close();
}

bool OZFolder::Open(const OZString& path, bool create)
{
    // The old folder is given up first, so a failed Open leaves the object closed, unlike a failed
    // Enter.
    Close();
    OZString trimmed = path;
    // A trailing slash would make the system resolve a link at the end of the path in spite of
    // O_NOFOLLOW. The size test keeps "/" itself from becoming empty.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    // c_str() would end at an embedded NUL and name a different folder.
    if (trimmed.empty() || trimmed.find('\0') != OZString::npos) {
        return false;
    }
    // EEXIST only says that the name is taken; the open below decides whether it is a folder.
    if (create && ::mkdir(trimmed.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // O_NOFOLLOW: a folder that is itself a symbolic link is refused.
    mFd = ::open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (mFd < 0) {
        return false;
    }
    mPath = trimmed + "/";
    return true;
}

bool OZFolder::OpenThroughLinks(const OZString& path)
{
    Close();
    OZString trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    if (trimmed.empty() || trimmed.find('\0') != OZString::npos) {
        return false;
    }
    mFd = ::open(trimmed.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (mFd < 0) {
        return false;
    }
    // "/saves//" is trimmed to "/saves" and kept as "/saves/"; the root already ends in its slash.
    mPath = trimmed == "/" ? trimmed : trimmed + "/";
    return true;
}

bool OZFolder::Enter(const OZString& name, bool create)
{
    if (mFd < 0 || !IsPlainName(name)) {
        // No system call has failed at this point, so errno is set by hand for callers that look
        // at it.
        errno = EINVAL;
        return false;
    }
    if (create && ::mkdirat(mFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // O_NOFOLLOW with O_DIRECTORY: a link, even to a folder, is refused.
    const int fd = ::openat(mFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(mFd);
    // The sub-folder is open before the parent is closed, which is why every failure above leaves
    // the folder as it was.
    mFd = fd;
    mPath += name + "/";
    return true;
}

void OZFolder::Close()
{
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
    mPath.clear();
}

bool OZFolder::IsPlainName(const OZString& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == OZString::npos &&
           name.find('\0') == OZString::npos;
}

OZFolder::Kind OZFolder::GetKind(const OZString& name) const
{
    if (mFd < 0 || !IsPlainName(name)) {
        return Kind::Missing;
    }
    struct stat info;
    // Only ENOENT counts as missing. A name that cannot be examined for another reason is reported
    // as Other, so WriteAtomically does not take it for a free one.
    if (::fstatat(mFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    }
    if (S_ISREG(info.st_mode)) {
        return Kind::File;
    }
    if (S_ISDIR(info.st_mode)) {
        return Kind::Folder;
    }
    if (S_ISLNK(info.st_mode)) {
        return Kind::Link;
    }
    return Kind::Other;
}

bool OZFolder::ReadFile(const OZString& name, OZArray<unsigned char>& bytes) const
{
    bytes.Clear();
    if (mFd < 0 || !IsPlainName(name)) {
        return false;
    }
    // O_NONBLOCK keeps a fifo planted under the name from blocking the open.
    int fd = ::openat(mFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    // The type is checked on the open descriptor and not by name, so the file checked is the file
    // read even if the name is replaced meanwhile.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    unsigned char buffer[16384];
    while (ok) {
        ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            bytes.Items().insert(bytes.Items().end(), buffer, buffer + got);
        }
    }
    ::close(fd);
    if (!ok) {
        // A read that fails halfway leaves no partial contents with the caller.
        bytes.Clear();
    }
    return ok;
}

bool OZFolder::WriteNewFile(const OZString& name, const unsigned char* bytes, size_t size) const
{
    if (mFd < 0 || !IsPlainName(name)) {
        return false;
    }
    // O_EXCL makes the call fail on a taken name, so the unlink after a failed write can only
    // concern a file created here.
    int fd = ::openat(mFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, bytes, size) && ::fsync(fd) == 0;
    // The close stands first in the expression so that it runs even when the write or the sync
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlinkat(mFd, name.c_str(), 0);
    }
    return ok;
}

bool OZFolder::Rename(const OZString& from, const OZString& to) const
{
    return mFd >= 0 && IsPlainName(from) && IsPlainName(to) && ::renameat(mFd, from.c_str(), mFd, to.c_str()) == 0;
}

bool OZFolder::Link(const OZString& from, const OZString& to) const
{
    return mFd >= 0 && IsPlainName(from) && IsPlainName(to) && ::linkat(mFd, from.c_str(), mFd, to.c_str(), 0) == 0;
}

bool OZFolder::Remove(const OZString& name) const
{
    return mFd >= 0 && IsPlainName(name) && ::unlinkat(mFd, name.c_str(), 0) == 0;
}

void OZFolder::List(OZArray<OZString>& names, Kind kind) const
{
    if (mFd < 0) {
        return;
    }
    // fdopendir takes over the descriptor it is given, so hand it a copy.
    int fd = ::openat(mFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening "." gives the copy its own read position, where a dup would share one with mFd; each
    // listing therefore starts at the first entry.
    if (fd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    OZArray<OZString> found;
    while (struct dirent* entry = ::readdir(dir)) {
        OZString name(entry->d_name);
        if (IsPlainName(name) && GetKind(name) == kind) {
            found.Append(name);
        }
    }
    ::closedir(dir);
    // Only the new names are sorted; those the caller already had in the array keep their places
    // in front.
    found.Sort();
    names.AppendAll(found);
}

OZString OZFolder::TempNameFor(const OZString& name, int pid, unsigned counter)
{
    OZString temp;
    temp.Format(".%s.%d.%u.tmp", name.c_str(), pid, counter);
    return temp;
}

int OZFolder::TempNameOwner(const OZString& name, const OZString& temp)
{
    // "." + name + "." + pid + "." + counter + ".tmp", each number as printf writes it.
    const OZString prefix = "." + name + ".";
    const OZString suffix = ".tmp";
    // The size test stops prefix and suffix from sharing a dot: for the name "a", ".a.tmp" starts
    // with ".a." and ends with ".tmp", but has 6 characters where more than 7 are needed.
    if (!IsPlainName(name) || temp.size() <= prefix.size() + suffix.size() || !temp.StartsWith(prefix) ||
        !temp.EndsWith(suffix)) {
        return 0;
    }
    const size_t end = temp.size() - suffix.size();
    // The search starts after the prefix, so dots in the name do no harm. For "save.dat" and
    // ".save.dat.412.7.tmp" the prefix has 10 characters, the dot is at 13 and the end at 15,
    // which gives process 412 and counter 7.
    const size_t dot = temp.find('.', prefix.size());
    unsigned long pid = 0;
    unsigned long counter = 0;
    // Process id 0 is refused because 0 is the answer for "not a temporary", and kill would take
    // it for the caller's own process group.
    if (dot == OZString::npos || dot >= end || !ParseDecimal(temp, prefix.size(), dot, INT_MAX, pid) ||
        !ParseDecimal(temp, dot + 1, end, UINT_MAX, counter) || pid == 0) {
        return 0;
    }
    return static_cast<int>(pid);
}

void OZFolder::RemoveStaleTemps(const OZString& name) const
{
    if (mFd < 0 || !IsPlainName(name)) {
        return;
    }
    OZArray<OZString> files;
    List(files, Kind::File);
    const int self = static_cast<int>(::getpid());
    for (const OZString& file : files) {
        const int owner = TempNameOwner(name, file);
        // Only a process that is surely gone: a live one (or one we may not
        // signal, EPERM) may still be writing its temporary.
        if (owner > 0 && owner != self && ::kill(owner, 0) != 0 && errno == ESRCH) {
            Remove(file);
        }
    }
}

bool OZFolder::WriteAtomically(const OZString& name, const OZArray<unsigned char>& bytes, bool replace) const
{
    if (mFd < 0 || !IsPlainName(name)) {
        return false;
    }
    RemoveStaleTemps(name);
    // A hidden name of our own that nothing else uses; a leftover under the
    // same name is skipped over, never written through.
    OZString temp;
    // If all 16 names are taken, the last one is still tried, and WriteNewFile refuses it because
    // of O_EXCL.
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = TempNameFor(name, static_cast<int>(::getpid()), sTempCounter++);
        if (GetKind(temp) == Kind::Missing) {
            break;
        }
    }
    if (!WriteNewFile(temp, bytes)) {
        return false;
    }
    // The temporary is already synced, so the name never points to unwritten bytes. A link fails
    // when the name exists, where a rename would replace it.
    bool placed = replace ? Rename(temp, name) : Link(temp, name);
    // After a link the file has two names and the temporary one must go; after a successful rename
    // it is gone already.
    if (!replace || !placed) {
        Remove(temp);
    }
    // The new entry is durable only once the folder is synced, so false can also mean that the
    // file is in place but the sync failed.
    return placed && Sync();
}

bool OZFolder::Sync() const
{
    return mFd >= 0 && ::fsync(mFd) == 0;
}
