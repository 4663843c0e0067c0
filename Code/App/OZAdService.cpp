#include "Code/App/OZAdService.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"

OZAdService* gpAdService = nullptr;

void OZAdService::Update()
{
    if (gpFrameClock != nullptr) {
        mSeconds += gpFrameClock->GetDeltaTime(OZFrameClock::Unscaled);
    }
}

void OZAdService::ShowAd(OZCallback* completion, const OZString& /*placement*/)
{
    delete completion;
}
