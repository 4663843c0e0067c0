/*
 * Draws a texture as a quad, or as a fan with rounded corners, inside the view's frame.
 * CreateDrawObjects takes the texture's uv rectangle, applies the tiles, lets PlaceImage fit or
 * crop by content mode, and then builds the vertices with a draw state from the material or the
 * texture. Texture and material are counted references, while the draw object is owned outright
 * and rebuilt when the image changes. Tiles, flips and corner radius are read only while building,
 * so changing them does not alter a draw object that already exists.
 */
#include "Code/UI/OZImageView.h"

#include "Code/Core/OZObject.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIDrawState.h"
#include "Code/UI/OZUIVertex.h"
#include "Code/UI/OZViewInfo.h"

#include <cmath>

namespace {

const OZString kImage("Image");
const OZString kContentMode("ContentMode");
const OZString kColor("Color");
const OZString kCornerRadius("CornerRadius");
const OZString kXTile("XTile");
const OZString kYTile("YTile");
const OZString kHorizontalFlip("HorizontalFlip");
const OZString kVerticalFlip("VerticalFlip");
const OZString kUseContentFrame("UseContentFrame");

constexpr float kHalfPi = 1.5707963f;

} // namespace

OZImageView::OZImageView() : OZImageView(OZRect::Unit, static_cast<OZTexture*>(nullptr)) {}

OZImageView::OZImageView(const OZRect& frame, const OZString& imageName) : OZView(frame)
{
    // The reference from creation is kept as the view's own and released in the destructor.
    mpTexture = new OZTexture();
    mpTexture->InitWithName(imageName);
}

OZImageView::OZImageView(const OZRect& frame, OZTexture* texture) : OZView(frame), mpTexture(texture)
{
    if (mpTexture != nullptr) {
        mpTexture->Retain();
    }
}

OZImageView::OZImageView(const OZImageView& other)
    : OZView(other), mpTexture(other.mpTexture), mColor(other.mColor), mCornerRadius(other.mCornerRadius),
      mXTile(other.mXTile), mYTile(other.mYTile), mHorizontalFlip(other.mHorizontalFlip),
      mVerticalFlip(other.mVerticalFlip), mUseContentFrame(other.mUseContentFrame)
{
    if (mpTexture != nullptr) {
        mpTexture->Retain();
    }
    // The copy gets a material of its own instead of sharing the other view's, so later texture
    // changes stay separate.
    if (other.mpMaterial != nullptr) {
        AcquireDrawState();
    }
}

OZImageView::~OZImageView()
{
    // The draw object goes first, since its draw state was built from the texture or material
    // released below.
    delete mpImageDrawObject;
    mpImageDrawObject = nullptr;
    if (mpTexture != nullptr) {
        mpTexture->Release();
        mpTexture = nullptr;
    }
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
        mpMaterial = nullptr;
    }
}

void OZImageView::ApplyInfo(OZViewInfo* info)
{
    OZView::ApplyInfo(info);
    if (info == nullptr) {
        return;
    }
    OZString image;
    info->GetValue(image, kImage);
    // Runs even without the key, so applying an info always replaces the current texture.
    SetImageName(image);
    ApplyImageKeys(info);
}

// Separate from ApplyInfo so that a view which loads the texture itself can pass on the remaining
// keys.
void OZImageView::ApplyImageKeys(const OZViewInfo* info)
{
    if (info == nullptr) {
        return;
    }
    if (info->FindValue(kContentMode) != nullptr) {
        SetContentMode(info->Get<int>(kContentMode, mContentMode));
    }
    info->GetValue(mColor, kColor);
    if (info->FindValue(kCornerRadius) != nullptr) {
        const int radius = info->Get<int>(kCornerRadius, 0);
        // A negative radius becomes 0, which means square corners; cast directly, it would wrap to
        // a huge unsigned value.
        mCornerRadius = radius > 0 ? static_cast<unsigned int>(radius) : 0u;
    }
    info->GetValueOrDefault(mXTile, kXTile, 1.0f);
    info->GetValueOrDefault(mYTile, kYTile, 1.0f);
    // The flips and the content frame flag can only be switched on by an info; false or a missing
    // key leaves them as they are.
    if (info->Get<bool>(kHorizontalFlip, false)) {
        mHorizontalFlip = -1.0f;
    }
    if (info->Get<bool>(kVerticalFlip, false)) {
        mVerticalFlip = -1.0f;
    }
    if (info->Get<bool>(kUseContentFrame, false)) {
        mUseContentFrame = true;
    }
}

void OZImageView::SetImage(OZTexture* texture)
{
    // The same texture handle means the same picture, so the draw object is kept. Two different
    // texture objects can share a handle; the one already held then stays.
    if (texture != nullptr && mpTexture != nullptr && texture->GetHandle() == mpTexture->GetHandle()) {
        return;
    }
    // Retained before the old one is released, so the new texture cannot be lost in between.
    if (texture != nullptr) {
        texture->Retain();
    }
    if (mpTexture != nullptr) {
        mpTexture->Release();
    }
    mpTexture = texture;
    if (mpMaterial != nullptr && texture != nullptr) {
        mpMaterial->AddTexture(texture);
    }
    // While detached only the reference changes; the draw objects are left for later.
    if (!mAttached) {
        return;
    }
    if (texture == nullptr) {
        // Only the image's draw object goes; what the base view draws stays.
        delete mpImageDrawObject;
        mpImageDrawObject = nullptr;
        return;
    }
    if (mpImageDrawObject != nullptr) {
        OZColor tint;
        bool hasTint = false;
        // Rebuilding gives new vertices, so the tint and alpha now shown are read from the first
        // vertex and put back afterwards. That keeps the look steady, for example in the middle of
        // a fade.
        if (const OZUIVertex* v = mpImageDrawObject->GetVertices()) {
            tint = OZColor(v->red, v->green, v->blue, v->alpha);
            hasTint = true;
        }
        DestroyDrawObjects();
        CreateDrawObjects();
        if (hasTint && mpImageDrawObject != nullptr) {
            mpImageDrawObject->SetColor(tint);
        }
    } else {
        CreateDrawObjects();
        // There was no draw object to take a tint from, so the colour comes from mColor and the
        // view's alpha.
        UpdateDrawAlpha();
    }
}

void OZImageView::SetImageName(const OZString& name)
{
    OZTexture* texture = new OZTexture();
    texture->InitWithName(name);
    SetImage(texture);
    // SetImage has taken its own reference if it kept the texture; this drops the one from
    // creation.
    texture->Release();
}

void OZImageView::SetColor(const OZColor& color)
{
    mColor = color;
    // mColor must be stored first, because ApplyDrawAlpha reads it when it colours the vertices.
    UpdateDrawAlpha();
}

void OZImageView::SetFlip(float horizontal, float vertical)
{
    // Only the sign counts: -0.2 becomes -1, while 0 and positive values become 1, the unflipped
    // state.
    mHorizontalFlip = horizontal < 0.0f ? -1.0f : 1.0f;
    mVerticalFlip = vertical < 0.0f ? -1.0f : 1.0f;
}

void OZImageView::SetTiles(float xTile, float yTile)
{
    mXTile = xTile;
    mYTile = yTile;
}

// From here on MakeDrawState uses the material instead of the bare texture. A draw object already
// built is not changed.
void OZImageView::AcquireDrawState()
{
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
    }
    mpMaterial = OZMaterial::Create();
    mpMaterial->InitWithTexture(mpTexture);
}

void OZImageView::DestroyDrawObjects()
{
    delete mpImageDrawObject;
    mpImageDrawObject = nullptr;
    OZView::DestroyDrawObjects();
}

void OZImageView::ApplyDrawAlpha(float alpha)
{
    OZView::ApplyDrawAlpha(alpha);
    if (mpImageDrawObject != nullptr) {
        mpImageDrawObject->SetColor(OZColor(mColor, alpha));
    }
}

// Turns a content mode into a quad size, an offset from the view's corner and a trimmed uv. The
// caller passes uv already filled in, with positive extents; the two other results are set here,
// to the full view without offset by default.
void OZImageView::PlaceImage(int contentMode, const OZSize& imageSize, const OZSize& viewSize, OZRect& uv,
                             OZSize& quadSize, OZVector2& offset)
{
    const float iw = imageSize.width;
    const float ih = imageSize.height;
    const float w = viewSize.width;
    const float h = viewSize.height;
    quadSize = viewSize;
    offset = OZVector2();
    // Without an extent on either side there is no aspect to keep.
    const bool sized = iw > 0.0f && ih > 0.0f && w > 0.0f && h > 0.0f;
    const float ia = sized ? iw / ih : 1.0f;
    const float va = sized ? w / h : 1.0f;
    switch (contentMode) {
    case AspectFit:
        if (!sized) {
            break;
        }
        // A 200 by 100 image in a 100 by 100 view has ia 2 and va 1, so the quad is 100 by 50 with
        // offset.y 25. A 100 by 200 image gets 50 by 100 with offset.x 25.
        if (ia <= va) {
            quadSize = OZSize(h * ia, h);
            offset.x = (w - h * ia) / 2.0f;
        } else {
            quadSize = OZSize(w, w / ia);
            offset.y = (h - w / ia) / 2.0f;
        }
        break;
    case AspectFillTopCenter:
    case AspectFillMiddleCenter:
    case AspectFillBottomCenter:
        if (!sized) {
            break;
        }
        // The quad keeps the view's size and the uv loses the surplus. A 200 by 100 image in a
        // square view keeps half of the uv width, taken from the middle: x 0, width 1 becomes x
        // 0.25, width 0.5.
        if (ia > va) {
            const float kept = uv.width * va / ia;
            uv.x += (uv.width - kept) / 2.0f;
            uv.width = kept;
        } else {
            // A 100 by 200 image in a square view keeps 0.5 of a full uv height. The uv then
            // starts at 0.5 for the top, at 0.25 for the middle and at 0 for the bottom.
            const float kept = uv.height * ia / va;
            const float removed = uv.height - kept;
            // v runs opposite to the screen's y: the top of the image has the high v.
            if (contentMode == AspectFillTopCenter) {
                uv.y += removed;
            } else if (contentMode == AspectFillMiddleCenter) {
                uv.y += removed / 2.0f;
            }
            uv.height = kept;
        }
        break;
    // One image pixel per frame unit, without scaling. An image larger than the view gets a
    // negative offset and reaches over the edges equally on both sides.
    case Center:
        quadSize = OZSize(iw, ih);
        offset = OZVector2((w - iw) / 2.0f, (h - ih) / 2.0f);
        break;
    // Other modes stretch the image over the whole view.
    default:
        break;
    }
}

OZUIDrawState* OZImageView::MakeDrawState()
{
    OZUIDrawState* state = new OZUIDrawState();
    if (mpMaterial != nullptr) {
        state->InitForViewWithMaterial(mpMaterial, this, mContentDepth, GetDrawTransform());
    } else {
        state->InitForView(this, mContentDepth, mpTexture, GetDrawTransform());
    }
    // The release is deferred, so the state is still valid when the caller passes it on and the
    // caller need not release it.
    state->ReleaseLater();
    return state;
}

void OZImageView::CreateDrawObjects()
{
    OZView::CreateDrawObjects();
    // The method may run again without DestroyDrawObjects in between, so an earlier draw object is
    // deleted rather than leaked.
    delete mpImageDrawObject;
    mpImageDrawObject = nullptr;
    if (mpTexture == nullptr || gpUIDrawMgr == nullptr) {
        return;
    }
    const OZSize viewSize = mFrame.GetSize();
    const OZVector2 origin = GetScreenOrigin();
    OZRect uv = mpTexture->GetUVRect();
    // The uv rectangle may cover just a part of the texture: half of each side of a 512 by 256
    // texture counts as a 256 by 128 image. Taken before the tiles change uv, so they do not
    // affect the aspect.
    const OZSize imageSize(static_cast<float>(mpTexture->GetWidth()) * uv.width,
                           static_cast<float>(mpTexture->GetHeight()) * uv.height);
    // mYTile goes with u and mXTile with v. Values of 3 and 1 give the uv (0, 0, 3, 1), which
    // repeats the texture three times along u; the texture's own uv rectangle is dropped for this.
    if (mYTile > 1.0f || mXTile > 1.0f) {
        uv = OZRect(0.0f, 0.0f, mYTile, mXTile);
    }
    // Below 1 a tile value shows a fraction: 0.5 keeps the first half of the uv's width.
    if (mYTile < 1.0f) {
        uv.width *= mYTile;
    }
    if (mXTile < 1.0f) {
        uv.height *= mXTile;
    }
    OZSize quadSize;
    OZVector2 offset;
    PlaceImage(mContentMode, imageSize, viewSize, uv, quadSize, offset);
    // Shrinks the frame to the visible image: (10, 10, 100, 100) with a 2:1 image in AspectFit
    // becomes (10, 35, 100, 50). Fitting again then yields no offset, so repeated builds do not
    // drift. The quad uses the origin read before this change.
    if (mUseContentFrame) {
        mFrame = OZRect(mFrame.x + offset.x, mFrame.y + offset.y, quadSize.width, quadSize.height);
    }
    const OZRect quad(origin.x + offset.x, origin.y + offset.y, quadSize.width, quadSize.height);
    if (mCornerRadius != 0) {
        CreateRoundedDrawObject(quad);
        return;
    }
    mpImageDrawObject = gpUIDrawMgr->CreateDrawObject(mContentDepth, MakeDrawState(), 4, 6);
    mpImageDrawObject->SetQuadRect(quad);
    // Coordinates beyond 1 repeat only when the texture does not clamp. This is set on the
    // texture, not on the view's draw state.
    if (mYTile > 1.0f) {
        mpTexture->SetClampS(false);
    }
    if (mXTile > 1.0f) {
        mpTexture->SetClampT(false);
    }
    // Mirrors by starting at the far edge and running back: x 0.25, width 0.5 becomes x 0.75,
    // width -0.5. It comes after PlaceImage, whose cropping expects positive extents.
    if (mHorizontalFlip < 0.0f) {
        uv.x += uv.width;
        uv.width = -uv.width;
    }
    if (mVerticalFlip < 0.0f) {
        uv.y += uv.height;
        uv.height = -uv.height;
    }
    mpImageDrawObject->SetQuadUVRect(uv);
}

// Builds a centre vertex and four corner arcs of n + 1 points each. The caller has already deleted
// the old draw object and checked gpUIDrawMgr.
void OZImageView::CreateRoundedDrawObject(const OZRect& rect)
{
    const int n = static_cast<int>(GetResolutionScale() * static_cast<float>(kCornerSegments));
    if (n < 1) {
        return;
    }
    // One centre plus 4n + 4 rim points, and one triangle per rim point. For n = 8 that is 37
    // vertices and 36 triangles, or 108 indices.
    const int vertexCount = 4 * n + 5;
    const int indexCount = 12 * n + 12;
    mpImageDrawObject = gpUIDrawMgr->CreateDrawObject(mContentDepth, MakeDrawState(), vertexCount, indexCount);
    OZUIVertex* v = mpImageDrawObject->GetVertices();
    uint16_t* indices = mpImageDrawObject->GetIndices();
    if (v == nullptr || indices == nullptr) {
        return;
    }
    const float r = static_cast<float>(mCornerRadius);
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.width;
    const float h = rect.height;
    auto put = [&](int i, float px, float py) {
        v[i].x = px;
        v[i].y = py;
        v[i].z = static_cast<float>(mContentDepth);
        // The texture is spread by position over the rectangle: u runs from 0 at the left to 1 at
        // the right, v from 1 at the top to 0 at the bottom. A side of zero length gives 0 instead
        // of a division by zero.
        v[i].u = w != 0.0f ? (px - x) / w : 0.0f;
        v[i].v = h != 0.0f ? 1.0f - (py - y) / h : 0.0f;
    };
    put(0, x + w / 2.0f, y + h / 2.0f);
    const float step = kHalfPi / static_cast<float>(n);
    int i = 1;
    // The arcs follow one another around the rim: top left, bottom left, bottom right, top right.
    // This one runs from (x + r, y) on the top edge to (x, y + r) on the left edge; the straight
    // sides arise between the end of one arc and the start of the next.
    for (int k = 0; k <= n; ++k, ++i) {
        const float a = step * static_cast<float>(k);
        put(i, x + r - r * std::sin(a), y + r - r * std::cos(a));
    }
    for (int k = 0; k <= n; ++k, ++i) {
        const float a = step * static_cast<float>(k);
        put(i, x + r - r * std::cos(a), y + h - r + r * std::sin(a));
    }
    for (int k = 0; k <= n; ++k, ++i) {
        const float a = step * static_cast<float>(k);
        put(i, x + w - r + r * std::sin(a), y + h - r + r * std::cos(a));
    }
    for (int k = 0; k <= n; ++k, ++i) {
        const float a = step * static_cast<float>(k);
        put(i, x + w - r + r * std::cos(a), y + r - r * std::sin(a));
    }
    // A fan around the centre over the 4n + 4 rim points, closing on the first.
    const uint16_t base = static_cast<uint16_t>(mpImageDrawObject->GetFirstVertex());
    const int rim = 4 * n + 4;
    for (int t = 0; t < rim; ++t) {
        indices[3 * t] = base;
        indices[3 * t + 1] = static_cast<uint16_t>(base + 1 + t);
        // The modulo joins the last rim point to the first: for n = 8, t = 35 gives base + 36 and
        // then base + 1.
        indices[3 * t + 2] = static_cast<uint16_t>(base + 1 + (t + 1) % rim);
    }
}
