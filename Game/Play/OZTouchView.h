#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Core/OZVector2.h"
#include "Code/UI/OZView.h"

class OZCallbackData;
class OZImageView;
class OZZubbleActor;

/// The view inside a player's half of the two-player HUD that draws a highlight
/// (the image "MPHighlight" in the player's colour) under the player's finger
/// while the player holds the zubble, and takes the zubble's own touch
/// highlight off while it rides a rail. Fills its parent. Hears "ZubbleTouched",
/// "BeginRail" and "EndRail" while attached, each only for its player's
/// zubble. Main thread only.
class OZTouchView : public OZView {
public:
    /// Side of the highlight square in units (times the content scale).
    static constexpr float kHighlightSize = 240.0f;
    static constexpr float kHighlightAlpha = 0.6f;
    static constexpr float kFadeTime = 0.25f;

    /// Player 0 in white; used by the class factory.
    OZTouchView();
    /// The view of a player (0 or 1) in the player's colour.
    OZTouchView(int playerIndex, const OZColor& color);
    /// The player and colour, with a highlight of its own (not listening until attached).
    OZTouchView(const OZTouchView& other);
    OZTouchView& operator=(const OZTouchView&) = delete;
    ~OZTouchView() override;

    void OnAttached() override;
    void OnDetached() override;

    /// The highlight follows the finger (fading in when it was not shown).
    void OnZubbleTouched(const OZCallbackData* data);
    void OnBeginRail(const OZCallbackData* data);
    void OnEndRail(const OZCallbackData* data);
    /// Once the player's zubble no longer holds its touch, the shown highlight fades out.
    void UpdateHighlight();

    int GetPlayerIndex() const { return mPlayerIndex; }
    const OZColor& GetColor() const { return mColor; }
    OZImageView* GetHighlight() const { return mpHighlight; }
    bool IsHighlightShown() const { return mHighlightShown; }

private:
    void Build();
    /// The payload's zubble when it is this view's player's, else null.
    OZZubbleActor* OwnZubble(const OZCallbackData* data) const;
    /// The highlight's running animation detached, then a fade to the alpha.
    void FadeHighlight(float alpha);

    int mPlayerIndex = 0;
    OZColor mColor{255, 255, 255, 255};
    OZImageView* mpHighlight = nullptr;
    bool mHighlightShown = false;
    OZVector2 mHighlightOffset;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZTouchView> {
    using Type = OZView;
};
