#include "Code/Core/OZHashKey.h"

#include <mutex>
#include <unordered_map>

namespace {

// The process-wide name registry: hash to the first name filed under it. Built
// on first use (keys are made during static initialisation) and never emptied;
// the names live until the process ends. The loading thread builds keys while
// the main thread runs, so every lookup-and-insert holds the lock.
struct NameRegistry {
    std::mutex mLock;
    std::unordered_map<uint32_t, const OZString*> mNames;
};

NameRegistry& Registry()
{
    static NameRegistry* registry = new NameRegistry;
    return *registry;
}

const OZString* Intern(uint32_t hash, const char* bytes, size_t length)
{
    NameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mLock);
    auto it = registry.mNames.find(hash);
    if (it != registry.mNames.end() && it->second != nullptr) {
        return it->second;
    }
    const OZString* name = new OZString(bytes, length);
    registry.mNames[hash] = name;
    return name;
}

} // namespace

const OZHashKey OZHashKey::Null;

OZHashKey::OZHashKey(const char* name) : OZHashKey()
{
    size_t length = name != nullptr ? std::char_traits<char>::length(name) : 0;
    const char* bytes = name != nullptr ? name : "";
    mHash = OZHashBytes(bytes, length);
    mpName = Intern(mHash, bytes, length);
}

OZHashKey::OZHashKey(const OZString& name) : OZHashKey()
{
    mHash = OZHashBytes(name.data(), name.size());
    mpName = Intern(mHash, name.data(), name.size());
}

OZHashKey::OZHashKey(const std::string& name) : OZHashKey()
{
    mHash = OZHashBytes(name.data(), name.size());
    mpName = Intern(mHash, name.data(), name.size());
}

OZHashKey OZHashKey::FromHash(uint32_t hash)
{
    OZHashKey key;
    key.mHash = hash;
    NameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mLock);
    auto it = registry.mNames.find(hash);
    key.mpName = it != registry.mNames.end() ? it->second : nullptr;
    return key;
}

const OZString& OZHashKey::GetName() const
{
    static const OZString unknown("Unknown");
    return mpName != nullptr ? *mpName : unknown;
}
