#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZObject.h"
#include "Code/Render/OZRenderStateMgr.h"

#include <cstdint>

class OZShaderVariableDict;
class OZString;
class OZTexture;

/// How a draw looks: textures (texture i on unit i), a colour, overrides of the
/// first 18 render states (the shaders among them) and per-shader variables.
/// Begin applies it around a draw and End undoes it. A draw layer may make its own
/// material current (gpLayerMaterial); a material that lets it then takes that
/// material's render states and shaders instead of its own, keeping its own
/// textures and colour.
///
/// Reference counted (count 1 when made); main thread only.
class OZMaterial : public OZObject, public OZRenderStateMgr::Delegate {
public:
    /// The renderer has two texture units; textures past them are not bound.
    static constexpr int kMaxTextureUnits = 2;

    /// A new material (count 1): no textures, no colour, all 18 overrides unset,
    /// no shader variables, opaque, lets the layer material replace its states.
    static OZMaterial* Create();
    /// Create and InitWithTexture, with one release queued for the end of the
    /// update (OZObject::ReleaseLater): retain it to keep it.
    static OZMaterial* CreateWithTexture(OZTexture* texture);

    OZMaterial();
    ~OZMaterial() override;
    OZMaterial(const OZMaterial&) = delete;
    OZMaterial& operator=(const OZMaterial&) = delete;

    /// Releases the textures and deletes the shader variables.
    void Cleanup() override;

    /// Forgets the identity and the chosen shaders, lets the layer material in, and
    /// appends a new texture of the texture cache's entry of the name (held by the
    /// material alone). The empty name adds no texture.
    virtual void InitWithTextureName(const OZString& name);
    /// The same resets; a non-null texture is retained and appended.
    virtual void InitWithTexture(OZTexture* texture);

    /// Makes the texture (retained; null is refused) the only one.
    void AddTexture(OZTexture* texture);
    /// Releases every texture.
    void ReleaseTextures();
    /// Retains the texture and appends it to the others (null is ignored); the
    /// opaque flag and the identity stay as they are. For passes that lend a
    /// material a texture for one draw.
    void AppendTexture(OZTexture* texture);
    /// Removes the first occurrence of the texture and releases it; false when absent.
    bool RemoveTexture(OZTexture* texture);
    /// Null without textures; the last texture for an index past the end.
    OZTexture* GetTexture(size_t index) const;
    size_t GetTextureCount() const { return mTextures.Size(); }

    /// The colour of the draws (its red, green and blue; alpha is drawn as 255).
    void SetColor(const OZColor& color);
    const OZArray<OZColor>& GetColors() const { return mColors; }

    /// Files the variables of a shader (by the hash of its name; owned from now
    /// on, replacing and deleting older ones; null removes them). A material with
    /// shader variables never shares its identity with another.
    void SetShaderVariables(uint32_t shaderId, OZShaderVariableDict* variables);
    /// Null when none are filed under the id.
    OZShaderVariableDict* GetShaderVariables(uint32_t shaderId) const;

    /// The render-state overrides; writes through its setters are recorded here
    /// and reach GL only between Begin and End.
    OZRenderStateMgr& GetRenderStates() { return mRenderStates; }
    const OZRenderStateMgr& GetRenderStates() const { return mRenderStates; }

    /// Binds the textures (colour on unit 0), then applies the render states and
    /// shaders (the layer material's when one is current and allowed) and hands
    /// the shader variables of the chosen shaders to the renderer. Pair with End.
    void Begin();
    /// Global colour white, the extra texture units off, unit 0 active, every
    /// render state Begin changed back to the renderer's value before Begin, and
    /// no shader variables.
    void End();

    /// The identity text-derived from the textures and overrides (or from the
    /// address when the material has shader variables); computed on first use.
    uint32_t GetId();
    /// Computes the identity now.
    void ComputeId();
    /// The hash of the set overrides, recomputed only when they have changed since.
    uint32_t GetRenderStateHash();

    /// Told by the material's own state table: writes of the shader states choose
    /// the shader ids.
    void OnRenderStateChanged(int index, const unsigned* value) override;

    bool IsOpaque() const { return mOpaque; }
    void SetOpaque(bool opaque) { mOpaque = opaque; }
    bool GetUseLayerMaterial() const { return mUseLayerMaterial; }
    void SetUseLayerMaterial(bool use) { mUseLayerMaterial = use; }
    /// Hashes of the chosen shaders' names; 0 when none is chosen.
    uint32_t GetVertexShaderId() const { return mVertexShaderId; }
    uint32_t GetPixelShaderId() const { return mPixelShaderId; }

    /// Whether a texture of the format makes a material opaque (luminance 8, RGB 888, RGB 565).
    static bool IsOpaqueFormat(int format);

private:
    /// The resets shared by the two initialisers.
    void ResetForInit();
    /// Holds the texture (already counted for the material) and follows its format.
    void HoldTexture(OZTexture* texture);

    uint32_t mId = 0;
    OZArray<OZTexture*> mTextures;
    OZArray<OZColor> mColors;
    bool mOpaque = true;
    OZRenderStateMgr mRenderStates;
    OZDictionary<uint32_t, OZShaderVariableDict*> mShaderVariables;
    bool mUseLayerMaterial = true;
    uint32_t mVertexShaderId = 0;
    uint32_t mPixelShaderId = 0;

    /// The kept hash of mRenderStates (valid while the table is not dirty).
    uint32_t mRenderStateHash = 0;
    /// What Begin applied, for End: the table whose overrides went to the renderer,
    /// and per state the renderer's value before (unset where Begin changed nothing).
    const OZRenderStateMgr* mpApplied = nullptr;
    bool mChanged[OZRenderState::MaterialCount] = {};
    unsigned mPrevious[OZRenderState::MaterialCount] = {};
};

/// The override material of the draw layer being drawn (not owned); null when none.
extern OZMaterial* gpLayerMaterial;
