#include "Code/Scene/OZSceneActor.h"

#include "Code/Core/OZNames.h"
#include "Code/Data/OZInfo.h"

void OZSceneActor::LoadFromInfo(OZInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info != nullptr) {
        info->GetValue(mSize, OZInfoKey::Size());
    }
}
