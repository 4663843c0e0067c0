#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"

#include <memory>

class OZMaterial;
class OZSprite;

/// A ribbon drawn behind a moving actor. Placed as a child of the actor it
/// follows, it samples its own world position whenever its world transform
/// changes and it has moved, keeps the samples of the last few seconds of level
/// time, and draws them as a strip of textured quads, widest at the newest
/// sample and tapering toward the oldest. The strip's sprite is sized once (300
/// quads per second of trail) and the quads beyond the built ones are hidden.
/// Main thread.
class OZTrailActor : public OZActor {
public:
    /// Quads of the strip per second of trail length.
    static constexpr int kQuadsPerSecond = 300;

    /// A white trail of one second, half-width 0.13, alpha 0.6, of the texture
    /// "white"; also made by the zubble for its flame.
    OZTrailActor();
    /// A copy for the class creator's Clone: the settings and the samples; no
    /// sprite or material until it is in a scene.
    OZTrailActor(const OZTrailActor& source);
    /// Deletes the sprite and releases the material.
    ~OZTrailActor() override;

    /// The actor's keys, then "Depth", "Alpha", "Color", "TrailLengthInSeconds",
    /// "StartGirth", "BlendMode" and "TexName" (each left as it was when
    /// absent); an alpha other than 1 becomes the colour's alpha byte.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's; a material of the texture ("white" for none) with the blend
    /// mode, and a strip of trail length x 300 quads in the draw manager,
    /// drawn translucent when alpha is not 1, every quad of the colour.
    void OnAddedToScene(OZScene* scene) override;
    /// The actor's; the strip deleted and the material released.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The actor's; then a sample at the new position when it moved, the
    /// samples older than the trail length dropped, and the strip rebuilt.
    void OnWorldTransformChanged(const OZMatrix4& world) override;

    void SetTrailLength(float seconds) { mTrailLength = seconds; }
    void SetStartGirth(float girth) { mStartGirth = girth; }
    void SetColor(const OZColor& color) { mColor = color; }
    void SetAlpha(float alpha) { mAlpha = alpha; }
    /// A BlendMode preset; 0 keeps the material's own blending.
    void SetBlendMode(int blendMode) { mBlendMode = blendMode; }
    void SetTextureName(const OZString& name) { mTexName = name; }

    /// Sampled world positions, oldest first.
    const OZArray<OZVector2>& GetPoints() const { return mPoints; }
    /// The unit vector across the ribbon at each point.
    const OZArray<OZVector2>& GetNormals() const { return mNormals; }
    /// Level time (seconds) of each point.
    const OZArray<double>& GetTimes() const { return mTimes; }
    /// The corners of each built quad, newest segment first.
    const OZArray<OZPolygon>& GetQuads() const { return mQuads; }
    int GetQuadCount() const { return mQuadCount; }
    float GetTrailLength() const { return mTrailLength; }
    float GetStartGirth() const { return mStartGirth; }
    float GetAlpha() const { return mAlpha; }
    const OZColor& GetColor() const { return mColor; }
    int GetBlendMode() const { return mBlendMode; }
    const OZString& GetTextureName() const { return mTexName; }
    /// The strip, while in a scene.
    OZSprite* GetSprite() const { return mpSprite.get(); }
    OZMaterial* GetMaterial() const { return mpMaterial; }

private:
    /// The level scene's clock, or 0 outside a level scene.
    double LevelTime() const;
    void Sample(const OZVector2& position, double time);
    void Expire(double time);
    void RebuildQuads();
    void WriteSprite();

    OZArray<OZVector2> mPoints;
    OZArray<OZVector2> mNormals;
    OZArray<double> mTimes;
    float mTrailLength = 1.0f;
    float mStartGirth = 0.13f;
    int mQuadCount = 0;
    float mAlpha = 0.6f;
    OZColor mColor{255, 255, 255, 255};
    int mBlendMode = 0;
    OZString mTexName;
    OZArray<OZPolygon> mQuads;
    std::unique_ptr<OZSprite> mpSprite;
    /// One reference held while in a scene.
    OZMaterial* mpMaterial = nullptr;
};

template <> struct OZParentClassOf<OZTrailActor> {
    using Type = OZActor;
};
