/*
 * Keeps one textured quad in step with an actor, doing the work lazily. Setters and transform
 * callbacks mostly store a value and raise a dirty flag; ApplyTransform later runs the base pass,
 * where OnWorldTransformChanged creates the quad on demand and writes its corners, then refreshes
 * the texture coordinates. CreateSprite is where a quad gets its clamping, draw state, layers and
 * colour, so a change to what the draw state holds needs a new quad. The texture and material are
 * held by reference count, while the quad belongs to the actor alone.
 */
#include "Code/Scene/OZSpriteActor.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZDrawObject.h"
#include "Code/Render/OZDrawState.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZScene.h"

#include <algorithm>

namespace {

/// An axis whose texture scale exceeds this repeats the texture.
const float kRepeatScale = 1.0001f;

} // namespace

OZSpriteActor::OZSpriteActor(const OZString& textureName, const OZVector2& size)
    : OZSpriteActor(static_cast<OZTexture*>(nullptr), size)
{
    if (!textureName.empty()) {
        HoldTexture(OZTexture::CreateWithName(textureName));
    }
}

OZSpriteActor::OZSpriteActor(OZTexture* texture, const OZVector2& size)
    : mSize(size), mpTextureTransform(new OZTransform())
{
    // Replaces the class key that the base constructor could only set for its own type.
    mClassKey = OZClassKeyOf<OZSpriteActor>();
    // As delegate, the actor hears of changes to the texture transform in TransformModified, which
    // tells it apart from the actor's own transform by pointer.
    mpTextureTransform->SetDelegate(this);
    mDrawLayerKeys.Insert(OZDrawObject::DefaultLayer());
    HoldTexture(texture);
}

OZSpriteActor::OZSpriteActor(const OZSpriteActor& source)
    : OZActor(source), mColor(source.mColor), mForceTransparent(source.mForceTransparent), mAlpha(source.mAlpha),
      mSize(source.mSize), mpTextureTransform(new OZTransform()), mVerticesDirty(true),
      mDepthInVertices(source.mDepthInVertices), mFlipX(source.mFlipX), mFlipY(source.mFlipY),
      mDrawLayerKeys(source.mDrawLayerKeys), mClampTexture(source.mClampTexture), mJoinDrawGroup(source.mJoinDrawGroup)
{
    mpTextureTransform->SetPosition(source.mpTextureTransform->GetPosition());
    mpTextureTransform->SetScale(source.mpTextureTransform->GetScale());
    // The delegate is set after position and scale are copied; mVerticesDirty already starts true,
    // so no notification is needed for them.
    mpTextureTransform->SetDelegate(this);
    HoldTexture(source.mpTexture);
    // Has to follow HoldTexture, because CreateMaterial builds from mpTexture.
    if (source.mpMaterial != nullptr) {
        CreateMaterial();
    }
}

OZSpriteActor::~OZSpriteActor()
{
    mpSprite.reset();
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
        mpMaterial = nullptr;
    }
    HoldTexture(nullptr);
    // The transform is reference counted and may outlive the actor if someone else retained it, so
    // it must stop pointing here before the release.
    mpTextureTransform->SetDelegate(nullptr);
    mpTextureTransform->Release();
    mpTextureTransform = nullptr;
}

// Retains the new texture before releasing the old one and returns early for the same pointer, so
// the count never dips in between. Passing null just lets go of the current texture.
void OZSpriteActor::HoldTexture(OZTexture* texture)
{
    if (texture == mpTexture) {
        return;
    }
    if (texture != nullptr) {
        texture->Retain();
    }
    if (mpTexture != nullptr) {
        mpTexture->Release();
    }
    mpTexture = texture;
}

void OZSpriteActor::DestroySprite()
{
    mpSprite.reset();
}

void OZSpriteActor::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    OZString textureName;
    info->GetValue(textureName, "Texture");
    HoldTexture(OZTexture::CreateWithName(textureName));
    info->GetValue(mSize, OZInfoKey::Size());
    info->GetValue(mColor, OZInfoKey::Color());
}

void OZSpriteActor::FindGroup(OZScene* scene)
{
    OZActor::FindGroup(scene);
    if (!mJoinDrawGroup || scene == nullptr) {
        return;
    }
    // Brings the bounds up to date first, since the group is looked up by their rectangle.
    UpdateBoundsPosition(mpTransform->GetWorldMatrix());
    mDrawGroup = scene->GetDrawGroupForRect(mpBounds->GetRect());
    // -1 means no group covers the rectangle; the actor then keeps its own bounds.
    if (mDrawGroup != -1) {
        mpBounds.reset();
    }
}

void OZSpriteActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    mVerticesDirty = true;
}

void OZSpriteActor::OnRemovedFromScene(OZScene* scene)
{
    OZActor::OnRemovedFromScene(scene);
    DestroySprite();
}

void OZSpriteActor::ApplyTransform(bool honourDrawGroup)
{
    // The base pass comes first because it can create the quad, and CreateSprite raises
    // mVerticesDirty; a new quad thus gets its texture coordinates in this same pass.
    OZActor::ApplyTransform(honourDrawGroup);
    if (mVerticesDirty) {
        UpdateSpriteVertices(mpTextureTransform->GetWorldMatrix());
        mVerticesDirty = false;
    }
}

void OZSpriteActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZActor::OnWorldTransformChanged(world);
    if (!mVisible) {
        return;
    }
    if (!mpSprite) {
        mpSprite.reset(CreateSprite());
    }
    OZVertex* vertices = mpSprite ? mpSprite->GetVertices() : nullptr;
    if (vertices == nullptr) {
        return;
    }
    // Starts again from the local corners each time, so transforms do not pile up. With size 4 x 2
    // and a world translation of (10, 5), the first corner goes from (-2, -1) to (8, 4).
    GetQuadCorners(vertices);
    for (int i = 0; i < 4; ++i) {
        OZVector3 corner(vertices[i].x, vertices[i].y, vertices[i].z);
        corner.TransformPoint(world);
        vertices[i].x = corner.x;
        vertices[i].y = corner.y;
        vertices[i].z = corner.z;
    }
}

void OZSpriteActor::UpdateBoundsPosition(const OZMatrix4& world)
{
    OZVertex corners[4];
    GetQuadCorners(corners);
    // x and y start at opposite extremes so that the first corner replaces them. A 4 x 2 quad
    // turned by 90 degrees gives a box 2 wide and 4 high.
    OZVector3 low(2147483648.0f, 2147483648.0f, corners[0].z);
    OZVector3 high(-2147483648.0f, -2147483648.0f, corners[0].z);
    for (const OZVertex& vertex : corners) {
        OZVector3 corner(vertex.x, vertex.y, vertex.z);
        corner.TransformPoint(world);
        low.x = std::min(low.x, corner.x);
        low.y = std::min(low.y, corner.y);
        high.x = std::max(high.x, corner.x);
        high.y = std::max(high.y, corner.y);
    }
    // The same box is reused: moving sprites do this every frame.
    if (mpBounds) {
        *mpBounds = OZBoxVolume(low, high);
    } else {
        mpBounds.reset(new OZBoxVolume(low, high));
    }
}

void OZSpriteActor::TransformModified(OZTransform* transform)
{
    if (transform == mpTextureTransform) {
        mVerticesDirty = true;
        return;
    }
    OZActor::TransformModified(transform);
}

void OZSpriteActor::OnDepthChanged()
{
    if (!mpSprite) {
        return;
    }
    // The depth is part of the draw state, so it takes a new quad. The old one stays until its
    // vertices are copied, and stays for good if none can be made.
    std::unique_ptr<OZSprite> sprite(CreateSprite());
    if (!sprite) {
        return;
    }
    mpSprite->CopyVerticesTo(*sprite);
    mpSprite = std::move(sprite);
    if (mDepthInVertices) {
        if (OZVertex* vertices = mpSprite->GetVertices()) {
            for (int i = 0; i < mpSprite->GetVertexCount(); ++i) {
                vertices[i].z = mDepth;
            }
        }
    }
}

void OZSpriteActor::OnVisibilityChanged()
{
    if (mVisible) {
        // A hidden actor skips its corner updates and has no quad, so both flags are raised to
        // make the immediate pass rebuild everything.
        mTransformDirty = true;
        mVerticesDirty = true;
        ApplyTransform(false);
    } else {
        DestroySprite();
    }
}

void OZSpriteActor::GetQuadCorners(OZVertex* vertices)
{
    const float w = mSize.x / 2.0f;
    const float h = mSize.y / 2.0f;
    const float z = mDepthInVertices ? mDepth : 0.0f;
    const float corners[4][2] = {{-w, -h}, {-w, h}, {w, -h}, {w, h}};
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = corners[i][0];
        vertices[i].y = corners[i][1];
        vertices[i].z = z;
    }
}

void OZSpriteActor::UpdateSpriteVertices(const OZMatrix4& textureMatrix)
{
    if (!mVisible || !mpSprite || mpTexture == nullptr) {
        return;
    }
    OZVertex* vertices = mpSprite->GetVertices();
    if (vertices == nullptr) {
        return;
    }
    // Resets the coordinates to the plain rectangle before the matrix is applied; otherwise a
    // scrolling offset would add up on each refresh. At scale 1 and offset 0.5, u = 0.25 becomes
    // 0.75 every time.
    mpSprite->SetUVRect(mpTexture->GetUVRect(), mFlipX, mFlipY);
    for (int i = 0; i < 4; ++i) {
        OZVector2 uv(vertices[i].u, vertices[i].v);
        uv.TransformPoint(textureMatrix);
        vertices[i].u = uv.x;
        vertices[i].v = uv.y;
    }
}

OZSprite* OZSpriteActor::CreateSprite()
{
    OZDrawMgr* drawMgr = GetDrawMgr();
    if (drawMgr == nullptr) {
        return nullptr;
    }
    if (mpTexture == nullptr) {
        HoldTexture(OZTexture::CreateWithName(OZDefaultName::Texture()));
    }
    const OZVector3& textureScale = mpTextureTransform->GetScale();
    // Each axis is decided separately: with clamping on, a texture scale of (2, 1) repeats along x
    // and clamps along y.
    mpTexture->SetClamp(mClampTexture && textureScale.x <= kRepeatScale,
                        mClampTexture && textureScale.y <= kRepeatScale);
    OZDrawState* state = CreateDrawState();
    for (const OZHashKey& key : mDrawLayerKeys) {
        state->AddLayerKey(key);
    }
    OZSprite* sprite = drawMgr->CreateSpriteForState(state);
    if (sprite != nullptr) {
        sprite->SetColor(mColor.r, mColor.g, mColor.b, mColor.a, true);
        // Comes after SetColor, which has just written the colour's own alpha; an actor alpha
        // other than 1 overrides it.
        if (mAlpha != 1.0f) {
            sprite->SetAlpha(mAlpha);
        }
    }
    mVerticesDirty = true;
    return sprite;
}

OZDrawState* OZSpriteActor::CreateDrawState()
{
    OZDrawState* state = new OZDrawState();
    InitDrawState(*state);
    // The queued release balances the new, so callers must not release the state, and must retain
    // it to keep it longer.
    state->ReleaseLater();
    return state;
}

void OZSpriteActor::InitDrawState(OZDrawState& state) const
{
    if (mpMaterial != nullptr) {
        state.InitWithMaterial(mpMaterial, nullptr, mForceTransparent, mDepth);
    } else {
        state.InitWithTexture(mpTexture, nullptr, mForceTransparent, mDepth);
    }
}

void OZSpriteActor::SetSize(const OZVector2& size)
{
    if (size == mSize) {
        return;
    }
    mSize = size;
    if (mpSprite) {
        // Destroys the old quad before making its successor, unlike OnDepthChanged, as no vertices
        // are carried over.
        mpSprite.reset();
        mpSprite.reset(CreateSprite());
    }
    // The corners are written by the transform pass: without this a sprite that
    // does not move would keep its old size (or, rebuilt, draw nothing).
    mTransformDirty = true;
}

void OZSpriteActor::CreateMaterial()
{
    OZMaterial* material = OZMaterial::CreateWithTexture(mpTexture);
    // Retained before the previous material is released; this reference is the one the destructor
    // gives back.
    material->Retain();
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
    }
    mpMaterial = material;
}

void OZSpriteActor::SetColor(const OZColor& color, bool includeAlpha)
{
    mColor = color;
    if (mpSprite) {
        mpSprite->SetColor(color.r, color.g, color.b, color.a, includeAlpha);
    }
}

void OZSpriteActor::SetAlpha(float alpha)
{
    mAlpha = alpha;
    if (mpSprite) {
        mpSprite->SetAlpha(alpha);
    }
}

void OZSpriteActor::SetTextureScale(const OZVector2& scale)
{
    // Raises no flag itself: the change comes back through TransformModified. Clamping is chosen
    // from the scale only when a quad is made.
    mpTextureTransform->SetScale(scale);
}

void OZSpriteActor::SetTextureOffset(const OZVector2& offset)
{
    mpTextureTransform->SetPosition(offset);
}

void OZSpriteActor::SetFlipX(bool flip)
{
    // Read by UpdateSpriteVertices at the next ApplyTransform; the quad itself is kept.
    mFlipX = flip;
    mVerticesDirty = true;
}

void OZSpriteActor::SetFlipY(bool flip)
{
    mFlipY = flip;
    mVerticesDirty = true;
}

void OZSpriteActor::SetDrawLayerKey(const OZHashKey& key)
{
    mDrawLayerKeys.Clear();
    mDrawLayerKeys.Insert(key);
}

void OZSpriteActor::AddDrawLayerKey(const OZHashKey& key)
{
    // Adds to the default layer from the constructor unless SetDrawLayerKey has replaced it.
    mDrawLayerKeys.Insert(key);
}
