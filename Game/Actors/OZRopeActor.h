#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZLevelActor.h"

class OZCallbackData;
class OZPhysicsObject;
class OZSpriteActor;
class b2Joint;

/// A chain of physics segments hung from the bodies next to it: the rope's
/// siblings with a body are its anchors (the first is A, the last B). The
/// segments are sprites with dynamic box bodies pinned to each other and to
/// the anchors (springs instead for a springy rope), each optionally carrying
/// a hanging item. The rope is released when an anchor block breaks or, with
/// its end welded to the world, by its release code. A burnable rope catches
/// fire from a flaming zubble: it burns segment by segment outwards from the
/// touched one, then sets its anchors, touching ropes and blocks on fire and
/// removes itself. Main thread.
class OZRopeActor : public OZLevelActor, public OZBreakableActor::Delegate {
public:
    /// Seconds between two segments burning; the delay before a build that
    /// waits for the level to be assembled.
    static constexpr float kBurnStep = 0.05f;
    static constexpr float kBuildDelay = 0.1f;

    OZRopeActor();
    /// The values read from the info; nothing built.
    OZRopeActor(const OZRopeActor& source);
    /// A burning block or rope touching a chain reaction
    /// (OZBreakableActor::SetRopeBurn, installed by the game's hooks): a
    /// burnable rope burns from the point; any other actor is left alone.
    static void BurnFromChain(OZActor* actor, const OZVector2& from);
    /// What is left of the segments and hanging items (scene actors) stays
    /// with the scene.
    ~OZRopeActor() override;

    /// The level actor's keys, then the rope's in order ("Length", "Girth",
    /// "Segments", "PhysicsGroup", "Density", "TexName", "Color", "Springy",
    /// "SpringHz", "SpringDamp", "MaxTorque", "SensorOnRelease", "ReleaseCode",
    /// "IncludeRopeJoint", "WeldEndPoint", "Burnable") and "HangingItems".
    void LoadFromInfo(OZActorInfo* info) override;
    /// Culled by its bounds; the level actor's; its own display dropped; the
    /// build 0.1 s later (the anchors' bodies are in the world by then); the
    /// release-code listener.
    void OnAddedToScene(OZScene* scene) override;
    /// The listener goes, the segments and hanging items are deleted, the
    /// level actor's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The engine's visibility, not while burning.
    void UpdateVisibility() override;
    /// Every remaining segment takes the rope's visible flag.
    void OnVisibilityChanged() override;
    /// The bodies wake with the group's view.
    void OnGroupEnteredView() override;
    /// Without anchors the rope goes; otherwise the bodies rest.
    void OnGroupLeftView() override;
    /// A released rope keeps its reset ancestor from later resets.
    void OnCheckpointActivated(const OZCallbackData* data) override;

    // Breakable delegate: an anchor broke.
    void OnBreakableBroken(OZActor* breaker) override;
    void OnBreakableHit(OZActor*) override {}
    /// A segment's contact: a flaming zubble sets a burnable rope on fire
    /// (the contact disabled for the step).
    bool OnPreSolve(const OZPreSolveInfo& info) override;

    /// "SwitchTriggered": the release code frees the welded end once.
    void OnSwitchTriggered(const OZCallbackData* data);
    /// Builds the rope now (springy or rigid).
    void Build(const OZCallbackData* data = nullptr);
    /// Burns the segments one by one, 0.05 s apart, from the end nearer the
    /// point, after `delay` seconds.
    void BurnFrom(const OZVector2& point, float delay);
    /// Burns segment k: pieces, sound, effect; the last one to go spreads the
    /// fire and removes the rope.
    void BurnSegment(int k);
    /// Activates or deactivates every segment and hanging-item body.
    void SetBodiesActive(bool active);

    /// Segment i, null once burnt (or deleted by its scene).
    OZSpriteActor* GetSegment(size_t i) const { return i < mSegments.Size() ? mSegments[i].Get() : nullptr; }
    size_t GetSegmentSlots() const { return mSegments.Size(); }
    /// Segments not burnt yet.
    size_t CountSegments() const;
    size_t GetHangingItemCount() const { return mHangingItems.Size(); }
    OZActor* GetHangingItem(size_t i) const { return i < mHangingItems.Size() ? mHangingItems[i].Get() : nullptr; }
    OZActor* GetAnchorA() const { return mpAnchorA.Get(); }
    OZActor* GetAnchorB() const { return mpAnchorB.Get(); }
    b2Joint* GetEndWeld() const { return mpEndWeld; }
    b2Joint* GetRopeJoint() const { return mpRopeJoint; }
    bool IsReleased() const { return mReleased; }
    bool IsBurning() const { return mBurning; }
    bool IsBurnable() const { return mBurnable; }
    bool IsSpringy() const { return mSpringy; }
    bool IsBuilt() const { return mBuilt; }
    const OZArray<OZString>& GetHangingNames() const { return mHangingNames; }
    /// Joints made by the last build (segment pins or springs, the anchor joints).
    size_t GetJointCount() const { return mJointCount; }

private:
    void FindAnchors();
    void BuildRigid();
    void BuildSpringy();
    /// A segment at the position with its hanging item; its body.
    OZPhysicsObject* CreateSegment(const OZVector2& size, const OZVector2& position, float degrees, size_t index);
    void LoadSavedPose();
    void ClearRope();
    void SetSegmentsSensor();
    void ScheduleBurn(int k, float delay);
    void OnBurnSegment(const OZCallbackData* data);
    /// The anchor when it is still there (not queued for deletion), else null.
    static OZActor* Live(const OZActorRef<OZActor>& anchor);

    float mLength = 0.0f;
    float mGirth = 0.0f;
    int mSegmentCount = 0;
    int mPhysicsGroup = 0;
    float mDensity = 1.0f;
    OZString mTexName;
    OZColor mColor{0, 0, 0, 255};
    bool mSpringy = false;
    float mSpringHz = 0.0f;
    float mSpringDamp = 0.0f;
    float mMaxTorque = 0.0f;
    bool mSensorOnRelease = false;
    OZString mReleaseCode;
    bool mIncludeRopeJoint = false;
    bool mWeldEndPoint = false;
    bool mBurnable = false;
    OZArray<OZString> mHangingNames;

    bool mReleased = false;
    bool mBurning = false;
    bool mBuilt = false;
    bool mListening = false;
    size_t mJointCount = 0;
    /// Scene actors owned by the rope; an entry becomes null once burnt.
    OZArray<OZActorRef<OZSpriteActor>> mSegments;
    OZArray<OZActorRef<OZActor>> mHangingItems;
    /// The segment index of each hanging item.
    OZArray<size_t> mHangingSegments;
    OZActorRef<OZActor> mpAnchorA;
    OZActorRef<OZActor> mpAnchorB;
    b2Joint* mpEndWeld = nullptr;
    b2Joint* mpRopeJoint = nullptr;
};

template <> struct OZParentClassOf<OZRopeActor> {
    using Type = OZLevelActor;
};
