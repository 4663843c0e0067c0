#pragma once

#include "Code/Core/OZArray.h"

#include <cstddef>

/// A list of pointers that the scene walks while the code it calls changes the
/// list: while a walk runs, a removal empties the entry's slot instead of
/// closing it, so the indices of the walk stay valid and no entry is skipped or
/// visited twice; the gaps close when the outermost walk ends. A walk visits
/// the slots that were there when it started (its start count): entries
/// appended meanwhile wait for the next walk. Main thread only.
template <typename T> class OZWalkList {
public:
    /// Marks a walk for its lifetime; walks nest.
    class Walk {
    public:
        explicit Walk(OZWalkList& list) : mList(list) { ++mList.mWalkDepth; }
        ~Walk()
        {
            if (--mList.mWalkDepth == 0 && mList.mGaps > 0) {
                mList.CloseGaps();
            }
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        OZWalkList& mList;
    };

    OZWalkList() = default;
    OZWalkList(const OZWalkList&) = delete;
    OZWalkList& operator=(const OZWalkList&) = delete;

    void Append(T* item) { mItems.Append(item); }
    /// Takes out the first occurrence (keeping the order of the rest); false
    /// when the item is not there.
    bool Remove(T* item)
    {
        if (item == nullptr) {
            return false;
        }
        const int index = mItems.IndexOf(item);
        if (index < 0) {
            return false;
        }
        if (mWalkDepth > 0) {
            mItems[static_cast<size_t>(index)] = nullptr;
            ++mGaps;
        } else {
            mItems.Erase(static_cast<size_t>(index));
        }
        return true;
    }
    bool Contains(T* item) const { return item != nullptr && mItems.Contains(item); }
    /// Empties the list (during a walk, every slot).
    void Clear()
    {
        if (mWalkDepth > 0) {
            for (T*& item : mItems) {
                if (item != nullptr) {
                    item = nullptr;
                    ++mGaps;
                }
            }
        } else {
            mItems.Clear();
        }
    }

    /// The number of slots; during a walk emptied slots still count.
    size_t Size() const { return mItems.Size(); }
    /// The entries that are still there.
    size_t Count() const { return mItems.Size() - mGaps; }
    bool IsEmpty() const { return Count() == 0; }
    /// The slot's entry; null for a slot emptied during a walk.
    T* operator[](size_t index) const { return mItems[index]; }
    /// The slots, gaps included during a walk.
    const OZArray<T*>& GetItems() const { return mItems; }

private:
    void CloseGaps()
    {
        size_t kept = 0;
        for (size_t i = 0; i < mItems.Size(); ++i) {
            if (mItems[i] != nullptr) {
                mItems[kept++] = mItems[i];
            }
        }
        mItems.Resize(kept);
        mGaps = 0;
    }

    OZArray<T*> mItems;
    int mWalkDepth = 0;
    size_t mGaps = 0;
};
