#pragma once

#include "Code/Core/OZArray.h"

#include <functional>
#include <map>
#include <type_traits>

/// An ordered map with unique keys and a virtual destructor. Iteration follows the
/// key order: `OZHashKey` by unsigned hash, `OZString` byte-wise, integers
/// numerically, pointers by address. Values are not owned: erasing an entry or
/// destroying the dictionary leaves pointer values alive unless DeleteAll is used.
template <typename K, typename V, typename Less = std::less<K>> class OZDictionary {
public:
    using Map = std::map<K, V, Less>;
    using key_type = K;
    using mapped_type = V;
    using value_type = typename Map::value_type;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;

    OZDictionary() = default;
    OZDictionary(const OZDictionary&) = default;
    OZDictionary(OZDictionary&&) noexcept = default;
    OZDictionary& operator=(const OZDictionary&) = default;
    OZDictionary& operator=(OZDictionary&&) noexcept = default;
    virtual ~OZDictionary() = default;

    /// The entry of a key, or End() when absent.
    iterator Find(const K& key) { return mMap.find(key); }
    const_iterator Find(const K& key) const { return mMap.find(key); }
    iterator End() { return mMap.end(); }
    const_iterator End() const { return mMap.end(); }
    bool Contains(const K& key) const { return mMap.find(key) != mMap.end(); }

    /// A pointer to the value of a key, or null when absent.
    V* FindValue(const K& key)
    {
        auto it = mMap.find(key);
        return it == mMap.end() ? nullptr : &it->second;
    }
    const V* FindValue(const K& key) const
    {
        auto it = mMap.find(key);
        return it == mMap.end() ? nullptr : &it->second;
    }
    /// The value of a key, or `fallback` when absent.
    V Get(const K& key, const V& fallback = V()) const
    {
        auto it = mMap.find(key);
        return it == mMap.end() ? fallback : it->second;
    }

    /// Inserts or replaces.
    void Set(const K& key, const V& value) { mMap[key] = value; }
    /// Inserts when the key is absent; false (and nothing changed) when present.
    bool Insert(const K& key, const V& value) { return mMap.emplace(key, value).second; }
    V& operator[](const K& key) { return mMap[key]; }

    /// Erases a key and returns its value; the neutral value of V (null, 0,
    /// false) and no change when the key is absent.
    V Remove(const K& key)
    {
        auto it = mMap.find(key);
        if (it == mMap.end()) {
            return V();
        }
        V value = std::move(it->second);
        mMap.erase(it);
        return value;
    }
    iterator Erase(iterator it) { return mMap.erase(it); }

    /// Appends every value, in key order (the array is not cleared first).
    void GetValues(OZArray<V>& out) const
    {
        for (const auto& entry : mMap) {
            out.Append(entry.second);
        }
    }
    /// Appends every key, in key order (the array is not cleared first).
    void GetKeys(OZArray<K>& out) const
    {
        for (const auto& entry : mMap) {
            out.Append(entry.first);
        }
    }

    /// For pointer values: deletes every non-null value, in key order, then
    /// empties the dictionary. Each entry is taken out before its value is
    /// deleted, so a destructor that touches the dictionary finds no dangling
    /// value and does not upset the walk.
    void DeleteAll()
    {
        static_assert(std::is_pointer<V>::value, "DeleteAll is for dictionaries of pointers");
        while (!mMap.empty()) {
            auto first = mMap.begin();
            V value = first->second;
            mMap.erase(first);
            delete value;
        }
    }

    size_t Size() const { return mMap.size(); }
    bool IsEmpty() const { return mMap.empty(); }
    void Clear() { mMap.clear(); }

    bool operator==(const OZDictionary& other) const { return mMap == other.mMap; }
    bool operator!=(const OZDictionary& other) const { return mMap != other.mMap; }

    iterator begin() { return mMap.begin(); }
    iterator end() { return mMap.end(); }
    const_iterator begin() const { return mMap.begin(); }
    const_iterator end() const { return mMap.end(); }
    size_t size() const { return mMap.size(); }
    bool empty() const { return mMap.empty(); }

    Map& Items() { return mMap; }
    const Map& Items() const { return mMap; }

private:
    Map mMap;
};
