#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZVector2.h"

#include <memory>

class OZActor;
class OZCallbackData;
class OZCustomDrawObject;
class OZDrawMgr;
class OZMeshActor;
class OZShadowMgr;
class OZSprite;
class OZTransform;

/// The fake drop shadow of one level actor: copies of the actor's sprite quads
/// (simple shadows) and its meshes (mesh casters), drawn in the "ShadowCast"
/// layer through a transform of its own that the light moves and scales. It
/// lists itself in the shadow manager from construction to destruction. Owned
/// by its actor; the shadow manager deletes the shadows still listed when it
/// goes (the owner's slot is cleared then). Main thread.
class OZShadow {
public:
    /// Sprites made in the draw manager, every vertex at z = depthOffset; listed
    /// in gpShadowMgr when there is one.
    OZShadow(OZDrawMgr* drawMgr, float depthOffset);
    /// Unlisted; the transform released; every shadow sprite and the cast draw
    /// object deleted; the owner's slot cleared when it still points here.
    ~OZShadow();
    OZShadow(const OZShadow&) = delete;
    OZShadow& operator=(const OZShadow&) = delete;

    /// A pointer that is set to null when the shadow is deleted by someone else.
    void SetOwnerSlot(OZShadow** slot) { mppOwnerSlot = slot; }

    /// A sprite actor whose quad casts a simple shadow: listed, and given its
    /// shadow sprite.
    void AddSpriteCaster(OZActor* spriteActor);
    /// A shadow sprite for a sprite actor (its texture, the "SimpleShadow"
    /// shader, the shadow's transform and depth, layer "ShadowCast"), coloured
    /// with the shadow colour; nothing when it has one.
    void AddSimpleShadow(OZActor* spriteActor);
    void RemoveSimpleShadow(OZActor* spriteActor);
    /// A mesh drawn as a shadow caster; the cast draw object is made on first use.
    void AddCaster(OZMeshActor* meshActor);

    /// Every shadow sprite gets (r, g, b) x alpha (truncated), opaque.
    void SetColor(const OZColor& color);
    /// Intensity a and direction d of the light: grey (a x 0.12 + 0.48) x 255;
    /// unless dark the sprites take it; the transform moves to
    /// B + a ((1 - a) d - B) and scales by 1.8 - 0.55 a (B = (-0.36, 0.16)); with
    /// no light, B and 1.8.
    void ApplyLight(float intensity, const OZVector2& direction);
    /// Shadow sprites follow the casters' shown state and vertices; the scale
    /// pivot follows the pivot; the cast object is drawn while a mesh is visible.
    void Refresh();
    /// Draw callback of the cast object: each visible caster's mesh drawn with
    /// the "SimpleShadow" shader in the shadow colour (not while dark).
    void DrawMeshCasters(const OZCallbackData* data);

    /// A dark shadow draws no mesh casters: its cast object is hidden at once
    /// (and shown again with the light), so that a pass with nothing else to
    /// draw is left out.
    void SetDark(bool dark);
    bool IsDark() const { return mDark; }
    void SetAlpha(float alpha) { mAlpha = alpha; }
    float GetAlpha() const { return mAlpha; }
    const OZColor& GetColor() const { return mColor; }
    void SetPosition(const OZVector2& position) { mPosition = position; }
    const OZVector2& GetPosition() const { return mPosition; }
    void SetPivot(const OZVector2& pivot) { mPivot = pivot; }
    const OZVector2& GetPivot() const { return mPivot; }
    float GetDepthOffset() const { return mDepthOffset; }
    OZTransform* GetTransform() const { return mpTransform; }
    /// The shadow sprite of a caster, or null.
    OZSprite* GetSimpleShadow(OZActor* spriteActor) const;
    size_t GetSimpleShadowCount() const { return mSimpleShadows.Size(); }
    const OZArray<OZActor*>& GetSpriteCasters() const { return mSimpleCasters; }
    const OZArray<OZMeshActor*>& GetMeshCasters() const { return mMeshCasters; }
    OZCustomDrawObject* GetCastDrawObject() const { return mpCastDrawObject.get(); }

private:
    /// The cast object is drawn while a mesh caster is visible and the shadow is not dark.
    void RefreshCastObject();

    bool mDark = false;
    float mDepthOffset;
    OZColor mColor{255, 255, 255, 255};
    float mAlpha = 1.0f;
    OZVector2 mPosition;
    OZVector2 mPivot;
    OZDrawMgr* mpDrawMgr;
    /// One reference held.
    OZTransform* mpTransform;
    OZArray<OZActor*> mSimpleCasters;
    OZDictionary<OZActor*, std::unique_ptr<OZSprite>> mSimpleShadows;
    OZArray<OZMeshActor*> mMeshCasters;
    std::unique_ptr<OZCustomDrawObject> mpCastDrawObject;
    OZShadowMgr* mpMgr;
    OZShadow** mppOwnerSlot = nullptr;
};
