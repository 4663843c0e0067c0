/*
 * Bridges input to whichever game exists at the moment: both methods look up gpGame on each call,
 * so this long-lived responder keeps no pointer to a game that may be gone.
 */
#include "Code/App/OZDefaultResponder.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/App/OZGameModeMgr.h"
#include "Code/UI/OZView.h"

OZDefaultResponder& OZDefaultResponder::Get()
{
    static OZDefaultResponder* instance = new OZDefaultResponder();
    return *instance;
}

bool OZDefaultResponder::HandleInputEvent(OZInputEvent* event)
{
    OZResponder* root = gpGame != nullptr ? gpGame->GetRootView() : nullptr;
    return root != nullptr && root->HandleInputEvent(event);
}

OZResponder* OZDefaultResponder::GetNextResponder()
{
    return gpGame != nullptr ? gpGame->GetGameMode(OZGameModeMgr::NoRequest) : nullptr;
}
