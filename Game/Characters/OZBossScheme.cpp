/*
 * Gathers the steps that bosses share: reading event codes, moving and rolling bodies, finding and
 * hurting the zubble, building meshes, and aiming spawners. The functions keep no state of their
 * own; they work on the bodies, meshes and eases passed in and on the global managers. A code's
 * pieces lead through FindNode to a path node, whose velocity MoveBodyToNode gives to a body and
 * reports as the speed cap that ChaseStep can then enforce. The step functions act on the body's
 * current velocity, so they are meant to be called repeatedly while their phase lasts.
 */
#include "Game/Characters/OZBossScheme.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZGameMode.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZTransform.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Render/OZSkinnedMesh.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSwitchActor.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadow.h"
#include "Game/Level/OZZubblePlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kHeadChaseSpeed = 1.4f;
constexpr float kCasualShare = 0.6f;
/// The rolling heads' pushes and their speed cap's reach (units).
constexpr float kChaseForce = 15.0f;
constexpr float kStunnedForce = 12.0f;
constexpr float kCapRange = 7.0f;
/// Spin per unit of speed while chasing and falling, and the chase's largest spin.
constexpr float kRollRadius = 1.05f;
constexpr float kFallRollRadius = 4.2f;
constexpr float kMaxRoll = 2.0f;
/// Below this squared speed a stunned head is stopped.
constexpr float kRestSpeedSquared = 0.005f;
/// The eyes' resting look.
constexpr float kRestingLook = 0.7f;

} // namespace

bool OZBossScheme::IsExactly(const OZString& code, const char* word)
{
    return word != nullptr && code == word;
}

// Compares the leading part of the code with the whole word, both measured in UTF-8 length. A code
// shorter than the word does not match.
bool OZBossScheme::BeginsWith(const OZString& code, const char* word)
{
    if (word == nullptr) {
        return false;
    }
    const OZString prefix(word);
    return code.Utf8Substring(0, prefix.Utf8Length()) == prefix;
}

// For "MoveBoss_Node3_Left", index 1 gives "Node3" and index 2 gives "Left". An index past the end
// gives an empty string, so callers need not count pieces first. Names inside a code cannot
// contain an underscore, since they would be split there.
OZString OZBossScheme::CodePiece(const OZString& code, size_t index)
{
    OZArray<OZString> pieces;
    code.Split('_', pieces);
    return index < pieces.Size() ? pieces[index] : OZString();
}

bool OZBossScheme::FacesLeft(const OZString& code)
{
    return CodePiece(code, 2) == "Left";
}

OZBossNode* OZBossScheme::FindNode(OZScene* scene, const OZString& code)
{
    const OZString path = CodePiece(code, 1);
    if (scene == nullptr || path.empty()) {
        return nullptr;
    }
    // An actor of another class at that path counts as not found, because the cast gives null.
    return dynamic_cast<OZBossNode*>(scene->FindActorByPath(path));
}

OZString OZBossScheme::NumberedCode(const char* word, int number)
{
    return OZString(std::string(word != nullptr ? word : "") + std::to_string(number));
}

// On failure neither the body nor maxSpeed is touched. A node without a child still succeeds: the
// body is placed there at rest and maxSpeed becomes 0. The cap is the length of the flat velocity,
// so it is below the node's speed when the child also differs in depth.
bool OZBossScheme::MoveBodyToNode(OZScene* scene, OZPhysicsObject* body, const OZString& code, float* maxSpeed)
{
    OZBossNode* node = FindNode(scene, code);
    if (node == nullptr || body == nullptr) {
        return false;
    }
    const OZVector2 velocity = node->GetVelocity();
    body->SetTransform(node->GetWorldPosition(), OZAngle());
    body->SetLinearVelocity(velocity);
    if (maxSpeed != nullptr) {
        *maxSpeed = velocity.Length();
    }
    return true;
}

// Casual play slows the chase to 1.4 * 0.6 = 0.84; with no player object the full speed applies.
float OZBossScheme::HeadChaseSpeed()
{
    const bool casual = gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual;
    return casual ? kHeadChaseSpeed * kCasualShare : kHeadChaseSpeed;
}

// The body is created and tied to the head but not put into a world; the caller has to add it. The
// size is a diameter, hence twice the radius. The head must not be null.
OZPhysicsObject* OZBossScheme::MakeHeadBody(OZActor* head, float density)
{
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Circle;
    fixture.mSize = OZVector2(kHeadRadius * 2.0f, kHeadRadius * 2.0f);
    fixture.mGroup = kPhysicsGroup;
    fixture.mCategory = OZCollisionFlag::Default;
    fixture.mMask = OZCollisionFlag::All;
    fixture.mFriction = 0.05f;
    fixture.mDensity = density;
    fixture.mRestitution = 0.1f;
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Dynamic;
    def.mGravityScale = 1.0f;
    def.mAllowSleep = false;
    def.mFixtureDefs.Append(fixture);
    OZPhysicsObject* body = head->CreatePhysicsObject(def);
    body->SetDelegate(head);
    return body;
}

void OZBossScheme::ChaseStep(OZPhysicsObject* body, const OZVector2& zubble, float maxSpeed)
{
    if (body == nullptr) {
        return;
    }
    const OZVector2 position = body->GetPosition();
    // Pushes sideways only, toward the zubble: right when the head is to its left, otherwise left,
    // including when both have the same x.
    body->SetConstantForce(OZVector2(position.x - zubble.x < 0.0f ? kChaseForce : -kChaseForce, 0.0f));
    OZVector2 velocity = body->GetLinearVelocity();
    float speed = velocity.Length();
    // The cap applies only within 7 units, so a distant head may go faster to catch up. Scaling
    // the whole vector keeps its direction: (3, 0) with a cap of 1.4 becomes (1.4, 0).
    if (position.DistanceSquared(zubble) < kCapRange * kCapRange && speed > maxSpeed) {
        velocity = velocity * (maxSpeed / speed);
        body->SetLinearVelocity(velocity);
        speed = maxSpeed;
    }
    // Uses the speed after capping, so the spin matches the real movement. A speed of 1.4 gives
    // about 1.33, and from 2.1 upward the spin stays at 2. Moving left spins positive, moving
    // right negative.
    const float spin = std::min(speed / kRollRadius, kMaxRoll);
    body->SetAngularVelocity(velocity.x <= 0.0f ? spin : -spin);
}

void OZBossScheme::StunnedStep(OZPhysicsObject* body, const OZVector2& zubble)
{
    if (body == nullptr) {
        return;
    }
    // Compares squares to avoid a root; the limit is a speed of about 0.07. A head still moving is
    // pushed toward the zubble, more weakly than in the chase.
    if (body->GetLinearVelocity().LengthSquared() > kRestSpeedSquared) {
        body->SetConstantForce(
            OZVector2(body->GetPosition().x - zubble.x < 0.0f ? kStunnedForce : -kStunnedForce, 0.0f));
    } else {
        body->SetLinearVelocity(OZVector2());
    }
}

// The radius is four times the chase's and there is no upper limit, so at low speeds the same
// speed turns the head a quarter as fast.
void OZBossScheme::FallStep(OZPhysicsObject* body)
{
    if (body == nullptr) {
        return;
    }
    const OZVector2 velocity = body->GetLinearVelocity();
    const float spin = velocity.Length() / kFallRollRadius;
    body->SetAngularVelocity(velocity.x <= 0.0f ? spin : -spin);
}

// Maps the direction between eye and zubble, measured against the body's own rotation, to a time
// from 0 to 1 in the look animation. A relative angle of 0 gives 1, a quarter turn 0.75 and three
// quarters 0.25.
float OZBossScheme::EyeLookTime(const OZVector2& eye, const OZVector2& zubble, float bodyAngle)
{
    constexpr float kTurn = 6.2831855f;
    float u = (eye - zubble).GetAngle().GetRadians() - bodyAngle;
    // Must come before the wrapping loops: taking a turn from infinity leaves infinity, so the
    // first loop would never end.
    if (!std::isfinite(u)) {
        return kRestingLook;
    }
    while (u > kTurn) {
        u -= kTurn;
    }
    while (u < 0.0f) {
        u += kTurn;
    }
    return 1.0f - u * OZAngle::kRadiansToDegrees / 360.0f;
}

int OZBossScheme::BreakMidRail(OZScene* scene)
{
    OZActor* rail = scene != nullptr ? scene->FindActorByPath("MidRail1") : nullptr;
    if (rail == nullptr || scene->GetPhysicsWorld() == nullptr) {
        return 0;
    }
    int made = 0;
    // A snapshot: giving bodies does not change the children, but the list is
    // the rail's own.
    const OZArray<OZActor*> children = rail->GetChildren();
    for (size_t i = 0; i < children.Size(); ++i) {
        OZActor* child = children[i];
        // The class key must match exactly, so children of classes derived from the level actor
        // are left alone, as are those that already have a body.
        if (child == nullptr || child->GetClassKey() != OZClassKeyOf<OZLevelActor>() ||
            child->GetPhysicsObject() != nullptr) {
            continue;
        }
        OZFixtureDef fixture;
        fixture.mShape = OZFixtureDef::Box;
        fixture.mSize = OZVector2(0.5f, 0.5f);
        fixture.mGroup = 1;
        fixture.mCategory = OZCollisionFlag::Default;
        fixture.mMask = OZCollisionFlag::All;
        fixture.mFriction = 0.05f;
        fixture.mDensity = 1.8486f;
        fixture.mRestitution = 0.1f;
        OZPhysicsObjectDef def;
        def.mBodyType = OZPhysicsObjectDef::Dynamic;
        def.mGravityScale = 1.0f;
        def.mAllowSleep = true;
        def.mFixtureDefs.Append(fixture);
        OZPhysicsObject* body = child->CreatePhysicsObject(def);
        body->SetDelegate(child);
        scene->GetPhysicsWorld()->AddObject(body, child->GetWorldPosition(), OZAngle());
        ++made;
    }
    return made;
}

// False in the editor even when a level mode is active, so boss logic that asks here stands still
// while a level is edited.
bool OZBossScheme::IsPlaying()
{
    if (gpGame != nullptr && gpGame->IsEditor()) {
        return false;
    }
    return gpLevelPlayMode != nullptr && gpLevelPlayMode->GetState() == OZGameMode::Active;
}

// Only the first zubble is considered. Null means no boss, no level scene or no zubble, and
// callers must expect it.
OZZubbleActor* OZBossScheme::GetZubble(const OZLevelActor* boss)
{
    const OZLevelScene* scene = boss != nullptr ? boss->GetLevelScene() : nullptr;
    return scene != nullptr && scene->GetZubbleCount() > 0 ? scene->GetZubble(0) : nullptr;
}

OZActor* OZBossScheme::ActorOf(const OZCollisionInfo& info)
{
    if (info.mpOther == nullptr) {
        return nullptr;
    }
    // The other side of a collision is either an actor itself or a physics object, and a static
    // cast cannot tell them apart. This test has to pick the branch first; the wrong cast would be
    // undefined behaviour.
    if (info.mpOther->IsActorCollider()) {
        return static_cast<OZActor*>(info.mpOther);
    }
    OZPhysicsObject* object = static_cast<OZPhysicsObject*>(info.mpOther);
    return dynamic_cast<OZActor*>(object->GetDelegate());
}

void OZBossScheme::InteractWith(OZActor* boss, const OZCollisionInfo& info)
{
    OZActor* other = ActorOf(info);
    if (other == nullptr || other == boss) {
        return;
    }
    // Limits bosses to switches and pickups. Other actors are not used even if they would accept
    // the boss, and these two kinds still have the final say through CanInteract.
    const bool usable =
        dynamic_cast<OZSwitchActor*>(other) != nullptr || dynamic_cast<OZPickupActor*>(other) != nullptr;
    if (usable && other->CanInteract(boss)) {
        other->OnInteract(boss);
    }
}

OZZubbleActor* OZBossScheme::ZubbleOf(OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZZubbleActor*>(object->GetDelegate()) : nullptr;
}

void OZBossScheme::HurtZubble(OZZubbleActor* zubble)
{
    if (zubble == nullptr) {
        return;
    }
    zubble->TakeHit(OZVector2(), kTouchDamage);
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("Break");
    }
}

// Restarts the flash from 0 even if one is still running, so a quick second hit shows a full
// flash. UpdateHitFlash has to be called afterwards to move it on.
void OZBossScheme::StartHitFlash(OZEase<float>& flash, int easeType)
{
    flash.mCurve = OZEaseCurve::Sine;
    flash.mType = easeType;
    flash.ChooseFunction();
    flash.Start(0.0f, 1.0f, kHitFlashTime);
}

void OZBossScheme::UpdateHitFlash(OZEase<float>& flash, OZAnimMeshActor* mesh)
{
    // Checked before advancing, so the update that completes the flash still writes its colour;
    // later calls leave the mesh alone.
    if (flash.IsFinished()) {
        return;
    }
    // Advanced before the mesh is looked up, so the flash runs out on time even with no mesh to
    // colour.
    const float t = flash.Update(true);
    OZMeshActor* meshActor = mesh != nullptr ? mesh->GetMeshActor() : nullptr;
    if (meshActor != nullptr && meshActor->GetMesh() != nullptr) {
        meshActor->GetMesh()->SetColor(OZColor::Lerp(HitFlashStart(), HitFlashEnd(), t));
    }
}

// One name supplies all the paths: a base of "Foo" gives the folder "Foo/" and the texture
// "Bosses/FooTex". Neither the boss nor the name may be null.
OZAnimMeshActor* OZBossScheme::MakeMesh(OZLevelActor* boss, const char* name, float scale, float depth,
                                        OZShadow** shadowSlot)
{
    const std::string base(name);
    OZAnimMeshActor* mesh = new OZAnimMeshActor(OZString(base + "/"), OZString(base), OZHashName("Default"));
    if (OZMeshActor* meshActor = mesh->GetMeshActor()) {
        meshActor->SetExtraBoundsSize(OZVector3(kBoundsPadding, kBoundsPadding, 0.0f));
        meshActor->SetTexture(OZString("Bosses/" + base + "Tex"));
    }
    mesh->SetScale2D(OZVector2(scale, scale));
    mesh->SetDepth(depth);
    boss->AddChild(mesh);
    if (shadowSlot != nullptr && mesh->GetMeshActor() != nullptr) {
        // The first mesh creates the shadow and later meshes given the same slot join it as
        // casters, so a boss of several meshes has one shadow. The shadow is also told where that
        // pointer is kept.
        if (*shadowSlot == nullptr) {
            *shadowSlot = new OZShadow(boss->GetDrawMgr(), kShadowDepthOffset);
            (*shadowSlot)->SetOwnerSlot(shadowSlot);
        }
        (*shadowSlot)->AddCaster(mesh->GetMeshActor());
    }
    return mesh;
}

// The queued variant is optional; null leaves just the first one started.
void OZBossScheme::PlayVariant(OZAnimMeshActor* mesh, const char* variant, const char* queued)
{
    OZAnimMgr* anims = mesh != nullptr ? mesh->GetAnimMgr() : nullptr;
    if (anims == nullptr) {
        return;
    }
    anims->PlayVariant(OZHashName(variant));
    if (queued != nullptr) {
        anims->QueueVariant(OZHashName(queued));
    }
}

int OZBossScheme::BreakThroughLevel(OZLevelActor* boss, ChainRule chain)
{
    OZScene* scene = boss != nullptr ? boss->GetScene() : nullptr;
    if (scene == nullptr || boss->GetArea() == nullptr) {
        return 0;
    }
    // The targets are collected before any is hit, so the search is not affected by what the hits
    // change.
    OZArray<OZActor*> found;
    scene->FindActorsInArea(boss->GetArea(), &found, "OZBreakableActor");
    int broken = 0;
    for (size_t i = 0; i < found.Size(); ++i) {
        OZBreakableActor* breakable = dynamic_cast<OZBreakableActor*>(found[i]);
        // Tested as each one is reached, because an earlier hit with chaining may already have
        // started it breaking. Skipping those also keeps them out of the returned count.
        if (breakable == nullptr || breakable == boss || breakable->IsBreaking() || breakable->IsDestroyed()) {
            continue;
        }
        const OZPhysicsObject* body = breakable->GetPhysicsObject();
        // Breakables in the bosses' own physics group are spared. Only the first fixture's group
        // is looked at, and the empty check has to come before it.
        if (body == nullptr || body->GetFixtureDefs().IsEmpty() || body->GetFixtureDefs()[0].mGroup == kPhysicsGroup) {
            continue;
        }
        // AlwaysChain forces chaining, OwnChainable leaves it to the breakable, and with any other
        // rule the hit does not spread.
        const bool chained = chain == AlwaysChain || (chain == OwnChainable && breakable->IsChainable());
        breakable->ApplyHit(chained, boss, true, 0.0f);
        ++broken;
    }
    return broken;
}

// Works from the start of the cycle and not from the last position, so motion must be the total
// since that start and rounding does not build up. From (10, 0) with motion x 2, scale 0.5 and
// factor 1, the result is x 11, or x 9 when mirrored.
OZVector2 OZBossScheme::RootMotionPosition(const OZVector2& cycleStart, const OZVector3& motion, const OZVector3& scale,
                                           float factor, bool mirrored)
{
    // A horizontal mirror turns the walk round; the vertical motion keeps its sign.
    const float sign = mirrored ? -1.0f : 1.0f;
    return cycleStart + OZVector2(sign * motion.x * scale.x * factor, motion.y * scale.y * factor);
}

// Sets both the flip and the front face outright instead of toggling them, so repeating a call
// with the same value changes nothing. The two must change together.
void OZBossScheme::SetMeshMirrored(OZAnimMeshActor* mesh, bool mirrored)
{
    if (mesh == nullptr) {
        return;
    }
    if (mesh->GetTransform() != nullptr) {
        mesh->GetTransform()->SetFlip(mirrored, false, false);
    }
    // The flip turns the triangles' winding over: the figure's mesh keeps its
    // front faces toward the camera, else culling takes the mirrored figure away.
    OZMeshActor* figure = mesh->GetMeshActor();
    if (figure != nullptr && figure->GetMesh() != nullptr) {
        figure->GetMesh()->SetFrontFace(mirrored ? 1 : 0);
    }
}

float OZBossScheme::AimAngle(const OZVector2& muzzle, const OZVector2& target)
{
    return (target - muzzle).GetAngle().GetDegrees();
}

// Without a target the spawner keeps its last rotation but still follows the gun. The rotation is
// the negated angle, so 30 degrees is set as -30, while FireSpawner passes its angle on unchanged.
void OZBossScheme::AimSpawner(OZActor* spawner, bool hasTarget, float angle, const OZVector2& gunPoint)
{
    if (spawner == nullptr) {
        return;
    }
    if (hasTarget) {
        spawner->SetWorldRotation(OZAngle(-angle, OZAngle::Degrees));
    }
    spawner->SetWorldPosition(gunPoint);
}

// The caller must expect null, which is the answer for a spawner that is missing or already
// destroyed.
OZActor* OZBossScheme::FireSpawner(OZSpawnerActor* spawner, float angle)
{
    if (spawner == nullptr || spawner->IsDestroyed()) {
        return nullptr;
    }
    return spawner->SpawnActor(OZAngle(angle, OZAngle::Degrees), false);
}

// Gives a boss without a body a box to fall with. If it already has one the result is null and
// nothing changes, so a repeated call cannot add a second. Unlike a rolling head, the box cannot
// rotate, and it is put into the world here.
OZPhysicsObject* OZBossScheme::MakeFallBody(OZActor* boss, const OZVector2& size, float density, float friction,
                                            float restitution, int mask)
{
    OZScene* scene = boss != nullptr ? boss->GetScene() : nullptr;
    if (scene == nullptr || scene->GetPhysicsWorld() == nullptr || boss->GetPhysicsObject() != nullptr) {
        return nullptr;
    }
    OZFixtureDef fixture;
    fixture.mShape = OZFixtureDef::Box;
    fixture.mSize = size;
    fixture.mGroup = kPhysicsGroup;
    fixture.mCategory = OZCollisionFlag::Default;
    fixture.mMask = mask;
    fixture.mDensity = density;
    fixture.mFriction = friction;
    fixture.mRestitution = restitution;
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Dynamic;
    def.mFixedRotation = true;
    def.mGravityScale = 1.0f;
    def.mAllowSleep = false;
    def.mFixtureDefs.Append(fixture);
    OZPhysicsObject* body = boss->CreatePhysicsObject(def);
    body->SetDelegate(boss);
    scene->GetPhysicsWorld()->AddObject(body, boss->GetWorldPosition(), OZAngle());
    return body;
}

void OZBossScheme::RemoveBodyFromWorld(OZActor* boss)
{
    OZPhysicsObject* body = boss != nullptr ? boss->GetPhysicsObject() : nullptr;
    OZPhysicsWorld* world = body != nullptr ? body->GetWorld() : nullptr;
    // Asks the world first, so a body that was never added or is already out is left as it is. The
    // boss's own pointer to the body is not cleared here.
    if (world != nullptr && world->HasObject(body)) {
        world->RemoveObject(body);
    }
}
