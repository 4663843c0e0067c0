#pragma once

#include "Code/App/OZIURLOpener.h"
#include "Code/Core/OZArray.h"

#include <sys/types.h>

/// Opens URLs with the desktop's "xdg-open", started through posix_spawnp with
/// the URL as its one argument: no shell sees the URL. The child is not waited
/// for; finished children are reaped at the next Open and when the opener goes.
/// The URL is checked by the platform services before it gets here. Main thread.
class OZDesktopURLOpener : public OZIURLOpener {
public:
    /// `program` is the opener to start (found through PATH).
    explicit OZDesktopURLOpener(const char* program = "xdg-open");
    /// Reaps the children that have finished; running ones are left to init.
    ~OZDesktopURLOpener() override;
    OZDesktopURLOpener(const OZDesktopURLOpener&) = delete;
    OZDesktopURLOpener& operator=(const OZDesktopURLOpener&) = delete;

    bool Open(const OZString& url) override;

private:
    void ReapFinished();

    OZString mProgram;
    OZArray<pid_t> mChildren;
};
