#pragma once

// What the bosses' draw tests share: a boss's level played by the level mode,
// its frame read back, and the colours of its texture looked for at points of
// its figure.

#include "Code/Core/OZColor.h"
#include "Code/Scene/OZCamera.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace oztest {

struct Rgb {
    int r, g, b;
};

/// Whether each channel of `c` lies within `tolerance` of `want`.
inline bool Near(const OZColor& c, const Rgb& want, int tolerance)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

inline std::string Text(const OZColor& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

/// A point of the figure, as an offset from its anchor, and the colour the
/// texture has there.
struct LookCase {
    const char* mName;
    float mDx, mDy;
    Rgb mColor;
};

class BossDrawTest : public LevelGameTestEnv {
protected:
    /// The pixel of the read-back window where `camera` shows the world point
    /// (x, y); a point outside the window fails the test and reads the
    /// nearest edge pixel.
    static OZColor PixelAtWorld(const std::vector<uint8_t>& pixels, OZCamera& camera, float x, float y)
    {
        const OZVector3 p = camera.WorldToScreen(OZVector3(x, y, 0.0f));
        const int px = static_cast<int>(p.x);
        const int py = static_cast<int>(p.y);
        EXPECT_TRUE(px >= 0 && px < kSide && py >= 0 && py < kSide) << x << ", " << y << " is outside the window";
        return PixelAt(pixels, std::min(std::max(px, 0), kSide - 1), std::min(std::max(py, 0), kSide - 1));
    }
    /// Each case's colour, within `tolerance`, at its offset as `at` (dx, dy)
    /// reads it.
    template <typename At> static void ExpectLook(At at, std::initializer_list<LookCase> cases, int tolerance)
    {
        for (const LookCase& c : cases) {
            const OZColor seen = at(c.mDx, c.mDy);
            EXPECT_TRUE(Near(seen, c.mColor, tolerance)) << c.mName << ": " << Text(seen);
        }
    }
};

} // namespace oztest
