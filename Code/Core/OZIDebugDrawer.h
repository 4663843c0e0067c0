#pragma once

class OZColor;
class OZRect;
class OZVector2;
class OZVector3;

/// The debug shapes that areas and volumes draw of themselves. The debug drawing
/// of the renderer implements it and publishes itself through `gpDebugDrawer`;
/// with none set, debug drawing does nothing. Main thread only.
class OZIDebugDrawer {
public:
    virtual ~OZIDebugDrawer() = default;

    /// A 16-point circle about `centre`; an outline unless filled.
    virtual void DrawCircle(const OZVector2& centre, const OZColor& color, bool filled, float radius) = 0;
    /// The rectangle's outline.
    virtual void DrawRect(const OZRect& rect, const OZColor& color) = 0;
    /// `count` points; a line loop, or a triangle fan when filled.
    virtual void DrawPolygon(const OZVector2* points, int count, const OZColor& color, bool filled) = 0;
    /// The 12 edges of an axis-aligned box of full size `size` about `centre`.
    virtual void DrawWireBox(const OZVector3& centre, const OZVector3& size, const OZColor& color) = 0;
};

/// The debug drawer shapes go to; null when none exists (tests set a fake).
extern OZIDebugDrawer* gpDebugDrawer;
