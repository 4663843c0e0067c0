/*
 * Routes depth and layers to the shared draw state when there is one, and to the object's own
 * fields otherwise. A change made through one object therefore reaches every object with the same
 * state.
 */
#include "Code/Render/OZDrawObject.h"

#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZIDrawObjectOwner.h"

OZDrawObject::OZDrawObject(OZDrawState* state, float depth) : mDepth(depth), mpDrawState(state)
{
    if (mpDrawState != nullptr) {
        mpDrawState->Retain();
        // Copied once; later changes of the state's opacity do not reach the object.
        mOpaque = mpDrawState->IsOpaque();
    } else {
        mLayerKeys.Insert(DefaultLayer());
    }
}

OZDrawObject::~OZDrawObject()
{
    if (mpOwner != nullptr) {
        OZIDrawObjectOwner* owner = mpOwner;
        // Cleared before the call, so the owner already sees an unowned object. The state is still
        // held, but derived parts are gone and virtual calls reach the base versions.
        mpOwner = nullptr;
        owner->RemoveDrawObject(this);
    }
    if (mpDrawState != nullptr) {
        mpDrawState->Release();
        mpDrawState = nullptr;
    }
    mLayerKeys.Clear();
}

void OZDrawObject::SetDrawState(OZDrawState* state)
{
    if (state == mpDrawState) {
        return;
    }
    if (state != nullptr) {
        state->Retain();
    }
    if (mpDrawState != nullptr) {
        mpDrawState->Release();
    }
    mpDrawState = state;
}

const OZHashKey& OZDrawObject::DefaultLayer()
{
    static const OZHashKey layer("Default");
    return layer;
}

bool OZDrawObject::SortsBefore(const OZDrawObject& other) const
{
    return GetDepth() < other.GetDepth();
}

void OZDrawObject::SetDepth(float depth)
{
    if (mpDrawState != nullptr) {
        mpDrawState->SetDepth(depth);
    } else {
        mDepth = depth;
    }
}

float OZDrawObject::GetDepth() const
{
    return mpDrawState != nullptr ? mpDrawState->GetDepth() : mDepth;
}

bool OZDrawObject::IsInLayer(const OZHashKey& layer) const
{
    return mpDrawState != nullptr ? mpDrawState->GetLayerKeys().Contains(layer) : mLayerKeys.Contains(layer);
}

void OZDrawObject::SetDrawLayer(const OZHashKey& layer)
{
    if (mpDrawState != nullptr) {
        mpDrawState->SetLayerKey(layer);
    } else {
        mLayerKeys.Clear();
        mLayerKeys.Insert(layer);
    }
}
