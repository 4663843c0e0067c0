/*
 * Looks up tip records by name, preferring a language's variant. The shorter form supplies the
 * game's language, or an empty text without a game, and leaves the search to the longer one.
 */
#include "Game/Core/OZTipInfoMgr.h"

#include "Code/App/OZGame.h"

OZTipInfoMgr* gpTipInfoMgr = nullptr;

OZTipInfoMgr::OZTipInfoMgr() : OZTypedInfoMgr<OZTipInfo>(OZHashKey::Null) {}

OZTipInfo* OZTipInfoMgr::FindLocalizedTip(const OZString& tipName) const
{
    return FindLocalizedTip(tipName, gpGame != nullptr ? gpGame->GetLanguage() : OZString());
}

OZTipInfo* OZTipInfoMgr::FindLocalizedTip(const OZString& tipName, const OZString& language) const
{
    // For "Jump" and "de" this tries "Jump-de" before "Jump"; an empty language skips the lookup
    // of "Jump-".
    if (!language.empty()) {
        if (OZTipInfo* localized = FindInfo(tipName + "-" + language)) {
            return localized;
        }
    }
    return FindInfo(tipName);
}
