#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <cstddef>
#include <cstdint>

/// A flat dictionary from text keys to either bytes or an unsigned integer, with
/// its own binary encoding. The encoding is deterministic (entries in byte order
/// of their keys, one form per value) and decoding checks every length against
/// the bytes it was given: a bad archive is refused as a whole, never half read.
/// Nothing in an archive names a type to build; values are plain data.
///
/// Encoding, all numbers little-endian:
///   "OZKA", version byte 1, entry count (u32), then per entry in ascending byte
///   order of keys: key length (u32), key bytes, kind byte, and the value:
///   kind 1 unsigned: u64; kind 2 bytes: length (u32) and the bytes.
/// A decoder refuses a wrong magic or version, an unknown kind, a length past the
/// end, keys out of order or repeated, and bytes left over after the last entry.
class OZKeyedArchive {
public:
    enum class Kind : unsigned char { Unsigned = 1, Bytes = 2 };

    struct Entry {
        Kind mKind = Kind::Bytes;
        uint64_t mUnsigned = 0;
        OZArray<unsigned char> mBytes;
    };

    OZKeyedArchive() = default;

    /// Adds or replaces an entry.
    void SetUnsigned(const OZString& key, uint64_t value);
    void SetBytes(const OZString& key, const OZArray<unsigned char>& bytes);
    void SetBytes(const OZString& key, const unsigned char* bytes, size_t size);

    /// True with the value when the key holds an unsigned integer; false (value
    /// untouched) when it is absent or holds bytes.
    bool GetUnsigned(const OZString& key, uint64_t& value) const;
    /// The bytes of a key, or null when it is absent or holds an integer. The
    /// pointer stays valid until the archive changes.
    const OZArray<unsigned char>* FindBytes(const OZString& key) const;

    bool Contains(const OZString& key) const { return mEntries.Contains(key); }
    size_t Size() const { return mEntries.Size(); }
    bool IsEmpty() const { return mEntries.IsEmpty(); }
    void Clear() { mEntries.Clear(); }

    /// Replaces `out` with the encoding of the archive.
    void Encode(OZArray<unsigned char>& out) const;
    /// Replaces the archive with the one encoded in the bytes. False, with the
    /// archive left empty, when the bytes are not exactly one valid archive or
    /// memory runs out while reading it.
    bool Decode(const unsigned char* data, size_t size);
    bool Decode(const OZArray<unsigned char>& data) { return Decode(data.Data(), data.Size()); }

    /// Entries in ascending byte order of keys.
    using Entries = OZDictionary<OZString, Entry>;
    Entries::const_iterator begin() const { return mEntries.begin(); }
    Entries::const_iterator end() const { return mEntries.end(); }

private:
    bool DecodeEntries(const unsigned char* data, size_t size);

    Entries mEntries;
};
