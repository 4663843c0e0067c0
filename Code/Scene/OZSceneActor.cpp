/*
 * Extends the base actor's loading with the scene root's size.
 */
#include "Code/Scene/OZSceneActor.h"

#include "Code/Core/OZNames.h"
#include "Code/Scene/OZActorInfo.h"

void OZSceneActor::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    // A null info leaves mSize as it was.
    if (info != nullptr) {
        info->GetValue(mSize, OZInfoKey::Size());
    }
}
