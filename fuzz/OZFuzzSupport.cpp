/*
 * Creates a private folder tree and writes each input into it under fixed names, so a later input
 * replaces the earlier one. WriteJsonOrBinary builds on WriteBytes and ignores its result.
 */
#include "fuzz/OZFuzzSupport.h"

#include "Code/Core/OZLog.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace ozfuzz {

std::string MakeFolder(const char* name, std::initializer_list<const char*> subfolders)
{
    // mkdtemp fills in the X's in place, so this must be a writable buffer.
    std::string pattern = std::string("/tmp/ozfuzz-") + name + "-XXXXXX";
    const char* made = mkdtemp(&pattern[0]);
    if (made == nullptr) {
        abort();
    }
    const std::string folder = std::string(made) + "/";
    for (const char* subfolder : subfolders) {
        mkdir((folder + subfolder).c_str(), 0700);
    }
    return folder;
}

bool WriteBytes(const std::string& path, const void* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // Closing flushes buffered bytes, so an error may surface only there; fclose comes first in
    // the test so that a short write still closes the file.
    const bool ok = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && ok;
}

void WriteJsonOrBinary(const std::string& stem, const void* data, size_t size, bool binary)
{
    const std::string json = stem + ".json";
    const std::string ozbin = stem + ".ozbin";
    if (binary) {
        WriteBytes(ozbin, data, size);
        WriteBytes(json, "{}", 2);
    } else {
        unlink(ozbin.c_str());
        WriteBytes(json, data, size);
    }
}

void SilenceLog()
{
    OZSetLogSink([](OZLogLevel, const std::string&) {});
}

} // namespace ozfuzz
