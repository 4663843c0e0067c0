#include "Code/Data/OZSafeFile.h"

#include "Code/Core/OZLog.h"
#include "Code/System/OZFolder.h"
#include "Code/System/OZSaveFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

OZSafeFile::BeforeRenameHook gBeforeRename;

const char kTempSuffix[] = ".tmp";
const size_t kRandomChars = 6;
const int kCreateAttempts = 100;

/// The lock of one path, made on first use and kept for the process's life (it
/// is never destroyed, so a save from a static destructor still finds it).
std::mutex& PathLock(const OZString& path)
{
    static std::mutex* sMapLock = new std::mutex;
    static auto* sLocks = new std::map<std::string, std::unique_ptr<std::mutex>>;
    std::lock_guard<std::mutex> guard(*sMapLock);
    std::unique_ptr<std::mutex>& lock = (*sLocks)[path];
    if (!lock) {
        lock.reset(new std::mutex);
    }
    return *lock;
}

/// Six characters no one can guess, for a temporary name.
OZString RandomChars()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomChars];
    if (getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) {
        // No kernel randomness: names stay unique through the counter and the
        // clock, and O_EXCL keeps a name taken meanwhile from being used.
        static std::atomic<uint64_t> sCounter{0};
        uint64_t mix = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull ^
                       static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                       (sCounter.fetch_add(1) << 40);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    OZString chars;
    for (unsigned char byte : bytes) {
        chars.push_back(kAlphabet[byte % (sizeof(kAlphabet) - 1)]);
    }
    return chars;
}

OZString JoinFolder(const OZString& folder, const OZString& name)
{
    return folder.EndsWith("/") ? folder + name : folder + "/" + name;
}

bool WriteAll(int fd, const void* bytes, size_t size)
{
    const char* cursor = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, cursor, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        cursor += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

/// Removes the temporary files of `path` (in the folder `folderFd`) that no save
/// holds any more (a live save keeps an exclusive lock on its own until it ends).
void ClearLeftovers(int folderFd, const OZString& path)
{
    // fdopendir takes over the descriptor it is given, so hand it a copy.
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (folder == nullptr) {
        if (listFd >= 0) {
            close(listFd);
        }
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        if (!OZSafeFile::IsTempNameOf(path, entry->d_name)) {
            continue;
        }
        const int fd = openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue; // a link or something else that is not ours to remove
        }
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(folderFd, entry->d_name, 0);
        }
        close(fd);
    }
    closedir(folder);
}

/// Creates a new file in the folder `folderFd` as CreateExclusive does.
int CreateExclusiveAt(int folderFd, const OZString& name)
{
    int fd;
    do {
        fd = openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

/// Creates and locks a new temporary file beside `path` in the folder
/// `folderFd`; the descriptor or -1, with the temporary's bare name.
int CreateTemp(int folderFd, const OZString& path, OZString& temp)
{
    const OZString prefix = "." + OZSafeFile::NameOf(path) + ".";
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        temp = prefix + RandomChars() + kTempSuffix;
        const int fd = CreateExclusiveAt(folderFd, temp);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP) {
                continue; // the name is taken: another one
            }
            return -1;
        }
        // The lock tells other saves this file is in use. One that found the file
        // before the lock was taken may have removed it: then take another name.
        struct stat info;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) {
            return fd;
        }
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool OZSafeFile::IsTempNameOf(const OZString& path, const OZString& name)
{
    const OZString prefix = "." + OZSafeFile::NameOf(path) + ".";
    const size_t suffixLength = sizeof(kTempSuffix) - 1;
    return name.size() == prefix.size() + kRandomChars + suffixLength && name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffixLength, suffixLength, kTempSuffix) == 0;
}

int OZSafeFile::CreateExclusive(const OZString& path)
{
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void OZSafeFile::SyncFolderOf(const OZString& path)
{
    const int fd = open(OZSafeFile::FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool OZSafeFile::Write(const OZString& path, const void* bytes, size_t size)
{
    std::lock_guard<std::mutex> pathGuard(PathLock(path));

    const OZString name = OZSafeFile::NameOf(path);
    if (!OZFolder::IsPlainName(name)) {
        OZLogError("Save: \"%s\" does not name a file; nothing was saved", path.c_str());
        return false;
    }
    // Every step below works in the folder opened here, by bare names: a link
    // below the save folder is refused on the way, and a folder swapped for a
    // link meanwhile cannot redirect a later step.
    OZFolder folder;
    switch (OZSaveFolder::Open(OZSafeFile::FolderOf(path), folder, false, "nothing is saved through it")) {
    case OZSaveFolder::Result::Opened:
        break;
    case OZSaveFolder::Result::Refused:
        return false;
    case OZSaveFolder::Result::Failed:
        OZLogError("Save: cannot open the folder of \"%s\": %s", path.c_str(), strerror(errno));
        return false;
    }
    const int folderFd = folder.Fd();

    // Only a regular file is replaced: a link would make the save its own link
    // target's business, and a folder would be moved aside as a backup.
    struct stat info;
    const bool exists = fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        OZLogError("Save: cannot look at \"%s\": %s", path.c_str(), strerror(errno));
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        OZLogError("Save: \"%s\" is %s, not a file; nothing was saved", path.c_str(),
                   S_ISLNK(info.st_mode)   ? "a link"
                   : S_ISDIR(info.st_mode) ? "a folder"
                                           : "not a regular file");
        return false;
    }

    ClearLeftovers(folderFd, path);
    OZString temp;
    const int fd = CreateTemp(folderFd, path, temp);
    if (fd < 0) {
        OZLogError("Save: cannot create a temporary file beside \"%s\": %s", path.c_str(), strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, bytes, size) && fsync(fd) == 0;
    if (!written) {
        OZLogError("Save: cannot write \"%s\": %s", JoinFolder(OZSafeFile::FolderOf(path), temp).c_str(),
                   strerror(errno));
        unlinkat(folderFd, temp.c_str(), 0);
        close(fd);
        return false;
    }
    if (gBeforeRename && !gBeforeRename(path)) {
        OZLogError("Save: \"%s\" interrupted before it replaced the old file", path.c_str());
        close(fd);
        return false;
    }

    // Keep the previous file as the backup. A hard link leaves the path in place
    // until the rename replaces it; where links are refused, rename it aside.
    if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
        const OZString backup = OZSafeFile::NameOf(BackupPath(path));
        unlinkat(folderFd, backup.c_str(), 0);
        if (linkat(folderFd, name.c_str(), folderFd, backup.c_str(), 0) != 0 &&
            renameat(folderFd, name.c_str(), folderFd, backup.c_str()) != 0) {
            OZLogWarning("Save: cannot keep the previous \"%s\": %s", path.c_str(), strerror(errno));
        }
    }
    if (renameat(folderFd, temp.c_str(), folderFd, name.c_str()) != 0) {
        OZLogError("Save: cannot replace \"%s\": %s", path.c_str(), strerror(errno));
        unlinkat(folderFd, temp.c_str(), 0);
        close(fd);
        return false;
    }
    fsync(folderFd);
    close(fd);
    return true;
}

OZSafeFile::BeforeRenameHook OZSafeFile::SetBeforeRenameHook(BeforeRenameHook hook)
{
    BeforeRenameHook old = std::move(gBeforeRename);
    gBeforeRename = std::move(hook);
    return old;
}

OZString OZSafeFile::FolderOf(const OZString& path)
{
    const size_t slash = path.rfind('/');
    if (slash == OZString::npos) {
        return ".";
    }
    return slash == 0 ? OZString("/") : OZString(path.substr(0, slash));
}

OZString OZSafeFile::NameOf(const OZString& path)
{
    const size_t slash = path.rfind('/');
    return slash == OZString::npos ? path : OZString(path.substr(slash + 1));
}
