#pragma once

#include "Code/Core/OZVector2.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZEnemyDelegate.h"

class OZCallbackData;
struct OZPreSolveInfo;

/// An item an enemy wears on one node of its skeleton (a hat, a helmet, a
/// weapon). Of the kind AttachedActor it carries a piece (its first child, a
/// solid level piece) that rides on the enemy without a body in the world;
/// when the enemy dies the item is removed ("RemoveOnDeath") or knocked off
/// into the scene as a loose physics object that fades out after the level's
/// debris lifetime and goes at the next "ZubbleRespawn". Of the kind
/// TextureUpdate it only describes a texture painted into the wearer's skin and
/// never touches its children. Main thread.
class OZClothingActor : public OZLevelActor, public OZEnemyDelegate {
public:
    enum ClothingType : int { AttachedActor = 0, TextureUpdate = 1 };
    /// Seconds before a loose item can be bumped again, and the bump's speed factor.
    static constexpr float kBumpCooldown = 0.8f;
    static constexpr float kBumpFactor = 1.5f;
    /// Added to the depth offset of a knocked-off piece and its children.
    static constexpr float kLooseDepth = 79.0f;

    OZClothingActor();
    /// A copy for the class creator's Clone: the level actor's copy and the
    /// item's settings, offsets and state. The carried piece is a child of the
    /// source: the copy has none until it is added to a scene with a child of
    /// its own, and it listens for nothing.
    OZClothingActor(const OZClothingActor& source);
    OZClothingActor& operator=(const OZClothingActor&) = delete;
    ~OZClothingActor() override;

    /// The level actor's keys, then "Node", "ClothingType", "RemoveOnDeath".
    void LoadFromInfo(OZActorInfo* info) override;
    /// AttachedActor: the first child becomes the piece; its body leaves the
    /// world and its shadow is frozen; its local position is stored for both
    /// facings.
    void OnAddedToScene(OZScene* scene) override;
    void OnRemovedFromScene(OZScene* scene) override;
    /// The fade timer and the bump cooldown.
    void Update() override;
    /// "ZubbleRespawn", heard once knocked off: the item goes.
    void OnRespawnHeard(const OZCallbackData* data);

    /// RemoveOnDeath: destroyed; otherwise knocked off with no impulse.
    void OnEnemyKilled() override;
    /// AttachedActor: the piece's shadow takes the point as position and pivot.
    virtual void SetShadowPosition(const OZVector2& point);
    /// A loose item hit by a zubble or the headmaster flies off at 1.5 times the
    /// other body's speed (once every 0.8 s) and lets it pass: true.
    bool OnPreSolve(const OZPreSolveInfo& info) override;
    /// The work of OnPreSolve for a known other actor and its body.
    bool OnBump(OZActor* other);

    /// Leaves the wearer into the scene at its world position as a loose
    /// physics object, the impulse (when not zero) applied; fades after the
    /// level's debris lifetime.
    void KnockOff(const OZVector2& impulse);
    /// The alpha of the piece's sprite and shadow (the fade's channel).
    void SetAlpha(float alpha);
    /// The wearer's facing. The item inherits the mirror of the skeleton it
    /// rides on; a knocked-off item of a wearer facing right flips its sprites.
    void ApplyFacing(bool right);

    /// The alpha of an item's piece sprite and of its shadow.
    static void SetPieceAlpha(OZClothingActor* item, float alpha);
    /// The piece's display and its level-actor children drawn at their depth
    /// offset plus the value.
    static void SetPieceDepth(OZClothingActor* item, float value);

    int GetClothingType() const { return mClothingType; }
    int GetNode() const { return mNode; }
    bool GetRemoveOnDeath() const { return mRemoveOnDeath; }
    bool IsKnockedOff() const { return mKnockedOff; }
    float GetFadeTimer() const { return mFadeTimer; }
    float GetBumpCooldown() const { return mBumpCooldown; }
    /// The carried piece (a child of the item), or null.
    OZLevelActor* GetPiece() const { return mpAttached; }
    const OZVector2& GetAttachedPosition() const { return mAttachedPosition; }
    const OZVector2& GetMirroredPosition() const { return mMirroredPosition; }
    bool IsFacingRight() const { return mFacingRight; }

private:
    void TakePiece();
    void StopListening();

    bool mListensForRespawn = false;
    OZVector2 mAttachedPosition;
    OZVector2 mMirroredPosition;
    int mClothingType = AttachedActor;
    int mNode = 0;
    bool mRemoveOnDeath = false;
    /// A child of the item (owned through the tree), or null.
    OZLevelActor* mpAttached = nullptr;
    OZVector2 mKnockOffScale{1.0f, 1.0f};
    float mFadeTimer = 0.0f;
    float mBumpCooldown = 0.0f;
    bool mKnockedOff = false;
    bool mFading = false;
    bool mFacingRight = false;
};

template <> struct OZParentClassOf<OZClothingActor> {
    using Type = OZLevelActor;
};
