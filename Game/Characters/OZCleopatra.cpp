/*
 * Describes this boss as a set of traits and passes them to the rolling-head base constructor; the
 * one step left here is to set the class key.
 */
#include "Game/Characters/OZCleopatra.h"

#include "Code/Data/OZClassKey.h"

namespace {

OZRollingHead::Traits CleopatraTraits()
{
    OZRollingHead::Traits traits{};
    traits.mName = "Cleopatra";
    traits.mMeshScale = 1.3f;
    traits.mDensity = 6.0f;
    traits.mEyes[0] = {"EyeLook", OZCleopatra::kEyeNode};
    traits.mEyes[1] = {nullptr, 0};
    traits.mMoods = false;
    traits.mFinalFall = true;
    return traits;
}

} // namespace

OZCleopatra::OZCleopatra() : OZRollingHead(CleopatraTraits())
{
    mClassKey = OZClassKeyOf<OZCleopatra>();
}

OZCleopatra::~OZCleopatra() = default;
