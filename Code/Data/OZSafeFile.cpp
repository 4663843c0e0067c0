#include "Code/Data/OZSafeFile.h"

#include "Code/Core/OZLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

OZSafeFile::BeforeRenameHook gBeforeRename;

OZString FolderOf(const OZString& path)
{
    const size_t slash = path.rfind('/');
    if (slash == OZString::npos) {
        return ".";
    }
    return slash == 0 ? OZString("/") : OZString(path.substr(0, slash));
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

void SyncFolder(const OZString& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool OZSafeFile::Write(const OZString& path, const void* bytes, size_t size)
{
    const OZString temp = TempPath(path);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        OZLogError("Save: cannot create \"%s\": %s", temp.c_str(), strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, bytes, size) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        OZLogError("Save: cannot write \"%s\": %s", temp.c_str(), strerror(written ? errno : writeError));
        unlink(temp.c_str());
        return false;
    }
    if (gBeforeRename && !gBeforeRename(path)) {
        OZLogError("Save: \"%s\" interrupted before it replaced the old file", path.c_str());
        return false;
    }

    // Keep the previous file as the backup. A hard link leaves the path in place
    // until the rename replaces it; where links are refused, rename it aside.
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) {
        const OZString backup = BackupPath(path);
        unlink(backup.c_str());
        if (link(path.c_str(), backup.c_str()) != 0 && rename(path.c_str(), backup.c_str()) != 0) {
            OZLogWarning("Save: cannot keep the previous \"%s\": %s", path.c_str(), strerror(errno));
        }
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        OZLogError("Save: cannot replace \"%s\": %s", path.c_str(), strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

OZSafeFile::BeforeRenameHook OZSafeFile::SetBeforeRenameHook(BeforeRenameHook hook)
{
    BeforeRenameHook old = std::move(gBeforeRename);
    gBeforeRename = std::move(hook);
    return old;
}
