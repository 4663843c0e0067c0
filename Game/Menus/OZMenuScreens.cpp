/*
 * Shared helpers for the menu screens: making a screen from its class name, reading settings from
 * the game info, and finding, wiring and relabelling views. OZShowMenuScreen looks the class up
 * through OZCreateMenuScreen, and OZOpenMenuSettingURL reads its address through OZGetMenuSetting.
 * The view helpers accept a null view, so a screen can chain them without checking whether its
 * layout has that view.
 */
#include "Game/Menus/OZMenuScreens.h"

#include "Code/App/OZGame.h"
#include "Code/UI/OZIScreen.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZInfo.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayerData.h"
#include "Game/Menus/OZAchievementsScreen.h"
#include "Game/Menus/OZAssetScreen.h"
#include "Game/Menus/OZBonesScreen.h"
#include "Game/Menus/OZCreditsMenu.h"
#include "Game/Menus/OZDifficultyScreen.h"
#include "Game/Menus/OZHeadToHeadScreen.h"
#include "Game/Menus/OZInfoScreen.h"
#include "Game/Menus/OZLangScreen.h"
#include "Game/Menus/OZOptionsScreen.h"
#include "Game/Menus/OZStampScreen.h"
#include "Game/Menus/OZZubbleSelectScreen.h"

namespace {

// Gives each screen class a factory with the same signature, so that the table can hold plain
// function pointers. A new screen needs its header included above and a row in the table.
template <typename T> OZIScreen* MakeScreen()
{
    return new T();
}

/// The screens opened by class name.
const struct {
    const char* className;
    OZIScreen* (*make)();
} kMenuScreens[] = {
    {"OZDifficultyScreen", &MakeScreen<OZDifficultyScreen>},
    {"OZQualityScreen", &MakeScreen<OZQualityScreen>},
    {"OZInfoScreen", &MakeScreen<OZInfoScreen>},
    {"OZCreditsMenu", &MakeScreen<OZCreditsMenu>},
    {"OZLangScreen", &MakeScreen<OZLangScreen>},
    {"OZOptionsScreen", &MakeScreen<OZOptionsScreen>},
    {"OZZubbleSelectScreen", &MakeScreen<OZZubbleSelectScreen>},
    {"OZHeadToHeadScreen", &MakeScreen<OZHeadToHeadScreen>},
    {"OZMPLevelScreen", &MakeScreen<OZMPLevelScreen>},
    {"OZAchievementsScreen", &MakeScreen<OZAchievementsScreen>},
    {"OZAssetScreen", &MakeScreen<OZAssetScreen>},
    {"OZStampScreen", &MakeScreen<OZStampScreen>},
    {"OZBonesScreen", &MakeScreen<OZBonesScreen>},
};

} // namespace

OZIScreen* OZCreateMenuScreen(const OZString& className)
{
    // The name must match a row exactly; the first match wins.
    for (const auto& entry : kMenuScreens) {
        if (className == entry.className) {
            return entry.make();
        }
    }
    return nullptr;
}

bool OZShowMenuScreen(const OZString& className)
{
    OZIScreen* screen = OZCreateMenuScreen(className);
    if (screen == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "Menus:screen:" + className, "Menus: the screen %s is not built yet",
                  className.c_str());
        return false;
    }
    screen->Show();
    return true;
}

OZString OZGetMenuSetting(const char* name, const char* fallback)
{
    // Starts as the fallback, so the result is defined even when there is no game info to ask.
    OZString value = fallback;
    if (gpGameInfo != nullptr) {
        gpGameInfo->GetStringValue(value, name, fallback);
    }
    return value;
}

void OZPlaySpotlightSweep(OZView* spotlight)
{
    if (spotlight == nullptr) {
        return;
    }
    const float s = OZView::GetContentScale();
    spotlight->GetOrCreateTransform();
    spotlight->SetAlpha(0.333f);
    spotlight->SetPosition(OZVector2(48.0f * s, 0.0f));
    OZViewAnimation* sweep = new OZViewAnimation(spotlight, OZHashKey::Null);
    sweep->SetEase(OZEaseCurve::Sine, OZEaseType::EaseInOut);
    sweep->SetLoops(true);
    // At a content scale of 2 the view moves from x = 96 to -96 at 2.667 s and is back at 96 at
    // 5.334 s. The last key equals the first one and the position set above, so the loop restarts
    // without a jump.
    sweep->AddTranslationKey(OZVector2(48.0f * s, 0.0f), 0.0f);
    sweep->AddTranslationKey(OZVector2(-48.0f * s, 0.0f), 2.667f);
    sweep->AddTranslationKey(OZVector2(48.0f * s, 0.0f), 5.334f);
    sweep->Play();
}

void OZSetButtonSound(OZView* button, const char* sound)
{
    if (button != nullptr) {
        button->SetProperty(OZStyleKey::ButtonSound(), OZString(sound));
    }
}

void OZOpenMenuSettingURL(const char* setting)
{
    const OZString url = OZGetMenuSetting(setting, "");
    // With an empty fallback, a missing setting and an empty one both end here. The setting's name
    // is part of the log key, so each missing setting is reported separately.
    if (url.empty()) {
        OZLogOnce(OZLogLevel::Warning, std::string("Menus:url:") + setting,
                  "Menus: the \"Game\" info has no %s; the button opens nothing", setting);
        return;
    }
    if (gpPlatformServices != nullptr) {
        gpPlatformServices->OpenURL(url);
    }
}

OZControl* OZWireMenuClick(OZView* root, const char* name, OZCallback* callback)
{
    OZControl* control = OZFindMenuView<OZControl>(root, name);
    if (control == nullptr) {
        // Callers pass a freshly made callback and keep no pointer to it, so it has to be freed
        // here or it would leak.
        delete callback;
        return nullptr;
    }
    control->AddEventCallback(callback, OZControlEvent::TouchUpInside);
    return control;
}

void OZRelabel(OZView* label, const OZString& text)
{
    if (label == nullptr) {
        return;
    }
    // Read before the removal, because the label has to go back to the same parent. A label
    // without a parent just gets its text.
    OZView* holder = label->GetParent();
    if (holder != nullptr) {
        label->RemoveFromParent();
    }
    label->SetProperty(OZViewKey::Text(), text);
    if (holder != nullptr) {
        holder->AddChild(label);
    }
}

OZZubbleInfo* OZGetPlayerZubbleInfo(unsigned player)
{
    // A player without data gives null, while a player whose data names no known record falls
    // through to record 0 below. Callers therefore have to handle null.
    if (gpLevelMode == nullptr || gpLevelMode->GetPlayerData(player) == nullptr) {
        return nullptr;
    }
    if (OZZubbleInfo* zubble = gpLevelMode->GetPlayerZubbleInfo(player)) {
        return zubble;
    }
    // The cast also gives null when record 0 is missing or is of another class.
    return gpZubbleInfoMgr != nullptr ? dynamic_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(0)) : nullptr;
}
