#include "Code/Render/OZRenderer.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(OZShaderRegistryTest, NamesGetDenseIndicesThatNeverMove)
{
    int first = OZRenderer::GetShaderIndex("RegistryTestA");
    int count = OZRenderer::GetShaderCount();
    EXPECT_EQ(first, count - 1);
    EXPECT_EQ(OZRenderer::GetShaderIndex("RegistryTestA"), first);
    int second = OZRenderer::GetShaderIndex("RegistryTestB");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(OZRenderer::GetShaderIndex("RegistryTestA"), first);
    EXPECT_EQ(OZRenderer::GetShaderName(second), "RegistryTestB");
    EXPECT_EQ(OZRenderer::GetShaderKey(second), OZHashKey("RegistryTestB"));
    EXPECT_EQ(OZRenderer::GetShaderName(-1), "");
    EXPECT_TRUE(OZRenderer::GetShaderKey(100000).IsNull());
}

// A program key keeps a shader index in 8 bits, so the 257th name must be
// refused rather than alias name 1's programs. Filling the process-wide
// registry would spoil it for other tests, so this runs in a child process.
TEST(OZShaderRegistryDeathTest, The257thNameIsRefusedWithOneLogLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            oztest::LogCapture log;
            int base = OZRenderer::GetShaderCount();
            bool ok = true;
            for (int i = base; i < OZRenderer::kMaxShaderNames; ++i) {
                ok = ok && OZRenderer::GetShaderIndex(OZString().Format("Fill%d", i)) == i;
            }
            ok = ok && log.Lines().empty();
            ok = ok && OZRenderer::GetShaderIndex("OneTooMany") == -1;
            ok = ok && OZRenderer::GetShaderIndex("OneTooMany") == -1;
            ok = ok && log.Lines().size() == 1 && log.Contains("OneTooMany");
            ok = ok && OZRenderer::GetShaderCount() == OZRenderer::kMaxShaderNames;
            // Registered names keep working, and a refused name leaves the state alone.
            ok = ok && OZRenderer::GetShaderIndex("Fill255") == 255;
            OZRenderStateMgr states(true);
            states.SetPixelShader("Fill255");
            states.SetPixelShader("OneTooMany");
            ok = ok && states.GetPixelShaderIndex() == 255;
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
