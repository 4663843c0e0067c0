#pragma once

#include "Code/Core/OZIDebugDrawer.h"

class OZColor;
class OZRect;
class OZTexture;
class OZVector2;
class OZVector3;

/// Immediate-mode drawing of outlines, wireframes and single textured quads
/// through the renderer (gpRenderer), from client memory, without batches or
/// draw states. Untextured calls draw in the given colour (the global colour),
/// put the global colour back to white afterwards, and draw from client memory
/// with no colour array and no vertex or index buffer bound. Calls marked "no
/// depth" switch the depth test off for the draw when it was on, and back on
/// after. Nothing happens without a renderer. Main thread, inside a frame.
class OZDebugDraw {
public:
    /// A line segment; no depth.
    static void DrawLine(const OZVector3& from, const OZVector3& to, const OZColor& color);
    /// The rectangle's outline at z 0; no depth.
    static void DrawRect(const OZRect& rect, const OZColor& color);
    /// `count` 2-D points: a line loop, or a triangle fan when filled; no depth.
    static void DrawPolygon(const OZVector2* points, int count, const OZColor& color, bool filled);
    /// A 16-gon from angle 0, counter-clockwise in a y-up frame; no depth.
    static void DrawCircle(const OZVector2& centre, const OZColor& color, bool filled, float radius);
    /// The 12 edges of a cube of edge length `edge`; depth test as it is.
    static void DrawCube(const OZVector3& centre, const OZColor& color, float edge);
    /// The 12 edges of a box of full size `size`; depth test as it is.
    static void DrawWireBox(const OZVector3& centre, const OZVector3& size, const OZColor& color);
    /// DrawCube with no depth.
    static void DrawCubeNoDepth(const OZVector3& centre, const OZColor& color, float edge);

    /// A quad with corners (x, y), (x, y + height), (x + width, y), (x + width,
    /// y + height) taking the four UVs and (optionally) colours in that order. A
    /// given texture is bound on the active unit; without one, whatever is bound is
    /// used. The global colour and the depth test are left alone.
    static void DrawTexturedQuadUV(const OZVector2& position, const OZTexture* texture, const OZVector2* uvs,
                                   const OZColor* colors, float width, float height);
    /// DrawTexturedQuadUV with the whole texture, its first row at the quad's bottom edge.
    static void DrawTexture(const OZVector2& position, const OZTexture* texture, const OZColor* colors, float width,
                            float height);

    /// The drawer that areas and volumes draw through (gpDebugDrawer), forwarding here.
    static OZIDebugDrawer* GetDrawer();
};
