#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZString.h"

/// The answer ShowAd's completion receives: whether an advertisement was shown.
class OZAdResult : public OZCallbackData {
public:
    explicit OZAdResult(bool shown) : mShown(shown) {}
    bool mShown;
};

/// Keeps the time since the last interstitial advertisement. No advertisement
/// provider is part of the game: ShowAd shows nothing and answers "not shown"
/// at the next Update, so that a screen waiting for the answer goes on. Made
/// by the game object when loading completes, deleted at shutdown (unanswered
/// completions are deleted uninvoked). Main thread.
class OZAdService {
public:
    OZAdService() = default;
    ~OZAdService();
    OZAdService(const OZAdService&) = delete;
    OZAdService& operator=(const OZAdService&) = delete;

    /// Once per update: the seconds grow by the frame clock's unscaled step
    /// (nothing without a frame clock); then each waiting completion is
    /// answered with an OZAdResult of false, once, and deleted.
    void Update();
    /// Seconds since the last interstitial (or since the service was made).
    double GetSeconds() const { return mSeconds; }
    void ResetTimer() { mSeconds = 0.0; }
    /// Shows nothing; the completion (owned, may be null) is answered at the
    /// next Update. `placement` names the place ("ChestScreen", "BetweenLevels").
    void ShowAd(OZCallback* completion, const OZString& placement);
    /// Deletes the unanswered completions bound to `target` (a screen that goes
    /// before its answer came).
    void Cancel(const void* target);
    size_t GetPendingCount() const { return mPending.Size(); }

private:
    double mSeconds = 0.0;
    OZArray<OZCallback*> mPending;
};

/// The one ad service, set by the game object; null before loading completes.
extern OZAdService* gpAdService;
