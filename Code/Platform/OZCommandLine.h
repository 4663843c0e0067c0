#pragma once

#include "Code/Core/OZLog.h"
#include "Code/Core/OZString.h"

#include <string>
#include <vector>

/// The command line of the "zubble" program. Options take their value as
/// "--name value" or "--name=value"; a separate value that begins with "--" is
/// refused as a forgotten value ("--data --headless"):
///   --headless            no window: SDL's offscreen driver, fixed frame steps
///   --frames N            draw N frames (1 or more), then end
///   --screenshot FILE.png write the last frame to a PNG (300 frames unless --frames)
///   --data DIR            the data folder
///   --size WxH            the screen size in pixels (1136x640)
///   --fullscreen          a window over the whole desktop
///   --log-level LEVEL     info, warning or error: the lowest level printed
///   --tier N              the quality tier, 0 to 2
///   --analytics-file PATH opt in to analytics kept as JSON lines in PATH
///   --version, --help
class OZCommandLine {
public:
    enum class Action { Run, Help, Version, Error };
    /// The exit status of a command line that is not understood.
    static constexpr int kUsageStatus = 2;

    struct Result {
        Action mAction = Action::Run;
        /// One line naming the fault, for Action::Error.
        OZString mError;
        bool mHeadless = false;
        bool mFullscreen = false;
        /// 0: not given.
        long mFrames = 0;
        OZString mScreenshot;
        OZLogLevel mLogLevel = OZLogLevel::Info;
        /// The options that fill the platform settings, as given (--data, --size,
        /// --tier, --analytics-file), each as "--name=value".
        std::vector<std::string> mPlatformArgs;
    };

    /// Parses the arguments after the program name. --help and --version win
    /// over everything after them; the first fault ends the parse.
    static Result Parse(int argc, const char* const* argv);
    /// The text of --help.
    static const char* Usage();
};
