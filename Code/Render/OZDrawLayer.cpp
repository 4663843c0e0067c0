/*
 * Brackets the drawing of one layer: Begin sets up matrices, target and the global layer material,
 * and End undoes the matrices and the material. The two must pair, with the delegate and the
 * material unchanged in between, since each tests them anew. The drawn area is overwritten in
 * place, so readers sharing it see every change.
 */
#include "Code/Render/OZDrawLayer.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZRenderer.h"

OZDrawLayer::OZDrawLayer(const OZHashKey& key, OZDrawTarget* target)
    : mKey(key), mpTarget(target), mpDrawnArea(std::make_shared<OZDrawnArea>(OZDrawnArea::UnboundedArea()))
{
}

OZDrawLayer::~OZDrawLayer()
{
    // A reader that keeps the area no longer learns what the target holds.
    *mpDrawnArea = OZDrawnArea::UnboundedArea();
    // The global pointer is cleared before the release below, so it cannot outlive this layer's
    // hold on the material.
    if (gpLayerMaterial != nullptr && gpLayerMaterial == mpMaterial) {
        gpLayerMaterial = nullptr;
    }
    SetMaterial(nullptr);
    delete mpTarget;
    mpTarget = nullptr;
}

void OZDrawLayer::SetMaterial(OZMaterial* material)
{
    // Retained before the old one is released, so setting the current material again cannot
    // destroy it.
    if (material != nullptr) {
        material->Retain();
    }
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
    }
    mpMaterial = material;
}

void OZDrawLayer::SetCollectsDrawnArea(bool collects)
{
    mCollectsDrawnArea = collects;
    if (!collects) {
        *mpDrawnArea = OZDrawnArea::UnboundedArea();
    }
}

void OZDrawLayer::SetClearMode(int mode)
{
    if (!mpClearMode) {
        mpClearMode.reset(new int(mode));
    } else {
        *mpClearMode = mode;
    }
}

OZDrawTarget* OZDrawLayer::GetTarget() const
{
    return mpTarget != nullptr ? mpTarget : OZDrawTarget::GetMainTarget();
}

void OZDrawLayer::SetTarget(OZDrawTarget* target)
{
    // Without this test, passing the current target would delete it and keep the dangling pointer.
    if (target == mpTarget) {
        return;
    }
    delete mpTarget;
    mpTarget = target;
}

void OZDrawLayer::Begin()
{
    if (mpTransformDelegate != nullptr && gpRenderer != nullptr) {
        gpRenderer->SetMatrixMode(OZMatrixStack::Projection);
        gpRenderer->PushMatrix();
        gpRenderer->LoadMatrix(*mpTransformDelegate->GetProjectionMatrix());
        gpRenderer->SetMatrixMode(OZMatrixStack::ModelView);
        gpRenderer->PushMatrix();
        gpRenderer->LoadMatrix(*mpTransformDelegate->GetViewMatrix());
    }
    GetTarget()->Begin();
    if (mpMaterial != nullptr) {
        gpLayerMaterial = mpMaterial;
    }
}

void OZDrawLayer::End()
{
    if (gpRenderer != nullptr) {
        gpRenderer->SetElementBuffer(0);
        gpRenderer->SetArrayBuffer(0);
    }
    if (mpMaterial != nullptr) {
        gpLayerMaterial = nullptr;
    }
    if (mpTransformDelegate != nullptr && gpRenderer != nullptr) {
        gpRenderer->SetMatrixMode(OZMatrixStack::Projection);
        gpRenderer->PopMatrix();
        // Model-view is popped last, so it stays the selected stack.
        gpRenderer->SetMatrixMode(OZMatrixStack::ModelView);
        gpRenderer->PopMatrix();
    }
}
