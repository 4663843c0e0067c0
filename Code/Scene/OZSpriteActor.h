#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Core/OZSet.h"
#include "Code/Scene/OZActor.h"

#include <memory>

class OZDrawState;
class OZMaterial;
class OZSprite;
class OZTexture;
struct OZVertex;

/// An actor drawn as one textured quad. It holds the quad (a sprite in a batch
/// of its draw group's draw manager) while it is in a scene and visible, writes
/// the quad's corners in world space when its world transform changes, and its
/// texture coordinates (flips and a texture transform for scrolling or scaling
/// the texture) when they change. Clamping, transparency, material and draw
/// layers reach only quads made afterwards.
class OZSpriteActor : public OZActor {
public:
    /// The texture of the name (none for the empty name), of `size` world units.
    OZSpriteActor(const OZString& textureName, const OZVector2& size);
    /// The texture is retained (null: none, drawn "white").
    explicit OZSpriteActor(OZTexture* texture = nullptr, const OZVector2& size = OZVector2(1.0f, 1.0f));
    /// A copy for the class creator's Clone: the actor's copy, the sprite's
    /// settings, its own reference to the same texture, a texture transform of
    /// its own with the same offset and scale, and a material of its own when
    /// the source had one; no quad until it is in a scene.
    OZSpriteActor(const OZSpriteActor& source);
    /// Destroys the quad and releases the material, the texture and the texture transform.
    ~OZSpriteActor() override;

    /// The actor's keys, then "Texture" (absent: the texture cache's default),
    /// "Size" and "Color" (each left as it was when absent).
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's; with the join flag, the draw group covering the bounds
    /// becomes the actor's, whose own bounds then go.
    void FindGroup(OZScene* scene) override;
    void OnAddedToScene(OZScene* scene) override;
    /// The actor's, then the quad is destroyed.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The actor's, then the texture coordinates when they are dirty.
    void ApplyTransform(bool honourDrawGroup) override;
    /// While visible: makes the quad if needed and writes its corners.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    /// The bounds become the box around the transformed corners.
    void UpdateBoundsPosition(const OZMatrix4& world) override;
    /// The texture transform dirties the texture coordinates; the actor's
    /// transform is the actor's.
    void TransformModified(OZTransform* transform) override;
    /// A new quad at the new depth, with the old one's vertices.
    void OnDepthChanged() override;
    /// Visible: the quad is made again at once; hidden: it is destroyed.
    void OnVisibilityChanged() override;

    /// The four corners (-w/2, -h/2), (-w/2, h/2), (w/2, -h/2), (w/2, h/2) into
    /// the positions of four vertices; z is the depth when the depth is in the
    /// vertices, else 0.
    virtual void GetQuadCorners(OZVertex* vertices);
    /// While visible: the texture's UV rectangle with the flips, through the
    /// texture matrix.
    virtual void UpdateSpriteVertices(const OZMatrix4& textureMatrix);

    /// A new quad in the draw group's manager (null outside a scene); owned by the caller.
    OZSprite* CreateSprite();
    /// The draw state of a new quad: the actor's material (or its texture), no
    /// transform, its transparency and depth; one release queued, as the draw
    /// state's Create functions give it. A subclass may draw its quad through a
    /// state of its own.
    virtual OZDrawState* CreateDrawState();
    /// Initialises a new draw state as CreateDrawState does: with the actor's
    /// material (or its texture), no transform, its transparency and depth.
    void InitDrawState(OZDrawState& state) const;
    /// A different size rebuilds the quad; the corners follow at the next transform pass.
    void SetSize(const OZVector2& size);
    const OZVector2& GetSize() const { return mSize; }
    /// A material of its own, made from the current texture, for quads made afterwards.
    void CreateMaterial();
    void SetClampTexture(bool clamp) { mClampTexture = clamp; }
    void SetJoinDrawGroup(bool join) { mJoinDrawGroup = join; }
    /// Into the quad: r, g, b, and a when `includeAlpha`.
    void SetColor(const OZColor& color, bool includeAlpha);
    const OZColor& GetColor() const { return mColor; }
    /// Alpha x 255 into every vertex of the quad.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    void SetTextureScale(const OZVector2& scale);
    void SetTextureOffset(const OZVector2& offset);
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    bool GetFlipX() const { return mFlipX; }
    bool GetFlipY() const { return mFlipY; }
    /// The draw-layer keys become this one.
    void SetDrawLayerKey(const OZHashKey& key);
    void AddDrawLayerKey(const OZHashKey& key);
    void SetForceTransparent(bool transparent) { mForceTransparent = transparent; }
    bool IsForceTransparent() const { return mForceTransparent; }
    void SetDepthInVertices(bool inVertices) { mDepthInVertices = inVertices; }

    /// The quad, while there is one.
    OZSprite* GetSprite() const { return mpSprite.get(); }
    OZTexture* GetTexture() const { return mpTexture; }
    OZMaterial* GetMaterial() const { return mpMaterial; }
    OZTransform* GetTextureTransform() const { return mpTextureTransform; }
    bool AreVerticesDirty() const { return mVerticesDirty; }

protected:
    /// Retains the new texture and releases the old one.
    void HoldTexture(OZTexture* texture);
    void DestroySprite();

    OZColor mColor{255, 255, 255, 255};
    bool mForceTransparent = false;
    float mAlpha = 1.0f;
    std::unique_ptr<OZSprite> mpSprite;
    OZMaterial* mpMaterial = nullptr;
    OZTexture* mpTexture = nullptr;
    OZVector2 mSize;
    OZTransform* mpTextureTransform;
    bool mVerticesDirty = false;
    bool mDepthInVertices = false;
    bool mFlipX = false;
    bool mFlipY = false;
    OZSet<OZHashKey> mDrawLayerKeys;
    bool mClampTexture = true;
    bool mJoinDrawGroup = false;
};

template <> struct OZParentClassOf<OZSpriteActor> {
    using Type = OZActor;
};
