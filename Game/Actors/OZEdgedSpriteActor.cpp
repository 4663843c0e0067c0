/*
 * Builds a piece of scenery out of sprites, as the keys of its info ask. LoadFromInfo does the
 * whole construction in one pass: colour, alpha and depth come first because AddSprite stamps them
 * onto each sprite, then the centre, the strips with a size above 0, and the caps. Centre and
 * strips are also listed in mSprites, through which later alpha and depth changes reach them. Caps
 * are complete actors made from an adjusted clone of a named info; they are children only and stay
 * out of that list.
 */
#include "Game/Actors/OZEdgedSpriteActor.h"

#include "Code/Core/OZLog.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Level/OZLevelMode.h"

#include <algorithm>
#include <cmath>
#include <memory>

const char* const OZEdgedSpriteActor::kShadowReceiveLayer = "ShadowReceive";

namespace {

/// The extra width of a cap over the piece, and its depth above it.
constexpr float kCapExtraWidth = 0.02f;
constexpr float kCapDepthOffset = 0.01f;
/// The texture scale of the left strip and the offset of a flipped right one.
constexpr float kLeftEdgeScale = 0.985f;
constexpr float kRightFlipOffset = -0.05f;

// How many cap builds are running inside one another on this thread. Building a cap can enter
// LoadFromInfo of another edged sprite, which adds caps of its own, so the count can't live in a
// single object.
thread_local int tCapNesting = 0;

template <typename T> T Read(const OZInfo& info, const char* name, T fallback)
{
    // Starts from the fallback, so an absent key yields it without a separate branch.
    T value = fallback;
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(value, name);
    }
    return value;
}

OZString ReadString(const OZInfo& info, const char* name)
{
    OZString value;
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(value, name);
    }
    return value;
}

/// max(floor(value), 1).
float FloorAtLeastOne(float value)
{
    return std::max(std::floor(value), 1.0f);
}

bool IsPowerOfTwo(unsigned value)
{
    // A power of two has one bit set, and value - 1 clears it: 64 & 63 is 0, while 96 & 95 leaves
    // 64. Zero would pass that test too, so it is excluded first.
    return value != 0 && (value & (value - 1)) == 0;
}

/// Forgets the info of the actor and of its whole tree (the cap's info is a
/// clone deleted right after the build).
void ClearInfoOfTree(OZActor* actor)
{
    actor->ClearInfo();
    for (OZActor* child : actor->GetChildren()) {
        ClearInfoOfTree(child);
    }
}

} // namespace

OZEdgedSpriteActor::OZEdgedSpriteActor()
{
    mClassKey = OZClassKeyOf<OZEdgedSpriteActor>();
}

OZEdgedSpriteActor::OZEdgedSpriteActor(const OZEdgedSpriteActor& source)
    : OZActor(source), mColor(source.mColor), mAlpha(source.mAlpha)
{
}

OZEdgedSpriteActor::~OZEdgedSpriteActor() = default;

void OZEdgedSpriteActor::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    OZVector2 size;
    OZInfoValues::ReadVector2(info, "Size", size);
    OZInfoValues::ReadColor(info, "Color", mColor);
    mAlpha = Read(*info, "Alpha", 1.0f);
    const bool darkened = Read(*info, "Darkened", false);
    // Has to happen before the first AddSprite, which copies mColor. The caps receive the flag
    // instead of the colour, as they load a colour of their own.
    if (darkened) {
        mColor.Darken(OZLevelMode::sWallDarkenAmount);
    }
    const bool receiveShadows = Read(*info, "Receive Shadows", false);
    const bool forceTransparent = Read(*info, "ForceTransparent", false);
    // Layer and offset add up to one depth: layer 3 with offset 0.25 gives 3.25.
    SetDepth(static_cast<float>(Read(*info, "DepthLayer", 0)) + Read(*info, "DepthOffset", 0.0f));
    const float left = Read(*info, "LeftSize", 0.0f);
    const float right = Read(*info, "RightSize", 0.0f);
    const float top = Read(*info, "TopSize", 0.0f);
    const float bottom = Read(*info, "BottomSize", 0.0f);
    const bool flipX = Read(*info, "Flip X", false);
    const bool flipY = Read(*info, "Flip Y", false);
    const bool leftFlip = Read(*info, "Left Flip", false);
    const bool rightFlip = Read(*info, "Right Flip", false);

    // The centre.
    float cx = size.x - (left + right);
    float cy = size.y - (top + bottom);
    // Rounds what the strips leave over, not the whole size: 7.6 becomes 7 and 0.4 becomes 1. The
    // strips are placed and sized from the clamped cx and cy, so they still touch the centre.
    if (Read(*info, "ClampSize", false)) {
        cx = FloorAtLeastOne(cx);
        cy = FloorAtLeastOne(cy);
    }
    const OZVector2 centreSize(cx, cy);
    // The centre moves away from the wider strip. With width 10, left 2 and right 1 the piece
    // spans -5 to 5 and the centre -3 to 4, so its middle is (2 - 1) / 2 = 0.5. A flip swaps the
    // strips' sides and so the sign.
    OZVector2 p((left - right) * 0.5f, (bottom - top) * 0.5f);
    if (flipX) {
        p.x = (right - left) * 0.5f;
    }
    if (flipY) {
        p.y = (top - bottom) * 0.5f;
    }
    OZTexture* centreTexture = OZTexture::CreateWithName(ReadString(*info, "CenterTexture"));
    OZSpriteActor* centre = new OZSpriteActor(centreTexture, centreSize);
    centre->SetPosition(p);

    float capScale = 1.0f;
    OZVector2 s(1.0f, 1.0f);
    // With "DisableTile" the scale stays (1, 1) for the strips too, and the caps keep a vertical
    // scale of 1.
    if (!Read(*info, "DisableTile", false)) {
        OZVector2 tile(1.0f, 1.0f);
        OZInfoValues::ReadVector2(info, "Tile", tile);
        // Counts tiles over the full size, strips included: width 10 with a tile of 2.5 gives u =
        // 4. A tile of 0 counts as one repeat, which avoids the division by zero.
        float u = tile.x != 0.0f ? size.x / tile.x : 1.0f;
        float v = tile.y != 0.0f ? size.y / tile.y : 1.0f;
        capScale = tile.y;
        const OZSize content = centreTexture->GetContentSize();
        if (Read(*info, "ClampTile", false)) {
            const bool onlyPowersOfTwo = Read(*info, "ClampTileEx", false);
            // Only counts above 1 are cut to whole repeats, 3.7 to 3; a piece smaller than its
            // tile keeps its fraction. "ClampTileEx" narrows this to textures whose size along the
            // same axis is a power of two.
            if (u > 1.0f && (!onlyPowersOfTwo || IsPowerOfTwo(static_cast<unsigned>(content.width)))) {
                u = FloorAtLeastOne(u);
            }
            if (v > 1.0f && (!onlyPowersOfTwo || IsPowerOfTwo(static_cast<unsigned>(content.height)))) {
                v = FloorAtLeastOne(v);
            }
        }
        // A texture not loaded (no content size) tiles without the aspect ratio.
        const bool hasContent = content.width > 0.0f && content.height > 0.0f;
        // Either way one axis is corrected by the texture's proportions and the other kept. For a
        // 128 x 64 texture with u = 4 and v = 2, the first branch gives (4 * 64 / 128, 2) = (2,
        // 2), the second (4, 2 * 128 / 64) = (4, 4).
        if (Read(*info, "MaintainAspectRatio", false)) {
            s = OZVector2(hasContent ? u * content.height / content.width : u, v);
        } else {
            s = OZVector2(u, hasContent ? v * content.width / content.height : v);
        }
        // Scales above 1 need a repeating texture; a clamped one would smear its border texels.
        centre->SetClampTexture(false);
        centre->SetTextureScale(s);
    }
    centre->SetFlipX(flipX);
    centre->SetFlipY(flipY);
    // The centre alone may receive shadows; the strips below pass false.
    AddSprite(centre, forceTransparent, receiveShadows);

    // The edges.
    if (left > 0.0f) {
        OZSpriteActor* edge =
            new OZSpriteActor(OZTexture::CreateWithName(ReadString(*info, "LeftTexture")), OZVector2(left, cy));
        // Half the centre plus half the strip puts the two side by side: with cx 7, left 2 and p.x
        // 0.5 the strip sits at 0.5 - 4.5 = -4 and covers -5 to -3. A flipped piece has its left
        // strip on the right.
        edge->SetPosition(p + OZVector2((flipX ? 1.0f : -1.0f) * (cx + left) * 0.5f, 0.0f));
        // The strip's own flip and the piece's cancel each other when both are set.
        edge->SetFlipX(leftFlip != flipX);
        edge->SetFlipY(flipY);
        // Shares the centre's vertical scale, so both repeat at the same rate along their common
        // border.
        edge->SetTextureScale(OZVector2(kLeftEdgeScale, s.y));
        AddSprite(edge, forceTransparent, false);
    }
    if (right > 0.0f) {
        OZSpriteActor* edge =
            new OZSpriteActor(OZTexture::CreateWithName(ReadString(*info, "RightTexture")), OZVector2(right, cy));
        edge->SetPosition(p + OZVector2((flipX ? -1.0f : 1.0f) * (cx + right) * 0.5f, 0.0f));
        edge->SetFlipX(rightFlip != flipX);
        // Applies only to a strip mirrored by its own flag; one mirrored by the piece's flip keeps
        // its offset.
        if (rightFlip && !flipX) {
            edge->SetTextureOffset(OZVector2(kRightFlipOffset, 0.0f));
        }
        edge->SetFlipY(flipY);
        edge->SetTextureScale(OZVector2(1.0f, s.y));
        AddSprite(edge, forceTransparent, false);
    }
    if (top > 0.0f) {
        OZSpriteActor* edge =
            new OZSpriteActor(OZTexture::CreateWithName(ReadString(*info, "TopTexture")), OZVector2(cx, top));
        edge->SetPosition(p + OZVector2(0.0f, (flipY ? -1.0f : 1.0f) * (cy + top) * 0.5f));
        edge->SetFlipY(flipY);
        edge->SetFlipX(flipX);
        edge->SetTextureScale(OZVector2(s.x, 1.0f));
        AddSprite(edge, forceTransparent, false);
    }
    if (bottom > 0.0f) {
        OZSpriteActor* edge =
            new OZSpriteActor(OZTexture::CreateWithName(ReadString(*info, "BottomTexture")), OZVector2(cx, bottom));
        edge->SetPosition(p + OZVector2(0.0f, (flipY ? 1.0f : -1.0f) * (cy + bottom) * 0.5f));
        // The bottom strip is the top texture's mirror: flipped unless the piece is.
        edge->SetFlipY(!flipY);
        edge->SetFlipX(flipX);
        edge->SetTextureScale(OZVector2(s.x, 1.0f));
        AddSprite(edge, forceTransparent, false);
    }

    // The caps.
    const OZVector2 capScaleVector(1.0f, capScale);
    // Caps take the full size, not the centre's, and are centred on the upper and lower borders: a
    // height of 6 puts them at 3 and -3.
    AddCap(ReadString(*info, "TopCap"), size, OZVector2(0.0f, size.y * 0.5f), capScaleVector, darkened);
    AddCap(ReadString(*info, "BottomCap"), size, OZVector2(0.0f, -size.y * 0.5f), capScaleVector, darkened);
}

void OZEdgedSpriteActor::AddSprite(OZSpriteActor* sprite, bool transparent, bool receivesShadows)
{
    if (sprite == nullptr) {
        return;
    }
    if (transparent) {
        sprite->SetForceTransparent(true);
    }
    if (mStatic) {
        sprite->SetJoinDrawGroup(true);
    }
    sprite->SetDepthInVertices(true);
    sprite->SetColor(mColor, true);
    sprite->SetAlpha(mAlpha);
    sprite->SetDepth(mDepth);
    if (receivesShadows) {
        sprite->AddDrawLayerKey(OZHashKey(kShadowReceiveLayer));
    }
    // The list serves SetAlpha and OnDepthChanged; the sprite itself lives in the tree as a child.
    mSprites.Append(sprite);
    AddChild(sprite);
}

void OZEdgedSpriteActor::AddCap(const OZString& infoName, const OZVector2& size, const OZVector2& position,
                                const OZVector2& scale, bool darkened)
{
    if (infoName.empty() || gpActorMgr == nullptr) {
        return;
    }
    OZActorInfo* info = gpActorMgr->FindInfo(infoName);
    if (info == nullptr) {
        return;
    }
    // The outermost piece finds 0 here, so eight levels of caps are built and the ninth is
    // refused.
    if (tCapNesting >= kMaxCapNesting) {
        OZLogOnce(OZLogLevel::Error, infoName + ":cap nesting",
                  "Edged sprite cap %s: caps nest deeper than %d levels; the deeper ones are left out",
                  infoName.c_str(), kMaxCapNesting);
        return;
    }
    // The found info can serve other pieces by the same name, so the changes below go to a clone,
    // which is deleted when this function returns.
    std::unique_ptr<OZInfo> clone(info->Clone());
    OZActorInfo* capInfo = dynamic_cast<OZActorInfo*>(clone.get());
    if (capInfo == nullptr) {
        return;
    }
    OZVector2 ownSize;
    OZInfoValues::ReadVector2(capInfo, "Size", ownSize);
    // The width follows the piece and the height the cap's own info: a piece 10 wide, an own
    // height of 2 and a scale of (1, 1.5) give 10.02 x 3.
    const OZValue capSize(OZVector2((size.x + kCapExtraWidth) * scale.x, scale.y * ownSize.y));
    const OZValue tile(scale);
    capInfo->SetValue("Size", &capSize);
    capInfo->SetValue("Tile", &tile);
    capInfo->SetValue("Darkened", darkened);

    // Raised just around the build, the one place where AddCap can be entered again; no return
    // lies between the two lines, so the count stays balanced.
    ++tCapNesting;
    OZActor* cap = OZActorInfo::CreateActor(capInfo);
    --tCapNesting;
    if (cap == nullptr) {
        return;
    }
    cap->SetPosition(position);
    cap->SetDepth(mDepth + kCapDepthOffset);
    AddChild(cap);
    cap->ClearInfoKeys();
    ClearInfoOfTree(cap);
}

// Reaches the listed sprites and, through mAlpha, those added later. Caps are not in the list, so
// this loop passes them by.
void OZEdgedSpriteActor::SetAlpha(float alpha)
{
    mAlpha = alpha;
    for (OZSpriteActor* sprite : mSprites) {
        sprite->SetAlpha(alpha);
    }
}

void OZEdgedSpriteActor::OnDepthChanged()
{
    for (OZSpriteActor* sprite : mSprites) {
        sprite->SetDepth(mDepth);
    }
}
