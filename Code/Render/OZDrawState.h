#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZObject.h"
#include "Code/Core/OZSet.h"
#include "Code/Core/OZString.h"

#include <cstdint>

class OZMaterial;
class OZTexture;
class OZTransform;

/// How a group of objects is drawn: a material, a depth, the opaque or
/// transparent pass, an optional transform and the draw layers. Its hash, made
/// from these once they are final, is the key under which quads share a batch.
///
/// Reference counted (count 1 when made); main thread only.
class OZDrawState : public OZObject {
public:
    /// A new state initialised by InitWithTexture, with one release queued for
    /// the end of the update: retain it to keep it.
    static OZDrawState* CreateWithTexture(OZTexture* texture, OZTransform* transform, bool forceTransparent,
                                          float depth);
    /// The same with InitWithMaterial.
    static OZDrawState* CreateWithMaterial(OZMaterial* material, OZTransform* transform, bool forceTransparent,
                                           float depth);

    OZDrawState() = default;
    ~OZDrawState() override;
    OZDrawState(const OZDrawState&) = delete;
    OZDrawState& operator=(const OZDrawState&) = delete;

    /// Releases the material and the transform.
    void Cleanup() override;

    /// A material of its own on the texture ("white" when null); retains the
    /// transform; opaque as the material unless forced transparent. Forgets the key.
    virtual void InitWithTexture(OZTexture* texture, OZTransform* transform, bool forceTransparent, float depth);
    /// Retains the material (a null one is logged and replaced by one on "white")
    /// and the transform; opaque as the material unless forced transparent.
    virtual void InitWithMaterial(OZMaterial* material, OZTransform* transform, bool forceTransparent, float depth);

    /// Applies the transform (when set), then the material. Pair with End.
    virtual void Begin();
    /// Undoes the transform (when set), then the material.
    virtual void End();
    /// A line for debugging output: opaque flag, first texture's name, depth, transform address.
    virtual OZString Describe() const;
    /// Computes the batch key now from depth (3 decimals), opaque flag, material
    /// identity, transform address and layer keys.
    virtual void ComputeHash();

    /// The batch key, computed on first use and kept until ResetHash: later
    /// changes of depth, layers or material do not change it.
    uint32_t GetHash();
    /// Forgets the key, so that the next GetHash computes it again.
    void ResetHash() { mHash = 0; }

    /// Neither changes the key.
    void AddLayerKey(const OZHashKey& layer) { mLayerKeys.Insert(layer); }
    void SetLayerKey(const OZHashKey& layer);
    const OZSet<OZHashKey>& GetLayerKeys() const { return mLayerKeys; }

    /// Sets the depth only (the key stays).
    void SetDepth(float depth) { mDepth = depth; }
    float GetDepth() const { return mDepth; }
    bool IsOpaque() const { return mOpaque; }
    /// Not owned by the caller; never null after initialisation.
    OZMaterial* GetMaterial() const { return mpMaterial; }
    /// Not owned by the caller; may be null.
    OZTransform* GetTransform() const { return mpTransform; }

protected:
    /// Stores the batch key a subclass's ComputeHash made.
    void SetHash(uint32_t hash) { mHash = hash; }

private:
    /// Retains the new transform, then releases what the state held before.
    void HoldTransform(OZTransform* transform);
    void HoldMaterial(OZMaterial* material);

    uint32_t mHash = 0;
    bool mOpaque = false;
    float mDepth = 0.0f;
    OZMaterial* mpMaterial = nullptr;
    OZTransform* mpTransform = nullptr;
    OZSet<OZHashKey> mLayerKeys;
};
