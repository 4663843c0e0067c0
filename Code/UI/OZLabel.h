#pragma once

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Render/OZIFontRenderDelegate.h"
#include "Code/UI/OZView.h"

#include <memory>

class OZFont;
class OZTexture;
class OZUIDrawObject;

/// A view showing text: one font of the font manager, a colour, outlines drawn
/// under the text, horizontal and vertical alignment, three overflow modes (as
/// is, shrink to fit, word wrap) and an optional bend along an arc. The label is
/// its font's render delegate: it receives every laid-out glyph and builds its
/// own UI draw objects (one per glyph, grouped by glyph page and layer), so that
/// its text sorts with the rest of the UI.
///
/// Declared properties: "Text" (UTF-8; localised when read from a view info),
/// "Color", "XAlignment" (LabelXAlignment), "YAlignment" (LabelYAlignment),
/// "OverflowMode" (LabelOverflowMode), "FontSize". Styles also set "FontName" and
/// "Outline" (an array of OZLabelOutlineInfo). Main thread only.
class OZLabel : public OZView, public OZIFontRenderDelegate {
public:
    enum XAlignment : int { Left = 0, CenterX = 1, Right = 2 };
    enum YAlignment : int { Top = 0, Middle = 1, Bottom = 2 };
    enum OverflowMode : int { NoOverflow = 0, ReduceFontSize = 1, WordWrap = 2 };

    /// One glyph received for the layer being built: its quad (screen pixels), its
    /// UV rectangle on the page and its rotation in radians.
    struct GlyphInfo {
        OZRect mRect;
        OZRect mUV;
        float mRotation = 0.0f;
    };

    /// The empty text, the style "Default": the view factory's default.
    OZLabel();
    OZLabel(const OZRect& frame, const OZString& text, const OZHashKey& styleName);
    /// The view's copy with the layer colours, glyph boxes, font and bend; no draw
    /// objects (it is not laid out) and a curve record of its own.
    OZLabel(const OZLabel& other);
    /// Deletes the draw objects, the glyph lists and the curve record.
    ~OZLabel() override;

    /// The view's keys, then a non-empty "Text" becomes its localised text.
    void ApplyInfo(OZViewInfo* info) override;
    /// "Color" recolours; "Text" and "Outline" lay out again; "FontName" and
    /// "FontSize" detach and attach the label.
    void OnKeyValueChanged(const OZHashKey& key) override;
    /// The layout: font, background, lines, glyph draw objects.
    void CreateDrawObjects() override;
    void DestroyDrawObjects() override;
    /// The label style of the name, then the set's font name when "FontName" is unset.
    void ApplyUIStyle(OZUIStyle* style) override;
    /// The background, then every layer with its colour, alpha times `alpha`.
    void ApplyDrawAlpha(float alpha) override;

    /// One glyph of the layer being laid out (OZIFontRenderDelegate).
    void RenderGlyph(OZTextureAtlas* pageTexture, const OZRect& screenRect, const OZRect& uvRect) override;
    /// Files the glyph under its page (bent along the curve), recording its box
    /// while the text layer is drawn.
    virtual void OnGlyph(OZTexture* pageTexture, const OZRect& quadRect, const OZRect& uvRect);

    /// The bend of the text (0: straight); from the next layout.
    void SetCurveAngle(const OZAngle& angle) { mCurveAngle = angle; }
    /// Rasterises glyphs of the current font ahead of use, plain and at every
    /// outline width: 0 numerals, 1 upper case, 2 all cases.
    void PreloadOutlineGlyphs(int kind);
    /// With at least two labels whose fonts differ in size, every label's
    /// "FontSize" becomes the smallest of their font sizes.
    static void EqualizeFontSizes(const OZArray<OZLabel*>& labels);

    /// Shorthands for the properties.
    void SetText(const OZString& text);
    OZString GetText() const;
    void SetTextColor(const OZColor& color);

    /// Lines of the last layout; -1 when not laid out.
    int GetLineCount() const { return mLineCount; }
    /// The font of the last layout (not owned); null when not laid out.
    OZFont* GetFont() const { return mpFont; }
    /// The box of every glyph of the text layer, in the label's space.
    const OZArray<OZRect>& GetGlyphBounds() const { return mGlyphBounds; }
    const OZArray<OZColor>& GetLayerColors() const { return mLayerColors; }
    /// Draw objects by the GL name of their glyph page.
    const OZDictionary<unsigned int, OZArray<OZUIDrawObject*>*>& GetDrawObjectsByPage() const
    {
        return mDrawObjectsByPage;
    }
    bool HasCurve() const { return mpCurve != nullptr; }

    /// Splits text into lines no wider than `width` by the label's wrapping rules.
    static void WrapText(OZFont& font, const OZString& text, float width, OZArray<OZString>& lines);

private:
    struct Curve {
        float mCenterX = 0.0f;
        float mCenterY = 0.0f;
        float mRadius = 0.0f;
        float mHalfAngle = 0.0f;
        float mStartAngle = 0.0f;
        float mEndAngle = 0.0f;
    };

    void ComputeCurve(const OZRect& box);
    void DrawLine(const OZString& text, OZVector2 pen, const OZRect& box, int mode);
    void BuildLayer(int layerIndex);
    void DeleteDrawObjects();
    void ClearGlyphLists();

    OZVector2 mPenPosition;
    int mLineCount = -1;
    OZArray<OZColor> mLayerColors;
    OZFont* mpFont = nullptr;
    OZRect mCurveRect;
    bool mCollectingBounds = false;
    OZArray<OZRect> mGlyphBounds;
    OZDictionary<unsigned int, OZArray<OZUIDrawObject*>*> mDrawObjectsByPage;
    OZDictionary<OZTexture*, OZArray<GlyphInfo>*> mGlyphsByPage;
    OZAngle mCurveAngle;
    std::unique_ptr<Curve> mpCurve;
};

template <> struct OZParentClassOf<OZLabel> {
    using Type = OZView;
};
