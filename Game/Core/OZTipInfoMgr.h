#pragma once

#include "Code/Data/OZTypedInfoMgr.h"
#include "Game/Core/OZTipInfo.h"

/// The tip panels of the info file "Tips", with their localized variants.
/// Loaded on the loading thread, read on the main thread.
class OZTipInfoMgr : public OZTypedInfoMgr<OZTipInfo> {
public:
    OZTipInfoMgr();

    /// The tip in the game's current language (see the other form); the plain
    /// record without a game object.
    OZTipInfo* FindLocalizedTip(const OZString& tipName) const;
    /// The record named tip name + "-" + language when there is one, else the
    /// record named tip name, else null. Never another language.
    OZTipInfo* FindLocalizedTip(const OZString& tipName, const OZString& language) const;
};

/// The tip manager, made by the game; null before and after.
extern OZTipInfoMgr* gpTipInfoMgr;
