#include "Game/Characters/OZCleopatra.h"

#include "Code/Data/OZClassKey.h"

namespace {

const OZRollingHead::Traits kTraits = {
    "Cleopatra", 1.3f, 6.0f, {{"EyeLook", OZCleopatra::kEyeNode}, {nullptr, 0}}, false, true,
};

} // namespace

OZCleopatra::OZCleopatra() : OZRollingHead(kTraits)
{
    mClassKey = OZClassKeyOf<OZCleopatra>();
}

OZCleopatra::~OZCleopatra() = default;
