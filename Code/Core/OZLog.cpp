/*
 * Formats log lines and passes them to a replaceable sink or to stderr. One lock guards the sink,
 * the output and the set of keys already logged. These objects are allocated on first use and not
 * destroyed, so logging still works during static initialisation and at exit.
 */
#include "Code/Core/OZLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace {

std::mutex& LogLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

OZLogSink& Sink()
{
    static OZLogSink* sink = new OZLogSink;
    return *sink;
}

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

std::unordered_set<std::string>& SeenKeys()
{
    static auto* keys = new std::unordered_set<std::string>;
    return *keys;
}

void Write(OZLogLevel level, const char* format, va_list args)
{
    char buffer[1024];
    // Text beyond 1023 characters is cut; the buffer stays terminated.
    vsnprintf(buffer, sizeof(buffer), format, args);

    // The sink runs with this lock held and the mutex is not recursive, so a sink must not call
    // the log functions itself.
    std::lock_guard<std::mutex> guard(LogLock());
    if (Sink()) {
        Sink()(level, buffer);
    } else {
        fprintf(stderr, "[oz %s] %s\n", LevelName(level), buffer);
    }
}

} // namespace

void OZLog(OZLogLevel level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(level, format, args);
    va_end(args);
}

bool OZLogOnce(OZLogLevel level, const std::string& key, const char* format, ...)
{
    {
        // The lock ends with this block because Write takes it again. Filing the key first means
        // that of two threads racing with one key, only one writes.
        std::lock_guard<std::mutex> guard(LogLock());
        if (!SeenKeys().insert(key).second) {
            return false;
        }
    }
    va_list args;
    va_start(args, format);
    Write(level, format, args);
    va_end(args);
    return true;
}

void OZResetLogOnce()
{
    std::lock_guard<std::mutex> guard(LogLock());
    SeenKeys().clear();
}

OZLogSink OZSetLogSink(OZLogSink sink)
{
    std::lock_guard<std::mutex> guard(LogLock());
    OZLogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}
