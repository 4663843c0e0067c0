/*
 * Plays a flip-book on a sprite's quad. LoadTexture reads the animation's extra information and
 * picks the mode: a sheet cut into a grid, or a texture with listed rectangles. UpdateAnimation
 * advances the time and turns the "Frame" channel's value into an index, and ApplyFrame turns that
 * index into the rectangles that GetQuadCorners and UpdateSpriteVertices read. LoadTexture has to
 * come before ApplyFrame, since it sets the mode and the list pointers.
 */
#include "Code/Scene/OZAnimSpriteActor.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Data/OZInfo.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureSheet.h"
#include "Code/Render/OZVertex.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimation.h"

#include <climits>
#include <cmath>

namespace {

constexpr uint32_t kFrameChannel = OZHashName("Frame");
/// Pixels of a grid frame without "FrameSize", before the resolution scale.
constexpr float kDefaultFrameSide = 64.0f;

/// A value of the extra information that counts as given: present and not null.
const OZValue* FindGiven(const OZInfo& info, const char* name)
{
    // A value written as none counts as missing, so callers fall back to their defaults.
    const OZValue* value = info.FindValue(name);
    return value != nullptr && !value->IsNone() ? value : nullptr;
}

const OZValueArray* FindArray(const OZInfo& info, const char* name)
{
    const OZValue* value = FindGiven(info, name);
    return value != nullptr && value->GetType() == OZValue::TypeArray ? value->GetArray() : nullptr;
}

/// Element `index` of a list of rectangles as (x, y, width, height); false when
/// the list has no such element.
bool RectAt(const OZValueArray* list, int index, OZRect& out)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. On
    // failure `out` is left as it was.
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->Size() ||
        (*list)[static_cast<size_t>(index)] == nullptr) {
        return false;
    }
    const std::array<float, 4> values = (*list)[static_cast<size_t>(index)]->AsVector4();
    out = OZRect(values[0], values[1], values[2], values[3]);
    return true;
}

} // namespace

OZAnimSpriteActor::OZAnimSpriteActor(OZAnimation* animation, const OZVector2& size)
    : OZSpriteActor(static_cast<OZTexture*>(nullptr), size), mpAnimation(animation)
{
    LoadTexture();
}

OZAnimSpriteActor::~OZAnimSpriteActor()
{
    delete mpAnimation;
    mpAnimation = nullptr;
    if (mpTextureSheet != nullptr) {
        mpTextureSheet->Release();
        mpTextureSheet = nullptr;
    }
}

void OZAnimSpriteActor::Update()
{
    // The animation steps first, so the sprite actor's update runs with the new frame's dirty
    // flags set. Time spent paused or hidden is not made up later.
    if (!mPaused && IsDrawGroupShown()) {
        UpdateAnimation();
    }
    OZSpriteActor::Update();
}

void OZAnimSpriteActor::OnAddedToScene(OZScene* scene)
{
    OZSpriteActor::OnAddedToScene(scene);
    // The frame lists are read again even when the texture is kept. Frame 0 is shown without
    // moving the animation's time, so the next step shows whatever frame that time gives.
    LoadTexture();
    ApplyFrame(0);
}

void OZAnimSpriteActor::OnRemovedFromScene(OZScene* scene)
{
    OZSpriteActor::OnRemovedFromScene(scene);
}

void OZAnimSpriteActor::GetQuadCorners(OZVertex* vertices)
{
    if (!mUsesUVFrames) {
        OZSpriteActor::GetQuadCorners(vertices);
        return;
    }
    const float w = mSize.x;
    const float h = mSize.y;
    // A flip mirrors the covered part within the whole quad: x 0.1 with width 0.3 becomes 1 - 0.1
    // - 0.3 = 0.6.
    const float x = mFlipX ? 1.0f - mFrameRect.x - mFrameRect.width : mFrameRect.x;
    const float y = mFlipY ? 1.0f - mFrameRect.y - mFrameRect.height : mFrameRect.y;
    // The quad is centred on the origin with y upwards, while the rectangle counts y from the top.
    // For a 100 x 100 quad and the rectangle (0.25, 0, 0.5, 0.5), left is -25, right 25, bottom 0
    // and top 50.
    const float left = -w / 2.0f + x * w;
    const float right = left + mFrameRect.width * w;
    const float bottom = h / 2.0f - (y + mFrameRect.height) * h;
    const float top = bottom + mFrameRect.height * h;
    const float z = mDepthInVertices ? mDepth : 0.0f;
    const float corners[4][2] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = corners[i][0];
        vertices[i].y = corners[i][1];
        vertices[i].z = z;
    }
}

void OZAnimSpriteActor::UpdateSpriteVertices(const OZMatrix4& textureMatrix)
{
    if (!mVisible || !mpSprite) {
        return;
    }
    OZVertex* vertices = mpSprite->GetVertices();
    if (vertices == nullptr) {
        return;
    }
    const float u0 = mUVRect.x;
    const float u1 = mUVRect.x + mUVRect.width;
    const float v0 = mUVRect.y;
    const float v1 = mUVRect.y + mUVRect.height;
    // Swapping the ends mirrors the picture and leaves mUVRect alone. With listed frames
    // GetQuadCorners mirrors the position as well, so both have to follow the same flip flags.
    const float left = mFlipX ? u1 : u0;
    const float right = mFlipX ? u0 : u1;
    const float bottom = mFlipY ? v1 : v0;
    const float top = mFlipY ? v0 : v1;
    // Corners in the order of GetQuadCorners: left bottom, left top, right
    // bottom, right top.
    const float uvs[4][2] = {{left, bottom}, {left, top}, {right, bottom}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        OZVector2 uv(uvs[i][0], uvs[i][1]);
        uv.TransformPoint(textureMatrix);
        vertices[i].u = uv.x;
        vertices[i].v = uv.y;
    }
}

void OZAnimSpriteActor::SetFrame(int frame)
{
    if (mpAnimation == nullptr) {
        return;
    }
    const OZAnimChannel* channel = mpAnimation->GetChannel(kFrameChannel);
    const float step = channel != nullptr && channel->GetKeyData() != nullptr ? channel->GetKeyData()->mTimeStep
                                                                              : OZAnimKeyData::kDefaultTimeStep;
    // With a step of 0.1, frame 3 moves the time to 0.4. The picture then comes from the channel's
    // value at that time, not from `frame` itself; without a Float channel the time moves but the
    // picture stays.
    mpAnimation->SetTime(static_cast<float>(frame + 1) * step);
    if (channel != nullptr && channel->GetValueType() == OZAnimChannel::Float) {
        ApplyFrame(FrameIndex(channel->GetFloat()));
    }
}

// The manager's route and the plain animation's callback both end here, so one override serves
// both.
void OZAnimSpriteActor::OnAnimationFinished()
{
    if (mpDelegate != nullptr) {
        mpDelegate->OnAnimationFinished(this);
    }
}

void OZAnimSpriteActor::OnAnimationFinished(OZAnimMgr* manager)
{
    OnAnimMgrFinished(manager);
}

void OZAnimSpriteActor::OnAnimMgrFinished(OZAnimMgr*)
{
    OnAnimationFinished();
}

void OZAnimSpriteActor::SetDelegate(Delegate* delegate)
{
    mpDelegate = delegate;
    if (mpAnimation != nullptr) {
        // Installed for a null delegate too, since the delegate is looked up only when the
        // animation finishes.
        mpAnimation->SetFinishedCallback(
            new OZTypedCallback<OZAnimSpriteActor>(this, &OZAnimSpriteActor::OnPlainAnimationFinished));
    }
}

void OZAnimSpriteActor::OnPlainAnimationFinished(const OZCallbackData*)
{
    OnAnimationFinished();
}

bool OZAnimSpriteActor::LoadTexture()
{
    const OZInfo* extra = mpAnimation != nullptr ? mpAnimation->GetExtraInfo() : nullptr;
    if (extra == nullptr) {
        return false;
    }
    OZString name;
    extra->GetValue(name, "Texture");
    mpUVFrames = FindArray(*extra, "UVFrames");
    mpSpriteFrames = FindArray(*extra, "SpriteFrames");
    // The presence of the list alone picks the mode; "FrameSize" is read only without it.
    mUsesUVFrames = mpUVFrames != nullptr;
    if (!mUsesUVFrames) {
        const float scale = gPlatformSettings.mResolutionScale;
        const OZValue* size = FindGiven(*extra, "FrameSize");
        mFrameSize = (size != nullptr ? size->AsVector2() : OZVector2(kDefaultFrameSide, kDefaultFrameSide)) * scale;
        if (name == mTextureName && mpTextureSheet != nullptr) {
            return false;
        }
        mTextureName = name;
        OZTextureSheet* sheet = new OZTextureSheet();
        sheet->InitWithName(name, mFrameSize.x, mFrameSize.y);
        // The sprite actor gets the new sheet before the old one's reference is given up, so it is
        // not left showing a released sheet.
        HoldTexture(sheet);
        if (mpTextureSheet != nullptr) {
            mpTextureSheet->Release();
        }
        mpTextureSheet = sheet;
        return true;
    }
    // A sheet still held means the actor is coming from grid mode, so the texture is replaced even
    // under the same name.
    if (name == mTextureName && mpTextureSheet == nullptr && mpTexture != nullptr) {
        return false;
    }
    mTextureName = name;
    HoldTexture(OZTexture::CreateWithName(name));
    if (mpTextureSheet != nullptr) {
        mpTextureSheet->Release();
        mpTextureSheet = nullptr;
    }
    return true;
}

void OZAnimSpriteActor::ApplyFrame(int index)
{
    if (mUsesUVFrames) {
        OZRect uv;
        // Without a texture rectangle nothing changes, mFrameShown included. The list cannot be
        // null in the log call, as this mode is set only when it was found.
        if (!RectAt(mpUVFrames, index, uv)) {
            OZLogOnce(OZLogLevel::Warning, "AnimSprite:" + mTextureName + ":uvframe",
                      "Animated sprite %s: frame %d is not among the %zu \"UVFrames\"; the frame shown stays",
                      mTextureName.c_str(), index, mpUVFrames->Size());
            return;
        }
        mUVRect = uv;
        if (!RectAt(mpSpriteFrames, index, mFrameRect)) {
            OZLogOnce(OZLogLevel::Warning, "AnimSprite:" + mTextureName + ":spriteframe",
                      "Animated sprite %s: frame %d has no \"SpriteFrames\" entry; it covers the whole quad",
                      mTextureName.c_str(), index);
            mFrameRect = OZRect(0.0f, 0.0f, 1.0f, 1.0f);
        }
        // Each listed frame may cover another part of the quad, so the corners change too. A grid
        // frame changes only the texture coordinates.
        mTransformDirty = true;
    } else if (mpTextureSheet != nullptr) {
        mUVRect = GetSheetFrameRect(*mpTextureSheet, index);
    }
    mFrameShown = index;
    mVerticesDirty = true;
}

void OZAnimSpriteActor::UpdateAnimation()
{
    if (mpAnimation == nullptr) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    const float overshoot = mpAnimation->Update(dt);
    // The result is the time left over past the end, negative while the animation still runs. If a
    // 1.0 s animation at 0.95 steps by 0.1, the 0.05 left over is played from the start, so the
    // loop loses no time. Landing exactly on the end also restarts it.
    if (overshoot >= 0.0f) {
        mpAnimation->Reset();
        mpAnimation->Update(overshoot);
    }
    const OZAnimChannel* channel = mpAnimation->GetChannel(kFrameChannel);
    if (channel != nullptr && channel->GetValueType() == OZAnimChannel::Float) {
        ApplyFrame(FrameIndex(channel->GetFloat()));
    }
}

int OZAnimSpriteActor::FrameIndex(float value)
{
    // Written as a negation so that NaN, for which the comparison is false, also gives frame 0.
    // The bound keeps the rounded value within int: 2.5 gives 3 and -0.5 gives -1.
    if (!(std::fabs(value) < static_cast<float>(INT_MAX / 2))) {
        return 0;
    }
    return static_cast<int>(std::lround(value));
}

OZRect OZAnimSpriteActor::GetSheetFrameRect(const OZTextureSheet& sheet, int frame)
{
    // The particle emitters cut their sheets by the same rule.
    const int columns = sheet.mColumns;
    const float rows = static_cast<float>(sheet.mRows);
    const float fw = sheet.mFrameUV.x;
    const float fh = sheet.mFrameUV.y;
    const float offset = sheet.mOffsetV;
    // Without columns the division is avoided and the frames lie in a single row.
    const float column = static_cast<float>(columns > 0 ? frame % columns : frame);
    const float row = static_cast<float>(columns > 0 ? frame / columns : 0);
    const float u = column * fw;
    // Rows count from the top while v grows upwards. With 4 columns, 2 rows, a frame of 0.25 x 0.5
    // and no offset, frame 5 is column 1, row 1: u 0.25, v 0, width 0.25, height 0.5. Frame 0 has
    // v 0.5.
    const float v = fh * (rows - 1.0f - row) + offset;
    return OZRect(u, v, (column + 1.0f) * fw - u, offset + fh * (rows - row) - v);
}
