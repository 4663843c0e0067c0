#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZActorRef.h"
#include "Game/Actors/OZPathActor.h"
#include "Game/Actors/OZRailNode.h"

#include <cstdint>

class OZCircuitNode;
class OZSpriteActor;
class OZIZubble;

/// An electric wire along a path of circuit nodes: an unlit sprite on every
/// segment, the charges that electric zubbles start on usable nodes, and the
/// nodes switched on where a charge covers them. A charge crosses the whole
/// wire in "ChargeTime" seconds. Only one charge loop sound plays at a time.
/// Main thread.
class OZCircuitActor : public OZPathActor {
public:
    /// A lit stretch running along a circuit: its head grows while the feeding
    /// zubble charges, then its tail follows at the same speed until it has left
    /// the wire.
    struct Charge {
        Charge() = default;
        /// Each active sprite leaves the scene and is deleted.
        ~Charge();
        Charge(const Charge&) = delete;
        Charge& operator=(const Charge&) = delete;

        OZCircuitActor* mpCircuit = nullptr;
        /// The head still grows.
        bool mCharging = true;
        /// Path distance of the tail.
        float mStart = 0.0f;
        /// Length of the lit stretch; the head is at min(start + length, circuit length).
        float mLength = 0.0f;
        /// The active sprite of each segment reached, by the segment's end node;
        /// scene actors owned by the charge (null once the scene deleted one).
        OZDictionary<OZRailNode*, OZActorRef<OZSpriteActor>> mSprites;
    };

    /// Segments shorter than this get no sprites (but carry charges).
    static constexpr float kMinSpriteLength = 0.1f;
    static constexpr float kDefaultChargeTime = 0.5f;

    OZCircuitActor();
    /// The values read from the info; no sprites or charges.
    OZCircuitActor(const OZCircuitActor& source);
    /// Deletes the charges and what is left of the wire sprites.
    ~OZCircuitActor() override;

    /// The level actor's keys; never static; "ChargeTime" (a time that is not
    /// above 0 is logged and replaced by 0.5).
    void LoadFromInfo(OZActorInfo* info) override;
    /// The charges advance and drain; the nodes they cover are switched on.
    void Update() override;
    /// The path's, the nodes told their circuit, the unlit wire.
    void OnAddedToScene(OZScene* scene) override;
    /// The wire and the charges deleted, the loop sound stopped, the path's.
    void OnRemovedFromScene(OZScene* scene) override;
    /// The path's, then the unlit wire anew.
    void Rebuild() override;

    /// A new charging charge from the node (null from the last node); the
    /// charge loop sound restarts.
    Charge* StartCharge(OZCircuitNode* node);
    /// The charge stops growing and drains; the loop sound ends.
    void StopCharge(Charge* charge);

    const OZArray<Charge*>& GetCharges() const { return mCharges; }
    float GetChargeTime() const { return mChargeTime; }
    size_t GetInactiveSpriteCount() const { return mInactiveSprites.Size(); }
    uint32_t GetChargeLoopId() const { return mChargeLoopId; }
    uint32_t GetChargeOffId() const { return mChargeOffId; }

private:
    void BuildSprites();
    void ClearCircuit();
    void AdvanceCharge(Charge* charge, float step);
    /// Plays "CircuitChargeOff" and stops the loop, when it plays.
    void EndChargeLoop();

    float mChargeTime = kDefaultChargeTime;
    uint32_t mChargeLoopId = 0;
    uint32_t mChargeOffId = 0;
    /// Scene actors owned by the circuit (null once the scene deleted one).
    OZArray<OZActorRef<OZSpriteActor>> mInactiveSprites;
    /// Owned, oldest first.
    OZArray<Charge*> mCharges;
};

/// A vertex of a circuit. A usable node holds a zubble that lands on it; an
/// electric zubble there starts a charge along the wire. A node is on while it
/// holds a zubble or a charge covers it; each change posts its on or off code
/// ("SwitchTriggered", queued) and recolours its junction. Main thread.
class OZCircuitNode : public OZRailNode {
public:
    /// Sizes and depths of the node's sprites (children of the node).
    static constexpr float kNodeSize = 0.5f;
    static constexpr float kJunctionSize = 0.25f;
    static constexpr float kAreaRadius = 0.2f;
    static constexpr float kReattachDelay = 0.3f;

    OZCircuitNode();
    /// The values read from the info; no sprites, zubble or circuit.
    OZCircuitNode(const OZCircuitNode& source);
    ~OZCircuitNode() override;

    /// The rail node's keys; never static; "CodeOn", "CodeOff", "Usable" (the
    /// attach flags, a 0.2 circle area and the node sprite); the junction.
    void LoadFromInfo(OZActorInfo* info) override;
    /// While it holds no zubble (and its attach cooldown is over).
    bool CanAttach(OZActor* other) override;
    /// Holds the zubble at the node, the camera on the node, a charge from an
    /// electric zubble, "CircuitHit".
    void OnAttach(OZActor* other) override;
    /// The charge stops once the zubble is no longer electric.
    void UpdateAttached(OZActor* other) override;
    /// The charge stops; the camera back on the zubble; the zubble let go.
    void OnDetach(OZActor* other) override;
    float GetReattachDelay() override { return kReattachDelay; }

    /// On = holding a zubble or `powered`; a change posts the code and
    /// recolours the junction.
    void SetPowered(bool powered);

    OZIZubble* GetZubble() const { return mpZubble.Get(); }
    OZCircuitActor* GetCircuit() const { return mpCircuit; }
    void SetCircuit(OZCircuitActor* circuit) { mpCircuit = circuit; }
    OZCircuitActor::Charge* GetCharge() const { return mpCharge; }
    void SetCharge(OZCircuitActor::Charge* charge) { mpCharge = charge; }
    bool IsOn() const { return mOn; }
    bool IsUsable() const { return mUsable; }
    const OZString& GetCodeOn() const { return mCodeOn; }
    const OZString& GetCodeOff() const { return mCodeOff; }
    OZSpriteActor* GetJunction() const { return mpJunction; }

private:
    /// Tracked: a zubble deleted on the node (a respawn) lets go of it.
    OZActorRef<OZIZubble> mpZubble;
    OZCircuitActor* mpCircuit = nullptr;
    /// The charge this node feeds (the circuit's), or null.
    OZCircuitActor::Charge* mpCharge = nullptr;
    bool mOn = false;
    bool mUsable = false;
    OZString mCodeOn;
    OZString mCodeOff;
    /// A child of the node.
    OZSpriteActor* mpJunction = nullptr;
};

template <> struct OZParentClassOf<OZCircuitNode> {
    using Type = OZRailNode;
};
template <> struct OZParentClassOf<OZCircuitActor> {
    using Type = OZPathActor;
};
