#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Game/Core/OZGameEnums.h"

class OZActor;
class OZAnimMeshActor;
class OZBossNode;
class OZLevelActor;
class OZPhysicsObject;
class OZScene;
class OZShadow;
class OZSpawnerActor;
class OZZubbleActor;
struct OZCollisionInfo;
class OZVector3;

/// What the five bosses share: the reading of the level's switch codes, moves
/// to boss nodes, contacts with switches, pickups and the zubble, the hit
/// flash, the mesh with its shadow, and for the walking bosses the breaking of
/// the level, the root-motion walk, facing, aiming and their fall bodies. Each
/// boss keeps its own members and calls these. Main thread.
class OZBossScheme {
public:
    /// The break category of every boss (the "Boss" break flag).
    static constexpr unsigned kBreakCategory = OZBreakFlag::Boss;
    /// Physics group of the bosses' own bodies (they never collide with each other).
    static constexpr int kPhysicsGroup = -2;
    /// Damage of a boss's touch: always deadly.
    static constexpr int kTouchDamage = 3;
    /// Seconds of the hit flash (unscaled time) and its colours.
    static constexpr float kHitFlashTime = 0.15f;
    static OZColor HitFlashStart() { return OZColor(150, 0, 0, 255); }
    static OZColor HitFlashEnd() { return OZColor(255, 255, 255, 255); }
    /// Padding (width and height, world units) of a boss mesh's visibility bounds.
    static constexpr float kBoundsPadding = 10.0f;
    /// Depth offset of a boss's shadow.
    static constexpr float kShadowDepthOffset = -10.0f;

    // Switch codes.

    /// Whether the code is exactly the word.
    static bool IsExactly(const OZString& code, const char* word);
    /// Whether the code begins with the word (compared over the word's length
    /// in UTF-8 characters).
    static bool BeginsWith(const OZString& code, const char* word);
    /// The piece of the code split at every '_' (empty pieces between adjacent
    /// '_' kept): 1 the node path, 2 the direction. Empty when missing.
    static OZString CodePiece(const OZString& code, size_t index);
    /// Whether piece 2 of a move code is exactly "Left".
    static bool FacesLeft(const OZString& code);
    /// The boss node that piece 1 of the code names in the scene, or null (no
    /// piece, no actor, not a boss node).
    static OZBossNode* FindNode(OZScene* scene, const OZString& code);
    /// A word followed by a decimal number ("BossStun3").
    static OZString NumberedCode(const char* word, int number);

    // Rolling heads.

    /// Puts the body on the node of the move code (position, angle 0) with the
    /// node's velocity, whose length becomes the speed cap. False, nothing
    /// changed, when the code names no boss node or there is no body.
    static bool MoveBodyToNode(OZScene* scene, OZPhysicsObject* body, const OZString& code, float* maxSpeed);
    /// The speed cap of a head: 1.4, times 0.6 on Casual (the player's profile).
    static float HeadChaseSpeed();
    /// Radius of a rolling head's circle body and area.
    static constexpr float kHeadRadius = 1.75f;
    /// Makes a rolling head's body on the actor (the actor is its delegate):
    /// dynamic, rotation free, gravity 1, no damping, never sleeping, one circle
    /// of radius 1.75 in group -2, category 1, friction 0.05, restitution 0.1,
    /// of the density given. It joins the physics world with the actor.
    static OZPhysicsObject* MakeHeadBody(OZActor* head, float density);
    /// The chase of a rolling head at B toward the zubble at Z: a constant
    /// force of the strength toward the zubble; within 7 units a speed above
    /// the cap is scaled down to it; then the spin follows the motion (min
    /// (speed / 1.05, 2), negative when moving right).
    static void ChaseStep(OZPhysicsObject* body, const OZVector2& zubble, float maxSpeed);
    /// The push of a stunned head: toward the zubble with strength 12 while it
    /// still moves (squared speed above 0.005), else it is stopped.
    static void StunnedStep(OZPhysicsObject* body, const OZVector2& zubble);
    /// The spin of a falling head: speed / 4.2, negative when moving right.
    static void FallStep(OZPhysicsObject* body);
    /// The normalized time of an eye layer looking at the zubble from the eye
    /// (the mesh node's position plus the boss's world position), given the
    /// body's angle (radians): 1 - (the angle of the look, less the body's,
    /// in [0, 360) degrees) / 360.
    static float EyeLookTime(const OZVector2& eye, const OZVector2& zubble, float bodyAngle);
    /// "BreakActor": each child of "MidRail1" that is exactly a level actor
    /// without a body gets a falling box body (0.5 x 0.5, group 1, density
    /// 1.8486) at its world position. The number given bodies.
    static int BreakMidRail(OZScene* scene);

    // Every boss.

    /// Whether the per-frame work runs: not the level editor, and the level's
    /// play child mode active.
    static bool IsPlaying();
    /// The zubble of player 0 of the boss's level scene, or null.
    static OZZubbleActor* GetZubble(const OZLevelActor* boss);
    /// The collision handler: a switch or pickup (or a subclass) that can
    /// interact with the boss is pressed or taken by it.
    static void InteractWith(OZActor* boss, const OZCollisionInfo& info);
    /// The actor behind a collider of a collision (an actor or a body's
    /// delegate), or null.
    static OZActor* ActorOf(const OZCollisionInfo& info);
    /// The zubble of a physics object (its delegate), or null.
    static OZZubbleActor* ZubbleOf(OZPhysicsObject* object);
    /// The boss hurts the zubble: TakeHit with no impulse and damage 3, then
    /// the sound "Break".
    static void HurtZubble(OZZubbleActor* zubble);
    /// Restarts the flash: 0 to 1 over 0.15 s, of the ease type given.
    static void StartHitFlash(OZEase<float>& flash, int easeType);
    /// While the flash runs, advances it (unscaled) and colours every material
    /// of the mesh from dark red to white by it.
    static void UpdateHitFlash(OZEase<float>& flash, OZAnimMeshActor* mesh);
    /// Makes the boss's figure: mesh folder "<name>/", tree "<name>" from the
    /// node "Default", texture "Bosses/<name>Tex", bounds padded by 10 x 10,
    /// then the scale and depth; added as the boss's last child. The shadow
    /// (made in the slot on the boss's draw manager, depth offset -10, when
    /// none is there) gets the mesh as a caster.
    static OZAnimMeshActor* MakeMesh(OZLevelActor* boss, const char* name, float scale, float depth,
                                     OZShadow** shadowSlot);
    /// Plays the variant of the mesh at once and queues the next one (null: none).
    static void PlayVariant(OZAnimMeshActor* mesh, const char* variant, const char* queued);

    // Walking bosses.

    /// Breaks every breakable of the scene overlapping the boss's area that is
    /// not broken yet and whose body's first shape is not in physics group -2
    /// (forced hits; chain as the rule says: a fixed value, or the breakable's
    /// own "Chainable" setting). Breakables without a body are skipped. The
    /// number broken.
    enum ChainRule : int { NoChain = 0, AlwaysChain = 1, OwnChainable = 2 };
    static int BreakThroughLevel(OZLevelActor* boss, ChainRule chain);
    /// The world position of a root-motion step: the cycle start plus the
    /// motion's (x, y) times the mesh scale and the factor, the horizontal part
    /// turned round when the mesh is mirrored.
    static OZVector2 RootMotionPosition(const OZVector2& cycleStart, const OZVector3& motion, const OZVector3& scale,
                                        float factor, bool mirrored);
    /// Mirrors the mesh horizontally (its transform's flip) or not, and sets
    /// the mirror flag (front face) of its figure's mesh to match.
    static void SetMeshMirrored(OZAnimMeshActor* mesh, bool mirrored);
    /// The angle (degrees, counter-clockwise from +x) from the muzzle to the target.
    static float AimAngle(const OZVector2& muzzle, const OZVector2& target);
    /// Turns the spawner to the aim (world rotation -angle degrees) when there
    /// is a target, then moves it to the gun point.
    static void AimSpawner(OZActor* spawner, bool hasTarget, float angle, const OZVector2& gunPoint);
    /// Fires the spawner at the angle (degrees); nothing when it is gone or
    /// queued for deletion. The shot made, or null.
    static OZActor* FireSpawner(OZSpawnerActor* spawner, float angle);
    /// The fall body: dynamic, fixed rotation, gravity 1, no damping, never
    /// sleeping, one box of the size in group -2, category 1, the values given
    /// (the mask: every category unless given);
    /// added at the boss's world position with angle 0; the boss is its
    /// delegate. Nothing when the boss has a body already or no physics world.
    static OZPhysicsObject* MakeFallBody(OZActor* boss, const OZVector2& size, float density, float friction,
                                         float restitution, int mask = OZCollisionFlag::All);
    /// Takes the boss's body out of its world (the boss then deletes it).
    static void RemoveBodyFromWorld(OZActor* boss);
};
