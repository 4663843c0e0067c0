#pragma once

#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace oztest {

/// A fresh folder under the system's temporary directory, removed with everything
/// in it when the object goes out of scope. Path() ends in "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    /// Path() + relative.
    std::string operator/(const std::string& relative) const { return mPath + relative; }

private:
    std::string mPath;
};

/// Sets an environment variable for the life of the object and restores the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHadOld;
};

/// Writes bytes to a file, creating the parent folders. False on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
/// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

/// The JSON text as Json::Reader reads it; a text that does not parse fails the
/// running test (naming the text) and gives what was read.
Json::Value ParseJsonText(const std::string& text);

} // namespace oztest

#include "Code/Core/OZLog.h"

namespace oztest {

/// Collects the engine's log lines for the life of the object (and keeps them
/// off stderr), so a test can check that a failure was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return mLines; }
    /// True when some line holds `text`.
    bool Contains(const std::string& text) const;
    void Clear() { mLines.clear(); }

private:
    std::vector<std::string> mLines;
    OZLogSink mOld;
};

} // namespace oztest

namespace oztest {

/// Points a global service pointer at `value` for the life of the object and puts
/// the old value back. Declare them in set-up order; the compiler restores them in
/// reverse:  oztest::ScopedGlobal<OZMessageMgr> mSetMessages{gpMessageMgr, &mMessages};
template <typename T> class ScopedGlobal {
public:
    ScopedGlobal(T*& global, T* value) : mGlobal(global), mOld(global) { mGlobal = value; }
    ~ScopedGlobal() { mGlobal = mOld; }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    T*& mGlobal;
    T* mOld;
};

} // namespace oztest
