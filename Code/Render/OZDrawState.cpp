/*
 * Builds, applies and identifies the drawing state that groups of objects share. The two factories
 * allocate a state, run the matching Init and queue its release; Init takes references on a
 * material and a transform and fixes the opaque flag. Drawing is bracketed by Begin and End.
 * GetHash makes the batch key on first use from the values held at that moment, so a state must be
 * complete before its key is first read, or ResetHash must follow the change.
 */
#include "Code/Render/OZDrawState.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZTransform.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTexture.h"

#include <locale>
#include <sstream>

OZDrawState* OZDrawState::CreateWithTexture(OZTexture* texture, OZTransform* transform, bool forceTransparent,
                                            float depth)
{
    OZDrawState* state = new OZDrawState();
    state->InitWithTexture(texture, transform, forceTransparent, depth);
    state->ReleaseLater();
    return state;
}

OZDrawState* OZDrawState::CreateWithMaterial(OZMaterial* material, OZTransform* transform, bool forceTransparent,
                                             float depth)
{
    OZDrawState* state = new OZDrawState();
    state->InitWithMaterial(material, transform, forceTransparent, depth);
    state->ReleaseLater();
    return state;
}

OZDrawState::~OZDrawState()
{
    // Cleanup has run when the count reached 0; a state deleted directly gives
    // its material and transform back here.
    Cleanup();
    mLayerKeys.Clear();
}

void OZDrawState::Cleanup()
{
    HoldMaterial(nullptr);
    HoldTransform(nullptr);
}

// The new transform is retained before the old one is released, so handing in the transform
// already held cannot destroy it in between. Null just lets go of the old one, so Cleanup can run
// twice without releasing anything twice.
void OZDrawState::HoldTransform(OZTransform* transform)
{
    if (transform != nullptr) {
        transform->Retain();
    }
    OZTransform* old = mpTransform;
    mpTransform = transform;
    if (old != nullptr) {
        old->Release();
    }
}

void OZDrawState::HoldMaterial(OZMaterial* material)
{
    if (material != nullptr) {
        material->Retain();
    }
    OZMaterial* old = mpMaterial;
    mpMaterial = material;
    if (old != nullptr) {
        old->Release();
    }
}

void OZDrawState::InitWithTexture(OZTexture* texture, OZTransform* transform, bool forceTransparent, float depth)
{
    mHash = 0;
    mDepth = depth;
    if (texture == nullptr) {
        texture = OZTexture::CreateWithName(OZDefaultName::Texture());
    }
    OZMaterial* material = OZMaterial::Create();
    material->InitWithTexture(texture);
    // The state holds the new material's only reference.
    HoldMaterial(material);
    material->Release();
    HoldTransform(transform);
    // Read through mpMaterial, so this has to come after HoldMaterial.
    mOpaque = !forceTransparent && mpMaterial->IsOpaque();
}

void OZDrawState::InitWithMaterial(OZMaterial* material, OZTransform* transform, bool forceTransparent, float depth)
{
    if (material == nullptr) {
        OZLogError("A draw state was given no material; it draws with \"%s\"", OZDefaultName::Texture().c_str());
        // InitWithTexture is virtual, so a subclass's override runs here too.
        InitWithTexture(nullptr, transform, forceTransparent, depth);
        return;
    }
    mHash = 0;
    mDepth = depth;
    HoldMaterial(material);
    HoldTransform(transform);
    mOpaque = !forceTransparent && mpMaterial->IsOpaque();
}

void OZDrawState::SetLayerKey(const OZHashKey& layer)
{
    mLayerKeys.Clear();
    mLayerKeys.Insert(layer);
}

void OZDrawState::Begin()
{
    if (mpTransform != nullptr) {
        mpTransform->BeginDraw();
    }
    if (mpMaterial != nullptr) {
        mpMaterial->Begin();
    }
}

void OZDrawState::End()
{
    if (mpTransform != nullptr) {
        mpTransform->EndDraw();
    }
    if (mpMaterial != nullptr) {
        mpMaterial->End();
    }
}

OZString OZDrawState::Describe() const
{
    const OZTexture* texture = mpMaterial != nullptr ? mpMaterial->GetTexture(0) : nullptr;
    const OZString name = texture != nullptr ? texture->GetName() : OZString();
    OZString description;
    description.Format("Tex%s:(%s), Depth:(%0.3f), Transform:(%lld)", mOpaque ? "(Opaque)" : "", name.c_str(),
                       static_cast<double>(mDepth), static_cast<long long>(reinterpret_cast<uintptr_t>(mpTransform)));
    return description;
}

// The values are written as text one after the other and the bytes are hashed. Depth 1.5, opaque,
// material id 7, no transform and no layers give "1.50017"; depths that round to the same three
// decimals give the same text.
void OZDrawState::ComputeHash()
{
    std::ostringstream text;
    // Under another global locale the decimal mark or digit grouping could differ, and the key
    // with it.
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed, std::ios::floatfield);
    text.precision(3);
    text << mDepth << (mOpaque ? 1 : 0);
    text << (mpMaterial != nullptr ? mpMaterial->GetId() : 0u);
    if (mpTransform != nullptr) {
        text << static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(mpTransform));
    }
    for (const OZHashKey& layer : mLayerKeys) {
        text << layer.GetHash();
    }
    const std::string bytes = text.str();
    mHash = OZHashBytes(bytes.data(), bytes.size());
}

uint32_t OZDrawState::GetHash()
{
    // 0 means not yet computed; a key that came out as 0 would be made again on the next call.
    if (mHash == 0) {
        ComputeHash();
    }
    return mHash;
}
