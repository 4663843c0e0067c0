#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZPhysics.h"
#include "Game/Core/OZGameEnums.h"

#include <memory>

class OZActorInfo;
class OZCallbackData;
class OZMaterial;
class OZMesh;
class OZSprite;

/// One loose piece of a shattered skeleton: a sprite of one mesh node's part,
/// drawn with a given material, on a small dynamic body. It lives for its
/// lifetime, fades out over the level's debris fade time and destroys itself;
/// every bone goes at once on the next "ZubbleRespawn". Zubbles (and the
/// HeadMaster boss) pass through bones: a body bone takes part of their speed
/// and spins, the head bone of an enemy (node 14) is a head shot ("HeadShotKill",
/// then "EnemyZubblePieces" and the enemy's drop in its place). Made by enemies,
/// by the zubble's damage and death, and by bosses. Main thread.
class OZBoneActor : public OZActor {
public:
    /// An enemy's head node.
    static constexpr int kHeadNode = 14;
    static constexpr float kDepth = 78.0f;
    /// Seconds during which a zubble's touch does nothing more.
    static constexpr float kNudgeCooldown = 0.8f;
    /// Physics of every bone.
    static constexpr int kPhysicsGroup = -4;
    static constexpr int kCategory = OZCollisionFlag::Bones;
    static constexpr int kMask = OZCollisionFlag::AllButPickups;
    static constexpr float kFriction = 0.44f;
    static constexpr float kDensity = 4.0f;
    static constexpr float kHeadDensity = 100.0f;
    static constexpr float kRestitution = 0.333f;

    /// Turns an actor made from a head shot's drop info into its release: a
    /// spawner asked to spawn with no new target. Installed by the spawner;
    /// without it the drop is placed and does nothing more.
    using DropRelease = void (*)(OZActor* drop);
    static void SetDropRelease(DropRelease release);

    /// The factory's bone: no mesh, no material, node 0, lifetime 0; depth 78.
    OZBoneActor();
    /// A bone of a mesh node: `offset` is the part's centre relative to the bone's
    /// position (its body sits there), `collisionSize` scales the collision
    /// outline, `lifetime` is seconds before the fade-out. The material is
    /// retained (null is allowed: the bone then draws nothing); the mesh is only
    /// read when the bone enters a scene and must live until then.
    OZBoneActor(OZMesh* mesh, OZMaterial* material, int node, const OZVector2& offset, const OZVector2& collisionSize,
                bool sensor, float lifetime);
    ~OZBoneActor() override;
    OZBoneActor(const OZBoneActor&) = delete;
    OZBoneActor& operator=(const OZBoneActor&) = delete;

    /// The centre of a mesh node's part: the mean of its vertices through the
    /// node's current matrix (x and y). False when the node has no drawable part
    /// (no mesh, or no texture coordinates) or its matrix is collapsed (a zero on
    /// its diagonal): such a node makes no bone.
    static bool GetNodePartCentre(OZMesh* mesh, int node, OZVector2* centre);

    /// The actor's; then the lifetime and its fade-out ("Fadeout": "Alpha" from
    /// 1 to 0 over the debris fade time, destroying the bone at its end) and the
    /// nudge cooldown, by the scaled game time.
    void Update() override;
    /// Listens to "ZubbleRespawn", makes the sprite in the draw manager of the
    /// bone's draw group and the body (at the world position plus the offset,
    /// angle 0) in the scene's physics world; the mesh is forgotten.
    void OnAddedToScene(OZScene* scene) override;
    /// Stops listening, leaves the scene, deletes the sprite, releases the material.
    void OnRemovedFromScene(OZScene* scene) override;
    /// True disables the contact: zubbles and the HeadMaster always pass through
    /// (nudging or head-shooting once per cooldown); anything else passes through
    /// the head bone and collides with body bones.
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    /// The sprite's alpha (the "Alpha" channel of the fade-out).
    void SetAlpha(float alpha);
    /// What a head shot on this bone releases (an enemy's drop spawner); not owned.
    void SetDropInfo(OZActorInfo* info) { mpDropInfo = info; }
    OZActorInfo* GetDropInfo() const { return mpDropInfo; }
    /// The head shot's aftermath (run from the scene timer): "EnemyZubblePieces"
    /// at the bone's place and scale, the bone destroyed, the drop released.
    void ReplaceWithPieces();

    /// Seconds before a zubble's touch nudges the bone (a piece of the zubble
    /// itself starts with the full cooldown, so that the zubble it came out of
    /// does not take its throw away).
    void SetNudgeCooldown(float seconds) { mNudgeCooldown = seconds; }
    int GetNode() const { return mNode; }
    float GetLifetime() const { return mLifetime; }
    float GetNudgeCooldown() const { return mNudgeCooldown; }
    bool IsSensor() const { return mIsSensor; }
    const OZVector2& GetOffset() const { return mOffset; }
    const OZVector2& GetCollisionSize() const { return mCollisionSize; }
    OZSprite* GetSprite() const { return mpSprite.get(); }
    OZMaterial* GetMaterial() const { return mpMaterial; }

private:
    void OnZubbleRespawn(const OZCallbackData* data);
    void OnReplaceTimer(const OZCallbackData* data);
    void MakeBody(OZScene* scene);
    void ReleaseMaterial();

    float mLifetime = 0.0f;
    OZMesh* mpMesh = nullptr;
    int mNode = 0;
    std::unique_ptr<OZSprite> mpSprite;
    OZVector2 mOffset;
    OZMaterial* mpMaterial = nullptr;
    OZVector2 mCollisionSize;
    float mNudgeCooldown = 0.0f;
    bool mIsSensor = false;
    OZActorInfo* mpDropInfo = nullptr;
    /// The collision outline, read while the body is made.
    OZPhysics mOutline;
    bool mListening = false;
    bool mFading = false;
};

template <> struct OZParentClassOf<OZBoneActor> {
    using Type = OZActor;
};
