#pragma once

#include <functional>
#include <memory>

class OZAnalyticsClient;
class OZCloudStorage;
class OZGameService;
class OZIClipboard;
class OZInputMgr;
class OZIURLOpener;
class OZIWindowHost;

/// The platform's concrete backends, picked by the host and handed to the game
/// object, which installs each with the service that uses it (the analytics
/// client with the analytics wrapper, the cloud storage with the cloud manager,
/// the game service with the game-service manager). The record owns nothing: the
/// host keeps every backend alive until the game object is gone. An empty member
/// means the platform has none: no window (tests without GL), no cloud account,
/// no game service, analytics keeps nothing, URLs are logged and not opened,
/// shared text stays in the game's pasteboard.
struct OZPlatformBackends {
    /// Makes the window for the input manager's constructor.
    std::function<std::unique_ptr<OZIWindowHost>(OZInputMgr& inputMgr)> mMakeWindowHost;
    OZCloudStorage* mpCloudStorage = nullptr;
    OZGameService* mpGameService = nullptr;
    OZAnalyticsClient* mpAnalyticsClient = nullptr;
    OZIURLOpener* mpURLOpener = nullptr;
    OZIClipboard* mpClipboard = nullptr;
    /// The Unix time the frame clock and the statistics read (a fixed-step clock
    /// in headless and repeatable runs); empty: the system clock.
    std::function<double()> mTimeSource;
};

/// The host's backends, set before the game object is made and cleared after it
/// is gone; null: none at all (tests of the game object).
extern OZPlatformBackends* gpPlatformBackends;
