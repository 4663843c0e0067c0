#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Json {
class Value;
}

/// The binary value format of save files (".ozbin"): a JSON tree with every text
/// stored once in a string table at the end of the file. Layout, little-endian:
/// the float 1.0, the offset of the string table, the root value, then the table
/// (entry count; per entry: id, length with the zero byte, text, zero byte).
/// Value encoding: a type byte (0 object, 1 array, 2 int, 3 unsigned, 4 double,
/// 5 bool, 6 string id, 7 null), then its payload. Text ids are the engine's
/// FNV-1a hash of the text's bytes.
class OZBinaryJson {
public:
    /// Id to text; ascending unsigned id order is the order of the written table.
    using StringTable = OZDictionary<unsigned int, OZString>;

    /// Deepest nesting of objects and arrays that is written or read. Deeper
    /// trees are refused both ways, so a file that was written can be read.
    static constexpr int kMaxDepth = 1000;

    /// What a decode may build, counted as it reads: every value made costs
    /// kValueCost bytes, every text copied into the tree (a string value or a
    /// member name, once per reference) its length plus one, and the string
    /// table its texts. A file that would build more than DecodeLimit of its size
    /// is refused before the value past the limit is made, so that a small file
    /// referencing one large text many times cannot exhaust the memory. The writer
    /// refuses the same trees, so a file that was written can be read.
    static constexpr size_t kValueCost = 48;
    /// The fixed cap on what one decode builds.
    static constexpr size_t kMaxDecodedBytes = size_t(64) << 20;
    /// The cap relative to the file's size: at most this many bytes per file byte.
    static constexpr size_t kMaxDecodedRatio = 128;
    /// The most a file of `fileSize` bytes may build: the smaller of the two caps.
    static size_t DecodeLimit(size_t fileSize);

    /// A growing little-endian byte buffer.
    class OutStream {
    public:
        void WriteU8(uint8_t value) { mBytes.push_back(static_cast<char>(value)); }
        void WriteU32(uint32_t value);
        void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
        void WriteF64(double value);
        void WriteBytes(const void* bytes, size_t count);
        /// Overwrites four bytes already written at `offset`.
        void PatchU32(size_t offset, uint32_t value);
        size_t Position() const { return mBytes.size(); }
        const std::string& Bytes() const { return mBytes; }
        std::string& Bytes() { return mBytes; }
        /// Marks the stream failed with the first reason given (a static text).
        void Fail(const char* reason);
        /// The first failure's reason, or null.
        const char* Error() const { return mpError; }
        /// Adds to what a decode of the written values will build (see kValueCost).
        void Build(size_t bytes) { mBuilt += bytes; }
        size_t Built() const { return mBuilt; }

    private:
        std::string mBytes;
        const char* mpError = nullptr;
        size_t mBuilt = 0;
    };

    /// A bounds-checked little-endian reader over bytes it does not own. A read
    /// past the end fails (returns false) and leaves the stream failed.
    class InStream {
    public:
        InStream(const unsigned char* bytes, size_t size) : mpBytes(bytes), mSize(size) {}
        bool ReadU8(uint8_t& value);
        bool ReadU32(uint32_t& value);
        bool ReadI32(int32_t& value);
        bool ReadF64(double& value);
        /// Points `bytes` at the next `count` bytes and skips them.
        bool ReadBytes(const unsigned char*& bytes, size_t count);
        size_t Position() const { return mPos; }
        size_t Remaining() const { return mSize - mPos; }
        bool Seek(size_t position);
        bool Failed() const { return mpError != nullptr; }
        /// Marks the stream failed with the first reason given (a static text).
        void Fail(const char* reason);
        /// The first failure's reason, or null.
        const char* Error() const { return mpError; }

        /// Sets how many bytes the values read from this stream may build (no
        /// limit until set).
        void SetBuildLimit(size_t limit) { mBuildLimit = limit; }
        /// Counts `bytes` about to be built; false (and the stream failed) when
        /// that would pass the limit. The count then stays at what was built.
        bool Build(size_t bytes);
        /// Bytes counted so far.
        size_t Built() const { return mBuilt; }

    private:
        bool Take(size_t count);

        const unsigned char* mpBytes;
        size_t mSize;
        size_t mPos = 0;
        const char* mpError = nullptr;
        size_t mBuildLimit = static_cast<size_t>(-1);
        size_t mBuilt = 0;
    };

    /// Writes one value (type byte and payload), filing its texts in the table
    /// and counting on `out` what reading it back will build. False when two
    /// different texts of the document share an id (the second would read back as
    /// the first) or the tree is nested deeper than kMaxDepth; the stream is then
    /// incomplete. Integers beyond the 32-bit ranges are stored as doubles.
    static bool Write(const Json::Value& value, StringTable& table, OutStream& out, int depth = 0);

    /// Reads one value into `value`. False when the bytes fail a check: a count
    /// or length larger than the bytes left, an id missing from the table, an
    /// unknown type byte, nesting deeper than kMaxDepth, more built than the
    /// stream's build limit. An object or array with no entries leaves `value` as
    /// it was (so an empty container reads as null).
    static bool Read(Json::Value& value, const StringTable& table, InStream& in, int depth = 0);

    /// The whole file for a root: header, tree, table. False (with `bytes`
    /// unspecified) on the failures of Write, and for a tree whose file would
    /// build more than DecodeLimit when read; `error` then says which.
    static bool Encode(const Json::Value& root, std::string& bytes, std::string* error = nullptr);

    /// Reads a whole file. False when the header word is not the float 1.0, the
    /// table offset is outside the file, the table or the tree does not fill its
    /// bytes exactly, Read fails, the values would build more than DecodeLimit of
    /// the file's size, or memory runs out; `root` is left as it was and `error`
    /// says why. `built`, when given, receives the bytes counted as built (on
    /// success and on failure). Objects of one form made by the read share their
    /// member names, which are kept for the rest of the process (64 KB of them
    /// at most); the tree keeps nothing of `bytes`.
    static bool Decode(const unsigned char* bytes, size_t size, Json::Value& root, std::string* error = nullptr,
                       size_t* built = nullptr);

    /// The id of a text: the hash of its bytes up to the first zero byte.
    static uint32_t TextId(const char* text, size_t length);
};
