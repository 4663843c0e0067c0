#pragma once

#include "Code/UI/OZView.h"

class OZImageView;

/// One special pickup on the asset screen's shelves (view class "OZAssetIcon").
/// Its view info's name is the name of the pickup's actor record and holds the
/// world, level and pickup numbers in that order ("W1Level3Pickup2"). It shows
/// the record's "TexName": in colour when the current player has collected that
/// pickup of level "W<w>L<l>", else (outside the editor) as a black silhouette at
/// alpha 0.8. Without such a record or with another count of numbers in the name
/// it shows a red background. Main thread.
class OZAssetIcon : public OZView {
public:
    OZAssetIcon();
    /// The view's copy with its image found again among the copy's children.
    OZAssetIcon(const OZAssetIcon& other);

    void ApplyInfo(OZViewInfo* info) override;

    /// Smaller frame x first; the asset screen sorts a shelf's icons with it.
    static bool CompareByX(const OZView* a, const OZView* b);
    /// Every run of decimal digits of the text, in order.
    static void ReadNumbers(const OZString& text, OZArray<int>& numbers);

    OZImageView* GetImage() const { return mpImage; }
    bool IsCollected() const { return mCollected; }

private:
    /// The image view added by ApplyInfo; null until then. A child.
    OZImageView* mpImage = nullptr;
    bool mCollected = false;
};

template <> struct OZParentClassOf<OZAssetIcon> {
    using Type = OZView;
};
