#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"

class OZSpriteActor;

/// A rectangular piece of scenery (a platform, a wall, a panel) drawn nine-slice
/// fashion: a tiled centre and up to four edge strips with textures of their
/// own, all children of the piece, plus optional top and bottom caps made from
/// named actor infos (normally edged sprites themselves). A plain engine actor:
/// no display, body, difficulty filter or respawn handling. Main thread.
class OZEdgedSpriteActor : public OZActor {
public:
    /// Caps within caps deeper than this are left out (a cap info that names
    /// itself would otherwise build until the actor builder's limit).
    static constexpr int kMaxCapNesting = 8;
    /// The draw-layer key of sprites that receive shadows.
    static const char* const kShadowReceiveLayer;

    OZEdgedSpriteActor();
    /// A copy for the class creator's Clone: colour and alpha; no sprites (the
    /// engine copy has no children).
    OZEdgedSpriteActor(const OZEdgedSpriteActor& source);
    ~OZEdgedSpriteActor() override;

    /// The actor's keys, then the whole construction: the centre of "Size"
    /// less the edges ("LeftSize", "RightSize", "TopSize", "BottomSize"),
    /// tiled by "Tile" unless "DisableTile", the edge strips, and the caps
    /// "TopCap" and "BottomCap".
    void LoadFromInfo(OZActorInfo* info) override;
    /// Every sprite of the piece takes the actor's depth.
    void OnDepthChanged() override;

    /// Prepares a sprite (transparent pass, draw group of a static piece, depth
    /// in its vertices, colour, alpha, depth, the shadow-receiving layer) and
    /// adds it as the last child.
    void AddSprite(OZSpriteActor* sprite, bool transparent, bool receivesShadows);
    /// A cap of the named actor info at the position: (W + 0.02) x scale.x wide,
    /// its own height times scale.y, one hundredth deeper than the piece.
    /// Nothing for an empty or unknown name.
    void AddCap(const OZString& infoName, const OZVector2& size, const OZVector2& position, const OZVector2& scale,
                bool darkened);
    /// The alpha of the piece and of every sprite.
    void SetAlpha(float alpha);

    const OZColor& GetColor() const { return mColor; }
    float GetAlpha() const { return mAlpha; }
    /// The centre and edge sprites in creation order (children of the piece).
    const OZArray<OZSpriteActor*>& GetSprites() const { return mSprites; }

private:
    OZColor mColor{255, 255, 255, 255};
    float mAlpha = 1.0f;
    OZArray<OZSpriteActor*> mSprites;
};

template <> struct OZParentClassOf<OZEdgedSpriteActor> {
    using Type = OZActor;
};
