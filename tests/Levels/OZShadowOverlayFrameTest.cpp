#include "Code/App/OZGame.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawnArea.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/System/OZGLContext.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadowOverlay.h"
#include "tests/Levels/OZLevelDriver.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The shadow overlay drawn about this frame's shadows, in levels played by
// their solutions at the game's own size: every frame it draws is, pixel for
// pixel, the frame drawn with the overlay over the whole view. The colours are
// compared: the window shows no alpha, and the overlay's blend takes the
// alpha it covers to 0.

namespace {

struct Case {
    const char* mSolution;
    /// Frames between two checked ones.
    int mEvery;
    /// The mean share of the target the cast areas must stay below.
    double mMaxShare;
};

/// W3L03: mesh casters (the zubble, the characters) falling on shadow
/// receivers, checked often; W2L06 and W4L06: the bosses' shadows, wide, and
/// the shadows of their levels' things.
const Case kCases[] = {{"W3L03", 5, 0.5}, {"W2L06", 11, 0.75}, {"W4L06", 11, 0.9}};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.mSolution << " every " << c.mEvery << " frames, shares below " << c.mMaxShare;
}

/// The window's pixels, top row first, with the alpha bytes zeroed (only the
/// colours are compared).
std::vector<uint8_t> ReadColours(int width, int height)
{
    std::vector<uint8_t> pixels = OZGLContext::ReadPixelsTopDown(width, height);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 0;
    }
    return pixels;
}

class ShadowOverlayFrames : public ::testing::TestWithParam<Case> {};

TEST_P(ShadowOverlayFrames, EachFrameDrawnAboutTheShadowsIsTheFrameDrawnWhole)
{
    const Case& c = GetParam();
    ozlevels::Solution solution;
    std::string error;
    ASSERT_TRUE(solution.Load(std::string(OZ_LEVEL_SOLUTIONS) + c.mSolution + ".json", error)) << error;
    setenv(OZGame::kRandomSeedVariable, "1", 1);
    oztest::TempDir work;
    ozlevels::RunOptions options;
    options.mDataFolder = OZ_TEST_DATA;
    options.mWorkFolder = work.Path();

    // Every few frames of play the frame is drawn twice, with the overlay
    // limited and whole, and both are read.
    int frame = 0;
    int checked = 0;
    int limited = 0;
    double limitedShare = 0.0;
    const int width = static_cast<int>(gPlatformSettings.mScreenWidth);
    const int height = static_cast<int>(gPlatformSettings.mScreenHeight);
    options.mOnFrameDrawn = [&] {
        OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
        OZShadowOverlayActor* overlay = scene != nullptr ? scene->GetShadowSprite() : nullptr;
        if (overlay == nullptr || gpGame == nullptr || ++frame % c.mEvery != 0) {
            return;
        }
        gpGame->Draw();
        if (!scene->IsShadowSpriteDrawn()) {
            return;
        }
        const std::vector<uint8_t> drawn = ReadColours(width, height);
        OZDrawLayer* cast = scene->GetDrawMgr()->FindDrawLayer(OZHashKey("ShadowCast"));
        const std::shared_ptr<const OZDrawnArea> area = cast != nullptr ? cast->GetDrawnArea() : nullptr;
        if (area != nullptr && area->mKind != OZDrawnArea::Unbounded) {
            ++limited;
            const OZRenderTarget* target = scene->GetShadowTarget();
            if (area->mKind == OZDrawnArea::Bounded) {
                // The part of the target inside the area.
                const double w = static_cast<double>(target->GetWidth());
                const double h = static_cast<double>(target->GetHeight());
                const double x = std::clamp<double>(area->mMaxX, 0.0, w) - std::clamp<double>(area->mMinX, 0.0, w);
                const double y = std::clamp<double>(area->mMaxY, 0.0, h) - std::clamp<double>(area->mMinY, 0.0, h);
                limitedShare += x * y / (w * h);
            }
        }
        overlay->SetLimited(false);
        gpGame->Draw();
        overlay->SetLimited(true);
        const std::vector<uint8_t> whole = ReadColours(width, height);
        ++checked;
        EXPECT_TRUE(whole == drawn) << c.mSolution << ": play frame " << frame << " differs from the frame drawn whole";
    };
    const ozlevels::RunResult result = ozlevels::PlayLevel(solution, options);
    EXPECT_TRUE(result.mFailure.empty()) << c.mSolution << ": " << result.mFailure;
    // The check saw shadows, and most were drawn about their own part of the
    // view (or not at all, where the cast pass drew nothing).
    EXPECT_GE(checked, 20) << c.mSolution;
    EXPECT_GE(limited * 2, checked) << c.mSolution;
    if (limited > 0) {
        EXPECT_LT(limitedShare / limited, c.mMaxShare) << c.mSolution << ": the cast area's mean share of the target";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShadowOverlayFrames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.mSolution; });

} // namespace
