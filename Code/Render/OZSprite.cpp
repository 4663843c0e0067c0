/*
 * Gives a sprite a run of vertices and a run of indices inside a batch's shared buffers, and fills
 * them as quads or as a copied mesh. The constructors reserve the runs through AllocateRuns and
 * write the indices; the setters then change vertices only, reached through GetVertices or
 * GetQuad. When construction fails mpBatch stays null, and the setters test for that and do
 * nothing. The destructor hands the runs back to the buffers, so the batch must outlive its
 * sprites.
 */
#include "Code/Render/OZSprite.h"

#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZRect.h"
#include "Code/System/OZPODScene.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZVector2.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTypedDrawBatch.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// Indices number vertices from the start of the batch's buffer, so the sprite's limit and the
// index buffer's have to agree.
static_assert(OZSprite::kMaxBatchVertices == OZIndexBuffer::kMaxVertices, "one limit of 16-bit indices");

namespace {

struct Point3 {
    float x;
    float y;
    float z;
};

} // namespace

int OZSprite::ZFromDepth(float depth)
{
    // Tested first because fmin passes over a NaN and would turn it into the largest int.
    if (std::isnan(depth)) {
        return 0;
    }
    // Clamped first: converting a float beyond the int range is undefined.
    const double clamped = std::fmax(std::fmin(static_cast<double>(depth), std::numeric_limits<int>::max()),
                                     std::numeric_limits<int>::min());
    // The conversion cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(clamped);
}

OZRect OZSprite::GetDefaultUVRect(Batch* batch)
{
    // Any missing link from batch to state, material and texture leads to the full 0..1 rectangle.
    OZDrawState* state = batch != nullptr ? batch->GetDrawState() : nullptr;
    OZMaterial* material = state != nullptr ? state->GetMaterial() : nullptr;
    OZTexture* texture = material != nullptr && material->GetTextureCount() > 0 ? material->GetTexture(0) : nullptr;
    return texture != nullptr ? texture->GetUVRect() : OZRect(0.0f, 0.0f, 1.0f, 1.0f);
}

OZSprite::OZSprite(int z, Batch* batch) : mZ(static_cast<float>(z))
{
    if (!AllocateRuns(batch, 4, 6)) {
        return;
    }
    // Only texture coordinates and indices are written here; positions and colours are left to the
    // setters.
    const OZRect uv = GetDefaultUVRect(batch);
    WriteQuadUVs(GetVertices(), uv.x, uv.y, uv.GetMaxX(), uv.GetMaxY());
    WriteQuadIndices(0);
}

OZSprite::OZSprite(int z, Batch* batch, int quadCount) : mZ(static_cast<float>(z))
{
    // Counts whose vertices could never be addressed are refused before any multiplication.
    if (quadCount < 1 || quadCount > kMaxBatchVertices / 4) {
        OZLogError("A sprite cannot hold %d quads", quadCount);
        return;
    }
    if (!AllocateRuns(batch, 4 * quadCount, 6 * quadCount)) {
        return;
    }
    mQuadCount = quadCount;
    const OZRect uv = GetDefaultUVRect(batch);
    // Quad k takes vertices 4k to 4k + 3 and indices 6k to 6k + 5 of the sprite's runs.
    for (int k = 0; k < quadCount; ++k) {
        OZVertex* quad = GetVertices() + 4 * k;
        WriteQuadUVs(quad, uv.x, uv.y, uv.GetMaxX(), uv.GetMaxY());
        for (int i = 0; i < 4; ++i) {
            quad[i].red = quad[i].green = quad[i].blue = quad[i].alpha = 255;
        }
        WriteQuadIndices(k);
    }
}

OZSprite::OZSprite(int z, Batch* batch, const Mesh& mesh) : mZ(static_cast<float>(z))
{
    CopyMesh(batch, mesh);
}

void OZSprite::CopyMesh(Batch* batch, const Mesh& mesh)
{
    // A mesh without indices is accepted, and only then may its index pointer be null. All checks
    // come before AllocateRuns, so a refused mesh reserves nothing.
    if (mesh.vertexCount < 1 || mesh.vertexCount > kMaxBatchVertices || mesh.indexCount < 0 ||
        mesh.positions == nullptr || mesh.texCoords == nullptr || (mesh.indexCount > 0 && mesh.indices == nullptr)) {
        OZLogError("A sprite cannot hold a mesh of %d vertices and %d indices", mesh.vertexCount, mesh.indexCount);
        return;
    }
    for (int i = 0; i < mesh.indexCount; ++i) {
        // Once mFirstVertex is added, such an index could reach the vertices of another sprite in
        // the same batch.
        if (mesh.indices[i] >= mesh.vertexCount) {
            OZLogError("A sprite mesh has index %d beyond its %d vertices", mesh.indices[i], mesh.vertexCount);
            return;
        }
    }
    if (!AllocateRuns(batch, mesh.vertexCount, mesh.indexCount)) {
        return;
    }
    auto position = [&mesh](int i) {
        float p[3];
        // Copied bytewise because the stride and offset of the stream need not leave the floats
        // aligned.
        std::memcpy(p, mesh.positions + static_cast<size_t>(i) * mesh.positionStride, sizeof(p));
        return Point3{p[0], p[1], p[2]};
    };
    double sumX = 0.0;
    double sumY = 0.0;
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const Point3 p = position(i);
        sumX += p.x;
        sumY += p.y;
    }
    // The centre is the mean of the vertices, not the middle of their bounds: x values of 0, 0 and
    // 3 give 1, not 1.5. Only x and y are moved; z is kept from the mesh.
    const float cx = static_cast<float>(sumX / mesh.vertexCount);
    const float cy = static_cast<float>(sumY / mesh.vertexCount);
    OZVertex* vertices = GetVertices();
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const Point3 p = position(i);
        float uv[2];
        std::memcpy(uv, mesh.texCoords + static_cast<size_t>(i) * mesh.texCoordStride, sizeof(uv));
        OZVertex& v = vertices[i];
        v.x = p.x - cx;
        v.y = p.y - cy;
        v.z = p.z;
        v.u = uv[0];
        v.v = uv[1];
        v.red = v.green = v.blue = v.alpha = 255;
    }
    uint16_t* indices = mpBatch->GetIndexBuffer().GetIndices() + mFirstIndex;
    for (int i = 0; i < mesh.indexCount; ++i) {
        // Mesh indices count from the mesh's own first vertex: with mFirstVertex at 100, index 2
        // becomes 102. The limit given to AllocateRuns' vertex allocation keeps the sum within 16
        // bits.
        indices[i] = static_cast<uint16_t>(mFirstVertex + mesh.indices[i]);
    }
}

OZSprite::Mesh OZSprite::MeshOfNode(const OZPODScene& scene, int node)
{
    // The result borrows the scene's arrays and owns nothing, so it must not be used after the
    // scene is gone.
    Mesh mesh;
    const OZPODMesh* pod = scene.GetNodeMesh(node);
    if (pod == nullptr || !pod->HasUVs()) {
        return mesh;
    }
    mesh.vertexCount = static_cast<int>(pod->mVertexCount);
    // Positions and texture coordinates lie in one interleaved array, hence one stride and two
    // offsets.
    mesh.positions = pod->mInterleaved.Data() + pod->mPositions.mOffset;
    mesh.positionStride = static_cast<int>(pod->mStride);
    mesh.texCoords = pod->mInterleaved.Data() + pod->mUVs.mOffset;
    mesh.texCoordStride = static_cast<int>(pod->mStride);
    mesh.indexCount = static_cast<int>(pod->mIndices.Size());
    mesh.indices = pod->mIndices.Data();
    return mesh;
}

OZSprite::OZSprite(int z, Batch* batch, const OZPODScene& scene, int node) : mZ(static_cast<float>(z))
{
    // The same test as in MeshOfNode, repeated so that the log can tell which of the two is
    // missing.
    const OZPODMesh* pod = scene.GetNodeMesh(node);
    if (pod == nullptr || !pod->HasUVs()) {
        OZLogError("A sprite cannot be made from scene node %d: %s", node,
                   pod == nullptr ? "it has no mesh" : "its mesh has no texture coordinates");
        return;
    }
    CopyMesh(batch, MeshOfNode(scene, node));
}

OZSprite::~OZSprite()
{
    if (mpBatch != nullptr) {
        // AllocateRuns reserves no index run for a count of 0, so there is none to free.
        if (mIndexCount > 0) {
            mpBatch->GetIndexBuffer().Free(mFirstIndex, mIndexCount);
        }
        mpBatch->GetVertexBuffer().Free(mFirstVertex, mVertexCount);
    }
    mpBatch = nullptr;
}

bool OZSprite::AllocateRuns(Batch* batch, int vertexCount, int indexCount)
{
    // Both runs are reserved or neither, and the members are set only at the end, so a null
    // mpBatch means that the sprite owns nothing.
    if (batch == nullptr) {
        OZLogError("A sprite needs a batch");
        return false;
    }
    OZVertexBuffer<OZVertex>& vertices = batch->GetVertexBuffer();
    // Only runs that 16-bit indices reach are handed out.
    const int firstVertex = vertices.Allocate(vertexCount, kMaxBatchVertices);
    if (firstVertex < 0) {
        OZLogError("A sprite's %d vertices would lie beyond the %d a batch can index (%d in use, no freed run "
                   "of that size)",
                   vertexCount, kMaxBatchVertices, vertices.GetUsed() - vertices.GetFreed());
        return false;
    }
    int firstIndex = 0;
    if (indexCount > 0) {
        firstIndex = batch->GetIndexBuffer().Allocate(indexCount);
        if (firstIndex < 0) {
            // The destructor would not return these vertices, because mpBatch is still null.
            vertices.Free(firstVertex, vertexCount);
            OZLogError("A sprite could not get %d indices", indexCount);
            return false;
        }
    }
    mpBatch = batch;
    mVertexCount = vertexCount;
    mIndexCount = indexCount;
    mFirstVertex = firstVertex;
    mFirstIndex = firstIndex;
    return true;
}

OZVertex* OZSprite::GetVertices()
{
    // The sprite keeps offsets rather than pointers, so the address is worked out from the buffer
    // at each call.
    return mpBatch != nullptr ? mpBatch->GetVertexBuffer().GetVertices() + mFirstVertex : nullptr;
}

OZVertex* OZSprite::GetQuad(int q, const char* what)
{
    // No message here: the constructor has already logged why there is no batch.
    if (mpBatch == nullptr) {
        return nullptr;
    }
    // Only whole quads count: a mesh of 10 vertices has quads 0 and 1, and its last two vertices
    // cannot be reached this way.
    if (q < 0 || q >= mVertexCount / 4) {
        OZLogError("%s: the sprite has no quad %d", what, q);
        return nullptr;
    }
    return GetVertices() + 4 * q;
}

void OZSprite::WriteQuadUVs(OZVertex* quad, float u0, float v0, float u1, float v1)
{
    // The corner order is (u0, v0), (u0, v1), (u1, v0), (u1, v1). SetCenterRect writes positions
    // in the same order, so the two must change together.
    quad[0].u = u0;
    quad[0].v = v0;
    quad[1].u = u0;
    quad[1].v = v1;
    quad[2].u = u1;
    quad[2].v = v0;
    quad[3].u = u1;
    quad[3].v = v1;
}

void OZSprite::WriteQuadIndices(int k)
{
    uint16_t* indices = mpBatch->GetIndexBuffer().GetIndices() + mFirstIndex + 6 * k;
    const int f = mFirstVertex + 4 * k;
    // Two triangles share the edge between corners 1 and 2 and wind the same way. With
    // mFirstVertex 8 and k = 1, f is 12 and the indices are 12, 14, 13, 13, 14, 15.
    const int order[6] = {0, 2, 1, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        indices[i] = static_cast<uint16_t>(f + order[i]);
    }
}

void OZSprite::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool includeAlpha)
{
    OZVertex* vertices = GetVertices();
    for (int i = 0; vertices != nullptr && i < mVertexCount; ++i) {
        vertices[i].red = r;
        vertices[i].green = g;
        vertices[i].blue = b;
        // Without includeAlpha, an opacity set earlier through SetAlpha survives the change of
        // colour.
        if (includeAlpha) {
            vertices[i].alpha = a;
        }
    }
}

void OZSprite::SetUVRect(const OZRect& rect, bool flipU, bool flipV)
{
    OZVertex* quad = GetQuad(0, "SetUVRect");
    if (quad == nullptr) {
        return;
    }
    float u0 = rect.x;
    float u1 = rect.GetMaxX();
    float v0 = rect.y;
    float v1 = rect.GetMaxY();
    // Swapping the edges mirrors the image within the same rectangle: u running from 0.25 to 0.5
    // then runs from 0.5 to 0.25.
    if (flipU) {
        std::swap(u0, u1);
    }
    if (flipV) {
        std::swap(v0, v1);
    }
    WriteQuadUVs(quad, u0, v0, u1, v1);
}

void OZSprite::SetQuadRect(const OZRect& rect, int q)
{
    OZVertex* quad = GetQuad(q, "SetQuadRect");
    if (quad != nullptr) {
        WriteQuadUVs(quad, rect.x, rect.y, rect.GetMaxX(), rect.GetMaxY());
    }
}

void OZSprite::SetQuadFrame(const OZPolygon& frame, int q)
{
    OZVertex* quad = GetQuad(q, "SetQuadFrame");
    if (quad == nullptr) {
        return;
    }
    if (frame.Size() < 4) {
        OZLogError("SetQuadFrame: a quad frame needs 4 points, not %d", static_cast<int>(frame.Size()));
        return;
    }
    // The frame's points go round the outline, while the vertices zigzag as the index order
    // expects. Vertex 0 therefore takes point 1 and vertex 1 takes point 0; the other two match.
    const int pointOf[4] = {1, 0, 2, 3};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = frame[pointOf[i]].x;
        quad[i].y = frame[pointOf[i]].y;
        quad[i].z = mZ;
    }
}

void OZSprite::ClearQuad(int q)
{
    OZVertex* quad = GetQuad(q, "ClearQuad");
    for (int i = 0; quad != nullptr && i < 4; ++i) {
        // With all corners in one place the triangles have no area and draw nothing. The quad
        // keeps its place in the run, and SetQuadFrame can show it again.
        quad[i].x = quad[i].y = quad[i].z = 0.0f;
    }
}

void OZSprite::SetQuadColor(const OZColor& color, int q)
{
    OZVertex* quad = GetQuad(q, "SetQuadColor");
    for (int i = 0; quad != nullptr && i < 4; ++i) {
        quad[i].red = color.r;
        quad[i].green = color.g;
        quad[i].blue = color.b;
        quad[i].alpha = color.a;
    }
}

float OZSprite::SetAlpha(float alpha)
{
    const float scaled = alpha * 255.0f;
    // Clamped to 0..1 first: the low byte of a larger value (1.5 gave 126) would
    // make an opaque sprite nearly transparent. NaN writes 0.
    const float clamped = std::isnan(alpha) ? 0.0f : std::fmin(std::fmax(alpha, 0.0f), 1.0f);
    // The fraction is cut off, so an alpha of 0.5 (127.5) is stored as 127.
    const uint8_t byte = static_cast<uint8_t>(clamped * 255.0f);
    OZVertex* vertices = GetVertices();
    for (int i = 0; vertices != nullptr && i < mVertexCount; ++i) {
        vertices[i].alpha = byte;
    }
    // The unclamped product is returned, not the stored byte: 1.5 stores 255 but returns 382.5.
    return scaled;
}

void OZSprite::CopyVerticesTo(OZSprite& other)
{
    if (mpBatch == nullptr || other.mpBatch == nullptr) {
        return;
    }
    // A larger target is allowed; its vertices past mVertexCount keep their values. Indices are
    // not copied, so the target keeps its own triangles.
    if (other.mVertexCount < mVertexCount) {
        OZLogError("CopyVerticesTo: the other sprite holds %d vertices, fewer than %d", other.mVertexCount,
                   mVertexCount);
        return;
    }
    // memmove: both sprites may share a batch.
    std::memmove(other.GetVertices(), GetVertices(), sizeof(OZVertex) * static_cast<size_t>(mVertexCount));
}

// Particles.

void OZSprite::SetCenterRect(const OZVector2& centre, const OZSize& size)
{
    OZVertex* quad = GetQuad(0, "SetCenterRect");
    if (quad == nullptr) {
        return;
    }
    const double w = size.width;
    const double h = size.height;
    const double x0 = centre.x - w / 2.0;
    const double y0 = centre.y - h / 2.0;
    // A centre of (10, 20) and a size of 4 by 6 give x0 = 8 and y0 = 17, so the corners run from
    // (8, 17) to (12, 23).
    const double corners[4][2] = {{x0, y0}, {x0, y0 + h}, {x0 + w, y0}, {x0 + w, y0 + h}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = static_cast<float>(corners[i][0]);
        quad[i].y = static_cast<float>(corners[i][1]);
        quad[i].z = mZ;
    }
}
