/*
 * Reads one extra key for a path vertex after the actor's own keys, leaves it unchanged without an
 * info, and zeroes segment values that a path measured.
 */
#include "Game/Actors/OZRailNode.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"

OZRailNode::OZRailNode()
{
    mClassKey = OZClassKeyOf<OZRailNode>();
}

OZRailNode::~OZRailNode() = default;

void OZRailNode::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info != nullptr) {
        info->GetValue(mStopDrawing, "StopDrawing");
    }
}

void OZRailNode::ClearSegment()
{
    mSegmentLength = 0.0f;
    mStartDistance = 0.0f;
    mEndDistance = 0.0f;
    mSegmentStart = OZVector2();
    mDirection = OZVector2();
}
