#pragma once

#include "Code/Core/OZString.h"

class OZCallback;

/// Keeps the time since the last interstitial advertisement. No advertisement
/// provider is part of the game: ShowAd shows nothing. Made by the game object
/// when loading completes, deleted at shutdown. Main thread.
class OZAdService {
public:
    OZAdService() = default;
    OZAdService(const OZAdService&) = delete;
    OZAdService& operator=(const OZAdService&) = delete;

    /// Once per update: the seconds grow by the frame clock's unscaled step
    /// (nothing without a frame clock).
    void Update();
    /// Seconds since the last interstitial (or since the service was made).
    double GetSeconds() const { return mSeconds; }
    void ResetTimer() { mSeconds = 0.0; }
    /// Shows nothing and calls nothing back; the completion (owned, may be null)
    /// is deleted. `placement` names the place ("ChestScreen", "BetweenLevels").
    void ShowAd(OZCallback* completion, const OZString& placement);

private:
    double mSeconds = 0.0;
};

/// The one ad service, set by the game object; null before loading completes.
extern OZAdService* gpAdService;
