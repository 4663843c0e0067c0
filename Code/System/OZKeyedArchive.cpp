/*
 * Keeps integers and byte strings under text keys and turns the whole set into one block of bytes
 * and back. Encode writes a header and then the entries in the dictionary's order, through helpers
 * that append to the output. Decode empties the archive first, then DecodeEntries reads the block
 * through a Reader into a local dictionary, which replaces the member only after the last check. A
 * refused block therefore leaves the archive empty.
 */
#include "Code/System/OZKeyedArchive.h"

#include <cstring>
#include <new>

namespace {

const unsigned char kMagic[4] = {'O', 'Z', 'K', 'A'};
const unsigned char kVersion = 1;

// Shifts the value out low byte first, so the result does not depend on the byte order of the
// machine: 300 (0x012C) becomes 2C 01 00 00.
void PutU32(OZArray<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.Append(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void PutU64(OZArray<unsigned char>& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        out.Append(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void PutBytes(OZArray<unsigned char>& out, const void* bytes, size_t size)
{
    const unsigned char* begin = static_cast<const unsigned char*>(bytes);
    out.Items().insert(out.Items().end(), begin, begin + size);
}

/// Reads forward through a byte range; every read checks what is left first.
class Reader {
public:
    Reader(const unsigned char* data, size_t size) : mData(data), mLeft(size) {}

    size_t Left() const { return mLeft; }

    bool U8(unsigned char& value)
    {
        if (mLeft < 1) {
            return false;
        }
        value = *mData;
        Skip(1);
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (mLeft < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            // The cast must come before the shift: a plain byte would be promoted to int, and 0x80
            // or more moved up by 24 would run into the sign bit.
            value |= static_cast<uint32_t>(mData[i]) << (8 * i);
        }
        Skip(4);
        return true;
    }
    bool U64(uint64_t& value)
    {
        if (mLeft < 8) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 8; ++i) {
            // Widening first is required here, since shifting an int by 32 or more is undefined.
            value |= static_cast<uint64_t>(mData[i]) << (8 * i);
        }
        Skip(8);
        return true;
    }
    /// Points at the next `size` bytes and moves past them.
    bool Span(size_t size, const unsigned char*& bytes)
    {
        // Compares the size with what is left instead of adding it to the pointer, so even a
        // claimed length of 0xFFFFFFFF cannot wrap around.
        if (mLeft < size) {
            return false;
        }
        bytes = mData;
        Skip(size);
        return true;
    }

private:
    // Does no check of its own: callers compare with `mLeft` first, or the subtraction would wrap
    // to a huge count.
    void Skip(size_t size)
    {
        mData += size;
        mLeft -= size;
    }

    const unsigned char* mData;
    size_t mLeft;
};

} // namespace

void OZKeyedArchive::SetUnsigned(const OZString& key, uint64_t value)
{
    // A new entry replaces the old one whole, so a key that held bytes keeps none of them when it
    // turns into an integer.
    Entry entry;
    entry.mKind = Kind::Unsigned;
    entry.mUnsigned = value;
    mEntries.Set(key, entry);
}

void OZKeyedArchive::SetBytes(const OZString& key, const OZArray<unsigned char>& bytes)
{
    Entry entry;
    entry.mKind = Kind::Bytes;
    entry.mBytes = bytes;
    mEntries.Set(key, std::move(entry));
}

void OZKeyedArchive::SetBytes(const OZString& key, const unsigned char* bytes, size_t size)
{
    Entry entry;
    entry.mKind = Kind::Bytes;
    // With size 0 the pointer is not used, so null is accepted and stores an empty value.
    if (size > 0) {
        entry.mBytes.Items().assign(bytes, bytes + size);
    }
    mEntries.Set(key, std::move(entry));
}

bool OZKeyedArchive::GetUnsigned(const OZString& key, uint64_t& value) const
{
    const Entry* entry = mEntries.FindValue(key);
    // Both value fields exist in every entry; without the kind test a bytes entry would read as
    // the integer 0.
    if (entry == nullptr || entry->mKind != Kind::Unsigned) {
        return false;
    }
    value = entry->mUnsigned;
    return true;
}

const OZArray<unsigned char>* OZKeyedArchive::FindBytes(const OZString& key) const
{
    const Entry* entry = mEntries.FindValue(key);
    if (entry == nullptr || entry->mKind != Kind::Bytes) {
        return nullptr;
    }
    return &entry->mBytes;
}

void OZKeyedArchive::Encode(OZArray<unsigned char>& out) const
{
    out.Clear();
    PutBytes(out, kMagic, sizeof(kMagic));
    out.Append(kVersion);
    PutU32(out, static_cast<uint32_t>(mEntries.Size()));
    // An archive holding just "a" = 5 takes 9 header bytes (4 magic, 1 version, 4 count) and 14
    // for the entry (4 + 1 + 1 + 8), 23 in all.
    for (const auto& item : mEntries) {
        PutU32(out, static_cast<uint32_t>(item.first.size()));
        PutBytes(out, item.first.data(), item.first.size());
        out.Append(static_cast<unsigned char>(item.second.mKind));
        if (item.second.mKind == Kind::Unsigned) {
            PutU64(out, item.second.mUnsigned);
        } else {
            PutU32(out, static_cast<uint32_t>(item.second.mBytes.Size()));
            PutBytes(out, item.second.mBytes.Data(), item.second.mBytes.Size());
        }
    }
}

bool OZKeyedArchive::Decode(const unsigned char* data, size_t size)
{
    mEntries.Clear();
    try {
        return DecodeEntries(data, size);
    } catch (const std::bad_alloc&) {
        // Every entry is checked against the bytes given, so what an archive
        // builds is bounded by its size; memory may run short all the same, and
        // the archive is then refused like a damaged one.
        mEntries.Clear();
        return false;
    }
}

bool OZKeyedArchive::DecodeEntries(const unsigned char* data, size_t size)
{
    // Null with size 0 passes this test but is refused below, where the magic finds no bytes to
    // read.
    if (data == nullptr && size > 0) {
        return false;
    }
    Reader reader(data, size);
    const unsigned char* magic = nullptr;
    unsigned char version = 0;
    uint32_t count = 0;
    // The tests run left to right and stop at the first failure, so `magic` is compared only once
    // Span has set it.
    if (!reader.Span(sizeof(kMagic), magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || !reader.U8(version) ||
        version != kVersion || !reader.U32(count)) {
        return false;
    }

    // Filled apart from `mEntries`, so that an early return leaves nothing half read in the
    // archive.
    Entries entries;
    const OZString* previousKey = nullptr;
    // Each entry takes at least ten bytes, so a garbage count ends at the first
    // read past the end rather than after billions of steps.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t keySize = 0;
        const unsigned char* keyBytes = nullptr;
        unsigned char kind = 0;
        if (!reader.U32(keySize) || !reader.Span(keySize, keyBytes) || !reader.U8(kind)) {
            return false;
        }
        OZString key(reinterpret_cast<const char*>(keyBytes), keySize);
        // Strictly ascending keys: one encoding per archive and no duplicates.
        if (previousKey != nullptr && !(*previousKey < key)) {
            return false;
        }
        Entry entry;
        if (kind == static_cast<unsigned char>(Kind::Unsigned)) {
            entry.mKind = Kind::Unsigned;
            if (!reader.U64(entry.mUnsigned)) {
                return false;
            }
        } else if (kind == static_cast<unsigned char>(Kind::Bytes)) {
            entry.mKind = Kind::Bytes;
            uint32_t valueSize = 0;
            const unsigned char* valueBytes = nullptr;
            if (!reader.U32(valueSize) || !reader.Span(valueSize, valueBytes)) {
                return false;
            }
            entry.mBytes.Items().assign(valueBytes, valueBytes + valueSize);
        } else {
            return false;
        }
        // Keys arrive in ascending order, so the new one belongs at the end and the hint spares a
        // search. The local key is moved away here, which is why `previousKey` points at the
        // stored one.
        auto inserted = entries.Items().emplace_hint(entries.end(), std::move(key), std::move(entry));
        previousKey = &inserted->first;
    }
    if (reader.Left() != 0) {
        return false;
    }
    mEntries = std::move(entries);
    return true;
}
