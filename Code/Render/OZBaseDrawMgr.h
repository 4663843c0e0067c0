#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZIDrawObjectOwner.h"
#include "Code/Render/OZSprite.h"

class OZBaseDrawBatch;
class OZCallback;
class OZCallbackData;
class OZCustomDrawObject;
class OZDrawLayer;
class OZDrawMgr;
class OZHashKey;
class OZMaterial;
class OZSkinnedMesh;
struct OZPODScene;
class OZParticleEffect;
class OZRenderStateMgr;
class OZSprite;
class OZTexture;
class OZTransform;

/// Collects the draw objects of a scene (or of the UI) and renders them once a
/// frame: layer by layer in the order added, then the layer "Default"; in each,
/// the opaque objects in registration order, then the transparent ones sorted
/// by depth. Owns one batch per draw-state key (deleted once empty, at the next
/// render), its layers and its child managers; registered objects belong to
/// their creators. Objects may be removed, even deleted, while the manager
/// draws: a removed object is not drawn afterwards. Main thread only.
class OZBaseDrawMgr : public OZDrawObject, public OZIDrawObjectOwner {
public:
    /// No state, at `depth`; listens for "ContextCreationComplete" to re-key its batches.
    explicit OZBaseDrawMgr(float depth = 0.0f);
    /// Deletes the batches, child managers and layers; objects still registered
    /// are forgotten (their owner cleared), not deleted.
    ~OZBaseDrawMgr() override;

    /// Registers the object (not owned) in the opaque or transparent list by its
    /// opaque flag (its state's when it has one) and becomes its owner.
    void AddDrawObject(OZDrawObject* object);
    /// Forgets the object and clears its owner; nothing else when it is not registered.
    void RemoveDrawObject(OZDrawObject* object) override;
    /// The batch of the state's key, made and registered on first use. Null for a null state.
    OZBaseDrawBatch* GetBatchForState(OZDrawState* state);
    /// A batch of the state's key with room for a run of `vertexCount` vertices
    /// that 16-bit indices reach: the filed one while it has room, else a further
    /// batch of the same key (made and registered when none has room), which draws
    /// after it. Counts no batch could hold get the filed batch. Null for a null state.
    OZBaseDrawBatch* GetBatchWithRoom(OZDrawState* state, int vertexCount);

    /// Appends a layer (owned from now on; null is ignored).
    void AddDrawLayer(OZDrawLayer* layer);
    /// The default layer for "Default", else the first layer of the key; null when none.
    OZDrawLayer* FindDrawLayer(const OZHashKey& key) const;
    OZDrawLayer* GetDefaultLayer() const { return mpDefaultLayer; }

    /// Whether rendering the layer of that key would draw anything now: a
    /// visible object in it, the manager's own or a visible child manager's.
    bool HasVisibleObjects(const OZHashKey& layerKey) const;
    /// Renders every layer but the skipped ones with the clear mode (a layer's
    /// own mode wins), then the default layer; empty batches are removed first.
    virtual void Render(int clearMode);
    /// Calls PrepareDraw on the objects of each layer, in the order they draw.
    void PrepareDraw() override;
    /// Stable sort by OZDrawObject::SortsBefore (ascending depth).
    virtual void SortTransparent(OZArray<OZDrawObject*>& list);
    /// From `begin`, the run of opaque objects whose draw order cannot change
    /// the picture under the depth test (batches, whose vertices lie at their
    /// state's whole depth, whose materials leave the depth, blend, colour-mask
    /// and stencil states to the pass) is sorted front to back: greater whole
    /// depths first, equal ones in their order. The fragments behind a nearer
    /// draw are then rejected before they are shaded. Returns the run's end
    /// (`begin` when the object there is not such a batch).
    static size_t OrderOpaqueRun(OZArray<OZDrawObject*>& list, size_t begin);
    /// Whether the renderer's states let OrderOpaqueRun's objects draw in any
    /// order: depth test and depth write on, a less (or less or equal) depth
    /// function, no blending, every colour channel written, no stencil test or
    /// write.
    static bool PassAllowsOpaqueOrder(const OZRenderStateMgr& states);
    /// Deletes the empty batches (and those of the child managers; of the visible
    /// ones only when the flag is set) and zeroes the freed space of the others.
    void RemoveEmptyBatches(bool visibleChildrenOnly);
    /// PrepareDraw of the layer's objects; the number prepared.
    int PrepareLayer(OZDrawLayer* layer);

    /// A one-quad sprite (owned by the caller) in the state's batch, at the
    /// state's depth truncated to a whole number. Null for a null state.
    OZSprite* CreateSpriteForState(OZDrawState* state);
    /// A one-quad sprite over a new state of the texture ("white" when null) in
    /// the layer, at the depth truncated to a whole number. Owned by the caller.
    OZSprite* CreateSprite(OZTexture* texture, OZTransform* transform, bool forceTransparent, const OZHashKey& layer,
                           float depth);
    /// A sprite of `quadCount` quads over a new state of the material in
    /// "Default"; it holds nothing for a count below 1. Owned by the caller.
    OZSprite* CreateQuadSprite(OZMaterial* material, int quadCount, bool forceTransparent, float depth);

    /// A skinned mesh of the POD file ("Meshes/" + path + ".pod"), at the depth,
    /// transparent when forced, registered. Owned by the caller; an empty mesh that
    /// draws nothing when the file does not load.
    OZSkinnedMesh* CreateSkinnedMesh(const OZString& filePath, bool forceTransparent, float depth);

    /// A child manager (owned, not registered in the object lists) drawn in this
    /// manager's layers while it is visible.
    OZDrawMgr* CreateChildDrawMgr(float depth);
    /// A registered object over a new state (texture "white", in "Default") that
    /// runs the callback (owned by the object) when drawn. Owned by the caller.
    OZCustomDrawObject* CreateCustomDrawObject(OZCallback* callback, bool forceTransparent, OZTransform* transform,
                                               float depth);

    // Particle effects and frame sprites.
    /// A particle effect of the file "ParticleEffects/" + name + ".json" at the
    /// depth, registered with this manager; owned by the caller (deleting it
    /// unregisters it). Not running until started.
    OZParticleEffect* CreateParticleEffect(const OZString& name, bool useDepthAsZ, float depth);
    /// A sprite shaped like a mesh (the triangles of one node of a model scene,
    /// recentred on its average x and y) over a new state of the material in
    /// "Default", drawn under the transform. Owned by the caller; it holds nothing
    /// for a mesh it cannot copy.
    OZSprite* CreateFrameSprite(OZMaterial* material, const OZSprite::Mesh& mesh, OZTransform* transform, float depth);
    /// The same for the mesh of one node of a model scene (a bone's part of a mesh);
    /// null, with one log line, when the node has no usable mesh.
    OZSprite* CreateFrameSprite(OZMaterial* material, const OZPODScene& scene, int node, OZTransform* transform,
                                float depth);

    /// Appends a full-screen material (retained; null is ignored) run after the
    /// layers on the default layer's image (OZDrawTarget::RunPostProcess).
    void AddPostProcessMaterial(OZMaterial* material);
    const OZArray<OZMaterial*>& GetPostProcessMaterials() const { return mPostProcessMaterials; }

    /// Re-keys the batches after the GL context was re-made.
    void OnContextCreationComplete(const OZCallbackData* data);

    const OZString& GetName() const { return mName; }
    const OZArray<OZDrawObject*>& GetOpaqueObjects() const { return mOpaqueObjects; }
    const OZArray<OZDrawObject*>& GetTransparentObjects() const { return mTransparentObjects; }
    const OZArray<OZBaseDrawMgr*>& GetChildMgrs() const { return mChildMgrs; }
    /// The batches filed under their keys (one per key).
    const OZDictionary<int, OZBaseDrawBatch*>& GetBatches() const { return mBatches; }
    /// Batches drawn but not filed under their key (see mUnfiledBatches).
    const OZArray<OZBaseDrawBatch*>& GetUnfiledBatches() const { return mUnfiledBatches; }
    /// Every batch of this manager (not of its children), filed or not.
    size_t GetBatchCount() const;
    const OZArray<OZDrawLayer*>& GetLayers() const { return mLayers; }

protected:
    /// The new batch of a state, which GetBatchForState files and registers: a
    /// batch of OZVertex vertices here; the UI's manager makes its own kind.
    virtual OZBaseDrawBatch* CreateBatch(OZDrawState* state);

    OZString mName;

private:
    /// The objects of a layer, in draw order before the transparent sort.
    struct LayerLists;
    void CollectLayer(const OZDrawLayer& layer, bool ownOpaque, LayerLists& lists) const;
    void RenderLayer(OZDrawLayer& layer, int clearMode);

    OZArray<OZDrawObject*> mOpaqueObjects;
    OZArray<OZDrawObject*> mTransparentObjects;
    OZArray<OZBaseDrawMgr*> mChildMgrs;
    OZDictionary<int, OZBaseDrawBatch*> mBatches;
    OZArray<OZDrawLayer*> mLayers;
    /// Batches not filed under their key: further batches of a key whose filed
    /// batch is full (16-bit indices reach 65,536 vertices), and batches that lost
    /// their entry to another of the same key when re-keyed. Still drawn; deleted
    /// once empty or with the manager; one takes the entry of its key when the
    /// filed batch is deleted.
    OZArray<OZBaseDrawBatch*> mUnfiledBatches;
    OZArray<OZMaterial*> mPostProcessMaterials;
    OZDrawLayer* mpDefaultLayer;
    bool mListening = false;
};
