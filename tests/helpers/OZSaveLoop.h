#pragma once

// Shared by the save-kill test and its helper program (oz_save_loop): the
// document a saver writes and the messages the two exchange over pipes.

#include <json/value.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace ozsaveloop {

/// A document of about 150 KB that tells whether it is whole: its items follow
/// from its generation (the large text is the same in every generation).
inline Json::Value Document(int generation)
{
    static const std::string sBlob = [] {
        std::string blob(128 * 1024, ' ');
        for (size_t i = 0; i < blob.size(); ++i) {
            blob[i] = static_cast<char>('a' + (i * 31) % 26);
        }
        return blob;
    }();
    Json::Value root;
    root["Generation"] = generation;
    root["Blob"] = sBlob;
    Json::Value& items = root["Items"];
    for (int i = 0; i < 600; ++i) {
        Json::Value& item = items[i];
        item["Id"] = generation * 10000 + i;
        item["Name"] = "Item " + std::to_string(generation) + "." + std::to_string(i);
    }
    return root;
}

/// One round, test to helper: the generation last loaded (the saver starts at
/// the next one) and how long the saver lives before SIGKILL; a negative
/// generation ends the helper.
struct Order {
    int32_t mCurrent;
    int64_t mMicroseconds;
};

/// One round, helper to test: the last generation the saver reported saved
/// (the order's own when none) and its wait status.
struct Outcome {
    int32_t mConfirmed;
    int32_t mStatus;
};

/// Reads exactly `size` bytes; false at the end of the data or on an error.
inline bool ReadWhole(int fd, void* bytes, size_t size)
{
    char* cursor = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t got = read(fd, cursor, size);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        cursor += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace ozsaveloop
