#pragma once

#include "Code/Core/OZColor.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"

class OZTexture;

/// One way a level actor can look: a texture sprite, an animated sprite, a
/// mesh, an animated mesh, or a display of the actor's own kind. Owned by the
/// actor's display dictionary. A plain value.
class OZDisplayInfo {
public:
    /// Display kinds (enumeration "DisplayType"); any other value is a display
    /// of the actor's own kind.
    enum Kind : int {
        None = -1,
        Sprite = 0,
        AnimSprite = 1,
        Mesh = 2,
        AnimMesh = 3,
    };

    int mType = None;
    /// Texture (sprite), animation (animated sprite) or mesh name.
    OZString mName;
    /// The texture replacing a mesh's own.
    OZString mTexName;
    /// The animation tree of an animated mesh.
    OZString mAnimPath;
    /// The colour of a sprite.
    OZColor mColor{255, 255, 255, 255};
    /// When set, a sprite uses this texture instead of mName (not owned).
    OZTexture* mpTexture = nullptr;
    /// (0, 0) means unset.
    OZVector2 mScale{0.0f, 0.0f};
    /// 0 uses the actor's blend mode.
    unsigned mBlendMode = 0;
    /// A mesh is scaled so that its bounding box matches the actor's size.
    bool mResizeMesh = false;
    bool mCastShadow = false;
};
