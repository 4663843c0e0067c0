#pragma once

#include "Code/UI/OZScreenController.h"

#include <initializer_list>

class OZButtonControl;
class OZCallback;
class OZCallbackData;
class OZControl;
class OZLabel;

/// What the two result screens of a level (one player, two players) do alike:
/// a modal screen from its view info, dismissed with a black iris wipe; it hears
/// "UpdateUI" from its presentation to its dismissal to count the scores into
/// its labels, with the counting sound "CoinPickup" at most once per tick
/// interval while the shown total changes; a skip control laid over the score
/// area ends the counting on a tap; its buttons wait hidden and disabled until
/// the counting ends, then fade in; and leaving the screen for the level or the
/// menus takes the level mode out of its pause. Main thread only.
class OZLevelCompleteBase : public OZScreenController {
public:
    /// Takes its "UpdateUI" listener away.
    ~OZLevelCompleteBase() override;
    OZLevelCompleteBase(const OZLevelCompleteBase&) = delete;
    OZLevelCompleteBase& operator=(const OZLevelCompleteBase&) = delete;

    /// The base's; then "UpdateUI" is no longer heard and the counters go.
    void WillDismiss() override;
    /// One frame of the counting ("UpdateUI").
    virtual void OnUpdateUI(const OZCallbackData* data) = 0;

    OZControl* GetSkipControl() const { return mpSkipControl; }
    /// Seconds until the counting sound may play again.
    float GetTickDelay() const { return mTickDelay; }

protected:
    /// A screen of the view info whose counting sound plays at most once per
    /// `tickInterval` seconds.
    OZLevelCompleteBase(const char* viewInfoName, float tickInterval);

    /// Deletes the screen's counters (also after a dismissal).
    virtual void DeleteCounters() = 0;

    /// Hears "UpdateUI" (once, however often it is called).
    void StartListening();
    void StopListening();
    /// The button of the name in the root view, its touch up inside wired to
    /// `onPress` (owned from now on; deleted when there is no such button).
    OZButtonControl* BindButton(const char* name, OZCallback* onPress);
    /// A unit-frame control named "SkipControl" in the view of the name (the root
    /// view when there is none) whose tap runs `onTap` (owned from now on).
    void AddSkipControl(const char* holderName, OZCallback* onTap);
    /// The counting's sound clock starts again, and the skip control takes taps.
    void ResetCounting();
    /// The shown total changed by a frame of `dt` seconds: the counting sound
    /// plays when its interval has passed.
    void TickCounting(float dt);
    /// The counting ended: the skip control takes no more taps.
    void DisableSkipControl();

    /// Hidden (alpha 0) and disabled; null buttons are skipped.
    static void HideButtons(std::initializer_list<OZButtonControl*> buttons);
    /// The UI style's fade-in; null buttons are skipped.
    static void FadeInButtons(std::initializer_list<OZButtonControl*> buttons);
    /// Writes the number into the label's text (nothing for a null label).
    static void ShowNumber(OZLabel* label, int value);
    /// The level mode leaves its pause (nothing without a level mode).
    static void Unpause();

private:
    OZControl* mpSkipControl = nullptr;
    float mTickInterval;
    float mTickDelay = 0.0f;
    bool mListening = false;
};
