#pragma once

#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZInfo.h"

/// One tip panel of the info file "Tips", shown by the HUD when a ShowUI zone is
/// entered: the number of its text ("TipIndex"), its vertical place on screen
/// ("YScreenPct"), its size in layout units ("FrameDim") and its font
/// ("UseSmallFont"). A localized variant is a second record named after the tip,
/// "-" and a two-letter language. Main thread after loading.
class OZTipInfo : public OZInfo {
public:
    /// The localized text of "Tip" + the decimal "TipIndex" + "Desc" (the key
    /// itself when the string table lacks it). "TipIndex" absent reads as 0.
    OZString GetDescription() const;
    /// "YScreenPct"; 0 when absent or not a number.
    float GetYScreenPct() const;
    /// With (w, h) = "FrameDim": (-w/2, -h/2, w, h), each component times the
    /// content scale. An absent or malformed "FrameDim" is (0, 0).
    OZRect GetFrame() const;
    /// "TutorialPopoutLabelSmall" when "UseSmallFont" is the bool true, else
    /// "TutorialPopoutLabel".
    const OZHashKey& GetLabelStyle() const;
};
