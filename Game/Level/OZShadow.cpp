/*
 * Keeps grey copies of an actor's sprites and meshes in step with the actor and with the light.
 * Sprite casters get a lasting sprite each, whose vertices are copied again on every refresh,
 * while mesh casters are redrawn through one shared callback with their materials switched for the
 * draw. Both kinds hang on one transform, so placing the shadow means changing that alone. Light
 * is applied first and the refresh follows. Casters are held as plain pointers and used without a
 * check, so they must outlive the shadow's refreshes and draws.
 */
#include "Game/Level/OZShadow.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZTransform.h"
#include "Code/Render/OZCustomDrawObject.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZVertex.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Level/OZShadowMgr.h"

#include <algorithm>

namespace {

const OZHashKey& ShadowCastLayer()
{
    static const OZHashKey key("ShadowCast");
    return key;
}

const OZString& ShadowShader()
{
    static const OZString name("SimpleShadow");
    return name;
}

/// The grey of an unlit shadow and of a shadow right under a light.
constexpr double kGreyBase = 0.48;
// Added in proportion to the light, so the grey runs from 0.48 x 255 = 122 (truncated) up to 153.
constexpr double kGreyRange = 0.12;
/// Where an unlit shadow sits from its pivot, and how large it is.
const OZVector2 kBaseOffset(-0.36f, 0.16f);
constexpr float kBaseScale = 1.8f;
// Taken off the base scale as light grows: 1.8 unlit, 1.25 at full intensity.
constexpr float kScaleRange = 0.55f;

// The clamp keeps the cast within a byte for factors below 0 or above 1, and the fraction is
// dropped: 153 x 0.5 = 76.5 gives 76.
uint8_t Scaled(uint8_t channel, float factor)
{
    return static_cast<uint8_t>(std::clamp(static_cast<float>(channel) * factor, 0.0f, 255.0f));
}

} // namespace

OZShadow::OZShadow(OZDrawMgr* drawMgr, float depthOffset)
    : mDepthOffset(depthOffset), mpDrawMgr(drawMgr), mpTransform(new OZTransform()), mpMgr(gpShadowMgr)
{
    // The manager is remembered in mpMgr, so the destructor unlists the shadow from the same one
    // even if the global has changed since.
    if (mpMgr != nullptr) {
        mpMgr->AddShadow(this);
    }
}

OZShadow::~OZShadow()
{
    if (mpMgr != nullptr) {
        mpMgr->RemoveShadow(this);
    }
    // The sprites and the cast object were created with the transform, so they go before its
    // reference is released.
    mSimpleShadows.Clear();
    mpCastDrawObject.reset();
    mpTransform->Release();
    // The comparison protects an owner that has already stored another shadow in the slot.
    if (mppOwnerSlot != nullptr && *mppOwnerSlot == this) {
        *mppOwnerSlot = nullptr;
    }
}

void OZShadow::AddSpriteCaster(OZActor* spriteActor)
{
    if (spriteActor == nullptr) {
        return;
    }
    // The list remembers the caster even while it is hidden and has no shadow sprite; Refresh uses
    // it to make the sprite again.
    if (!mSimpleCasters.Contains(spriteActor)) {
        mSimpleCasters.Append(spriteActor);
    }
    AddSimpleShadow(spriteActor);
}

void OZShadow::AddSimpleShadow(OZActor* spriteActor)
{
    // The last test lets Refresh call this repeatedly for a shown caster without making a second
    // sprite.
    if (spriteActor == nullptr || mpDrawMgr == nullptr || mSimpleShadows.Contains(spriteActor)) {
        return;
    }
    OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(spriteActor);
    OZMaterial* material = OZMaterial::CreateWithTexture(sprite != nullptr ? sprite->GetTexture() : nullptr);
    material->GetRenderStates().SetPixelShader(ShadowShader());
    OZDrawState* state = OZDrawState::CreateWithMaterial(material, mpTransform, false, mDepthOffset);
    state->AddLayerKey(ShadowCastLayer());
    std::unique_ptr<OZSprite> shadow(mpDrawMgr->CreateSpriteForState(state));
    if (shadow == nullptr) {
        return;
    }
    shadow->SetColor(mColor.r, mColor.g, mColor.b, mColor.a, true);
    mSimpleShadows[spriteActor] = std::move(shadow);
}

void OZShadow::RemoveSimpleShadow(OZActor* spriteActor)
{
    auto it = mSimpleShadows.Find(spriteActor);
    if (it != mSimpleShadows.End()) {
        mSimpleShadows.Erase(it);
    }
}

OZSprite* OZShadow::GetSimpleShadow(OZActor* spriteActor) const
{
    const std::unique_ptr<OZSprite>* shadow = mSimpleShadows.FindValue(spriteActor);
    return shadow != nullptr ? shadow->get() : nullptr;
}

void OZShadow::AddCaster(OZMeshActor* meshActor)
{
    if (meshActor == nullptr) {
        return;
    }
    // One draw object serves all mesh casters, so it is made only once; without a draw manager the
    // caster is still listed below.
    if (mpCastDrawObject == nullptr && mpDrawMgr != nullptr) {
        mpCastDrawObject.reset(mpDrawMgr->CreateCustomDrawObject(OZMakeCallback(this, &OZShadow::DrawMeshCasters),
                                                                 false, mpTransform, mDepthOffset));
        if (mpCastDrawObject != nullptr) {
            mpCastDrawObject->SetDrawLayer(ShadowCastLayer());
        }
    }
    if (!mMeshCasters.Contains(meshActor)) {
        mMeshCasters.Append(meshActor);
    }
}

// The given colour is not stored in mColor. Alpha darkens the channels instead of making the
// sprite see-through: grey 153 at alpha 0.5 is written as 76 with an opaque 255.
void OZShadow::SetColor(const OZColor& color)
{
    const uint8_t r = Scaled(color.r, mAlpha);
    const uint8_t g = Scaled(color.g, mAlpha);
    const uint8_t b = Scaled(color.b, mAlpha);
    for (auto& entry : mSimpleShadows) {
        entry.second->SetColor(r, g, b, 255, true);
    }
}

void OZShadow::ApplyLight(float intensity, const OZVector2& direction)
{
    // In double precision, so that full light gives exactly 153.
    const uint8_t grey = static_cast<uint8_t>(static_cast<unsigned>((intensity * kGreyRange + kGreyBase) * 255.0));
    mColor.r = grey;
    mColor.g = grey;
    mColor.b = grey;
    // While dark, mColor still follows the light, but the sprites keep the colour they had.
    if (!mDark) {
        SetColor(mColor);
    }
    if (intensity > 0.0f) {
        // Intensity 0.5 and direction (1, 0) give away = (0.86, -0.16), so the position is (0.07,
        // 0.08) and the scale 1.525. At intensity 1 the direction drops out and the position is
        // the origin.
        const OZVector2 away = direction * (1.0f - intensity) - kBaseOffset;
        mpTransform->SetPosition(kBaseOffset + away * intensity);
        mpTransform->SetScale(kBaseScale - kScaleRange * intensity);
    } else {
        mpTransform->SetPosition(kBaseOffset);
        mpTransform->SetScale(kBaseScale);
    }
}

void OZShadow::Refresh()
{
    for (OZActor* caster : mSimpleCasters) {
        if (caster->IsShown()) {
            AddSimpleShadow(caster);
        } else {
            // Only the sprite is dropped; the caster stays in mSimpleCasters, so this loop's list
            // does not change under it.
            RemoveSimpleShadow(caster);
        }
    }
    for (auto& entry : mSimpleShadows) {
        OZSpriteActor* sprite = dynamic_cast<OZSpriteActor*>(entry.first);
        OZSprite* source = sprite != nullptr ? sprite->GetSprite() : nullptr;
        OZSprite* shadow = entry.second.get();
        if (source == nullptr || shadow->GetVertices() == nullptr) {
            continue;
        }
        const OZVertex* from = source->GetVertices();
        OZVertex* to = shadow->GetVertices();
        // The smaller count keeps the copy inside both vertex arrays when they differ in size.
        const int count = std::min(source->GetVertexCount(), shadow->GetVertexCount());
        for (int i = 0; i < count; ++i) {
            to[i].x = from[i].x;
            to[i].y = from[i].y;
            // The caster's own z is replaced, so the shadow keeps its own depth whatever depth the
            // caster is at.
            to[i].z = mDepthOffset;
            to[i].u = from[i].u;
            to[i].v = from[i].v;
        }
    }
    // A pivot given to SetPivot reaches the transform only here, at the next refresh.
    mpTransform->SetScalePivot(mPivot);
    RefreshCastObject();
}

void OZShadow::SetDark(bool dark)
{
    mDark = dark;
    RefreshCastObject();
}

void OZShadow::RefreshCastObject()
{
    if (mpCastDrawObject == nullptr) {
        return;
    }
    bool anyVisible = false;
    for (OZMeshActor* caster : mMeshCasters) {
        OZSkinnedMesh* mesh = caster->GetMesh();
        if (mesh != nullptr && mesh->IsVisible()) {
            anyVisible = true;
            // One visible mesh is enough to need the pass; the draw callback tests each mesh again
            // for itself.
            break;
        }
    }
    // A dark shadow's draw puts nothing into the target (DrawMeshCasters).
    mpCastDrawObject->SetVisible(anyVisible && !mDark);
}

void OZShadow::DrawMeshCasters(const OZCallbackData* /*data*/)
{
    if (mDark) {
        return;
    }
    const int shader = OZRenderer::GetShaderIndex(ShadowShader());
    // A negative index means the shader was not found, and it must be caught before the cast to
    // unsigned below.
    if (shader < 0) {
        return;
    }
    // Packed with red in the lowest byte and full alpha in the highest: grey 153 at alpha 1
    // becomes 0xFF999999.
    const unsigned colour = static_cast<unsigned>(Scaled(mColor.r, mAlpha)) |
                            static_cast<unsigned>(Scaled(mColor.g, mAlpha)) << 8 |
                            static_cast<unsigned>(Scaled(mColor.b, mAlpha)) << 16 | 0xFF000000u;
    for (OZMeshActor* caster : mMeshCasters) {
        OZSkinnedMesh* mesh = caster->GetMesh();
        if (mesh == nullptr || !mesh->IsVisible()) {
            continue;
        }
        struct Saved {
            OZMaterial* mpMaterial;
            unsigned mShader;
            unsigned mColour;
        };
        // The shader and colour are set on the mesh's own materials, so the old values are kept
        // here and put back after the draw; otherwise the mesh's normal drawing would pick up the
        // shadow look.
        OZArray<Saved> saved;
        // The first null material ends the loop, so no separate count is needed.
        for (int i = 0; OZMaterial* material = mesh->GetMaterial(i); ++i) {
            OZRenderStateMgr& states = material->GetRenderStates();
            saved.Append({material, states.GetPixelShaderIndex(), *states.GetGlobalColor()});
            states.SetPixelShaderIndex(static_cast<unsigned>(shader));
            states.SetGlobalColor(colour);
        }
        mesh->Draw();
        for (const Saved& entry : saved) {
            entry.mpMaterial->GetRenderStates().SetPixelShaderIndex(entry.mShader);
            entry.mpMaterial->GetRenderStates().SetGlobalColor(entry.mColour);
        }
    }
}
