#pragma once

#include <functional>
#include <string>

/// Severity of a log line.
enum class OZLogLevel { Info = 0, Warning = 1, Error = 2 };

/// Writes one line to the engine log (stderr by default), printf style. Safe to
/// call from any thread. Say what failed and the name of the thing, once.
void OZLog(OZLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

#define OZLogInfo(...) OZLog(OZLogLevel::Info, __VA_ARGS__)
#define OZLogWarning(...) OZLog(OZLogLevel::Warning, __VA_ARGS__)
#define OZLogError(...) OZLog(OZLogLevel::Error, __VA_ARGS__)

/// Like OZLog, but only the first time `key` is seen in this process (bad data is
/// refused once, naming the thing, not every frame). The key is typically the
/// thing's name plus the kind of fault ("Crate:polygon"). Safe from any thread.
/// Returns true when the line was written.
bool OZLogOnce(OZLogLevel level, const std::string& key, const char* format, ...) __attribute__((format(printf, 3, 4)));

/// Forgets every key OZLogOnce has seen (tests that expect a line again).
void OZResetLogOnce();

/// Receives every log line instead of stderr; an empty function restores stderr.
/// Tests use it to check or silence the lines they expect. Returns the old sink.
using OZLogSink = std::function<void(OZLogLevel, const std::string&)>;
OZLogSink OZSetLogSink(OZLogSink sink);
