/*
 * Reads a size from the info and, on scene entry, adds one white quad of that size as a child on
 * the "ShadowReceive" layer.
 */
#include "Game/Actors/OZShadowReceiveActor.h"

#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"

OZShadowReceiveActor::OZShadowReceiveActor()
{
    mClassKey = OZClassKeyOf<OZShadowReceiveActor>();
}

OZShadowReceiveActor::OZShadowReceiveActor(const OZShadowReceiveActor& source)
    : OZActor(source), mReceiverSize(source.mReceiverSize)
{
}

OZShadowReceiveActor::~OZShadowReceiveActor() = default;

void OZShadowReceiveActor::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    OZInfoValues::ReadVector2(info, "Size", mReceiverSize);
}

void OZShadowReceiveActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    // On re-entry with the quad still a child, a second one would otherwise be stacked on top of
    // it.
    if (mpReceiver != nullptr && mpReceiver->GetParent() == this) {
        return;
    }
    OZSpriteActor* receiver = new OZSpriteActor("white", mReceiverSize);
    receiver->SetDrawLayerKey("ShadowReceive");
    mpReceiver = receiver;
    AddChild(receiver);
}
