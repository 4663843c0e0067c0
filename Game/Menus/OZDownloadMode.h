#pragma once

#include "Code/App/OZGameMode.h"

class OZDownloadScreen;

/// Menu child mode 3: the content download, showing its download screen (made
/// once with the mode). Entry, update and exit are the base ones. Main thread.
class OZDownloadMode : public OZGameMode {
public:
    OZDownloadMode();
    ~OZDownloadMode() override;

    /// The mode while it exists, else null.
    static OZDownloadMode* GetInstance();
    /// The mode's screen (owned by the mode).
    OZDownloadScreen* GetDownloadScreen() const { return mpDownloadScreen; }

private:
    OZDownloadScreen* mpDownloadScreen = nullptr;
};
