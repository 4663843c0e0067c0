/*
 * Connects a loaded view tree to one action: the constructor picks the names to load by,
 * ViewDidLoad binds the button, and OnPlay counts the press before showing the alert.
 */
#include "Code/App/OZTestScreen.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZView.h"

OZTestScreen::OZTestScreen() : OZScreenController("TestScreen", OZStyleName::None())
{
    mViewInfoName = "TestScreen";
    // The engine's screen in the engine's looks, whatever set a game files as "Default".
    mUIStyleKey = OZStyleName::System();
}

void OZTestScreen::ViewDidLoad()
{
    // The cast also gives null for a child that is not a control, so such a view is left unbound.
    if (OZControl* play = dynamic_cast<OZControl*>(mpRootView->FindChildByName("Play"))) {
        play->AddEventCallback(OZMakeCallback(this, &OZTestScreen::OnPlay), OZControlEvent::TouchUpInside);
    }
}

void OZTestScreen::OnPlay(const OZCallbackData* /*data*/)
{
    ++mPlayCount;
    OZAlertDialog::ShowOk(OZLocalize("TestScreen:AlertTitle"), OZLocalize("TestScreen:AlertMessage"));
}
