/*
 * Turns the program's arguments into a Result that says whether to run, print a text or report an
 * error. Parse looks each name up in kOptions and takes its value, then stores it in a field of
 * its own or checks it and hands it on in mPlatformArgs. A fault returns at once through Fail,
 * whose fresh Result carries none of the options read before it.
 */
#include "Code/Platform/OZCommandLine.h"

#include "Code/Platform/OZLinuxPlatform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

struct OptionEntry {
    const char* mName;
    bool mTakesValue;
};

// A new option needs an entry here and, as a rule, a branch in Parse: a listed name without one
// falls into the last else and is handed on to the platform settings.
const OptionEntry kOptions[] = {
    {"--headless", false}, {"--fullscreen", false}, {"--version", false},       {"--help", false},
    {"--frames", true},    {"--screenshot", true},  {"--data", true},           {"--size", true},
    {"--log-level", true}, {"--tier", true},        {"--analytics-file", true},
};

const OptionEntry* FindOption(const OZString& name)
{
    for (const OptionEntry& entry : kOptions) {
        if (name == entry.mName) {
            return &entry;
        }
    }
    return nullptr;
}

OZCommandLine::Result Fail(const OZString& message)
{
    OZCommandLine::Result result;
    result.mAction = OZCommandLine::Action::Error;
    result.mError = message;
    return result;
}

bool ParseFrames(const OZString& text, long& frames)
{
    // strtol would skip leading spaces and take a sign, so the first character must be a digit: "
    // 5" and "+5" are refused.
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text.c_str(), &end, 10);
    // errno tells of a number too large for a long, and `end` of text left over: "12x" stops at
    // the x and fails. `frames` is written only after all the checks pass.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < 1 || value > 100000000) {
        return false;
    }
    frames = value;
    return true;
}

bool ParseLogLevel(const OZString& text, OZLogLevel& level)
{
    if (text == "info") {
        level = OZLogLevel::Info;
    } else if (text == "warning") {
        level = OZLogLevel::Warning;
    } else if (text == "error") {
        level = OZLogLevel::Error;
    } else {
        return false;
    }
    return true;
}

} // namespace

const char* OZCommandLine::Usage()
{
    return "Usage: zubble [options]\n"
           "Runs the game on the data folder: in a window, or headless (no window, fixed frame steps).\n"
           "\n"
           "  --headless             run without a window on SDL's offscreen driver\n"
           "  --frames N             draw N frames, then end (headless: 300 unless given)\n"
           "  --screenshot FILE.png  write the last frame to FILE.png (300 frames unless --frames)\n"
           "  --data DIR             the data folder (else OZ_DATA_DIR, else Data/ beside the build)\n"
           "  --size WxH             the screen size in pixels (default 1136x640)\n"
           "  --fullscreen           a window over the whole desktop\n"
           "  --log-level LEVEL      the lowest level of the log lines printed: info, warning or error\n"
           "  --tier N               the quality tier, 0 to 2 (else OZ_QUALITY_TIER)\n"
           "  --analytics-file PATH  keep analytics events as JSON lines in PATH (the key is OZ_ANALYTICS_KEY)\n"
           "  --version              print the version and end\n"
           "  --help                 print this text and end\n"
           "\n"
           "With --frames or --screenshot the frame clock takes fixed steps of 1/60 s, so a run repeats.\n"
           "Saves go to $XDG_DATA_HOME/zubble/ (~/.local/share/zubble/), caches to $XDG_CACHE_HOME/zubble/.\n";
}

OZCommandLine::Result OZCommandLine::Parse(int argc, const char* const* argv)
{
    Result result;
    for (int i = 0; i < argc; ++i) {
        // A null entry becomes an empty string, which matches no option and ends in the
        // unknown-option error.
        const OZString arg = argv[i] != nullptr ? argv[i] : "";
        if (arg == "-h") {
            result.mAction = Action::Help;
            return result;
        }
        const size_t equals = arg.find('=');
        // Only the first "=" splits: "--size=800x600" has it at index 6, so the name is "--size"
        // and the value starts at index 7. Without one, `equals` is npos and the name is the whole
        // argument.
        const OZString name = arg.substr(0, equals);
        const OptionEntry* option = arg.StartsWith("--") ? FindOption(name) : nullptr;
        if (option == nullptr) {
            return Fail("unknown option \"" + arg + "\" (see --help)");
        }
        OZString value;
        if (option->mTakesValue) {
            if (equals != OZString::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < argc && argv[i + 1] != nullptr) {
                // Stepping `i` here consumes the value, so the loop does not read it again as an
                // option.
                value = argv[++i];
                // "--data --headless" is a forgotten value, not a folder named "--headless";
                // "--data=--x" still names one.
                if (value.StartsWith("--")) {
                    return Fail(name + " needs a value, not the option \"" + value + "\" (see --help)");
                }
            } else {
                return Fail(name + " needs a value (see --help)");
            }
        } else if (equals != OZString::npos) {
            return Fail(name + " takes no value");
        }

        // Returning here leaves later arguments unread: "--help --bogus" shows the help, while
        // "--bogus --help" is an error.
        if (name == "--help") {
            result.mAction = Action::Help;
            return result;
        }
        if (name == "--version") {
            result.mAction = Action::Version;
            return result;
        }
        if (name == "--headless") {
            result.mHeadless = true;
        } else if (name == "--fullscreen") {
            result.mFullscreen = true;
        } else if (name == "--frames") {
            if (!ParseFrames(value, result.mFrames)) {
                return Fail("--frames needs a whole number of frames from 1 to 100000000, not \"" + value + "\"");
            }
        } else if (name == "--screenshot") {
            const OZString lower = OZString(value).ToLower();
            // More than four characters means a name must stand before the ending: ".png" is
            // refused and "a.PNG" accepted. The lower-case copy serves the test only; the path
            // keeps its case.
            if (value.size() <= 4 || !lower.EndsWith(".png")) {
                return Fail("--screenshot needs a file name ending in .png, not \"" + value + "\"");
            }
            result.mScreenshot = value;
        } else if (name == "--log-level") {
            if (!ParseLogLevel(value, result.mLogLevel)) {
                return Fail("--log-level needs info, warning or error, not \"" + value + "\"");
            }
        } else {
            // These only receive what ParseScreenSize reads and are then dropped. The call is a
            // check, and the text itself is handed on below.
            float width = 0.0f;
            float height = 0.0f;
            if (name == "--data" && value.empty()) {
                return Fail("--data needs a folder");
            }
            if (name == "--size" && !OZLinuxPlatform::ParseScreenSize(value, width, height)) {
                return Fail("--size needs WIDTHxHEIGHT in pixels (1 to 16384 each), not \"" + value + "\"");
            }
            if (name == "--tier" && (value.size() != 1 || value[0] < '0' || value[0] > '2')) {
                return Fail("--tier needs 0, 1 or 2, not \"" + value + "\"");
            }
            if (name == "--analytics-file" && value.empty()) {
                return Fail("--analytics-file needs a file name");
            }
            // Both spellings leave in one form: "--tier 1" and "--tier=1" each become "--tier=1".
            result.mPlatformArgs.push_back(name + "=" + value);
        }
    }
    return result;
}
