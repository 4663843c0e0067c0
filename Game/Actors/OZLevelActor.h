#pragma once

#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimSpriteActor.h"
#include "Game/Actors/OZDisplayInfo.h"

#include <cstdint>

class OZCallbackData;
class OZFixtureDef;
class OZLevelScene;
class OZShadow;

/// The base of every object placed in a level, and of the zubble, enemies and
/// bosses. It reads from its info a display (a child actor that draws it,
/// chosen by name among its display descriptions), a draw optimisation (a draw
/// group of the level scene, or culling by its bounds), a difficulty below
/// which it is dropped, a shadow, and on request a physics body. It hands
/// touches to its behaviour, answers questions about the zubbles, and takes
/// part in respawns and checkpoints: an object that resets on respawn files
/// itself in the level scene when destroyed and comes back from its info at the
/// next respawn, an object made by a spawner goes at the next respawn. Main
/// thread.
class OZLevelActor : public OZActor, public OZAnimSpriteActor::Delegate, public OZAnimMeshActor::Delegate {
public:
    /// Values of the draw optimisation ("DrawOptimization").
    enum DrawOptimization : int {
        DrawGroup = 0,     ///< the object joins the level scene's draw group that covers it
        VolumeCulling = 1, ///< shown and hidden by its own bounds
        Always = 2,        ///< the scene's default group, always drawn
        NA = 3,            ///< nothing done
        Bounds = 4,        ///< its "DrawBounds" find a draw group, else cull it
        Grouped = 5,       ///< shown and hidden with its group
        NoGroupFound = 7,  ///< DrawGroup found none: large sprites cull by their bounds
    };

    /// A level actor with its defaults and one empty "Idle" display; saved with
    /// the scene.
    OZLevelActor();
    /// A copy for the class creator's Clone: the values and copies of the
    /// display descriptions; no display, shadow, body or scene.
    OZLevelActor(const OZLevelActor& source);
    /// Deletes the shadow and the display descriptions.
    ~OZLevelActor() override;

    // Touches: one at a time, handed to the behaviour as the screen point.
    bool OnTouchBegan(OZInputEvent* event) override;
    bool OnTouchMoved(OZInputEvent* event) override;
    bool OnTouchEnded(OZInputEvent* event) override;

    /// The actor's keys, then "ForceTransparent", "Depth", "Size", "Flip",
    /// "Tile", "TileDims", "DepthOffset", "DrawOptimization", "BlendMode",
    /// "Alpha", "ResetOnRespawn", "Difficulty" (each only when present), the
    /// "DrawBounds" of the Bounds optimisation, then the displays: "MeshName",
    /// else "Animation", else "TexName", else the "Display" dictionary.
    void LoadFromInfo(OZActorInfo* info) override;
    /// Kept when the player's difficulty (None playing as Casual) reaches the
    /// object's.
    bool ShouldKeep() override;
    /// The actor's lookup, the level scene remembered, then the draw optimisation.
    void FindGroup(OZScene* scene) override;
    /// The actor's; the respawn and checkpoint listeners; the display; a body in
    /// a group actor rests until the group is seen.
    void OnAddedToScene(OZScene* scene) override;
    /// The listeners removed, the level scene forgotten, the actor's, the shadow deleted.
    void OnRemovedFromScene(OZScene* scene) override;
    /// Files the object for restoring at the next respawn when it resets on
    /// respawn and is not exempt; then the actor's.
    void Destroy() override;
    /// The actor's, then the shadow follows.
    void OnWorldTransformChanged(const OZMatrix4& world) override;
    /// Culled and grouped objects pass their visible flag to their display,
    /// Bounds objects to their children without bounds.
    void OnVisibilityChanged() override;
    /// The body wakes and rests with the group's view.
    void OnGroupEnteredView() override;
    void OnGroupLeftView() override;

    // Display delegates.
    void OnAnimationFinished(OZAnimSpriteActor* actor) override;
    void OnAnimationFinished(OZAnimMeshActor* actor) override;
    void OnRootMotion(const OZVector3& displacement) override;

    // Hooks of the kinds.

    /// Reserved; no operation.
    virtual void Reserved56() {}
    /// The animated-mesh display finished an animation; no operation here.
    virtual void OnAnimationFinished() {}
    /// Builds a display of a kind other than 0 to 3 into mpDisplay; nothing here.
    virtual void CreateCustomDisplay(unsigned displayKey);
    /// The draw group of the rectangle of mSize about the world position (its
    /// turned bounding box when rotated) in the level scene.
    virtual void UpdateDrawGroup();
    /// The shadow's position and pivot become the world position (unless frozen).
    virtual void UpdateShadowPosition();
    /// A new display, before it is added as the last child; nothing here.
    virtual void OnDisplayCreated(OZActor* display);
    /// "ZubbleRespawn": spawned objects and those that reset (not exempt) go.
    virtual void OnZubbleRespawn(const OZCallbackData* data);
    /// "CheckpointActivated"; nothing here.
    virtual void OnCheckpointActivated(const OZCallbackData* data);

    // Displays and bodies.

    /// Makes the display of the key (nothing without a description): the old
    /// display and shadow go, the new display is built by its kind, placed at
    /// the depth, given the draw group and added as the last child.
    void CreateDisplay(unsigned displayKey);
    /// The body from "BodyType", "AngularDamping", "LinearDamping",
    /// "FixedRotation", "GravityScale", "IsBullet", "BreakCategory" and
    /// "KinematicMover", with one shape of CreatePhysicsShape.
    void CreatePhysicsBody();
    /// The shape from "PhysicsShape", "PhysicsKey", "Friction", "Restitution",
    /// "Density", "PhysicsGroup", "PhysicsCategory", "Sensor" and "PhysicsMask",
    /// of the size times the flip times the scale.
    OZFixtureDef CreatePhysicsShape();
    /// The body taken out of its world, deleted and built again.
    void RecreatePhysicsBody();
    void SetSize(const OZVector2& size) { mSize = size; }

    // The zubbles.

    /// The nearest zubble among those of the mask (bit i = zubble i); one at the
    /// object's position is taken at once, equal distances go to the lower
    /// index; -1 for none.
    int FindNearestZubble(unsigned mask);
    /// Bit i set when zubble i's area meets the object's overlap area (hidden
    /// zubbles skipped on request); 0 while the draw group is hidden.
    uint8_t GetZubblesInArea(bool skipHidden);
    /// Whether the zubble's area meets the area; false while the draw group is
    /// hidden or the zubble is hidden and skipped, or for an index out of range.
    bool IsZubbleInArea(unsigned index, OZArea* area, bool skipHidden);
    /// The nearest ancestor that is a level actor resetting on respawn, or null.
    OZLevelActor* FindResetAncestor() const;

    // State.

    int GetDifficulty() const { return mDifficulty; }
    bool IsSpawned() const { return mSpawned; }
    void SetSpawned(bool spawned) { mSpawned = spawned; }
    bool GetResetOnRespawn() const { return mResetOnRespawn; }
    void SetResetOnRespawn(bool reset) { mResetOnRespawn = reset; }
    bool IsExemptFromReset() const { return mExemptFromReset; }
    void SetExemptFromReset(bool exempt) { mExemptFromReset = exempt; }
    bool IsShadowFrozen() const { return mFreezeShadow; }
    void SetFreezeShadow(bool freeze) { mFreezeShadow = freeze; }
    bool GetForceTransparent() const { return mForceTransparent; }
    int GetDrawOptimization() const { return mDrawOptimization; }
    void SetDrawOptimization(int optimization) { mDrawOptimization = optimization; }
    unsigned GetBlendMode() const { return mBlendMode; }
    float GetDepthOffset() const { return mDepthOffset; }
    bool GetTile() const { return mTile; }
    float GetAlpha() const { return mAlpha; }
    unsigned GetDisplayKey() const { return mDisplayKey; }
    OZDisplayInfo* GetDisplayInfo() const { return mpDisplayInfo; }
    OZActor* GetDisplay() const { return mpDisplay; }
    const OZVector2& GetSize() const { return mSize; }
    const OZVector2& GetFlip() const { return mFlip; }
    const OZVector2& GetTileDims() const { return mTileDims; }
    OZLevelScene* GetLevelScene() const { return mpLevelScene; }
    unsigned GetBreakCategory() const { return mBreakCategory; }
    void SetUseSceneDrawGroup(bool use) { mUseSceneDrawGroup = use; }
    OZShadow* GetShadow() const { return mpShadow; }
    /// The description filed under a display key, or null.
    OZDisplayInfo* FindDisplayInfo(unsigned displayKey) const;
    /// The description under the key, made with the defaults when there is none.
    OZDisplayInfo* GetOrAddDisplayInfo(unsigned displayKey);
    /// The display key of a display name (FNV-1a).
    static unsigned DisplayKeyOf(const OZString& name) { return OZHashKey(name).GetHash(); }

protected:
    int mDifficulty = 0;
    bool mSpawned = false;
    bool mResetOnRespawn = false;
    bool mExemptFromReset = false;
    bool mFreezeShadow = false;
    bool mForceTransparent = false;
    int mDrawOptimization = NA;
    unsigned mBlendMode = 0;
    float mDepthOffset = 0.0f;
    bool mTile = false;
    float mAlpha = 1.0f;
    unsigned mDisplayKey;
    OZDisplayInfo* mpDisplayInfo = nullptr;
    /// A child of this object (owned through the tree), or null.
    OZActor* mpDisplay = nullptr;
    OZVector2 mSize{1.0f, 1.0f};
    OZVector2 mFlip{1.0f, 1.0f};
    OZVector2 mTileDims{1.0f, 1.0f};
    OZLevelScene* mpLevelScene = nullptr;
    unsigned mBreakCategory = 0;
    bool mUseSceneDrawGroup = true;
    /// Owned; the shadow manager clears it when it deletes the shadow first.
    OZShadow* mpShadow = nullptr;
    /// Owned descriptions by display key.
    OZDictionary<unsigned, OZDisplayInfo*> mDisplays;

private:
    void DeleteShadow();
    /// A shadow for the display when it casts one and the object stands inside.
    OZShadow* MakeShadowIfInside(const OZDisplayInfo& info);
    void ReadDisplays(const OZActorInfo& info);
    /// A rectangle of the size about the world position, as the bounding box of
    /// its turn by the world rotation.
    OZRect TurnedRect(const OZVector2& size, const OZVector2& centre) const;
    void GiveParticleChildrenGroup();

    bool mListensForRespawn = false;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZLevelActor> {
    using Type = OZActor;
};
