/*
 * Moves lit stretches along a wire of nodes and switches the nodes they cover. A node that catches
 * an electric zubble asks the circuit for a charge and keeps a pointer to it; the circuit owns the
 * charge, advances it in Update and deletes it once it has drained. Update then tells each circuit
 * node whether it is covered, and the node posts its code when its state changes. Because node and
 * circuit share the charge, a node must drop its pointer when it stops the charge, and
 * ClearCircuit resets the pointers of all circuit nodes when it deletes the charges.
 */
#include "Game/Actors/OZCircuitActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Level/OZLevelScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kNodeDepth = 2.0f;
constexpr float kJunctionDepth = 1.0f;
constexpr float kInactiveDepth = -3.0f;
constexpr float kActiveDepth = -2.0f;
constexpr float kInactiveHeight = 0.2f;
constexpr float kActiveHeight = 0.4f;
const OZColor kJunctionOff(100, 100, 100, 255);

// Without a clock the delta is 0, so charges stand still.
float GameDelta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(0) : 0.0f;
}

// Returns 0 when there is no sound manager; the ids kept by the circuit use 0 for "no sound", and
// Stop ignores it.
uint32_t Play(const char* name, bool loop)
{
    return gpSoundMgr != nullptr ? gpSoundMgr->PlaySound(name, loop, nullptr, false, 0.0f) : 0;
}

void Stop(uint32_t id)
{
    if (gpSoundMgr != nullptr && id != 0) {
        gpSoundMgr->StopSound(id);
    }
}

/// Out of its scene (when in one) and deleted.
void DeleteSceneActor(OZActor* actor)
{
    if (actor == nullptr) {
        return;
    }
    if (actor->GetScene() != nullptr && actor->GetParent() != nullptr) {
        actor->GetScene()->RemoveActor(actor);
    }
    delete actor;
}

// The caller takes over the new sprite: a node adds it as a child, the circuit and the charges
// keep it in their own lists.
OZSpriteActor* MakeSprite(const char* texture, const OZVector2& size, float depth)
{
    OZSpriteActor* sprite = new OZSpriteActor(OZString(texture), size);
    sprite->SetDepthInVertices(true);
    sprite->SetDepth(depth);
    return sprite;
}

OZLevelScene* LevelSceneOf(OZActor* actor)
{
    return dynamic_cast<OZLevelScene*>(actor->GetScene());
}

} // namespace

// The node.

OZCircuitNode::OZCircuitNode()
{
    mClassKey = OZClassKeyOf<OZCircuitNode>();
}

OZCircuitNode::OZCircuitNode(const OZCircuitNode& source)
    : OZRailNode(source), mUsable(source.mUsable), mCodeOn(source.mCodeOn), mCodeOff(source.mCodeOff)
{
    // The area is built anew for the copy, while the zubble, circuit, charge and junction pointers
    // start out null.
    if (mUsable) {
        SetArea(new OZCircleArea(OZVector2(), kAreaRadius));
    }
}

OZCircuitNode::~OZCircuitNode() = default;

void OZCircuitNode::LoadFromInfo(OZActorInfo* info)
{
    OZRailNode::LoadFromInfo(info);
    SetStatic(false);
    if (info != nullptr) {
        info->GetValue(mCodeOn, "CodeOn");
        info->GetValue(mCodeOff, "CodeOff");
        info->GetValue(mUsable, "Usable");
    }
    // A node that is not usable gets no attach flags and no area, yet it still shows a junction
    // and posts its codes when a charge covers it.
    if (mUsable) {
        SetFlag(CanAttachFlag, true);
        SetFlag(AttachableFlag, true);
        SetArea(new OZCircleArea(OZVector2(), kAreaRadius));
        AddChild(MakeSprite("Level/CircuitNode", OZVector2(kNodeSize, kNodeSize), kNodeDepth));
    }
    if (mpJunction == nullptr) {
        mpJunction = MakeSprite("Level/CircuitJunction", OZVector2(kJunctionSize, kJunctionSize), kJunctionDepth);
        AddChild(mpJunction);
    }
}

bool OZCircuitNode::CanAttach(OZActor* other)
{
    // The reference turns null when the zubble is deleted, so a node whose zubble vanished without
    // detaching is free again.
    return mpZubble.Get() == nullptr && OZRailNode::CanAttach(other);
}

void OZCircuitNode::OnAttach(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return;
    }
    mpZubble = zubble;
    zubble->SetWorldPosition(GetWorldPosition());
    if (OZLevelScene* scene = LevelSceneOf(this)) {
        scene->SetCameraTarget(this);
    }
    // Electricity is tested only at landing: a zubble that becomes electric while already held
    // starts no charge. StartCharge may return null (from the last node), and the other methods
    // check for that.
    if (zubble->GetPowerUpTime(OZIZubble::Electric) > 0.0f && mpCircuit != nullptr) {
        mpCharge = mpCircuit->StartCharge(this);
    }
    Play("CircuitHit", false);
}

void OZCircuitNode::UpdateAttached(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    // The pointer is dropped together with the stop, since the circuit deletes the charge by
    // itself once it has drained.
    if (zubble != nullptr && zubble->GetPowerUpTime(OZIZubble::Electric) <= 0.0f && mpCharge != nullptr) {
        if (mpCircuit != nullptr) {
            mpCircuit->StopCharge(mpCharge);
        }
        mpCharge = nullptr;
    }
}

void OZCircuitNode::OnDetach(OZActor* other)
{
    if (mpCharge != nullptr) {
        if (mpCircuit != nullptr) {
            mpCircuit->StopCharge(mpCharge);
        }
        mpCharge = nullptr;
    }
    if (OZLevelScene* scene = LevelSceneOf(this)) {
        scene->SetCameraTarget(other);
    }
    // The node does not switch off here; the circuit's next Update calls SetPowered, which finds
    // no zubble and posts the off code unless a charge covers the node.
    mpZubble = nullptr;
}

void OZCircuitNode::SetPowered(bool powered)
{
    // Only a change gets past the test below, so a zubble resting here for many frames posts
    // CodeOn once, and a charge passing under it changes nothing. An empty code posts nothing but
    // the junction is still recoloured.
    const bool on = mpZubble.Get() != nullptr || powered;
    if (on == mOn) {
        return;
    }
    mOn = on;
    const OZString& code = on ? mCodeOn : mCodeOff;
    if (!code.empty()) {
        OZSwitchCode::Post(code, OZMessageMgr::Queued);
    }
    if (mpJunction != nullptr) {
        mpJunction->SetColor(on ? OZColor(255, 255, 255, 255) : kJunctionOff, true);
    }
}

// The charge.

OZCircuitActor::Charge::~Charge()
{
    // Only the sprites are touched, not the nodes used as keys.
    for (auto& entry : mSprites) {
        DeleteSceneActor(entry.second.Get());
    }
    mSprites.Clear();
}

// The circuit.

OZCircuitActor::OZCircuitActor()
{
    mClassKey = OZClassKeyOf<OZCircuitActor>();
}

OZCircuitActor::OZCircuitActor(const OZCircuitActor& source) : OZPathActor(source), mChargeTime(source.mChargeTime) {}

OZCircuitActor::~OZCircuitActor()
{
    mCharges.DeleteAll();
    for (size_t i = 0; i < mInactiveSprites.Size(); ++i) {
        DeleteSceneActor(mInactiveSprites[i].Get());
    }
    mInactiveSprites.Clear();
    Stop(mChargeLoopId);
}

void OZCircuitActor::LoadFromInfo(OZActorInfo* info)
{
    OZPathActor::LoadFromInfo(info);
    SetStatic(false);
    if (info != nullptr) {
        info->GetValue(mChargeTime, "ChargeTime");
    }
    // Written as a negated comparison so that NaN is caught too. Update divides by this time: 0
    // would give no finite step, and infinity a step of 0 that leaves charges stuck.
    if (!(mChargeTime > 0.0f) || !std::isfinite(mChargeTime)) {
        OZLog(OZLogLevel::Warning, "Circuit %s: ChargeTime %g is not a positive time; 0.5 s used", GetInfoKey().c_str(),
              static_cast<double>(mChargeTime));
        mChargeTime = kDefaultChargeTime;
    }
}

void OZCircuitActor::OnAddedToScene(OZScene* scene)
{
    OZPathActor::OnAddedToScene(scene);
    for (size_t i = 0; i < mNodes.Size(); ++i) {
        // Without this pointer a node cannot start a charge. Plain rail nodes in the path are
        // passed over here but still get wire sprites.
        if (OZCircuitNode* node = dynamic_cast<OZCircuitNode*>(mNodes[i])) {
            node->SetCircuit(this);
        }
    }
    BuildSprites();
}

void OZCircuitActor::OnRemovedFromScene(OZScene* scene)
{
    // Clears the nodes' charge pointers before the path does its own removal. The loop is then
    // stopped directly, without the "CircuitChargeOff" sound that EndChargeLoop would play.
    ClearCircuit();
    Stop(mChargeLoopId);
    mChargeLoopId = 0;
    OZPathActor::OnRemovedFromScene(scene);
}

void OZCircuitActor::Rebuild()
{
    OZPathActor::Rebuild();
    // Running charges are dropped as well, since their distances and sprites belong to the old
    // layout. A zubble still held feeds no charge until it lands again.
    BuildSprites();
}

void OZCircuitActor::ClearCircuit()
{
    for (size_t i = 0; i < mInactiveSprites.Size(); ++i) {
        DeleteSceneActor(mInactiveSprites[i].Get());
    }
    mInactiveSprites.Clear();
    mCharges.DeleteAll();
    mCharges.Clear();
    // No node may keep feeding a charge that is gone.
    for (size_t i = 0; i < mNodes.Size(); ++i) {
        if (OZCircuitNode* node = dynamic_cast<OZCircuitNode*>(mNodes[i])) {
            node->SetCharge(nullptr);
        }
    }
}

void OZCircuitActor::BuildSprites()
{
    ClearCircuit();
    for (size_t i = 0; i < mNodes.Size(); ++i) {
        const OZRailNode* node = mNodes[i];
        const float length = node->mSegmentLength;
        if (length < kMinSpriteLength) {
            continue;
        }
        OZSpriteActor* sprite = MakeSprite("Level/CircuitInactive", OZVector2(length, kInactiveHeight), kInactiveDepth);
        // A node marks the end of its segment, so the centre lies half a length back: a node at x
        // = 5 with direction (1, 0) and length 4 puts the sprite at x = 3.
        sprite->SetPosition(mNodes[i]->GetWorldPosition() - node->mDirection * (length * 0.5f));
        sprite->SetRotation(OZAngle::FromRadians(-std::atan2(node->mDirection.y, node->mDirection.x)));
        mInactiveSprites.Append(OZActorRef<OZSpriteActor>(sprite));
    }
    for (size_t i = 0; i < mInactiveSprites.Size(); ++i) {
        OZSpriteActor* sprite = mInactiveSprites[i].Get();
        sprite->SetJoinDrawGroup(true);
        // Without a scene the sprites just stay in mInactiveSprites, and DeleteSceneActor copes
        // with either case.
        if (mpScene != nullptr) {
            mpScene->AddActor(sprite);
        }
    }
}

void OZCircuitActor::EndChargeLoop()
{
    // The id guards the off sound: stopping a charge when no loop is playing is silent.
    if (mChargeLoopId != 0) {
        mChargeOffId = Play("CircuitChargeOff", false);
        Stop(mChargeLoopId);
        mChargeLoopId = 0;
    }
}

OZCircuitActor::Charge* OZCircuitActor::StartCharge(OZCircuitNode* node)
{
    // No segment follows the last node, so a charge from there would have nothing to light.
    if (node == nullptr || mNodes.Size() == 0 || node == mNodes[mNodes.Size() - 1]) {
        return nullptr;
    }
    // Cuts an off sound left from an earlier charge, so that it does not run into the new loop.
    if (mChargeOffId != 0) {
        Stop(mChargeOffId);
        mChargeOffId = 0;
    }
    EndChargeLoop();
    mChargeLoopId = Play("CircuitCharge", true);
    Charge* charge = new Charge();
    charge->mpCircuit = this;
    charge->mCharging = true;
    // The small offset puts the tail just past the node. For a node at 3.0 the tail is at 3.01, so
    // Update's coverage test fails for the feeding node, which is on through its zubble alone.
    charge->mStart = node->mEndDistance + 0.01f;
    charge->mLength = 0.0f;
    mCharges.Append(charge);
    return charge;
}

// The charge is not deleted here: it lives on until Update sees its tail at the end of the wire,
// so the caller must forget the pointer now.
void OZCircuitActor::StopCharge(Charge* charge)
{
    if (charge == nullptr) {
        return;
    }
    charge->mCharging = false;
    EndChargeLoop();
}

void OZCircuitActor::Update()
{
    OZPathActor::Update();
    // Distance covered this frame: a wire of length 10 with ChargeTime 0.5 and a delta of 0.016
    // gives 10 / 0.5 * 0.016 = 0.32.
    const float step = GameDelta() * (mLength / mChargeTime);
    // A feeding zubble deleted on its node (a respawn) never detached.
    for (size_t i = 0; i < mNodes.Size(); ++i) {
        OZCircuitNode* node = dynamic_cast<OZCircuitNode*>(mNodes[i]);
        if (node != nullptr && node->GetCharge() != nullptr && node->GetZubble() == nullptr) {
            StopCharge(node->GetCharge());
            node->SetCharge(nullptr);
        }
    }
    // Marks are gathered from all charges before any node is told, so a node covered by one charge
    // and not by another gets a single answer and does not flicker.
    std::vector<char> marked(mNodes.Size(), 0);
    // The index moves on only for a charge that is kept, because erasing brings the next one to
    // the same place.
    for (size_t c = 0; c < mCharges.Size();) {
        Charge* charge = mCharges[c];
        AdvanceCharge(charge, step);
        // AdvanceCharge caps the tail at mLength, so a drained charge meets this test exactly. One
        // that is still being fed stays, however long it has been full.
        if (!charge->mCharging && charge->mStart >= mLength) {
            mCharges.Erase(c);
            delete charge;
            continue;
        }
        if (mNodes.Size() >= 2) {
            // Starts at 1, so the first node is switched on only by a zubble. A charge with start
            // 3.01 and length 4 reaches 7.01: a node at 5 is marked, one at 8 is not.
            for (size_t i = 1; i < mNodes.Size(); ++i) {
                const float d = mNodes[i]->mEndDistance;
                if (charge->mStart <= d && d <= charge->mStart + charge->mLength) {
                    marked[i] = 1;
                }
            }
        }
        ++c;
    }
    for (size_t i = 0; i < mNodes.Size(); ++i) {
        if (OZCircuitNode* node = dynamic_cast<OZCircuitNode*>(mNodes[i])) {
            // Unmarked nodes are told too; that is how they switch off after a charge has passed.
            node->SetPowered(marked[i] != 0);
        }
    }
}

// Moves one charge by `step`, then fits its sprites to the segments between tail and head,
// creating a sprite when a segment is first reached.
void OZCircuitActor::AdvanceCharge(Charge* charge, float step)
{
    const float end = mLength;
    if (charge->mCharging) {
        charge->mLength = std::min(charge->mLength + step, end);
    } else {
        // The length stays as it is while draining, so the head runs on at the tail's speed until
        // it reaches the end, and from then on the lit stretch shrinks.
        charge->mStart = std::min(charge->mStart + step, end);
    }
    // Start plus length may exceed the wire: 3.01 + 10 on a wire of 10 is cut to 10.
    const float head = std::min(charge->mStart + charge->mLength, end);
    const int a = GetNodeIndexAtDistance(charge->mStart);
    const int b = GetNodeIndexAtDistance(head);
    if (a < 0 || b < 0) {
        return;
    }
    for (int i = a; i <= b; ++i) {
        OZRailNode* node = mNodes[static_cast<size_t>(i)];
        const float length = node->mSegmentLength;
        const float start = node->mStartDistance;
        const OZVector2 direction = node->mDirection;
        OZActorRef<OZSpriteActor>* entry = charge->mSprites.FindValue(node);
        OZSpriteActor* sprite = entry != nullptr ? entry->Get() : nullptr;
        if (sprite == nullptr) {
            // Besides sparing tiny sprites, this keeps the divisions by length below away from
            // zero.
            if (length < kMinSpriteLength) {
                continue;
            }
            sprite = MakeSprite("Level/CircuitActive", OZVector2(length, kActiveHeight), kActiveDepth);
            sprite->SetPosition(node->GetWorldPosition() - direction * (length * 0.5f));
            // The pivot is the end where the segment starts, so scaling makes the light grow
            // towards the node instead of from the middle.
            sprite->SetScalePivot(OZVector2(-length * 0.5f, 0.0f));
            sprite->SetRotation(OZAngle::FromRadians(-std::atan2(direction.y, direction.x)));
            charge->mSprites.Set(node, OZActorRef<OZSpriteActor>(sprite));
            if (mpScene != nullptr) {
                mpScene->AddActor(sprite);
            }
        }
        if (charge->mCharging) {
            // Segments behind the head are fully lit, and the head's segment only in part: head 7
            // in a segment from 5 to 9 gives (7 - 5) / 4 = 0.5.
            sprite->SetScale2D(OZVector2(i == b ? (head - start) / length : 1.0f, 1.0f));
        } else if (i == a) {
            float lit;
            // Tail and head share a segment, so the lit part is the distance between them,
            // measured from the segment's start if the tail has not passed it.
            if (i == b) {
                lit = charge->mStart <= start ? head - start : head - charge->mStart;
            } else {
                // The head is further on, so the lit part loses one step, down to 0 at the least.
                lit = std::max(sprite->GetScale().x * length - step, 0.0f);
            }
            sprite->SetScale2D(OZVector2(lit / length, 1.0f));
            // Shrinking about the back pivot would pull the front end back; moving the sprite by
            // the same step holds it in place. From 4 units with a step of 1, 3 remain, shifted by
            // 1, which still end at 4.
            sprite->Translate(direction * step);
        } else if (i == b) {
            sprite->SetScale2D(OZVector2((head - start) / length, 1.0f));
        }
    }
    // A tail that crosses into a new segment no longer updates the one it left, so a sliver could
    // stay lit. Segments behind the tail are therefore scaled to zero width; their sprites are
    // deleted with the charge.
    if (!charge->mCharging && a >= 2) {
        for (int i = 1; i < a; ++i) {
            OZActorRef<OZSpriteActor>* entry = charge->mSprites.FindValue(mNodes[static_cast<size_t>(i)]);
            if (entry != nullptr && entry->Get() != nullptr) {
                entry->Get()->SetScale2D(OZVector2(0.0f, 1.0f));
            }
        }
    }
}
