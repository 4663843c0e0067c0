/*
 * Checks that a once-only message is written the first time its key is seen, and that the return
 * value says whether it was written.
 */
#include "Code/Core/OZLog.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

TEST(OZLogOnce, WritesEachKeyOnceUntilReset)
{
    // Keys seen earlier in the process would suppress the first message here.
    OZResetLogOnce();
    oztest::LogCapture log;
    EXPECT_TRUE(OZLogOnce(OZLogLevel::Warning, "Crate:polygon", "Body %s: bad polygon", "Crate"));
    EXPECT_FALSE(OZLogOnce(OZLogLevel::Warning, "Crate:polygon", "Body %s: bad polygon", "Crate"));
    EXPECT_TRUE(OZLogOnce(OZLogLevel::Warning, "Barrel:polygon", "Body %s: bad polygon", "Barrel"));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("Body Crate: bad polygon"));
    OZResetLogOnce();
    EXPECT_TRUE(OZLogOnce(OZLogLevel::Warning, "Crate:polygon", "again"));
    EXPECT_EQ(log.Lines().size(), 3u);
}
