/*
 * Checks how names turn into 32-bit keys and back: the hash of given bytes, the name a key
 * reports, and comparison, which goes by the hash alone. The first name interned under a hash
 * stays its name, so results can depend on which keys were built earlier.
 */
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZNames.h"

#include <gtest/gtest.h>

TEST(OZHashKey, HashesSignedBytes)
{
    EXPECT_EQ(OZHashKey("abc").GetHash(), 0x1a47e90bu);
    // C3 A9 is "é": with signed bytes the hash differs from the published form.
    EXPECT_EQ(OZHashKey("\xC3\xA9").GetHash(), 0x3cfa68c1u);
    EXPECT_EQ(OZHashKey("").GetHash(), 0x811c9dc5u);
    static_assert(OZHashName("abc") == 0x1a47e90bu, "compile-time hash");
}

TEST(OZHashKey, CollidingNamesAreOneKeyWithTheFirstName)
{
    // The order matters: both strings hash to 0x5e4daa9d, and the one built first supplies the
    // name for both.
    OZHashKey first("costarring");
    OZHashKey second("liquid");
    EXPECT_EQ(first.GetHash(), 0x5e4daa9du);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first < second || second < first);
    EXPECT_EQ(second.GetName(), "costarring");
}

TEST(OZHashKey, NullAndUnknown)
{
    EXPECT_EQ(OZHashKey::Null.GetHash(), 0u);
    EXPECT_EQ(OZHashKey::Null.GetName(), "Unknown");
    EXPECT_EQ(OZHashKey().GetName(), "Unknown");
}

TEST(OZHashKey, StringKeysIncludeEmbeddedZeros)
{
    // The explicit length 3 keeps the bytes after the zero; a plain C string would end at "a".
    OZString withZero("a\0b", 3);
    EXPECT_NE(OZHashKey(withZero), OZHashKey("a"));
    EXPECT_EQ(OZHashKey(withZero).GetHash(), OZHashBytes("a\0b", 3));
}

TEST(OZHashKey, OrdersByUnsignedHash)
{
    // Read as signed, 0xF0000000 would be negative and sort below 0x10000000.
    OZHashKey high = OZHashKey::FromHash(0xF0000000u);
    OZHashKey low = OZHashKey::FromHash(0x10000000u);
    EXPECT_TRUE(low < high);
    EXPECT_EQ(OZHashKey::FromHash(OZHashName("UpdateUI")).GetName(), OZMsg::UpdateUI().GetName());
}
