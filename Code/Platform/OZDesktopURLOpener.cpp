#include "Code/Platform/OZDesktopURLOpener.h"

#include "Code/Core/OZLog.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

OZDesktopURLOpener::OZDesktopURLOpener(const char* program) : mProgram(program) {}

OZDesktopURLOpener::~OZDesktopURLOpener()
{
    ReapFinished();
}

void OZDesktopURLOpener::ReapFinished()
{
    for (size_t i = 0; i < mChildren.Size();) {
        int status = 0;
        if (waitpid(mChildren[i], &status, WNOHANG) != 0) {
            mChildren.Erase(i);
        } else {
            ++i;
        }
    }
}

bool OZDesktopURLOpener::Open(const OZString& url)
{
    ReapFinished();
    // The URL is one argument of its own; "--" is not used because xdg-open
    // takes none, and a checked URL begins with its scheme, never with "-".
    char* argv[] = {const_cast<char*>(mProgram.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, mProgram.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        OZLogError("Could not start %s to open a URL: %s", mProgram.c_str(), strerror(error));
        return false;
    }
    mChildren.Append(child);
    return true;
}
