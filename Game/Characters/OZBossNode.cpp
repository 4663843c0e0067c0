/*
 * Turns a path node and its first child into the velocity a boss gets there, computed afresh at
 * each call so that it follows moved nodes.
 */
#include "Game/Characters/OZBossNode.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"

#include <cmath>

OZBossNode::OZBossNode()
{
    mClassKey = OZClassKeyOf<OZBossNode>();
}

OZBossNode::~OZBossNode() = default;

void OZBossNode::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info != nullptr) {
        info->GetValue(mSpeed, "Velocity");
    }
}

OZVector2 OZBossNode::GetVelocity()
{
    OZActor* target = GetChildren().IsEmpty() ? nullptr : GetChildren()[0];
    if (target == nullptr) {
        return OZVector2();
    }
    const OZVector3 d = target->GetWorldPosition3D() - GetWorldPosition3D();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Keeps coincident points from dividing by zero. An offset of (3, 0, 4) at speed 10 gives (6,
    // 0).
    if (!(length > 0.0f)) {
        return OZVector2();
    }
    return OZVector2(d.x / length * mSpeed, d.y / length * mSpeed);
}
