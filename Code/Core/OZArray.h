#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

/// A contiguous, growable array. Elements are values: an array of pointers holds
/// the pointers only and never deletes what they point to, unless DeleteAll is
/// called. Virtual destructor, so arrays may be deleted through a pointer and
/// serve as base classes. No lock: owners guard arrays shared between threads.
template <typename T> class OZArray {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    OZArray() = default;
    /// An empty array with room reserved for `reserve` elements.
    explicit OZArray(unsigned reserve) { mItems.reserve(reserve); }
    OZArray(std::initializer_list<T> items) : mItems(items) {}
    OZArray(const OZArray&) = default;
    OZArray(OZArray&&) noexcept = default;
    OZArray& operator=(const OZArray&) = default;
    OZArray& operator=(OZArray&&) noexcept = default;
    virtual ~OZArray() = default;

    T& operator[](size_t index) { return mItems[index]; }
    const T& operator[](size_t index) const { return mItems[index]; }

    size_t Size() const { return mItems.size(); }
    bool IsEmpty() const { return mItems.empty(); }
    size_t Capacity() const { return mItems.capacity(); }

    void Append(const T& item) { mItems.push_back(item); }
    void Append(T&& item) { mItems.push_back(std::move(item)); }
    /// Appends every element of another array, in order.
    void AppendAll(const OZArray& other) { mItems.insert(mItems.end(), other.mItems.begin(), other.mItems.end()); }
    /// Inserts before `index`; an index at or past the end appends.
    void Insert(size_t index, const T& item)
    {
        mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(std::min(index, mItems.size())), item);
    }
    /// Erases the element at `index`; the later ones move down by one.
    void Erase(size_t index) { mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index)); }
    /// Erases `count` elements from `first`.
    void Erase(size_t first, size_t count)
    {
        auto begin = mItems.begin() + static_cast<std::ptrdiff_t>(first);
        mItems.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
    }
    /// Erases the first element equal to `item`; false when there is none.
    bool Remove(const T& item)
    {
        auto it = std::find(mItems.begin(), mItems.end(), item);
        if (it == mItems.end()) {
            return false;
        }
        mItems.erase(it);
        return true;
    }
    /// The index of the first element equal to `item`, or -1.
    int IndexOf(const T& item) const
    {
        auto it = std::find(mItems.begin(), mItems.end(), item);
        return it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    void Reserve(size_t count) { mItems.reserve(count); }
    void Resize(size_t count) { mItems.resize(count); }
    void Resize(size_t count, const T& fill) { mItems.resize(count, fill); }

    /// Destroys every element (not what pointer elements point to); capacity kept.
    void Clear() { mItems.clear(); }

    /// For arrays of pointers: deletes every non-null element, in order, then
    /// empties the array (capacity kept). The size is read again after every
    /// deletion, because a destructor may touch the array's owner.
    void DeleteAll()
    {
        static_assert(std::is_pointer<T>::value, "DeleteAll is for arrays of pointers");
        for (size_t i = 0; i < mItems.size(); ++i) {
            T item = mItems[i];
            if (item != nullptr) {
                mItems[i] = nullptr;
                delete item;
            }
        }
        mItems.clear();
    }

    /// Sorts with a caller's less-than: introsort finished by an insertion sort; not stable.
    template <typename Less> void Sort(Less less) { std::sort(mItems.begin(), mItems.end(), less); }
    void Sort() { std::sort(mItems.begin(), mItems.end()); }

    T& Front() { return mItems.front(); }
    const T& Front() const { return mItems.front(); }
    T& Back() { return mItems.back(); }
    const T& Back() const { return mItems.back(); }
    void PopBack() { mItems.pop_back(); }

    T* Data() { return mItems.data(); }
    const T* Data() const { return mItems.data(); }

    bool operator==(const OZArray& other) const { return mItems == other.mItems; }
    bool operator!=(const OZArray& other) const { return mItems != other.mItems; }

    // Standard container spelling, so that range-for and <algorithm> work.
    iterator begin() { return mItems.begin(); }
    iterator end() { return mItems.end(); }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }
    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    void push_back(const T& item) { mItems.push_back(item); }

    std::vector<T>& Items() { return mItems; }
    const std::vector<T>& Items() const { return mItems; }

private:
    std::vector<T> mItems;
};
