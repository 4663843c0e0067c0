#pragma once

#include <box2d/b2_draw.h>

class OZColor;

/// Box2D's debug drawing through the engine's immediate-mode debug drawing
/// (`OZDebugDraw`): outlines at full alpha, filled shapes at half alpha, all at
/// z 0 with the depth test off. One instance serves every physics world, which
/// sets its flags to shapes and joints. Main thread, inside a frame.
class OZPhysicsDraw : public b2Draw {
public:
    /// The one instance (no flags until a physics world sets them).
    static OZPhysicsDraw& GetShared();

    ~OZPhysicsDraw() override = default;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    /// Filled, outlined, and a red line from the centre along the axis.
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    /// Segments of 0.4 m along the transform's x axis (red) and y axis (green).
    void DrawTransform(const b2Transform& xf) override;
    /// A wireframe cube of edge `size` about the point.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    /// A Box2D colour as an engine colour: each channel times 255, truncated.
    static OZColor ToColor(const b2Color& color, float alpha);
};
