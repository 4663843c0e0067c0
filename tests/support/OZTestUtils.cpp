/*
 * Gives tests throw-away state, namely a temporary folder, an environment variable and a log sink
 * whose destructors clean up or restore, plus small file and JSON helpers.
 */
#include "OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace oztest {

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "oztest-XXXXXX").string();
    // mkdtemp writes the real name over the six X's in place, so it needs the string's own buffer.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    mPath = pattern + "/";
}

TempDir::~TempDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(mPath, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : mName(name)
{
    const char* old = getenv(name);
    // Tells an unset variable from an empty one, so the destructor knows whether to set or unset
    // it.
    mHadOld = old != nullptr;
    if (mHadOld) {
        mOld = old;
    }
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (mHadOld) {
        setenv(mName.c_str(), mOld.c_str(), 1);
    } else {
        unsetenv(mName.c_str());
    }
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string ReadFile(const std::string& path)
{
    // A file that can't be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Json::Value ParseJsonText(const std::string& text)
{
    Json::Value root;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, root)) << text;
    return root;
}

} // namespace oztest

namespace oztest {

LogCapture::LogCapture()
{
    mOld = OZSetLogSink([this](OZLogLevel, const std::string& line) { mLines.push_back(line); });
}

LogCapture::~LogCapture()
{
    // Each capture puts back the sink it replaced, so nested captures must end in reverse order.
    OZSetLogSink(std::move(mOld));
}

bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& line : mLines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace oztest
