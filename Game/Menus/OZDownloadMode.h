#pragma once

#include "Code/App/OZGameMode.h"

/// Menu child mode 3: the content download. Until its download screen is built the mode enters and
/// leaves without a screen, saying so once in the log. Main thread.
class OZDownloadMode : public OZGameMode {
public:
    OZDownloadMode() = default;

    /// The mode's entry, with one log line (once per run) that the content download has no screen yet.
    void Enter() override;
};
