#pragma once

#include "Code/Core/OZString.h"
#include "Code/UI/OZView.h"

class OZCallback;
class OZControl;
class OZIScreen;
class OZZubbleInfo;

// What the front end's screens share. Screens opened from other screens are
// made by class name ("OZDifficultyScreen", "OZOptionsScreen" ...), new on each
// click, and shown over the current screen; a screen whose class is not part of
// the program yet is not made: the click leads nowhere and says so once in the
// log. Main thread.

/// A new screen of the class (owned by the caller until shown; the screens
/// delete themselves after their dismissal), or null when that screen is not
/// built yet.
OZIScreen* OZCreateMenuScreen(const OZString& className);
/// Makes and shows the screen of the class; false (with one log line per class
/// and run) when there is none.
bool OZShowMenuScreen(const OZString& className);

/// The "Game" info's string setting, else `fallback`.
OZString OZGetMenuSetting(const char* name, const char* fallback);
/// Opens the address of the "Game" info's setting in the system browser;
/// without one, one log line and nothing.
void OZOpenMenuSettingURL(const char* setting);

/// The spotlight sweep of the title and world screens on the view (nothing for
/// null): alpha 0.333, placed at (48, 0) x content scale, then a looping sweep
/// to (-48, 0) and back over 5.334 s (Sine, EaseInOut).
void OZPlaySpotlightSweep(OZView* spotlight);
/// Sets a button's "ButtonSound" (nothing for null).
void OZSetButtonSound(OZView* button, const char* sound);

/// Wires the click (control event 1, touch up inside) of the named control
/// under `root` to the callback, which the control takes; without such a
/// control the callback is deleted. The control, or null.
OZControl* OZWireMenuClick(OZView* root, const char* name, OZCallback* callback);
/// Sets a label's "Text" with the label taken out of its parent and added back,
/// so that it is laid out and drawn again (nothing for null).
void OZRelabel(OZView* label, const OZString& text);

/// The zubble record a player plays with in the level mode's current
/// statistics (player 0 or 1); the first record (id 0) for an id that names
/// none; null without a level mode or zubble records.
OZZubbleInfo* OZGetPlayerZubbleInfo(unsigned player);

/// The named descendant of a view as T; null when absent or of another class.
template <typename T> T* OZFindMenuView(OZView* root, const char* name)
{
    return root != nullptr ? dynamic_cast<T*>(root->FindChildByName(name)) : nullptr;
}
