#include "Code/Scene/OZPhysicsDraw.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Render/OZDebugDraw.h"

#include <vector>

namespace {

constexpr float kOutlineAlpha = 1.0f;
constexpr float kFillAlpha = 0.5f;
constexpr float kTransformLength = 0.4f;

/// The vertices as engine points, without an allocation for Box2D's polygons.
class Points {
public:
    Points(const b2Vec2* vertices, int32 count)
    {
        OZVector2* out = mFixed;
        if (count > kFixed) {
            mMore.resize(static_cast<size_t>(count));
            out = mMore.data();
        }
        for (int32 i = 0; i < count; ++i) {
            out[i] = OZVector2(vertices[i].x, vertices[i].y);
        }
        mpPoints = out;
    }
    const OZVector2* Get() const { return mpPoints; }

private:
    static constexpr int kFixed = 16;
    OZVector2 mFixed[kFixed];
    std::vector<OZVector2> mMore;
    const OZVector2* mpPoints;
};

} // namespace

OZPhysicsDraw& OZPhysicsDraw::GetShared()
{
    static OZPhysicsDraw shared;
    return shared;
}

OZColor OZPhysicsDraw::ToColor(const b2Color& color, float alpha)
{
    return OZColor(OZVector3(color.r, color.g, color.b), alpha);
}

void OZPhysicsDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    if (vertices == nullptr || vertexCount <= 0) {
        return;
    }
    Points points(vertices, vertexCount);
    OZDebugDraw::DrawPolygon(points.Get(), vertexCount, ToColor(color, kOutlineAlpha), false);
}

void OZPhysicsDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    if (vertices == nullptr || vertexCount <= 0) {
        return;
    }
    Points points(vertices, vertexCount);
    OZDebugDraw::DrawPolygon(points.Get(), vertexCount, ToColor(color, kFillAlpha), true);
    OZDebugDraw::DrawPolygon(points.Get(), vertexCount, ToColor(color, kOutlineAlpha), false);
}

void OZPhysicsDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    OZDebugDraw::DrawCircle(OZVector2(center.x, center.y), ToColor(color, kOutlineAlpha), false, radius);
}

void OZPhysicsDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
    const OZVector2 centre(center.x, center.y);
    OZDebugDraw::DrawCircle(centre, ToColor(color, kFillAlpha), true, radius);
    OZDebugDraw::DrawCircle(centre, ToColor(color, kOutlineAlpha), false, radius);
    const b2Vec2 end = center + radius * axis;
    OZDebugDraw::DrawLine(OZVector3(center.x, center.y, 0.0f), OZVector3(end.x, end.y, 0.0f), OZColor(255, 0, 0, 255));
}

void OZPhysicsDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    OZDebugDraw::DrawLine(OZVector3(p1.x, p1.y, 0.0f), OZVector3(p2.x, p2.y, 0.0f), ToColor(color, kOutlineAlpha));
}

void OZPhysicsDraw::DrawTransform(const b2Transform& xf)
{
    const b2Vec2 p = xf.p;
    DrawSegment(p, p + kTransformLength * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(p, p + kTransformLength * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

void OZPhysicsDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    OZDebugDraw::DrawCubeNoDepth(OZVector3(p.x, p.y, 0.0f), ToColor(color, kOutlineAlpha), size);
}
