#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZRailActor.h"

class OZPhysicsObject;
class OZSpriteActor;

/// A rail drawn as a tube and walled with static bodies, so that the zubble
/// gets in and out only at its open ends. Whenever the path is measured it
/// builds, for each segment longer than 0.85, an exterior and an interior
/// sprite, a connector at each bend, wall bodies that leave the openings free,
/// a bend body at sharp bends and effect actors at the entrance and the exit.
/// The level's "StartNode" is the start pipe (no entrance), a pipe leaving the
/// level the level-exit pipe. Riding is the rail's. Main thread.
class OZPipeActor : public OZRailActor {
public:
    /// Values of the pipe kind.
    enum Kind : int { StartPipe = 0, OrdinaryPipe = 1, LevelExitPipe = 2 };
    /// Segments up to this length are not drawn; up to the long length they
    /// are short pieces.
    static constexpr float kMinDrawnLength = 0.85f;
    static constexpr float kLongLength = 2.25f;
    static constexpr float kBendRadius = 0.625f;

    OZPipeActor();
    /// The values read from the info; nothing built.
    OZPipeActor(const OZPipeActor& source);
    /// Deletes what is still built and is no scene's (the bodies, an exit
    /// effect waiting for its checkpoint).
    ~OZPipeActor() override;

    /// The rail's keys, "PhysicsGroup", then the kind: "StartNode" is the start
    /// pipe, an ExitLevel pipe the level-exit pipe whatever its name.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The rail's (path and grab circles), then the pipe is built.
    void OnAddedToScene(OZScene* scene) override;
    /// The pipe cleared, then the rail's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The rail's, then the pipe is built anew.
    void Rebuild() override;

    /// Adds the exit effect to the scene when it waits for it (a checkpoint
    /// child of the pipe calls it when activated).
    void ShowExitEffect();

    int GetPipeKind() const { return mPipeKind; }
    int GetPhysicsGroup() const { return mPhysicsGroup; }
    /// Every sprite built (exteriors, interiors, connectors) in build order;
    /// scene actors, null once deleted by the scene.
    const OZArray<OZActorRef<OZSpriteActor>>& GetPieces() const { return mPieces; }
    const OZArray<OZPhysicsObject*>& GetBodies() const { return mBodies; }
    OZActor* GetEntranceEffect() const { return mpEntranceEffect.Get(); }
    OZActor* GetExitEffect() const { return mpExitEffect.Get(); }

private:
    void BuildPipe();
    void ClearPipe();
    /// The connector sprite of a bend of `degrees` (signed); null for none.
    OZSpriteActor* CreateConnector(float degrees, bool last);
    OZPhysicsObject* CreateWallBody(const OZVector2& size);
    OZPhysicsObject* CreateBendBody(float radius);
    OZSpriteActor* AddPiece(const char* texture, const OZVector2& size, const OZVector2& position, float radians,
                            float depth);
    void AddBody(OZPhysicsObject* body, const OZVector2& position, float radians);

    int mPipeKind = OrdinaryPipe;
    int mPhysicsGroup = -1;
    OZArray<OZActorRef<OZSpriteActor>> mPieces;
    /// Owned.
    OZArray<OZPhysicsObject*> mBodies;
    /// Owned while no scene holds them.
    OZActorRef<OZActor> mpEntranceEffect;
    OZActorRef<OZActor> mpExitEffect;
};

template <> struct OZParentClassOf<OZPipeActor> {
    using Type = OZRailActor;
};
