#pragma once

#include "Code/Render/OZVertex.h"

#include <cstdint>

class OZColor;
class OZPolygon;
class OZRect;
struct OZPODScene;
class OZSize;
class OZVector2;
template <typename T> class OZTypedDrawBatch;

/// A handle on a run of vertices and a run of 16-bit indices inside a batch:
/// one textured quad, several quads (trails, strips) or a small triangle mesh.
/// The sprite writes straight into the batch's CPU copy; the batch draws every
/// sprite of its draw state in one call.
///
/// Quad convention: four consecutive vertices; vertex 0 carries (u0, v0), vertex
/// 1 (u0, v1), vertex 2 (u1, v0), vertex 3 (u1, v1) of the texture rectangle, and
/// the six indices of a quad at vertex f are f, f+2, f+1, f+1, f+2, f+3.
///
/// Addresses are derived anew from the batch on every write, since the CPU copy
/// moves when another sprite allocates. A sprite that could not get its runs (no
/// batch, a bad count, or runs beyond the 65,536 vertices 16-bit indices reach)
/// holds nothing and its writers do nothing; the draw manager's factories pick a
/// batch with room instead. The batch must outlive the sprite.
/// Main thread only.
class OZSprite {
public:
    using Batch = OZTypedDrawBatch<OZVertex>;

    /// Vertices one batch can address with 16-bit indices.
    static constexpr int kMaxBatchVertices = 65536;

    /// A triangle mesh to copy into a sprite: `vertexCount` positions (three floats
    /// each, `positionStride` bytes apart), texture coordinates (two floats each,
    /// `texCoordStride` bytes apart) and `indexCount` indices into those vertices.
    struct Mesh {
        int vertexCount = 0;
        const uint8_t* positions = nullptr;
        int positionStride = 12;
        const uint8_t* texCoords = nullptr;
        int texCoordStride = 8;
        int indexCount = 0;
        const uint16_t* indices = nullptr;
    };

    /// The whole-number z of sprites drawn at a depth: truncated toward zero
    /// (2.7 gives 2, -0.5 gives 0); 0 for NaN, clamped to the int range.
    static int ZFromDepth(float depth);

    /// One quad at z: 4 vertices, then 6 indices, in the batch; writes the default
    /// UV rectangle and the indices. Positions and colours are the user's to write.
    OZSprite(int z, Batch* batch);
    /// `quadCount` quads: every quad gets the default UV rectangle, opaque white and
    /// its indices. Positions are the user's to write. A count below 1 is refused.
    OZSprite(int z, Batch* batch, int quadCount);
    /// A copy of a mesh, recentred so that the average x and y of its vertices is
    /// (0, 0), the mesh's own z kept, opaque white. A mesh with an index outside its
    /// vertices, or a missing array, is refused.
    OZSprite(int z, Batch* batch, const Mesh& mesh);
    /// A copy of the mesh of a model-scene node (its vertices, first texture-coordinate
    /// channel and triangles), recentred as above. A node without a mesh, or a mesh
    /// without texture coordinates, is refused.
    OZSprite(int z, Batch* batch, const OZPODScene& scene, int node);
    /// The mesh copy of a scene node's POD mesh, pointing into the scene; an empty
    /// one when the node has no mesh with texture coordinates.
    static Mesh MeshOfNode(const OZPODScene& scene, int node);
    /// Frees the index run, then the vertex run, in the batch.
    virtual ~OZSprite();
    OZSprite(const OZSprite&) = delete;
    OZSprite& operator=(const OZSprite&) = delete;

    /// The UV rectangle of the first texture of the batch's material; the unit
    /// square without a batch, a draw state, a material or a texture.
    static OZRect GetDefaultUVRect(Batch* batch);

    /// The sprite's first vertex in the batch's CPU copy (valid until the next
    /// allocation in the batch); null when the sprite holds nothing.
    OZVertex* GetVertices();
    /// Writes r, g, b (and a when `includeAlpha`) into every vertex.
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool includeAlpha);
    /// The UVs of the first quad from the rectangle; the flips exchange u0/u1 and v0/v1.
    void SetUVRect(const OZRect& rect, bool flipU, bool flipV);
    /// The UVs of quad q from the rectangle, without flips.
    void SetQuadRect(const OZRect& rect, int q);
    /// The positions of quad q from a four-point polygon: vertex 0 gets point 1,
    /// vertex 1 point 0, vertex 2 point 2, vertex 3 point 3, all at the sprite's z.
    /// A polygon of fewer than four points is refused (logged).
    void SetQuadFrame(const OZPolygon& frame, int q);
    /// Puts quad q's four positions at (0, 0, 0) so the quad draws nothing.
    void ClearQuad(int q);
    /// The colour into quad q's four vertices.
    void SetQuadColor(const OZColor& color, int q);
    /// Writes alpha clamped to 0..1, times 255 and truncated (0.5 gives 127), into
    /// every alpha byte; NaN writes 0. Returns alpha x 255, unclamped.
    float SetAlpha(float alpha);
    /// Copies this sprite's vertices over the first vertices of `other`. Refused
    /// (logged) when the other holds fewer vertices.
    void CopyVerticesTo(OZSprite& other);

    // Particles.
    /// The first quad's positions as a rectangle of `size` centred on `centre`, at
    /// the sprite's z: (x0, y0), (x0, y0 + h), (x0 + w, y0), (x0 + w, y0 + h), the
    /// corner computed in double precision. A size of 0 collapses the quad.
    void SetCenterRect(const OZVector2& centre, const OZSize& size);

    Batch* GetBatch() const { return mpBatch; }
    int GetVertexCount() const { return mVertexCount; }
    int GetIndexCount() const { return mIndexCount; }
    int GetFirstVertex() const { return mFirstVertex; }
    int GetFirstIndex() const { return mFirstIndex; }
    float GetZ() const { return mZ; }
    /// Quads of a multi-quad sprite; 0 for the other kinds.
    int GetQuadCount() const { return mQuadCount; }

protected:
    /// Reserves the runs; false (logged, sprite left holding nothing) when they
    /// cannot be had.
    bool AllocateRuns(Batch* batch, int vertexCount, int indexCount);
    /// The body of the mesh constructors.
    void CopyMesh(Batch* batch, const Mesh& mesh);
    /// Quad q's first vertex, or null (logged) when the sprite has no such quad.
    OZVertex* GetQuad(int q, const char* what);
    /// Writes the UVs of quad q's four vertices by the quad convention.
    static void WriteQuadUVs(OZVertex* quad, float u0, float v0, float u1, float v1);
    /// Writes the six indices of quad k of the sprite.
    void WriteQuadIndices(int k);

    Batch* mpBatch = nullptr;
    int mVertexCount = 0;
    int mIndexCount = 0;
    int mFirstVertex = 0;
    int mFirstIndex = 0;
    float mZ = 0.0f;
    int mQuadCount = 0;
};
