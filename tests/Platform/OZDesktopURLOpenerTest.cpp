/*
 * Checks that the URL opener hands a URL to its program as a single argument, and that a program
 * that cannot start makes Open fail with a log line. A small recording script takes the place of
 * the real program and writes what it was given to a file, which the test waits for.
 */
#include "Code/Platform/OZDesktopURLOpener.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

/// A stand-in for xdg-open that writes its arguments, one per line, to a file.
std::string WriteRecorder(const oztest::TempDir& dir)
{
    const std::string program = dir / "record-open";
    // "$0.args" is the script's own path with .args added. The quoted "$@" keeps each argument
    // whole, so a URL split in two would show as two lines.
    oztest::WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    chmod(program.c_str(), 0700);
    return program;
}

std::string WaitForFile(const std::string& path)
{
    // 500 tries with 10 ms between them: about 5 s before an empty string reports the failure.
    for (int i = 0; i < 500; ++i) {
        // The shell creates the file before it prints into it, so an empty file means "not yet".
        std::string contents = oztest::ReadFile(path);
        if (!contents.empty()) {
            return contents;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string();
}

TEST(OZDesktopURLOpener, TheURLIsOneArgumentThatNoShellReads)
{
    oztest::TempDir dir;
    const std::string program = WriteRecorder(dir);
    const std::string marker = dir / "injected";
    // Were a shell to see it, the URL would run a command.
    const std::string url = "https://example.org/?q=a;touch${IFS}" + marker + "&r=$(touch " + marker + ")";
    {
        OZDesktopURLOpener opener(program.c_str());
        ASSERT_TRUE(opener.Open(url));
        EXPECT_EQ(WaitForFile(program + ".args"), url + "\n");
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST(OZDesktopURLOpener, AProgramThatCannotStartIsLoggedAndFails)
{
    oztest::LogCapture log;
    OZDesktopURLOpener opener("no-such-opener-program");
    EXPECT_FALSE(opener.Open("https://example.org/"));
    EXPECT_TRUE(log.Contains("no-such-opener-program"));
}

} // namespace
