/*
 * Lays out a label's text and turns it into UI draw objects, one quad per glyph. CreateDrawObjects
 * picks the font, wraps or shrinks the text and calls DrawLine for each line. DrawLine has the
 * font draw the line once per outline and once for the text; glyphs come back through RenderGlyph
 * to OnGlyph, which files them by page, and BuildLayer turns those lists into draw objects. The
 * font and the curve must be set before the first line, and BuildLayer must follow each pass so
 * that layers don't mix. ApplyDrawAlpha later finds an object's colour by its layer.
 */
#include "Code/UI/OZLabel.h"

#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureAtlas.h"
#include "Code/UI/OZLabelOutlineInfo.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIDrawState.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZUIVertex.h"
#include "Code/UI/OZViewInfo.h"
#include "Code/UI/OZViewStyle.h"

#include <algorithm>
#include <cmath>

namespace {

const OZString kText("Text");
constexpr float kPi = 3.14159265f;
/// Pieces a word too wide for a line is cut into at most (a guard on hostile text).
constexpr int kMaxPieces = 4096;

int FontSizeDefault()
{
    return gpFontMgr != nullptr ? static_cast<int>(gpFontMgr->GetLargestSize()) : 0;
}

/// The outlines of the "Outline" property, in order; values of another kind are left out.
OZArray<OZLabelOutlineInfo> OutlinesOf(const OZView& view)
{
    OZArray<OZLabelOutlineInfo> outlines;
    const OZValue* value = view.FindProperty(OZStyleKey::Outline());
    if (value == nullptr || value->GetType() != OZValue::TypeArray) {
        return outlines;
    }
    for (const OZValue* element : *value->GetArray()) {
        if (element != nullptr && element->GetType() == OZValue::TypeObject &&
            element->GetClassKey() == OZClassKeyOf<OZLabelOutlineInfo>() && element->GetObject() != nullptr) {
            outlines.Append(*static_cast<const OZLabelOutlineInfo*>(element->GetObject()));
        }
    }
    return outlines;
}

float Width(OZFont& font, const OZString& text)
{
    return font.MeasureString(text).width;
}

} // namespace

OZLabel::OZLabel() : OZLabel(OZRect::Unit, OZString::Empty(), OZStyleName::Default()) {}

OZLabel::OZLabel(const OZRect& frame, const OZString& text, const OZHashKey& styleName) : OZView(frame)
{
    mStyleName = styleName;
    SetProperty(OZViewKey::Text(), text);
    SetProperty(OZViewKey::Color(), OZColor(255, 255, 255, 255));
    SetProperty(OZStyleKey::XAlignment(), static_cast<int>(Left));
    SetProperty(OZStyleKey::YAlignment(), static_cast<int>(Middle));
    SetProperty(OZStyleKey::OverflowMode(), static_cast<int>(ReduceFontSize));
    SetProperty(OZStyleKey::FontSize(), FontSizeDefault());
}

OZLabel::OZLabel(const OZLabel& other)
    : OZView(other), OZIFontRenderDelegate(other), mPenPosition(other.mPenPosition), mLayerColors(other.mLayerColors),
      mpFont(other.mpFont), mCurveRect(other.mCurveRect), mGlyphBounds(other.mGlyphBounds),
      mCurveAngle(other.mCurveAngle), mpCurve(other.mpCurve != nullptr ? new Curve(*other.mpCurve) : nullptr)
{
}

OZLabel::~OZLabel()
{
    DeleteDrawObjects();
    ClearGlyphLists();
}

void OZLabel::ApplyInfo(OZViewInfo* info)
{
    OZView::ApplyInfo(info);
    OZString text;
    if (GetStringProperty(OZViewKey::Text(), text) && !text.empty()) {
        SetProperty(OZViewKey::Text(), OZString(OZLocalize(text)));
    }
}

void OZLabel::SetText(const OZString& text)
{
    SetProperty(OZViewKey::Text(), text);
}

OZString OZLabel::GetText() const
{
    OZString text;
    GetStringProperty(OZViewKey::Text(), text);
    return text;
}

void OZLabel::SetTextColor(const OZColor& color)
{
    SetProperty(OZViewKey::Color(), color);
}

void OZLabel::OnKeyValueChanged(const OZHashKey& key)
{
    // While the label is detached a change needs no work here, because the next layout reads the
    // properties anew. Alignment and overflow mode have no branch below, so they too wait for the
    // next layout.
    OZView::OnKeyValueChanged(key);
    if (!mAttached) {
        return;
    }
    if (key == OZViewKey::Color()) {
        OZColor color(255, 255, 255, 255);
        GetColorProperty(OZViewKey::Color(), color);
        if (mLayerColors.IsEmpty()) {
            mLayerColors.Append(color);
        } else {
            // Entry 0 is the text's own colour, so a recolour leaves the outlines and the layout
            // as they are.
            mLayerColors[0] = color;
        }
        UpdateDrawAlpha();
    } else if (key == OZViewKey::Text() || key == OZStyleKey::Outline()) {
        CreateDrawObjects();
        UpdateDrawAlpha();
    } else if (key == OZStyleKey::FontName() || key == OZStyleKey::FontSize()) {
        Detach();
        Attach();
    }
}

void OZLabel::ApplyUIStyle(OZUIStyle* style)
{
    if (style == nullptr) {
        return;
    }
    if (OZViewStyle* found = style->FindStyle(OZClassKeyOf<OZLabel>(), mStyleName)) {
        found->Apply(this);
    }
    // Checked after the label style has been applied, so a name from that style, or one set
    // earlier, wins over the set's.
    if (FindProperty(OZStyleKey::FontName()) == nullptr) {
        SetProperty(OZStyleKey::FontName(), style->GetFontName());
    }
}

void OZLabel::DeleteDrawObjects()
{
    for (auto& entry : mDrawObjectsByPage) {
        if (entry.second != nullptr) {
            entry.second->DeleteAll();
            delete entry.second;
        }
    }
    mDrawObjectsByPage.Clear();
}

void OZLabel::ClearGlyphLists()
{
    for (auto& entry : mGlyphsByPage) {
        delete entry.second;
    }
    mGlyphsByPage.Clear();
}

// Layer colours and glyph bounds keep their last values here; the next layout replaces them.
void OZLabel::DestroyDrawObjects()
{
    mpFont = nullptr;
    DeleteDrawObjects();
    ClearGlyphLists();
    OZView::DestroyDrawObjects();
    mLineCount = -1;
}

void OZLabel::CreateDrawObjects()
{
    if (mAttached) {
        DestroyDrawObjects();
    }
    if (gpFontMgr == nullptr) {
        OZView::CreateDrawObjects();
        return;
    }
    OZString fontName;
    if (!GetStringProperty(OZStyleKey::FontName(), fontName) || fontName.empty()) {
        // No style set gave one: the engine's own face.
        fontName = OZFontMgr::DefaultFontName();
    }
    int fontSize = FontSizeDefault();
    GetIntProperty(OZStyleKey::FontSize(), fontSize);
    OZFont* font = gpFontMgr->GetScaledFont(fontName, mpUIStyle, static_cast<float>(fontSize));
    OZView::CreateDrawObjects();

    const OZRect box(GetScreenOrigin(), mFrame.GetSize());
    ComputeCurve(box);
    mLineCount = 1;
    if (font->IsUpperCase()) {
        // The stored value itself: byte by byte, only ASCII letters change, so no
        // UTF-8 sequence is split or altered whatever the process's locale.
        const OZValue* value = FindProperty(OZViewKey::Text());
        if (value != nullptr && value->GetType() == OZValue::TypeString) {
            // This changes the stored property, so GetText returns the upper-case text from here
            // on, even after a change to another font.
            value->GetString()->ToUpper();
        }
    }
    mGlyphBounds.Clear();
    const OZString text = GetText();
    int mode = ReduceFontSize;
    GetIntProperty(OZStyleKey::OverflowMode(), mode);
    mpFont = font;
    switch (mode) {
    case NoOverflow:
        DrawLine(text, box.GetOrigin(), box, mode);
        break;
    case ReduceFontSize:
        // The fitted font replaces the requested one in mpFont, so DrawLine, GetFont and
        // EqualizeFontSizes all work with the size really used.
        mpFont = gpFontMgr->GetFontToFit(text, box.GetSize(), font);
        if (mpFont == nullptr) {
            mpFont = font;
        }
        DrawLine(text, box.GetOrigin(), box, mode);
        break;
    case WordWrap: {
        OZArray<OZString> lines;
        WrapText(*mpFont, text, box.width, lines);
        mLineCount = static_cast<int>(lines.Size());
        // Text that is empty or all spaces gives no lines, and the measurements below need a first
        // and a last one.
        if (lines.IsEmpty()) {
            break;
        }
        const float size = static_cast<float>(mpFont->GetSize());
        // Lines are one font size apart and the last counts with its measured height: three lines
        // at size 20 whose last measures 14 make 2 x 20 + 14 = 54. In a box 100 high that moves
        // the block down by 46 for Bottom and 23 for Middle.
        float blockHeight =
            size * static_cast<float>(lines.Size() - 1) + mpFont->MeasureString(lines[lines.Size() - 1]).height;
        // The baseline lies one font size below the pen, so the pen starts above the box by what
        // the first line doesn't fill: 6 for size 20 and height 14.
        float penY = box.y - (size - mpFont->MeasureString(lines[0]).height);
        int yAlignment = Middle;
        GetIntProperty(OZStyleKey::YAlignment(), yAlignment);
        if (yAlignment == Bottom) {
            penY += box.height - blockHeight;
        } else if (yAlignment == Middle) {
            penY += (box.height - blockHeight) / 2.0f;
        }
        for (const OZString& line : lines) {
            DrawLine(line, OZVector2(box.x, penY), box, mode);
            penY += size;
        }
        break;
    }
    default:
        break;
    }
}

// Works in two passes: words wider than a line are first cut into pieces, then words and pieces
// are placed one after another, joined by single spaces. Lines are appended, so the caller has to
// pass an empty array.
void OZLabel::WrapText(OZFont& font, const OZString& text, float width, OZArray<OZString>& lines)
{
    OZArray<OZString> words;
    text.Split(' ', words);
    // Words wider than the line are cut into the longest prefixes that fit.
    OZArray<OZString> fitted;
    for (const OZString& word : words) {
        if (Width(font, word) <= width) {
            fitted.Append(word);
            continue;
        }
        OZString rest = word;
        for (int pieces = 0; !rest.empty() && pieces < kMaxPieces; ++pieces) {
            const unsigned int length = rest.Utf8Length();
            unsigned int count = 0;
            // Lengthens the prefix by one character at a time, so no UTF-8 sequence is split. With
            // characters 10 wide and a width of 35, abcdefgh becomes abc, def and gh.
            while (count < length && Width(font, rest.Utf8Substring(0, count + 1)) <= width) {
                ++count;
            }
            if (count == 0) {
                // Not even one character fits: the rest of the word is dropped.
                break;
            }
            fitted.Append(rest.Utf8Substring(0, count));
            rest = rest.Utf8Substring(count, length - count);
        }
    }
    const float space = Width(font, " ");
    float x = 0.0f;
    for (size_t i = 0; i < fitted.Size(); ++i) {
        const OZString& word = fitted[i];
        if (!lines.IsEmpty()) {
            x += space;
        }
        if (word.empty()) {
            continue;
        }
        const float w = Width(font, word);
        const bool endsLine = word.back() == '\n';
        // For a width of 100 and a space of 5, take words of 40, 50 and 30: the first opens a
        // line, the second ends at 40 + 5 + 50 = 95 and stays, the third would end at 130 and
        // opens the next line with x back at 0.
        if (x + w > width || endsLine || lines.IsEmpty()) {
            lines.Append(OZString());
            x = 0.0f;
        }
        // A lone newline between spaces thus breaks the line: it has opened an empty one for the
        // words after it.
        if (endsLine) {
            continue;
        }
        OZString& line = lines[lines.Size() - 1];
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
        x += w;
    }
}

// Places one line and builds its layers, the outlines first and the text last. The pen is passed
// by value and its y is one font size above the baseline. The two single-line modes get their
// vertical alignment here; for WordWrap the caller has already aligned the whole block.
void OZLabel::DrawLine(const OZString& text, OZVector2 pen, const OZRect& box, int mode)
{
    OZFont& font = *mpFont;
    const float lineWidth = Width(font, text);
    int xAlignment = Left;
    GetIntProperty(OZStyleKey::XAlignment(), xAlignment);
    if (xAlignment == Right) {
        pen.x += box.width - lineWidth;
    } else if (xAlignment == CenterX) {
        pen.x += (box.width - lineWidth) / 2.0f;
    }
    if (mode == NoOverflow || mode == ReduceFontSize) {
        const float capHeight = font.GetCapHeight();
        // Aligns by the height of capitals. With size 20, cap height 14 and a box 40 high, Middle
        // gives -6 + 13 = 7, which puts the baseline at 27 and leaves 13 above and below the
        // capitals.
        pen.y -= static_cast<float>(font.GetSize()) - capHeight;
        int yAlignment = Middle;
        GetIntProperty(OZStyleKey::YAlignment(), yAlignment);
        if (yAlignment == Bottom) {
            pen.y += box.height - capHeight;
        } else if (yAlignment == Middle) {
            pen.y += (box.height - capHeight) / 2.0f;
        }
    }
    pen.x = RoundHalfAway(pen.x);
    pen.y = RoundHalfAway(pen.y);

    const OZArray<OZLabelOutlineInfo> outlines = OutlinesOf(*this);
    OZColor color(255, 255, 255, 255);
    GetColorProperty(OZViewKey::Color(), color);
    mLayerColors.Clear();
    mLayerColors.Append(color);
    // Colours are stored in the reverse order of the layer numbers: with two outlines the list is
    // text, outline 1, outline 0, for layers 2, 1 and 0. ApplyDrawAlpha relies on this.
    for (size_t k = outlines.Size(); k > 0; --k) {
        mLayerColors.Append(outlines[k - 1].mColor);
    }
    for (size_t k = 0; k < outlines.Size(); ++k) {
        // The width is cut to whole pixels: thickness 3 at a content scale of 1.5 gives 4.
        const float stroke = static_cast<float>(outlines[k].mThickness) * GetContentScale();
        font.DrawString(text, pen, stroke > 0.0f ? static_cast<unsigned int>(stroke) : 0u, this);
        BuildLayer(static_cast<int>(k));
    }
    // Only the text pass records bounds, as the outline passes would add boxes for the same
    // characters again. OnGlyph reads the pen position, so it is set before the drawing starts.
    mCollectingBounds = true;
    mPenPosition = pen;
    font.DrawString(text, pen, 0, this);
    BuildLayer(static_cast<int>(outlines.Size()));
    mCollectingBounds = false;
}

void OZLabel::RenderGlyph(OZTextureAtlas* pageTexture, const OZRect& screenRect, const OZRect& uvRect)
{
    OnGlyph(pageTexture, screenRect, uvRect);
}

void OZLabel::OnGlyph(OZTexture* pageTexture, const OZRect& quadRect, const OZRect& uvRect)
{
    if (pageTexture == nullptr) {
        return;
    }
    GlyphInfo glyph;
    glyph.mRect = quadRect;
    glyph.mUV = uvRect;
    if (mpCurve != nullptr && mCurveRect.width != 0.0f) {
        // The value c is the glyph's centre across the box, 0 at the left edge and 1 at the right.
        // It depends on x alone, so wrapped lines all bend alike. The rotation runs from the half
        // angle at 0 through nothing at 0.5 to its negative at 1.
        const float c = (quadRect.x + quadRect.width / 2.0f - mCurveRect.x) / mCurveRect.width;
        const float phi = mpCurve->mHalfAngle;
        glyph.mRotation = c <= 0.5f ? phi * (1.0f - 2.0f * c) : -(2.0f * c - 1.0f) * phi;
        const float r = mpCurve->mRadius;
        const float angle = mpCurve->mStartAngle + c * (mpCurve->mEndAngle - mpCurve->mStartAngle);
        // The sine is -1 in the middle, so the shift there is 0; at both edges it is r x (1 -
        // cosine of the half angle). A result that isn't finite is dropped and the glyph keeps its
        // straight place.
        const float shift = r + r * std::sin(angle);
        if (std::isfinite(shift)) {
            glyph.mRect.y += shift;
        }
        if (!std::isfinite(glyph.mRotation)) {
            glyph.mRotation = 0.0f;
        }
    }
    OZArray<GlyphInfo>*& list = mGlyphsByPage[pageTexture];
    if (list == nullptr) {
        list = new OZArray<GlyphInfo>();
    }
    list->Append(glyph);
    if (mCollectingBounds && mpFont != nullptr) {
        const OZVector2 origin = GetScreenOrigin();
        const float ascender = static_cast<float>(mpFont->GetAscender());
        // The box spans the font's ascender and descender around the baseline instead of the
        // quad's own height, and ignores the bend. With pen 7, size 20, ascender 16 and descender
        // 5 it runs from 11 to 32.
        const float top = mPenPosition.y + static_cast<float>(mpFont->GetSize()) - ascender;
        mGlyphBounds.Append(OZRect(quadRect.x - origin.x, top - origin.y, quadRect.width,
                                   ascender + static_cast<float>(mpFont->GetDescender())));
    }
}

// Turns the filed glyphs into draw objects of one layer, then clears the lists so that the next
// pass starts empty. They are cleared without a draw manager too, or glyphs would pile up from
// pass to pass.
void OZLabel::BuildLayer(int layerIndex)
{
    if (gpUIDrawMgr == nullptr) {
        ClearGlyphLists();
        return;
    }
    OZTransform* transform = GetDrawTransform();
    const float z = static_cast<float>(mDrawOrderIndex);
    for (auto& entry : mGlyphsByPage) {
        OZArray<GlyphInfo>* glyphs = entry.second;
        if (glyphs == nullptr || glyphs->IsEmpty()) {
            continue;
        }
        OZUIDrawState* state = new OZUIDrawState();
        state->InitForView(this, layerIndex, entry.first, transform);
        state->ReleaseLater();
        const unsigned int page = entry.first->GetHandle();
        OZArray<OZUIDrawObject*>*& objects = mDrawObjectsByPage[page];
        if (objects == nullptr) {
            objects = new OZArray<OZUIDrawObject*>();
        }
        for (const GlyphInfo& glyph : *glyphs) {
            OZUIDrawObject* object = gpUIDrawMgr->CreateDrawObject(layerIndex, state, 4, 6);
            OZUIVertex* v = object->GetVertices();
            if (v != nullptr) {
                const OZRect& r = glyph.mRect;
                // Corners go top left, bottom left, top right, bottom right; the UVs below must
                // keep that order or the glyph comes out twisted.
                float corners[4][2] = {
                    {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}};
                if (glyph.mRotation != 0.0f) {
                    const float cx = r.x + r.width / 2.0f;
                    const float cy = r.y + r.height / 2.0f;
                    const float cosA = std::cos(glyph.mRotation);
                    const float sinA = std::sin(glyph.mRotation);
                    const float local[4][2] = {{-r.width / 2.0f, -r.height / 2.0f},
                                               {-r.width / 2.0f, r.height / 2.0f},
                                               {r.width / 2.0f, -r.height / 2.0f},
                                               {r.width / 2.0f, r.height / 2.0f}};
                    for (int i = 0; i < 4; ++i) {
                        corners[i][0] = cx + local[i][0] * cosA - local[i][1] * sinA;
                        corners[i][1] = cy + local[i][0] * sinA + local[i][1] * cosA;
                    }
                }
                const OZRect& uv = glyph.mUV;
                const float uvs[4][2] = {{uv.x, uv.y},
                                         {uv.x, uv.y + uv.height},
                                         {uv.x + uv.width, uv.y},
                                         {uv.x + uv.width, uv.y + uv.height}};
                for (int i = 0; i < 4; ++i) {
                    v[i].x = corners[i][0];
                    v[i].y = corners[i][1];
                    v[i].z = z;
                    v[i].u = uvs[i][0];
                    v[i].v = uvs[i][1];
                }
            }
            objects->Append(object);
        }
    }
    ClearGlyphLists();
}

// For a half width a and a bend theta of up to 90 degrees, the radius works out as a / sin(2
// theta) and the half angle as twice the size of theta. A box 200 wide bent by 30 degrees gets a
// radius of about 115.5 and a half angle of 60 degrees, so OnGlyph shifts glyphs at the edges by
// 115.5 x 0.5, about 57.7. A negative bend gives a negative radius and shifts them the other way.
void OZLabel::ComputeCurve(const OZRect& box)
{
    mCurveRect = box;
    const float theta = mCurveAngle.GetRadians();
    // Straight text has no curve record, which is how OnGlyph knows to skip the bend. Leaving here
    // also avoids the division by s, which is close to 0 for such an angle.
    if (theta == 0.0f || !std::isfinite(theta)) {
        mpCurve.reset();
        return;
    }
    if (mpCurve == nullptr) {
        mpCurve.reset(new Curve());
    }
    const float a = box.width / 2.0f;
    const float t = std::tan(theta);
    const float s = std::cos(kPi / 2.0f - theta);
    const float radius = (std::sqrt(a * a + (a * t) * (a * t)) / s) * 0.5f;
    const float b = a * t - radius;
    const float d = std::sqrt(a * a + b * b);
    const float sign = radius < 0.0f ? -1.0f : 1.0f;
    const float cosine = d != 0.0f ? -b / d * sign : 1.0f;
    // Rounding can push the cosine just past 1, where acos has no result, hence the clamp.
    const float phi = std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine)));
    mpCurve->mCenterX = a;
    mpCurve->mCenterY = radius;
    mpCurve->mRadius = radius;
    mpCurve->mHalfAngle = phi;
    mpCurve->mStartAngle = 3.0f * kPi / 2.0f - phi;
    mpCurve->mEndAngle = 3.0f * kPi / 2.0f + phi;
}

void OZLabel::ApplyDrawAlpha(float alpha)
{
    OZView::ApplyDrawAlpha(alpha);
    const int count = static_cast<int>(mLayerColors.Size());
    for (auto& entry : mDrawObjectsByPage) {
        if (entry.second == nullptr) {
            continue;
        }
        for (OZUIDrawObject* object : *entry.second) {
            const int layer = static_cast<int>(object->GetLocalDepth());
            const int index = count - 1 - layer;
            if (index < 0 || index >= count) {
                continue;
            }
            object->SetColor(OZColor(mLayerColors[static_cast<size_t>(index)], alpha));
        }
    }
}

// Needs the font of a layout, so it does nothing on a label not laid out. Widths are cut to whole
// pixels as in DrawLine, so they match the ones that drawing asks for.
void OZLabel::PreloadOutlineGlyphs(int kind)
{
    if (mpFont == nullptr || kind < 0 || kind > 2) {
        return;
    }
    OZArray<unsigned int> widths;
    widths.Append(0u);
    for (const OZLabelOutlineInfo& outline : OutlinesOf(*this)) {
        const float stroke = static_cast<float>(outline.mThickness) * GetContentScale();
        widths.Append(stroke > 0.0f ? static_cast<unsigned int>(stroke) : 0u);
    }
    for (unsigned int width : widths) {
        if (kind == 0) {
            mpFont->PreloadNumeric(width);
        } else if (kind == 1) {
            mpFont->PreloadUpperCase(width);
        } else {
            mpFont->PreloadAllCase(width);
        }
    }
}

// Labels not laid out have no font and don't count towards the minimum, yet they receive the size
// as well. Equal sizes end it early and leave the properties untouched.
void OZLabel::EqualizeFontSizes(const OZArray<OZLabel*>& labels)
{
    if (labels.Size() < 2) {
        return;
    }
    int smallest = 0;
    bool differ = false;
    bool any = false;
    for (const OZLabel* label : labels) {
        if (label == nullptr || label->mpFont == nullptr) {
            continue;
        }
        const int size = label->mpFont->GetSize();
        if (any && size != smallest) {
            differ = true;
        }
        smallest = any ? std::min(smallest, size) : size;
        any = true;
    }
    if (!differ) {
        return;
    }
    // The font size property is in units of the manager's scale.
    const float scale = gpFontMgr != nullptr && gpFontMgr->GetScale() > 0.0f ? gpFontMgr->GetScale() : 1.0f;
    // Font sizes of 48 and 54 at a scale of 2 give the property 24; a fraction is dropped, so a
    // smallest size of 27 gives 13.
    const int size = static_cast<int>(static_cast<float>(smallest) / scale);
    for (OZLabel* label : labels) {
        if (label != nullptr) {
            label->SetProperty(OZStyleKey::FontSize(), size);
        }
    }
}
