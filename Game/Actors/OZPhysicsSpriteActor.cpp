/*
 * Reads one piece of debris from the actor's info on entering a scene, then shows it as a child
 * sprite in the editor or passes it to the level scene and destroys the actor.
 */
#include "Game/Actors/OZPhysicsSpriteActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZColor.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Level/OZLevelScene.h"

OZPhysicsSpriteActor::OZPhysicsSpriteActor()
{
    mClassKey = OZClassKeyOf<OZPhysicsSpriteActor>();
}

OZPhysicsSpriteActor::~OZPhysicsSpriteActor() = default;

void OZPhysicsSpriteActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    // Texture, lifetime and depth keep these defaults when their key is absent; with no info at
    // all, every value does.
    OZVector2 size;
    OZString textureName;
    float lifetime = 0.0f;
    float depth = 0.0f;
    OZColor color(0, 0, 0, 255);
    if (mpInfo != nullptr) {
        OZInfoValues::ReadVector2(mpInfo, "Size", size);
        OZInfoValues::ReadColor(mpInfo, "Color", color);
        if (OZInfoValues::IsPresent(mpInfo, "TexName")) {
            mpInfo->GetValue(textureName, "TexName");
        }
        if (OZInfoValues::IsPresent(mpInfo, "Lifetime")) {
            mpInfo->GetValue(lifetime, "Lifetime");
        }
        if (OZInfoValues::IsPresent(mpInfo, "Depth")) {
            mpInfo->GetValue(depth, "Depth");
        }
    }
    if (gpGame != nullptr && gpGame->IsEditor()) {
        OZSpriteActor* sprite = new OZSpriteActor(textureName, size);
        sprite->SetColor(color, true);
        AddChild(sprite);
        // Returning here keeps the placeholder alive in the editor; the code below would destroy
        // it.
        return;
    }
    if (OZLevelScene* levelScene = dynamic_cast<OZLevelScene*>(scene)) {
        levelScene->AddPhysicsSprite(GetWorldPosition(), GetWorldRotation(), textureName, size, color, lifetime, depth);
    }
    // Outside the level scene test, so in another kind of scene the actor is destroyed as well and
    // leaves no debris.
    if (scene != nullptr) {
        Destroy();
    }
}
