#include "Code/Core/OZLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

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

} // namespace

void OZLog(OZLogLevel level, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

    std::lock_guard<std::mutex> guard(LogLock());
    if (Sink()) {
        Sink()(level, buffer);
    } else {
        fprintf(stderr, "[oz %s] %s\n", LevelName(level), buffer);
    }
}

OZLogSink OZSetLogSink(OZLogSink sink)
{
    std::lock_guard<std::mutex> guard(LogLock());
    OZLogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}
