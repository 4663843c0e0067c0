/*
 * Draws debug outlines, filled shapes and textured quads immediately through the global renderer,
 * from vertices in client memory; with no renderer, nothing is drawn. Untextured shapes run
 * BeginUntextured, set a position array, draw, then run EndUntextured, which needs the depth-test
 * result of the first. Circles become polygons, and boxes and cubes share one routine. Lines,
 * rectangles and polygons ignore depth, while boxes and cubes keep the current depth test except
 * in the no-depth variant. Textured quads set their own arrays and leave the global colour and
 * depth test as they are.
 */
#include "Code/Render/OZDebugDraw.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTexture.h"

#include <cmath>

namespace {

/// The four vertical edges of a box as line segments between its corners.
const unsigned short kWireBoxEdges[8] = {2, 6, 3, 7, 0, 4, 1, 5};

/// Prepares an untextured draw: no texture coordinates, no colour array, no
/// vertex buffer (the points are in client memory), the colour. Returns whether
/// the depth test was on, after switching it off when `noDepth` is set.
bool BeginUntextured(OZRenderer& renderer, const OZColor& color, bool noDepth)
{
    renderer.DisableVertexArray(OZRenderer::TexCoords);
    // A colour array or a buffer left bound by earlier drawing would be read in
    // place of these client-memory points.
    renderer.DisableVertexArray(OZRenderer::Colors);
    renderer.SetArrayBuffer(0);
    renderer.mpStates->SetGlobalColorBytes(color.r, color.g, color.b, color.a);
    // Read before any change, so that EndUntextured switches the test back on only if it was
    // switched off here; a test that was already off stays off.
    const bool depthWasOn = renderer.mpStates->GetState(OZRenderState::DepthTest) == 1;
    if (noDepth && depthWasOn) {
        renderer.mpStates->SetDepthTest(false);
    }
    return depthWasOn;
}

// Takes the same flag as the matching BeginUntextured, and its result. The colour becomes opaque
// white rather than its earlier value, and the texture coordinate and colour arrays stay disabled,
// so a later draw that needs them must set them again.
void EndUntextured(OZRenderer& renderer, bool noDepth, bool depthWasOn)
{
    renderer.mpStates->SetGlobalColorBytes(255, 255, 255, 255);
    if (noDepth && depthWasOn) {
        renderer.mpStates->SetDepthTest(true);
    }
}

/// The 8 corners of a box of half sizes (hx, hy, hz): 0..3 the lower face loop,
/// 4..7 the upper one.
void BoxCorners(const OZVector3& c, float hx, float hy, float hz, float out[24])
{
    // Corner i + 4 lies straight above corner i, which the edge table relies on. With half sizes
    // 1, 2, 3 about the origin, corner 2 is (1, -2, 3) and corner 6 is (1, 2, 3).
    const float offsets[8][3] = {{-hx, -hy, -hz}, {-hx, -hy, hz}, {hx, -hy, hz}, {hx, -hy, -hz},
                                 {-hx, hy, -hz},  {-hx, hy, hz},  {hx, hy, hz},  {hx, hy, -hz}};
    for (int i = 0; i < 8; ++i) {
        out[i * 3 + 0] = c.x + offsets[i][0];
        out[i * 3 + 1] = c.y + offsets[i][1];
        out[i * 3 + 2] = c.z + offsets[i][2];
    }
}

void DrawBox(const OZVector3& centre, float hx, float hy, float hz, const OZColor& color, bool noDepth)
{
    OZRenderer* renderer = gpRenderer;
    if (renderer == nullptr) {
        return;
    }
    float corners[24];
    BoxCorners(centre, hx, hy, hz, corners);
    bool depthWasOn = BeginUntextured(*renderer, color, noDepth);
    // The edge indices are in client memory; with an element buffer bound, their address would be
    // taken as an offset into that buffer.
    renderer->SetElementBuffer(0);
    renderer->SetVertexArray(OZRenderer::Position3, 0, corners);
    // Each loop closes itself and gives the four edges of one face; the eight indices then add the
    // four uprights, twelve edges in all.
    renderer->DrawArrays(OZRenderer::LineLoop, 0, 4);
    renderer->DrawArrays(OZRenderer::LineLoop, 4, 4);
    renderer->DrawElements(OZRenderer::Lines, 8, kWireBoxEdges);
    EndUntextured(*renderer, noDepth, depthWasOn);
}

class Drawer : public OZIDebugDrawer {
public:
    void DrawCircle(const OZVector2& centre, const OZColor& color, bool filled, float radius) override
    {
        OZDebugDraw::DrawCircle(centre, color, filled, radius);
    }
    void DrawRect(const OZRect& rect, const OZColor& color) override { OZDebugDraw::DrawRect(rect, color); }
    void DrawPolygon(const OZVector2* points, int count, const OZColor& color, bool filled) override
    {
        OZDebugDraw::DrawPolygon(points, count, color, filled);
    }
    void DrawWireBox(const OZVector3& centre, const OZVector3& size, const OZColor& color) override
    {
        OZDebugDraw::DrawWireBox(centre, size, color);
    }
};

} // namespace

OZIDebugDrawer* OZDebugDraw::GetDrawer()
{
    // Built on the first call and shared by all callers, who must not delete it; it holds no state
    // of its own.
    static Drawer drawer;
    return &drawer;
}

void OZDebugDraw::DrawLine(const OZVector3& from, const OZVector3& to, const OZColor& color)
{
    OZRenderer* renderer = gpRenderer;
    if (renderer == nullptr) {
        return;
    }
    const float points[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
    bool depthWasOn = BeginUntextured(*renderer, color, true);
    renderer->SetVertexArray(OZRenderer::Position3, 0, points);
    renderer->DrawArrays(OZRenderer::Lines, 0, 2);
    EndUntextured(*renderer, true, depthWasOn);
}

void OZDebugDraw::DrawRect(const OZRect& rect, const OZColor& color)
{
    OZRenderer* renderer = gpRenderer;
    if (renderer == nullptr) {
        return;
    }
    const float x = rect.x;
    const float y = rect.y;
    const float right = rect.x + rect.width;
    const float top = rect.y + rect.height;
    // Corners in loop order at z 0, the closing edge coming from the line loop. A rectangle at
    // (10, 20) sized 30 by 40 gives (10, 20), (40, 20), (40, 60), (10, 60).
    const float points[12] = {x, y, 0, right, y, 0, right, top, 0, x, top, 0};
    bool depthWasOn = BeginUntextured(*renderer, color, true);
    renderer->SetVertexArray(OZRenderer::Position3, 0, points);
    renderer->DrawArrays(OZRenderer::LineLoop, 0, 4);
    EndUntextured(*renderer, true, depthWasOn);
}

void OZDebugDraw::DrawPolygon(const OZVector2* points, int count, const OZColor& color, bool filled)
{
    OZRenderer* renderer = gpRenderer;
    if (renderer == nullptr || points == nullptr || count <= 0) {
        return;
    }
    bool depthWasOn = BeginUntextured(*renderer, color, true);
    // OZVector2 is two packed floats, so the points are the position array.
    static_assert(sizeof(OZVector2) == 2 * sizeof(float), "OZVector2 must be two packed floats");
    renderer->SetVertexArray(OZRenderer::Position2, 0, points);
    // Points must follow the outline in order. The fan shares the first point among its triangles,
    // so a filled shape should be convex.
    renderer->DrawArrays(filled ? OZRenderer::TriangleFan : OZRenderer::LineLoop, 0, count);
    EndUntextured(*renderer, true, depthWasOn);
}

void OZDebugDraw::DrawCircle(const OZVector2& centre, const OZColor& color, bool filled, float radius)
{
    OZVector2 points[16];
    float angle = 0.0f;
    for (int i = 0; i < 16; ++i) {
        points[i] = OZVector2(centre.x + radius * cosf(angle), centre.y + radius * sinf(angle));
        // A sixteenth of a full turn in radians. Point 4 lands at about (centre.x, centre.y +
        // radius), and point 15 stops one step short of point 0, so no point is repeated.
        angle += 0.3926991f;
    }
    DrawPolygon(points, 16, color, filled);
}

void OZDebugDraw::DrawCube(const OZVector3& centre, const OZColor& color, float edge)
{
    // The edge is a full length, so an edge of 2 reaches 1 either side of the centre.
    const float half = edge * 0.5f;
    DrawBox(centre, half, half, half, color, false);
}

void OZDebugDraw::DrawWireBox(const OZVector3& centre, const OZVector3& size, const OZColor& color)
{
    DrawBox(centre, size.x * 0.5f, size.y * 0.5f, size.z * 0.5f, color, false);
}

void OZDebugDraw::DrawCubeNoDepth(const OZVector3& centre, const OZColor& color, float edge)
{
    const float half = edge * 0.5f;
    DrawBox(centre, half, half, half, color, true);
}

void OZDebugDraw::DrawTexturedQuadUV(const OZVector2& position, const OZTexture* texture, const OZVector2* uvs,
                                     const OZColor* colors, float width, float height)
{
    OZRenderer* renderer = gpRenderer;
    if (renderer == nullptr || uvs == nullptr) {
        return;
    }
    const float x = position.x;
    const float y = position.y;
    // Strip order, left pair then right pair, each from y to y + height; the four entries of uvs
    // and of colors must follow the same order.
    const float points[12] = {x, y, 0, x, y + height, 0, x + width, y, 0, x + width, y + height, 0};
    // With no texture given, the quad samples whichever one is already bound.
    if (texture != nullptr) {
        renderer->BindTexture(texture->GetHandle(), texture->GetFormat());
    }
    renderer->SetArrayBuffer(0);
    static_assert(sizeof(OZColor) == 4, "OZColor must be four packed bytes");
    renderer->SetVertexArray(OZRenderer::TexCoords, 0, uvs);
    if (colors != nullptr) {
        renderer->SetVertexArray(OZRenderer::Colors, 0, colors);
    }
    renderer->SetVertexArray(OZRenderer::Position3, 0, points);
    renderer->DrawArrays(OZRenderer::TriangleStrip, 0, 4);
    // Switched off again so that later draws do not read colours from the caller's array.
    if (colors != nullptr) {
        renderer->DisableVertexArray(OZRenderer::Colors);
    }
}

void OZDebugDraw::DrawTexture(const OZVector2& position, const OZTexture* texture, const OZColor* colors, float width,
                              float height)
{
    // In the quad's vertex order, v runs against y: the corners at y take v 1 and those at y +
    // height take v 0.
    static const OZVector2 kFullUVs[4] = {OZVector2(0, 1), OZVector2(0, 0), OZVector2(1, 1), OZVector2(1, 0)};
    DrawTexturedQuadUV(position, texture, kFullUVs, colors, width, height);
}
