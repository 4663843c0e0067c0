#include "Game/Level/OZLevelScene.h"

#include "Game/Characters/OZZubbleActor.h"

OZLevelScene::OZLevelScene(const OZLevelScene& source) : OZScene(source) {}

OZZubbleActor* OZLevelScene::AddPlayerZubble()
{
    OZZubbleActor* zubble = OZZubbleActor::Create(static_cast<int>(mZubbles.Size()));
    if (zubble == nullptr) {
        return nullptr;
    }
    AddActor(zubble);
    mZubbles.Append(zubble);
    return zubble;
}

OZZubbleActor* OZLevelScene::GetZubble(size_t playerIndex) const
{
    return playerIndex < mZubbles.Size() ? mZubbles[playerIndex] : nullptr;
}
