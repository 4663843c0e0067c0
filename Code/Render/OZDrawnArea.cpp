/*
 * Bounds the window pixels that draws may have touched. BoxOfTriangles reduces indexed vertices to
 * a model-space box, and AddBox projects such a box into the viewport and merges it into the area.
 * Once an area is unbounded, further boxes change nothing.
 */
#include "Code/Render/OZDrawnArea.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void OZDrawnArea::AddBox(const OZVector3& low, const OZVector3& high, const OZMatrix4& projection,
                         const OZMatrix4& modelView, const OZRect& viewport)
{
    if (mKind == Unbounded) {
        return;
    }
    const OZMatrix4 clip = projection * modelView;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    // Bits 0, 1 and 2 of the counter pick high over low in x, y and z: corner 5 is (high.x, low.y,
    // high.z). When w is above 0 at all eight corners, the whole box projects to within their
    // extremes.
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {(corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                            (corner & 4) != 0 ? high.z : low.z};
        // Column-major, as GL reads the matrices.
        float out[4];
        for (int row = 0; row < 4; ++row) {
            out[row] = clip.m[row] * p[0] + clip.m[4 + row] * p[1] + clip.m[8 + row] * p[2] + clip.m[12 + row];
        }
        // Written as a negated comparison so that a NaN w fails too.
        if (!(out[3] > 0.0f) || !std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[3])) {
            mKind = Unbounded;
            return;
        }
        // From -1..1 to pixels: 0.5 in a viewport at x 0 and 800 wide gives 1.5 * 0.5 * 800 = 600.
        const float x = viewport.x + (out[0] / out[3] + 1.0f) * 0.5f * viewport.width;
        const float y = viewport.y + (out[1] / out[3] + 1.0f) * 0.5f * viewport.height;
        minX = corner == 0 ? x : std::min(minX, x);
        minY = corner == 0 ? y : std::min(minY, y);
        maxX = corner == 0 ? x : std::max(maxX, x);
        maxY = corner == 0 ? y : std::max(maxY, y);
    }
    // A pixel is covered when its centre is inside a triangle; one pixel more on
    // each side also holds whatever rounding moved.
    minX = std::floor(minX) - 1.0f;
    minY = std::floor(minY) - 1.0f;
    maxX = std::ceil(maxX) + 1.0f;
    maxY = std::ceil(maxY) + 1.0f;
    // The zeros of an empty area are not a drawn point, so the first box replaces them instead of
    // being merged.
    if (mKind == Nothing) {
        mKind = Bounded;
        mMinX = minX;
        mMinY = minY;
        mMaxX = maxX;
        mMaxY = maxY;
        return;
    }
    mMinX = std::min(mMinX, minX);
    mMinY = std::min(mMinY, minY);
    mMaxX = std::max(mMaxX, maxX);
    mMaxY = std::max(mMaxY, maxY);
}

bool OZDrawnArea::BoxOfTriangles(const uint8_t* vertices, int stride, int vertexCount, const uint16_t* indices,
                                 int indexCount, OZVector3& low, OZVector3& high, bool& anyTriangle)
{
    anyTriangle = false;
    if (vertices == nullptr || indices == nullptr || stride < 12) {
        return false;
    }
    // Leftover indices that make no full triangle are ignored: 7 indices give two triangles.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        float corners[3][3];
        for (int c = 0; c < 3; ++c) {
            const int index = indices[i + c];
            if (index >= vertexCount) {
                // Earlier triangles may already have written low, high and anyTriangle; they mean
                // nothing when the result is false.
                return false;
            }
            std::memcpy(corners[c], vertices + static_cast<size_t>(index) * static_cast<size_t>(stride),
                        sizeof(corners[c]));
        }
        // Compared bit by bit: 0.0 and -0.0 count as different, which keeps the triangle and can
        // only widen the box.
        if (std::memcmp(corners[0], corners[1], sizeof(corners[0])) == 0 &&
            std::memcmp(corners[0], corners[2], sizeof(corners[0])) == 0) {
            continue;
        }
        for (const float* p : corners) {
            if (!anyTriangle) {
                low = OZVector3(p[0], p[1], p[2]);
                high = low;
                anyTriangle = true;
                continue;
            }
            low.x = std::min(low.x, p[0]);
            low.y = std::min(low.y, p[1]);
            low.z = std::min(low.z, p[2]);
            high.x = std::max(high.x, p[0]);
            high.y = std::max(high.y, p[1]);
            high.z = std::max(high.z, p[2]);
        }
    }
    return true;
}
