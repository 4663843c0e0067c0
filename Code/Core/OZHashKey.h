#pragma once

#include "Code/Core/OZString.h"

#include <cstddef>
#include <cstdint>
#include <functional>

/// The engine's 32-bit FNV-1a hash of a name's bytes, each byte taken as a signed
/// char and sign-extended before the XOR (offset basis 0x811c9dc5, prime
/// 16777619). Equals the published FNV-1a for ASCII; every stored id uses this form.
constexpr uint32_t OZHashBytes(const char* bytes, size_t length)
{
    uint32_t hash = 0x811c9dc5u;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[i])));
        hash *= 16777619u;
    }
    return hash;
}

/// The hash of a NUL-terminated name (usable at compile time).
constexpr uint32_t OZHashName(const char* name)
{
    size_t length = 0;
    while (name[length] != '\0') {
        ++length;
    }
    return OZHashBytes(name, length);
}

/// A name key: the hash of a name plus a pointer to the name, interned once for
/// the whole process. Compared and ordered by the hash alone, as unsigned numbers:
/// two names with one hash are the same key, and the first name filed under a
/// hash stays its name. Copying is free. Keys may be built on any thread.
class OZHashKey {
public:
    /// The empty key: hash 0, no name.
    constexpr OZHashKey() : mHash(0), mpName(nullptr) {}
    /// Hash of the bytes before the terminating zero; the name is interned.
    OZHashKey(const char* name);
    /// Hash of all bytes of the string (embedded zeros included); interned.
    OZHashKey(const OZString& name);
    OZHashKey(const std::string& name);

    /// A key for a hash that is already known (a stored id). Its name is the one
    /// filed under that hash, if any; nothing is interned.
    static OZHashKey FromHash(uint32_t hash);

    /// The shared empty key: no class, no parent, no message.
    static const OZHashKey Null;

    uint32_t GetHash() const { return mHash; }
    /// The interned name; "Unknown" when the key has none.
    const OZString& GetName() const;
    /// True when the key has an interned name.
    bool HasName() const { return mpName != nullptr; }
    bool IsNull() const { return mHash == 0; }

    bool operator==(const OZHashKey& other) const { return mHash == other.mHash; }
    bool operator!=(const OZHashKey& other) const { return mHash != other.mHash; }
    bool operator<(const OZHashKey& other) const { return mHash < other.mHash; }
    bool operator>(const OZHashKey& other) const { return mHash > other.mHash; }
    bool operator<=(const OZHashKey& other) const { return mHash <= other.mHash; }
    bool operator>=(const OZHashKey& other) const { return mHash >= other.mHash; }

private:
    uint32_t mHash;
    const OZString* mpName;
};

namespace std {
template <> struct hash<OZHashKey> {
    size_t operator()(const OZHashKey& key) const noexcept { return key.GetHash(); }
};
} // namespace std
