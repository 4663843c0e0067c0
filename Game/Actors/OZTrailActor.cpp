/*
 * Draws a tapering ribbon behind a moving actor. A change of the world transform adds a point if
 * the position moved, drops points older than the trail length, rebuilds the quads from what is
 * left and writes them to the sprite. Points, normals and times are parallel arrays, oldest first,
 * and must grow and shrink together. The sprite and its material are made on entering a scene and
 * given up on leaving it, and the quad capacity is fixed on entry.
 */
#include "Game/Actors/OZTrailActor.h"

#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZRect.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZSprite.h"
#include "Code/Scene/OZActorInfo.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Level/OZLevelScene.h"

#include <cmath>

namespace {

template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

} // namespace

OZTrailActor::OZTrailActor()
{
    mClassKey = OZClassKeyOf<OZTrailActor>();
}

// Sprite, material and quad count are not copied; the copy gets its own on entering a scene.
OZTrailActor::OZTrailActor(const OZTrailActor& source)
    : OZActor(source), mPoints(source.mPoints), mNormals(source.mNormals), mTimes(source.mTimes),
      mTrailLength(source.mTrailLength), mStartGirth(source.mStartGirth), mAlpha(source.mAlpha), mColor(source.mColor),
      mBlendMode(source.mBlendMode), mTexName(source.mTexName), mQuads(source.mQuads)
{
}

OZTrailActor::~OZTrailActor()
{
    mpSprite.reset();
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
        mpMaterial = nullptr;
    }
}

void OZTrailActor::LoadFromInfo(OZActorInfo* info)
{
    OZActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    ReadIfPresent(*info, "Depth", mDepth);
    ReadIfPresent(*info, "Alpha", mAlpha);
    OZInfoValues::ReadColor(info, "Color", mColor);
    ReadIfPresent(*info, "TrailLengthInSeconds", mTrailLength);
    ReadIfPresent(*info, "StartGirth", mStartGirth);
    ReadIfPresent(*info, "BlendMode", mBlendMode);
    ReadIfPresent(*info, "TexName", mTexName);
    // An Alpha other than 1 replaces the alpha of Color: 0.5 gives 127, the fraction being cut
    // off.
    if (mAlpha != 1.0f) {
        const float clamped = std::fmin(std::fmax(mAlpha, 0.0f), 1.0f);
        mColor.a = static_cast<uint8_t>(clamped * 255.0f);
    }
}

void OZTrailActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    if (mTexName.empty()) {
        mTexName = "white";
    }
    mpSprite.reset();
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
    }
    mpMaterial = OZMaterial::Create();
    mpMaterial->InitWithTextureName(mTexName);
    if (mBlendMode != 0) {
        mpMaterial->GetRenderStates().SetBlendMode(static_cast<unsigned>(mBlendMode));
    }
    // A negative or absurd length makes no strip rather than a huge one.
    const float quads = mTrailLength * static_cast<float>(kQuadsPerSecond);
    // The range is tested before the cast, so a NaN also ends as 0 quads.
    mQuadCount =
        quads >= 1.0f && quads < static_cast<float>(OZSprite::kMaxBatchVertices / 4) ? static_cast<int>(quads) : 0;
    OZDrawMgr* drawMgr = GetDrawMgr();
    if (drawMgr == nullptr || mQuadCount == 0) {
        return;
    }
    mpSprite.reset(drawMgr->CreateQuadSprite(mpMaterial, mQuadCount, mAlpha != 1.0f, mDepth));
    // Colours are set once here, since WriteSprite touches only frames and texture rectangles.
    for (int i = 0; i < mQuadCount; ++i) {
        mpSprite->SetQuadColor(mColor, i);
        mpSprite->ClearQuad(i);
    }
}

void OZTrailActor::OnRemovedFromScene(OZScene* scene)
{
    OZActor::OnRemovedFromScene(scene);
    mpSprite.reset();
    if (mpMaterial != nullptr) {
        mpMaterial->Release();
        mpMaterial = nullptr;
    }
}

// Outside a level scene the time stays 0, so with a positive trail length points do not expire.
double OZTrailActor::LevelTime() const
{
    const OZLevelScene* scene = dynamic_cast<const OZLevelScene*>(mpScene);
    return scene != nullptr ? scene->GetLevelTime() : 0.0;
}

void OZTrailActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZActor::OnWorldTransformChanged(world);
    const OZVector3 translation = world.GetTranslation();
    const double time = LevelTime();
    Sample(OZVector2(translation.x, translation.y), time);
    Expire(time);
    RebuildQuads();
    WriteSprite();
}

void OZTrailActor::Sample(const OZVector2& position, double time)
{
    if (mPoints.IsEmpty()) {
        mPoints.Append(position);
        // A placeholder until the second point gives a direction.
        mNormals.Append(OZVector2(0.0f, 1.0f));
        mTimes.Append(time);
        return;
    }
    const OZVector2 last = mPoints.Back();
    // A repeated position would make the length 0 and the division below meaningless.
    if (position == last) {
        return;
    }
    mPoints.Append(position);
    const OZVector2 d = position - last;
    const float length = d.Length();
    // The direction turned a quarter left, at unit length: a step of (3, 4) gives (-0.8, 0.6).
    mNormals.Append(OZVector2(-d.y / length, d.x / length));
    // The first point has no direction of its own: it takes the first segment's.
    if (mNormals.Size() == 2) {
        mNormals[0] = mNormals[1];
    }
    mTimes.Append(time);
}

void OZTrailActor::Expire(double time)
{
    const double oldest = time - static_cast<double>(mTrailLength);
    size_t expired = 0;
    // Times are in ascending order, so the scan can stop at the first one young enough. With
    // length 2 at time 10, a point from 7.9 goes and one from exactly 8 stays.
    while (expired < mTimes.Size() && mTimes[expired] < oldest) {
        ++expired;
    }
    if (expired > 0) {
        mPoints.Erase(0, expired);
        mNormals.Erase(0, expired);
        mTimes.Erase(0, expired);
    }
}

void OZTrailActor::RebuildQuads()
{
    mQuads.Clear();
    const size_t n = mPoints.Size();
    if (n < 2) {
        return;
    }
    // The girth falls by 1/n per point from the newest: with 4 points the factors are 1, 0.75, 0.5
    // and 0.25. The older edge of one quad has the same factor as the newer edge of the next, so
    // the ribbon has no steps.
    const float f = 1.0f / static_cast<float>(n);
    for (size_t k = 0; k + 1 < n; ++k) {
        const size_t newer = n - 1 - k;
        const OZVector2& a = mPoints[newer];
        const OZVector2& na = mNormals[newer];
        const OZVector2& b = mPoints[newer - 1];
        const OZVector2& nb = mNormals[newer - 1];
        const float wa = (1.0f - f * static_cast<float>(k)) * mStartGirth;
        const float wb = (1.0f - f * static_cast<float>(k + 1)) * mStartGirth;
        mQuads.Append(OZPolygon{b - nb * wb, a - na * wa, a + na * wa, b + nb * wb});
    }
}

void OZTrailActor::WriteSprite()
{
    if (mpSprite == nullptr) {
        return;
    }
    // Quads are newest first, so when more are built than mQuadCount, the oldest part of the
    // ribbon is left out.
    const int built = static_cast<int>(mQuads.Size());
    const float m = static_cast<float>(built);
    for (int i = 0; i < mQuadCount; ++i) {
        if (i < built) {
            mpSprite->SetQuadFrame(mQuads[static_cast<size_t>(i)], i);
            // The texture runs once along the ribbon, from the newest segment.
            mpSprite->SetQuadRect(OZRect(0.0f, static_cast<float>(i) / m, 1.0f, 1.0f / m), i);
        } else {
            // Quads left from a longer ribbon would otherwise stay in the sprite.
            mpSprite->ClearQuad(i);
        }
    }
}
