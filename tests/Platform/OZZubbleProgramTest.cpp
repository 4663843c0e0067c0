// The "zubble" program run as a player runs it: its arguments, its exit status
// and the lines it writes to the terminal.

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// mStatus stays at -1 when no pipe could be made and is set to -1 when the program was ended by a
// signal, so it differs from real exit statuses, which run from 0 to 255.
struct RunResult {
    int mStatus = -1;
    std::vector<std::string> mErrorLines;
};

/// Runs the program with the arguments and the environment changes (an empty
/// value unsets), its standard error read back line by line, standard output dropped.
RunResult RunProgram(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env)
{
    int pipeFds[2];
    RunResult result;
    if (pipe(pipeFds) != 0) {
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        // The entries are applied in order, so of two with the same name the later one wins; a
        // test overrides Env() by appending.
        for (const auto& entry : env) {
            if (entry.second.empty()) {
                unsetenv(entry.first.c_str());
            } else {
                setenv(entry.first.c_str(), entry.second.c_str(), 1);
            }
        }
        std::vector<char*> argv;
        // execv wants pointers to non-const characters though it leaves the strings as they are,
        // and a null pointer to close the list.
        argv.push_back(const_cast<char*>(OZ_ZUBBLE_PROGRAM));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(OZ_ZUBBLE_PROGRAM, argv.data());
        // Reached when execv failed. _exit leaves without running the exit handlers or flushing
        // the buffers copied from the test process; 127 is the shell's status for a command that
        // was not found.
        _exit(127);
    }
    // The parent's copy of the write end has to go, or read would wait for ever for an end of
    // file.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // Reading to the end comes before waiting: a program that filled the pipe would block, and
    // waiting for it first would hang both.
    while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    // A last line without a newline is kept, and a closing newline adds no empty line after it.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        result.mErrorLines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class OZZubbleProgramTest : public ::testing::Test {
protected:
    OZZubbleProgramTest()
    {
        fs::create_directories(mDir / "Empty");
        oztest::WriteFile(mDir / "Plain", "a file, not a folder");
    }
    /// Saves and caches in the test's folder, no display, no analytics key.
    std::vector<std::pair<std::string, std::string>> Env() const
    {
        return {{"XDG_DATA_HOME", mDir / "Home/data"},
                {"XDG_CACHE_HOME", mDir / "Home/cache"},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""},
                {"OZ_ANALYTICS_KEY", ""},
                {"OZ_DATA_DIR", ""}};
    }
    oztest::TempDir mDir;
};

TEST_F(OZZubbleProgramTest, ARunThatCannotLoadOrSaveEndsWithStatusOneAndOneLine)
{
    const struct {
        const char* what;
        std::string data;
        const char* blocked; // XDG variable pointed at a file, or null
        const char* line;
    } cases[] = {
        {"empty data folder", mDir / "Empty", nullptr, "is empty: there is nothing to load"},
        {"missing data folder", mDir / "Nowhere", nullptr, "does not exist: there is nothing to load"},
        {"a file as data folder", mDir / "Plain", nullptr, "is a file, not a folder: there is nothing to load"},
        {"saves that cannot be written", OZ_TEST_DATA, "XDG_DATA_HOME", "saves cannot be written"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        auto env = Env();
        if (entry.blocked != nullptr) {
            // Appended after the entry Env() gives for the same name, so it replaces it. Plain is
            // a file, and no folder for saves can be made inside one.
            env.emplace_back(entry.blocked, mDir / "Plain");
        }
        const RunResult run = RunProgram({"--headless", "--data", entry.data}, env);
        EXPECT_EQ(run.mStatus, 1);
        // The line is read by index below, so a run without output must stop here.
        ASSERT_EQ(run.mErrorLines.size(), 1u) << Joined(run.mErrorLines);
        EXPECT_NE(run.mErrorLines[0].find(entry.line), std::string::npos) << run.mErrorLines[0];
        EXPECT_EQ(run.mErrorLines[0].rfind("[oz error] ", 0), 0u) << run.mErrorLines[0];
    }
}

TEST_F(OZZubbleProgramTest, AnOptionIsNeverTheValueOfTheOneBefore)
{
    // Taken as the folder name, --headless would be lost as an option. Status 2 marks a wrong
    // command line, as against 1 for a run that could not load or save.
    const RunResult run = RunProgram({"--data", "--headless"}, Env());
    EXPECT_EQ(run.mStatus, 2);
    ASSERT_EQ(run.mErrorLines.size(), 1u);
    EXPECT_EQ(run.mErrorLines[0], "zubble: --data needs a value, not the option \"--headless\" (see --help)");
}

TEST_F(OZZubbleProgramTest, AnAnalyticsFileWithoutAKeyIsToldOnceAtTheStart)
{
    const std::string events = mDir / "events.jsonl";
    const RunResult run = RunProgram(
        {"--headless", "--frames", "40", "--log-level", "warning", "--data", OZ_TEST_DATA, "--analytics-file", events},
        Env());
    EXPECT_EQ(run.mStatus, 0) << Joined(run.mErrorLines);
    int told = 0;
    for (const std::string& line : run.mErrorLines) {
        // The comparison counts as 1 or 0, so told is the number of matching lines; a warning
        // repeated over the 40 frames would push it past 1.
        told += line.find("Analytics: nothing is written to " + events + " while OZ_ANALYTICS_KEY is not set") !=
                std::string::npos;
    }
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(fs::exists(events)) << "nothing was written";
}

} // namespace
