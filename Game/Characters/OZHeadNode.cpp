/*
 * Holds a zubble on a node by rewriting its world position to the node's own, once in OnAttach and
 * again in each UpdateAttached call. OnDetach drops the pointer and starts the cooldown. Both ends
 * post their message only after the node's state has changed.
 */
#include "Game/Characters/OZHeadNode.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

OZHeadNode::OZHeadNode(OZFrank* boss) : mpBoss(boss)
{
    // Made in code, not through the class factory: the key is set here.
    mClassKey = OZClassKeyOf<OZHeadNode>();
    SetFlag(CanAttachFlag, true);
    SetFlag(AttachableFlag, true);
    SetArea(new OZCircleArea(OZVector2(), kRadius));
}

OZHeadNode::OZHeadNode(const OZHeadNode& source) : OZLevelActor(source), mpBoss(source.mpBoss)
{
    // A copy needs a circle of its own; mpZubble keeps its null default, so the copy starts
    // unoccupied.
    SetArea(new OZCircleArea(OZVector2(), kRadius));
}

OZHeadNode::~OZHeadNode() = default;

void OZHeadNode::OnAttach(OZActor* other)
{
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(other);
    if (zubble == nullptr) {
        return;
    }
    mpZubble = zubble;
    zubble->SetWorldPosition(GetWorldPosition());
    zubble->SetRetouchLock(kRetouchLock);
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::HeadNodeActive(), new OZMessageData(this), OZMessageMgr::Immediate);
    }
}

void OZHeadNode::UpdateAttached(OZActor* other)
{
    if (other != nullptr) {
        other->SetWorldPosition(GetWorldPosition());
    }
}

void OZHeadNode::OnDetach(OZActor* other)
{
    (void)other;
    SetAttachCooldown(kAttachCooldown);
    // Cleared before the post, so that a listener running at once gets null from GetZubble.
    mpZubble = nullptr;
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::HeadNodeDeactivated(), new OZMessageData(this), OZMessageMgr::Immediate);
    }
}
