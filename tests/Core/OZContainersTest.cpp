/*
 * Checks ordering, removal and ownership in the dictionary, array and set. The dictionary tests
 * fill a container and compare its iteration order with the order expected of the key type. The
 * DeleteAll tests hand over heap objects and watch their destructors, both by counting them and by
 * having one change the container while it is being emptied.
 */
#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OZDictionary, HashKeysIterateInUnsignedHashOrder)
{
    // Hashes with the top bit set must come after small ones.
    OZDictionary<OZHashKey, int> byKey;
    const char* names[] = {"abc", "UpdateUI", "Zed", "a", "Children", "costarring"};
    for (int i = 0; i < 6; ++i) {
        byKey.Set(OZHashKey(names[i]), i);
    }
    OZArray<OZHashKey> keys;
    byKey.GetKeys(keys);
    ASSERT_EQ(keys.Size(), 6u);
    for (size_t i = 1; i < keys.Size(); ++i) {
        // Strictly less also proves that the six names have distinct hashes, without which entries
        // would overwrite each other.
        EXPECT_LT(keys[i - 1].GetHash(), keys[i].GetHash());
    }
    // "a" hashes to 0xe40c292c: negative as a signed number, yet last.
    EXPECT_EQ(keys.Back(), OZHashKey("a"));
    EXPECT_EQ(keys.Front(), OZHashKey("Children"));
    OZArray<int> values;
    values.Append(-1); // not cleared first
    byKey.GetValues(values);
    ASSERT_EQ(values.Size(), 7u);
    EXPECT_EQ(values[0], -1);
    // Values come out in key order, one place later here because of the -1 already in the array.
    EXPECT_EQ(values[1], byKey.Get(keys[0]));
}

TEST(OZDictionary, StringKeysAreByteOrderedAndRemoveOfAbsentKeyIsNeutral)
{
    OZDictionary<OZString, int*> byName;
    int a = 1, b = 2;
    byName.Set("a", &a);
    byName.Set("B", &b);
    // Bytes decide, not the alphabet: 'B' is 0x42 and 'a' is 0x61.
    EXPECT_EQ(byName.begin()->first, "B");
    // Remove hands back the removed value, or a null pointer when the key is absent, and does not
    // delete the pointee.
    EXPECT_EQ(byName.Remove("missing"), nullptr);
    EXPECT_EQ(byName.Size(), 2u);
    EXPECT_EQ(byName.Remove("a"), &a);
    EXPECT_EQ(byName.Find("a"), byName.End());
}

// Counts its own destruction in a counter owned by the test, which must outlive the object.
struct Counted {
    explicit Counted(int& deletions) : mDeletions(deletions) {}
    virtual ~Counted() { ++mDeletions; }
    int& mDeletions;
};

TEST(OZContainers, DeleteAllSkipsNullsAndEmpties)
{
    int deletions = 0;
    OZArray<Counted*> array;
    array.Append(new Counted(deletions));
    array.Append(nullptr);
    array.Append(new Counted(deletions));
    size_t capacity = array.Capacity();
    array.DeleteAll();
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(array.IsEmpty());
    // The array is emptied but keeps its storage for reuse.
    EXPECT_EQ(array.Capacity(), capacity);

    OZDictionary<int, Counted*> dictionary;
    dictionary.Set(1, new Counted(deletions));
    dictionary.Set(2, nullptr);
    dictionary.Set(3, new Counted(deletions));
    dictionary.DeleteAll();
    EXPECT_EQ(deletions, 4);
    EXPECT_TRUE(dictionary.IsEmpty());
}

TEST(OZContainers, DictionaryDeleteAllSurvivesADestructorThatRemovesAnEntry)
{
    // The owner's bookkeeping: deleting one value erases another entry.
    struct Owner;
    struct Item {
        OZDictionary<int, Item*>* mpOwner;
        int mOther;
        ~Item()
        {
            if (Item* other = mpOwner->Remove(mOther)) {
                delete other;
            }
        }
    };
    OZDictionary<int, Item*> items;
    // Deleting item 1 takes out and deletes item 2 in the middle of DeleteAll. A loop still
    // holding an iterator to entry 2 would then use freed memory or delete the item twice. Key 99
    // does not exist, so the other two items remove nothing.
    items.Set(1, new Item{&items, 2});
    items.Set(2, new Item{&items, 99});
    items.Set(3, new Item{&items, 99});
    items.DeleteAll();
    EXPECT_TRUE(items.IsEmpty());
}

TEST(OZSet, OrdersAndReportsMembership)
{
    OZSet<int> set;
    EXPECT_TRUE(set.Insert(3));
    EXPECT_TRUE(set.Insert(1));
    EXPECT_FALSE(set.Insert(3));
    EXPECT_EQ(*set.begin(), 1);
    EXPECT_TRUE(set.Remove(1));
    EXPECT_FALSE(set.Contains(1));
}

} // namespace
