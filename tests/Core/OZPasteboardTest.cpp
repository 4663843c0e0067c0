/*
 * Checks that a pasteboard deletes an object when a different one replaces it under the same name,
 * and the remaining ones when it is destroyed.
 */
#include "Code/Core/OZPasteboard.h"
#include "Code/Core/OZPasteboardObject.h"

#include <gtest/gtest.h>

namespace {

struct Counted : OZPasteboardObject {
    explicit Counted(int& deletions) : mDeletions(deletions) {}
    ~Counted() override { ++mDeletions; }
    int& mDeletions;
};

TEST(OZPasteboard, OwnsItsObjects)
{
    int deletions = 0;
    {
        OZPasteboard pasteboard;
        EXPECT_TRUE(pasteboard.IsEmpty());
        Counted* first = new Counted(deletions);
        pasteboard.Put("clip", first);
        pasteboard.Put("clip", first); // the same object again: kept
        EXPECT_EQ(deletions, 0);
        pasteboard.Put("clip", new Counted(deletions));
        EXPECT_EQ(deletions, 1);
        pasteboard.Put("other", new Counted(deletions));
    }
    // One deletion came from the replacement, two from the objects still held under "clip" and
    // "other".
    EXPECT_EQ(deletions, 3);
}

} // namespace
