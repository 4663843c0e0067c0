#pragma once

#include "Code/UI/OZButtonControl.h"

class OZCallbackData;

/// The button of layouts that opens the character select (view class
/// "OZZubbleButton"): its children "Icon" (image) and "Title" (label, bent along
/// an arc of 16 degrees) show player 0's zubble and follow
/// "PlayerZubbleChanged". While it rests in its default state it wobbles every
/// 3 to 5 s (the first time 1 s after it is attached, 6 s after a press).
/// Main thread.
class OZZubbleButton : public OZButtonControl {
public:
    /// Seconds before the first wobble, and after a press.
    static constexpr float kFirstWobble = 1.0f;
    static constexpr float kWobbleAfterPress = 6.0f;

    /// Style "Default", the relative unit frame.
    OZZubbleButton();
    /// The button's copy with its own state listener and the same wobble timer;
    /// it listens to nothing until it is attached.
    OZZubbleButton(const OZZubbleButton& other);
    ~OZZubbleButton() override;

    /// Bends "Title" and shows player 0's zubble.
    void DidLoadFromInfo() override;
    /// Listens to "PlayerZubbleChanged" and "UpdateUI"; the children go into the
    /// content view; the first wobble in 1 s.
    void OnAttached() override;
    /// Both listeners removed, then the button's own detaching.
    void OnDetached() override;

    /// "Icon" and "Title" show player 0's zubble (nothing without a level mode).
    void Refresh();
    float GetWobbleTimer() const { return mWobbleTimer; }

private:
    void OnZubbleChanged(const OZCallbackData* data);
    void OnStateChanged(const OZCallbackData* data);
    void UpdateWobble(const OZCallbackData* data);
    void PlayWobble();

    float mWobbleTimer = kFirstWobble;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZZubbleButton> {
    using Type = OZButtonControl;
};
