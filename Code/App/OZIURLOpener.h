#pragma once

#include "Code/Core/OZString.h"

/// Opens a URL outside the game (the desktop's browser or mail program). Given
/// only URLs the platform services have checked (http, https, mailto, files of
/// the data folder). Main thread.
class OZIURLOpener {
public:
    virtual ~OZIURLOpener() = default;
    /// Starts the opening and returns at once; false when it could not be started
    /// (logged by the opener).
    virtual bool Open(const OZString& url) = 0;
};
