#pragma once

#include "Code/Core/OZString.h"

/// Where the game's announcements go: a banner, a dialog or a fading view with
/// a text and an icon. The game object installs one (the announcement manager
/// of the UI once it exists); tests install a fake that records. Main thread.
class OZIAnnouncer {
public:
    /// Kinds of announcement.
    enum Kind : int {
        Banner = 0,
        Dialog = 1,
        FadingView = 2,
    };

    virtual ~OZIAnnouncer() = default;
    /// Queues an announcement of the (already localized) text with the icon
    /// texture; nothing when announcements are switched off in the options.
    virtual void Announce(const OZString& text, const OZString& iconName, int kind) = 0;
};

/// The game's announcer; null: announcements go nowhere.
extern OZIAnnouncer* gpAnnouncer;
