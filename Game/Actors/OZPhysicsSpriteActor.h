#pragma once

#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"

/// A placeholder for a loose piece of debris. On entering a level scene it
/// hands its texture ("TexName"), size ("Size"), colour ("Color"), lifetime
/// ("Lifetime") and depth ("Depth"), with its world position and rotation, to
/// the scene's lightweight debris sprites and destroys itself, so that many
/// pieces cost no actor updates. In the editor it stays, showing a sprite of
/// the piece. Main thread.
class OZPhysicsSpriteActor : public OZActor {
public:
    OZPhysicsSpriteActor();
    OZPhysicsSpriteActor(const OZPhysicsSpriteActor& source) = default;
    ~OZPhysicsSpriteActor() override;

    /// The actor's; then, in play, one debris sprite of the level scene and the
    /// actor destroyed; in the editor a sprite of the piece as the last child.
    void OnAddedToScene(OZScene* scene) override;
};

template <> struct OZParentClassOf<OZPhysicsSpriteActor> {
    using Type = OZActor;
};
