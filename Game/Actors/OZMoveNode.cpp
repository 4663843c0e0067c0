/*
 * Reads one path marker's rotation and arrival time from its info, stretching the time for the
 * Casual difficulty.
 */
#include "Game/Actors/OZMoveNode.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZZubblePlayer.h"

namespace {

/// The share of the speed kept on Casual where slowing down is allowed.
constexpr float kCasualSpeed = 0.5f;

} // namespace

OZMoveNode::OZMoveNode()
{
    mClassKey = OZClassKeyOf<OZMoveNode>();
}

OZMoveNode::~OZMoveNode() = default;

void OZMoveNode::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mMoveRotation, "MoveRotation");
    info->GetValue(mMoveTime, "MoveTime");
    bool slowdown = false;
    info->GetValue(slowdown, "SlowdownAllowed");
    // The difficulty is read once, here at load, and without a player the time stays as read: 1.5
    // seconds become 1.5 / 0.5 = 3 on Casual.
    if (slowdown && gpZubblePlayer != nullptr) {
        mMoveTime /= gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual ? kCasualSpeed : 1.0f;
    }
}
