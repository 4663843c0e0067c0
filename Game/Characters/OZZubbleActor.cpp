#include "Game/Characters/OZZubbleActor.h"

#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"

namespace {

OZZubbleActor::Creator gCreator = nullptr;

} // namespace

OZZubbleActor::OZZubbleActor(int playerIndex) : mPlayerIndex(playerIndex)
{
    mClassKey = OZClassKeyOf<OZZubbleActor>();
}

OZZubbleActor* OZZubbleActor::Create(int playerIndex)
{
    if (gCreator == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Zubble:no creator",
                  "Zubble: no zubble actor can be made yet; the level plays without one");
        return nullptr;
    }
    return gCreator(playerIndex);
}

void OZZubbleActor::SetCreator(Creator creator)
{
    gCreator = creator;
}

OZZubbleActor::Creator OZZubbleActor::GetCreator()
{
    return gCreator;
}

OZVector2 OZZubbleActor::GetTargetPoint()
{
    OZActor* hand = IsHeldByHand() ? GetUsedActor() : nullptr;
    return hand != nullptr ? hand->GetWorldPosition() : GetWorldPosition();
}

float OZZubbleActor::GetPowerUpTime(int powerUp) const
{
    return powerUp >= 0 && powerUp < kPowerUpCount ? mPowerUpTimers[powerUp] : 0.0f;
}
