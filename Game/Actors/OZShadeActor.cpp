/*
 * Draws a quad whose grey comes from a darkness value read at load. The quad is built on scene
 * entry, before the base class's own entry code, and is held by a unique_ptr rather than added as
 * a child here.
 */
#include "Game/Actors/OZShadeActor.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSpriteActor.h"

#include <algorithm>

namespace {

/// Colour mask preset: red and alpha only.
constexpr unsigned kRedOnly = 1;

} // namespace

OZShadeActor::OZShadeActor()
{
    mClassKey = OZClassKeyOf<OZShadeActor>();
}

OZShadeActor::OZShadeActor(const OZShadeActor& source) : OZLevelActor(source), mShadeAlpha(source.mShadeAlpha) {}

OZShadeActor::~OZShadeActor()
{
    if (mpShadeSprite != nullptr && mpShadeSprite->GetParent() != nullptr) {
        // The tree that took the sprite deletes it.
        (void)mpShadeSprite.release();
    }
}

void OZShadeActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info != nullptr) {
        // Reset first, so a second load from an info without "Alpha" doesn't keep the earlier
        // darkness.
        mShadeAlpha = 1.0f;
        info->GetValue(mShadeAlpha, "Alpha");
    }
}

void OZShadeActor::OnAddedToScene(OZScene* scene)
{
    if (mShadeAlpha > 0.0f && mpShadeSprite == nullptr) {
        mpShadeSprite = std::make_unique<OZSpriteActor>("white", mSize);
        mpShadeSprite->SetDrawLayerKey("Shading");
        // The clamp keeps the byte conversion in range for an alpha above 1. The cast truncates: a
        // darkness of 0.25 gives 0.75 * 255 = 191.25, stored as 191.
        const uint8_t g = static_cast<uint8_t>(std::clamp(1.0f - mShadeAlpha, 0.0f, 1.0f) * 255.0f);
        mpShadeSprite->SetColor(OZColor(g, g, g, 255), true);
        mpShadeSprite->CreateMaterial();
        if (OZMaterial* material = mpShadeSprite->GetMaterial()) {
            OZRenderStateMgr& states = material->GetRenderStates();
            states.SetColorMask(kRedOnly);
            states.SetDepthWrite(false);
            states.SetDepthTest(false);
        }
    }
    OZLevelActor::OnAddedToScene(scene);
}
