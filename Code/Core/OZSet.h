#pragma once

#include <functional>
#include <set>

/// An ordered set with a virtual destructor; pointers are ordered by address.
/// Never deletes what pointer elements point to.
template <typename T, typename Less = std::less<T>> class OZSet {
public:
    using value_type = T;
    using iterator = typename std::set<T, Less>::iterator;
    using const_iterator = typename std::set<T, Less>::const_iterator;

    OZSet() = default;
    OZSet(const OZSet&) = default;
    OZSet(OZSet&&) noexcept = default;
    OZSet& operator=(const OZSet&) = default;
    OZSet& operator=(OZSet&&) noexcept = default;
    virtual ~OZSet() = default;

    /// True when the item was not there before.
    bool Insert(const T& item) { return mItems.insert(item).second; }
    /// True when the item was there.
    bool Remove(const T& item) { return mItems.erase(item) != 0; }
    bool Contains(const T& item) const { return mItems.find(item) != mItems.end(); }
    iterator Find(const T& item) { return mItems.find(item); }
    const_iterator Find(const T& item) const { return mItems.find(item); }

    size_t Size() const { return mItems.size(); }
    bool IsEmpty() const { return mItems.empty(); }
    void Clear() { mItems.clear(); }

    iterator begin() { return mItems.begin(); }
    iterator end() { return mItems.end(); }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }

private:
    std::set<T, Less> mItems;
};
