#pragma once

#include "Code/App/OZGameMode.h"

class OZTitleScreen;

/// Menu child mode 0: the title screen, made once and owned as the mode's
/// screen. Level play asks through RequestHeadToHead for the head-to-head set-up
/// to open over the title the next time it is presented. One instance, reached
/// through GetInstance. Main thread.
class OZTitleMode : public OZGameMode {
public:
    OZTitleMode();
    ~OZTitleMode() override;

    static OZTitleMode* GetInstance();

    /// The title screen opens the head-to-head set-up once after its next presentation.
    void RequestHeadToHead() { mOpenHeadToHead = true; }
    /// Whether it was asked for; the title screen clears it when it acts on it.
    bool IsHeadToHeadRequested() const { return mOpenHeadToHead; }
    void ClearHeadToHeadRequest() { mOpenHeadToHead = false; }

    OZTitleScreen* GetTitleScreen() const { return mpTitleScreen; }

private:
    bool mOpenHeadToHead = false;
    OZTitleScreen* mpTitleScreen = nullptr;
};
