// The "zubble" program: the command line, the log level, then the desktop host
// running the game.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"
#include "Code/Platform/OZCommandLine.h"
#include "Code/Platform/OZLinuxHost.h"
#include "Game/App/OZZubbleGame.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Levels other than Warning and Error fall to the default and print as info.
const char* LevelName(OZLogLevel level)
{
    switch (level) {
    case OZLogLevel::Warning:
        return "warning";
    case OZLogLevel::Error:
        return "error";
    default:
        return "info";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Skips argv[0], the program's own name, so the parser sees only the arguments.
    const OZCommandLine::Result line = OZCommandLine::Parse(argc - 1, argv + 1);
    switch (line.mAction) {
    case OZCommandLine::Action::Error:
        fprintf(stderr, "zubble: %s\n", line.mError.c_str());
        return OZCommandLine::kUsageStatus;
    case OZCommandLine::Action::Help:
        fputs(OZCommandLine::Usage(), stdout);
        return 0;
    case OZCommandLine::Action::Version:
        printf("zubble %s\n", gPlatformSettings.mAppVersion.c_str());
        return 0;
    case OZCommandLine::Action::Run:
        break;
    }

    const OZLogLevel lowest = line.mLogLevel;
    // The lambda copies the threshold, so the sink does not depend on a local of main.
    OZSetLogSink([lowest](OZLogLevel level, const std::string& text) {
        // Compares the levels as numbers, so OZLogLevel must stay ordered from least to most
        // severe.
        if (static_cast<int>(level) >= static_cast<int>(lowest)) {
            fprintf(stderr, "[oz %s] %s\n", LevelName(level), text.c_str());
        }
    });

    OZLinuxHost::Options options;
    options.mHeadless = line.mHeadless;
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset, and either display alone is enough for a window. With
    // headless already requested, the message is skipped.
    if (!options.mHeadless && (display == nullptr || display[0] == '\0') &&
        (wayland == nullptr || wayland[0] == '\0')) {
        OZLogInfo("No display ($DISPLAY, $WAYLAND_DISPLAY): running headless");
        options.mHeadless = true;
    }
    options.mFullscreen = line.mFullscreen;
    options.mFrames = line.mFrames;
    options.mScreenshotPath = line.mScreenshot;
    // A screenshot requested without a frame count gets the default run length; an explicit
    // positive count is kept.
    if (options.mFrames <= 0 && !options.mScreenshotPath.empty()) {
        options.mFrames = OZLinuxHost::kDefaultHeadlessFrames;
    }
    // A run of a given length repeats: its clock takes fixed steps.
    options.mFixedStep = line.mFrames > 0 || !line.mScreenshot.empty();
    options.mPlatformArgs = line.mPlatformArgs;
    options.mCreateGame = [] { return new OZZubbleGame(0); };

    int status = 0;
    {
        // The inner block destroys the host before the sink is replaced, so messages from its
        // teardown still pass through the filter to stderr.
        OZLinuxHost host(options);
        status = host.Run();
    }
    OZSetLogSink(OZLogSink());
    return status;
}
