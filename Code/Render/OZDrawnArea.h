#pragma once

#include <cstdint>

class OZMatrix4;
class OZRect;
class OZVector3;

/// Where a run of draw calls may have put pixels into its target: a rectangle
/// of the target's window coordinates (pixels, origin at the bottom left, as GL
/// counts them) that holds every pixel any of the draws covered. A draw whose
/// geometry is not known makes the area unbounded: any pixel may be drawn.
/// The rectangle is conservative (whole pixels, rounded outwards), never smaller
/// than what was drawn. Plain value; any thread.
struct OZDrawnArea {
    enum Kind {
        /// No draw put a pixel anywhere.
        Nothing = 0,
        /// Every drawn pixel lies in [mMinX, mMaxX) x [mMinY, mMaxY).
        Bounded = 1,
        /// A draw may have put pixels anywhere.
        Unbounded = 2,
    };

    Kind mKind = Nothing;
    float mMinX = 0.0f;
    float mMinY = 0.0f;
    float mMaxX = 0.0f;
    float mMaxY = 0.0f;

    /// Grows by the pixels a model-space box covers when it is drawn through
    /// projection x modelView into the viewport (pixels, the viewport's own
    /// corner at its x, y). Unbounded when a corner lies on or behind the eye
    /// (clip w not above 0) or is not finite: its projection has no box.
    void AddBox(const OZVector3& low, const OZVector3& high, const OZMatrix4& projection, const OZMatrix4& modelView,
                const OZRect& viewport);
    /// A draw of unknown geometry: unbounded from now on.
    void AddUnknown() { mKind = Unbounded; }
    /// An area in which any pixel may have been drawn.
    static OZDrawnArea UnboundedArea()
    {
        OZDrawnArea area;
        area.mKind = Unbounded;
        return area;
    }

    /// The box of the positions (three floats at the start of each vertex,
    /// `stride` bytes apart) the triangles of `indices` use, leaving out every
    /// triangle whose three corners are one point (the zeroed runs of a batch:
    /// such a triangle covers no pixel). `anyTriangle` tells whether a triangle
    /// was left, and so whether low and high were written. False when the box
    /// cannot be known: no data, or an index at `vertexCount` or beyond.
    static bool BoxOfTriangles(const uint8_t* vertices, int stride, int vertexCount, const uint16_t* indices,
                               int indexCount, OZVector3& low, OZVector3& high, bool& anyTriangle);
};
