#include "Game/Level/OZShadowMgr.h"

#include "Game/Level/OZShadow.h"

OZShadowMgr* gpShadowMgr = nullptr;

OZShadowMgr::OZShadowMgr()
{
    gpShadowMgr = this;
}

OZShadowMgr::~OZShadowMgr()
{
    // Each shadow takes itself out of the list as it goes; one filed with
    // another manager leaves this list as it was, and is taken out here.
    while (!mShadows.IsEmpty()) {
        const size_t before = mShadows.Size();
        delete mShadows[before - 1];
        if (mShadows.Size() == before) {
            mShadows.PopBack();
        }
    }
    if (gpShadowMgr == this) {
        gpShadowMgr = nullptr;
    }
}

void OZShadowMgr::Update()
{
    // By index: a shadow may be made or deleted while the light is asked for.
    for (size_t i = 0; i < mShadows.Size(); ++i) {
        OZShadow* shadow = mShadows[i];
        if (mpDelegate != nullptr) {
            float intensity = 0.0f;
            OZVector2 direction;
            mpDelegate->GetLightAt(shadow->GetPosition(), intensity, direction);
            shadow->ApplyLight(intensity, direction);
        }
        shadow->Refresh();
    }
}
