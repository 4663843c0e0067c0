/*
 * Checks the render state table by itself, with a recording delegate standing where a renderer
 * would listen. A write goes in through SetState or a named setter, the table compares it with the
 * value it holds, and what gets through is reported to the delegate. The tests count those reports
 * to tell a skipped write from one that was passed on, and read the table back to see where a
 * value landed. Most use the fixture's table; those that need a first write or a smaller table
 * make their own.
 */
#include "Code/Render/OZRenderStateMgr.h"

#include "Code/Core/OZString.h"
#include "Code/Render/OZRenderer.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

/// Records every change it is told about.
class RecordingDelegate : public OZRenderStateMgr::Delegate {
public:
    // Copies the value behind the pointer, so later writes to the table cannot alter what was
    // recorded.
    void OnRenderStateChanged(int index, const unsigned* value) override { mCalls.emplace_back(index, *value); }
    std::vector<std::pair<int, unsigned>> mCalls;
};

// A full table with the delegate attached in the constructor body, when both members already
// exist.
struct OZRenderStateMgrTableTest : ::testing::Test {
    OZRenderStateMgrTableTest() { mStates.SetDelegate(&mDelegate); }
    OZRenderStateMgr mStates{true};
    RecordingDelegate mDelegate;
};

TEST(OZRenderStateMgrTest, NewTablesAreUnsetCleanAndSized)
{
    // The flag picks the size: true gives all 36 states, false the 18 that a material holds.
    OZRenderStateMgr full(true);
    OZRenderStateMgr material(false);
    EXPECT_EQ(full.GetCount(), 36u);
    EXPECT_EQ(material.GetCount(), 18u);
    for (unsigned value : full.GetValues()) {
        EXPECT_EQ(value, OZRenderStateMgr::kUnset);
    }
    EXPECT_FALSE(full.IsDirty());
    EXPECT_EQ(full.GetDelegate(), nullptr);
}

TEST_F(OZRenderStateMgrTableTest, FirstWriteOfAnyValueReachesTheDelegate)
{
    // Whatever the value, an unset state differs from it, 0 included.
    for (unsigned value : {0u, 1u, 0x12345678u}) {
        // A new table for each value, since a state is unset only until its first write.
        OZRenderStateMgr states(true);
        RecordingDelegate delegate;
        states.SetDelegate(&delegate);
        EXPECT_TRUE(states.SetState(OZRenderState::ClearColor, value));
        ASSERT_EQ(delegate.mCalls.size(), 1u);
        EXPECT_EQ(delegate.mCalls[0], std::make_pair(static_cast<int>(OZRenderState::ClearColor), value));
        EXPECT_TRUE(states.IsDirty());
    }
}

TEST_F(OZRenderStateMgrTableTest, EqualWritesAreSkippedUnlessForced)
{
    EXPECT_TRUE(mStates.SetState(OZRenderState::DepthFunc, 3));
    EXPECT_FALSE(mStates.SetState(OZRenderState::DepthFunc, 3));
    mStates.SetDepthFunc(3);
    // Of the three writes of 3, the named setter's included, only the first was reported.
    EXPECT_EQ(mDelegate.mCalls.size(), 1u);
    EXPECT_TRUE(mStates.SetState(OZRenderState::DepthFunc, 3, true));
    EXPECT_TRUE(mStates.SetStateFlag(OZRenderState::Blend, 1));
    EXPECT_FALSE(mStates.SetStateFlag(OZRenderState::Blend, 1));
    // The forced write and the first write of Blend add one report each; the repeated flag adds
    // none.
    EXPECT_EQ(mDelegate.mCalls.size(), 3u);
}

TEST_F(OZRenderStateMgrTableTest, GlobalAndClearColourAreWrittenEveryTime)
{
    mStates.SetGlobalColor(0xFF00FF00u);
    mStates.SetGlobalColor(0xFF00FF00u);
    mStates.SetClearColor(0x01020304u);
    mStates.SetClearColor(0x01020304u);
    ASSERT_EQ(mDelegate.mCalls.size(), 4u);
    // The byte setter packs red lowest and writes only on change.
    mStates.SetGlobalColorBytes(0x11, 0x22, 0x33, 0x44);
    mStates.SetGlobalColorBytes(0x11, 0x22, 0x33, 0x44);
    // The first byte write changes the colour and is reported, the equal second one is not: 4
    // becomes 5.
    EXPECT_EQ(mDelegate.mCalls.size(), 5u);
    EXPECT_EQ(*mStates.GetGlobalColor(), 0x44332211u);
}

TEST_F(OZRenderStateMgrTableTest, NamedSettersWriteTheirState)
{
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        void (*set)(OZRenderStateMgr&);
        int index;
        unsigned value;
    };
    const Case cases[] = {
        {[](OZRenderStateMgr& s) { s.SetFrontFace(1); }, OZRenderState::FrontFace, 1},
        {[](OZRenderStateMgr& s) { s.SetCullFace(true); }, OZRenderState::CullFace, 1},
        {[](OZRenderStateMgr& s) { s.SetDepthWrite(false); }, OZRenderState::DepthWrite, 0},
        {[](OZRenderStateMgr& s) { s.SetColorMask(4); }, OZRenderState::ColorMask, 4},
        {[](OZRenderStateMgr& s) { s.SetBlend(true); }, OZRenderState::Blend, 1},
        {[](OZRenderStateMgr& s) { s.SetBlendMode(7); }, OZRenderState::BlendMode, 7},
        {[](OZRenderStateMgr& s) { s.SetDepthTest(false); }, OZRenderState::DepthTest, 0},
        {[](OZRenderStateMgr& s) { s.SetDepthFunc(6); }, OZRenderState::DepthFunc, 6},
        {[](OZRenderStateMgr& s) { s.SetScissorTest(true); }, OZRenderState::ScissorTest, 1},
        {[](OZRenderStateMgr& s) { s.SetPixelShaderIndex(9); }, OZRenderState::PixelShader, 9},
    };
    for (const Case& c : cases) {
        OZRenderStateMgr states(true);
        RecordingDelegate delegate;
        states.SetDelegate(&delegate);
        c.set(states);
        // The second, equal call must be skipped, which is why one report is expected below.
        c.set(states);
        ASSERT_EQ(delegate.mCalls.size(), 1u) << "state " << c.index;
        EXPECT_EQ(delegate.mCalls[0], std::make_pair(c.index, c.value));
    }
}

TEST_F(OZRenderStateMgrTableTest, TextureUnitValueFollowsTheActiveUnit)
{
    mStates.SetState(OZRenderState::ActiveTexture, 1);
    mStates.SetTextureUnitValue(5);
    EXPECT_EQ(mStates.GetState(OZRenderState::TextureUnitValue1), 5u);
    EXPECT_EQ(mStates.GetState(OZRenderState::TextureUnitValue0), OZRenderStateMgr::kUnset);
    // With no active unit recorded nothing is written (never a neighbouring state).
    OZRenderStateMgr fresh(true);
    fresh.SetTextureUnitValue(5);
    // Comparing with a whole new table catches a stray write to any state.
    EXPECT_EQ(fresh.GetValues(), OZRenderStateMgr(true).GetValues());
}

TEST_F(OZRenderStateMgrTableTest, MarkAllUnsetTellsNobodyAndLetsTheNextWriteThrough)
{
    mStates.SetDepthTest(true);
    mStates.MarkAllUnset();
    // Still the one report from the first write: unsetting is silent.
    EXPECT_EQ(mDelegate.mCalls.size(), 1u);
    mStates.SetDepthTest(true);
    EXPECT_EQ(mDelegate.mCalls.size(), 2u);
}

TEST(OZRenderStateMgrTest, WritesOutsideTheTableAreRefused)
{
    oztest::LogCapture log;
    OZRenderStateMgr material(false);
    RecordingDelegate delegate;
    material.SetDelegate(&delegate);
    // Framebuffer lies past the 18 states of a material table, and -1 lies before its start. Both
    // are refused without a report or a dirty mark, and reading such a state gives kUnset.
    EXPECT_FALSE(material.SetState(OZRenderState::Framebuffer, 3));
    EXPECT_FALSE(material.SetState(-1, 3));
    EXPECT_TRUE(delegate.mCalls.empty());
    EXPECT_FALSE(material.IsDirty());
    EXPECT_EQ(material.GetState(OZRenderState::Framebuffer), OZRenderStateMgr::kUnset);
    EXPECT_TRUE(log.Contains("outside"));
}

TEST_F(OZRenderStateMgrTableTest, ShaderNamesAreRegisteredAndWrittenByIndex)
{
    // The setter must arrive at the same index for a name that this lookup gives.
    int defaultIndex = OZRenderer::GetShaderIndex("Default");
    mStates.SetVertexShader("Default");
    mStates.SetVertexShader("Default");
    EXPECT_EQ(mStates.GetState(OZRenderState::VertexShader), static_cast<unsigned>(defaultIndex));
    mStates.SetPixelShader("StateMgrTestPixel");
    EXPECT_EQ(mStates.GetPixelShaderIndex(), static_cast<unsigned>(OZRenderer::GetShaderIndex("StateMgrTestPixel")));
    // One report for each shader, as the repeated name resolves to an equal index and is skipped.
    EXPECT_EQ(mDelegate.mCalls.size(), 2u);
}

} // namespace
