/*
 * Dresses a measured rail path as a pipe, with sprites for each segment, connectors and round
 * bodies at the bends, static walls, and effects at the two ends. BuildPipe does the work from the
 * segment values in the nodes, so it must run after the base class has measured the path, and it
 * starts by clearing the previous pipe. Sprites and effects are held through references and belong
 * to the scene once added; the bodies are owned here and deleted by ClearPipe or the destructor.
 */
#include "Game/Actors/OZPipeActor.h"

#include "Code/Core/OZAngle.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZRailNode.h"
#include "Game/Core/OZGameEnums.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadiansToDegrees = 180.0f / kPi;
constexpr float kPieceHeight = 0.75f;
constexpr float kInteriorWidth = 1.5f;
constexpr float kInteriorShift = 0.75f;
constexpr float kExteriorDepth = 20.0f;
constexpr float kInteriorDepth = -1.0f;
constexpr float kConnectorDepth = 21.0f;
// Successive exteriors lie at 20, 19.99, 19.98 and so on, so overlapping neighbours don't share a
// depth.
constexpr float kDepthStep = 0.01f;

float AngleOf(const OZVector2& v)
{
    return std::atan2(v.y, v.x);
}

void ShowInScene(OZScene* scene, OZActor* actor)
{
    // The parent test keeps an actor that is already in the scene from being added twice.
    if (scene != nullptr && actor != nullptr && actor->GetParent() == nullptr) {
        scene->AddActor(actor);
    }
}

/// Out of its scene (when in one) and deleted.
void DeleteActor(OZActor* actor)
{
    if (actor == nullptr) {
        return;
    }
    if (actor->GetScene() != nullptr && actor->GetParent() != nullptr) {
        actor->GetScene()->RemoveActor(actor);
    }
    delete actor;
}

} // namespace

OZPipeActor::OZPipeActor()
{
    mClassKey = OZClassKeyOf<OZPipeActor>();
}

// Copies settings only. Sharing the source's bodies would have both pipes delete them, so the copy
// starts empty and builds its own on entering a scene.
OZPipeActor::OZPipeActor(const OZPipeActor& source)
    : OZRailActor(source), mPipeKind(source.mPipeKind), mPhysicsGroup(source.mPhysicsGroup)
{
}

OZPipeActor::~OZPipeActor()
{
    // The pieces and an effect in the scene are the scene's to delete.
    for (OZPhysicsObject* body : mBodies) {
        delete body;
    }
    mBodies.Clear();
    for (OZActor* effect : {mpEntranceEffect.Get(), mpExitEffect.Get()}) {
        // Catches an effect that was never shown, such as an exit effect held back for a
        // checkpoint; no scene would delete it.
        if (effect != nullptr && effect->GetParent() == nullptr && effect->GetScene() == nullptr) {
            delete effect;
        }
    }
}

void OZPipeActor::LoadFromInfo(OZActorInfo* info)
{
    OZRailActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mPhysicsGroup, "PhysicsGroup");
    if (info->GetName() == "StartNode") {
        mPipeKind = StartPipe;
    }
    // Tested last, so a pipe named "StartNode" that also leaves the level counts as a
    // LevelExitPipe.
    if (mRailExitBhv == ExitLevel) {
        mPipeKind = LevelExitPipe;
    }
}

void OZPipeActor::OnAddedToScene(OZScene* scene)
{
    OZRailActor::OnAddedToScene(scene);
    BuildPipe();
}

void OZPipeActor::OnRemovedFromScene(OZScene* scene)
{
    // Torn down before the base class takes the pipe out of the scene.
    ClearPipe();
    OZRailActor::OnRemovedFromScene(scene);
}

void OZPipeActor::Rebuild()
{
    OZRailActor::Rebuild();
    BuildPipe();
}

// For the exit effect that BuildPipe holds back when the pipe has a checkpoint. Does nothing when
// there is no effect or it is already shown.
void OZPipeActor::ShowExitEffect()
{
    ShowInScene(mpScene, mpExitEffect.Get());
}

OZSpriteActor* OZPipeActor::AddPiece(const char* texture, const OZVector2& size, const OZVector2& position,
                                     float radians, float depth)
{
    OZSpriteActor* piece = new OZSpriteActor(OZString(texture), size);
    piece->SetDepthInVertices(true);
    piece->SetDepth(depth);
    piece->SetPosition(position);
    piece->SetRotation(OZAngle::FromRadians(radians));
    // Only recorded here; BuildPipe adds the pieces to the scene once all of them exist.
    mPieces.Append(OZActorRef<OZSpriteActor>(piece));
    return piece;
}

void OZPipeActor::AddBody(OZPhysicsObject* body, const OZVector2& position, float radians)
{
    OZPhysicsWorld* world = mpScene != nullptr ? mpScene->GetPhysicsWorld() : nullptr;
    if (world != nullptr) {
        world->AddObject(body, position, OZAngle::FromRadians(radians));
    }
    // Recorded even when there is no physics world, so the body is still deleted with the pipe.
    mBodies.Append(body);
}

void OZPipeActor::BuildPipe()
{
    bool hasCheckpoint = false;
    // Looks at direct children only. A checkpoint among them delays the exit effect until
    // ShowExitEffect.
    for (size_t i = 0; i < GetChildren().Size(); ++i) {
        hasCheckpoint = hasCheckpoint || dynamic_cast<OZCheckpointActor*>(GetChildren()[i]) != nullptr;
    }
    ClearPipe();
    if (mNodes.Size() == 0) {
        return;
    }
    // The end of the pipe is flipped and its wall shortened, so the last drawn segment must be
    // known before the main loop starts.
    size_t lastDrawn = 0;
    for (size_t j = 0; j < mNodes.Size(); ++j) {
        if (mNodes[j]->mSegmentLength > kMinDrawnLength) {
            lastDrawn = j;
        }
    }
    OZVector2 prevDir;
    float prevRot = 0.0f;
    float depthBias = 0.0f;
    for (size_t j = 0; j < mNodes.Size(); ++j) {
        const OZRailNode* node = mNodes[j];
        // Ends sprites, walls and effects alike. The search for the last segment ignores this
        // flag, so a pipe stopped before that segment gets no end piece and no exit effect.
        if (node->mStopDrawing) {
            break;
        }
        if (node->mSegmentLength <= kMinDrawnLength) {
            continue;
        }
        // Zero marks the first segment actually drawn, which need not be the first in the list,
        // since short ones are skipped.
        const size_t n = mPieces.Size();
        const float length = node->mSegmentLength;
        const OZVector2 p = mNodes[j]->GetWorldPosition();
        const OZVector2 dir = node->mDirection;
        // The node stands at the end of its segment, so the middle lies half a length back.
        const OZVector2 mid = p - dir * (length * 0.5f);
        // Sprites take the negated angle of the direction; the wall bodies below take the angle
        // itself, as -rot.
        const float rot = -AngleOf(dir);
        const bool isLong = length > kLongLength;
        const float w = isLong ? 3.0f : 1.5f;
        const float h = isLong ? 0.5f : 0.625f;
        const float k = isLong ? 0.4f : 0.3f;
        const bool isLastDrawn = j == lastDrawn;

        OZVector2 interiorOffset;
        if (isLong) {
            // A long exterior is 3 wide and the interior 1.5, so a shift of 0.75 puts the interior
            // behind the first half of the exterior, or behind the second half on the last
            // segment.
            interiorOffset = dir * (isLastDrawn ? kInteriorShift : -kInteriorShift);
        }
        OZSpriteActor* exterior = AddPiece(isLong ? "Level/PipeExterior" : "Level/PipeExteriorShort",
                                           OZVector2(w, kPieceHeight), mid, rot, kExteriorDepth + depthBias);
        OZSpriteActor* interior = AddPiece("Level/PipeInterior", OZVector2(kInteriorWidth, kPieceHeight),
                                           mid + interiorOffset, rot, kInteriorDepth);
        depthBias -= kDepthStep;
        const bool last = isLastDrawn && !mFake;
        if (last) {
            exterior->SetFlipX(true);
            interior->SetFlipX(true);
        }
        if (n > 0) {
            // The turn at the joint with the segment drawn before, which is why the first one has
            // no connector.
            const float degrees = dir.GetAngleTo(prevDir) * kRadiansToDegrees;
            if (OZSpriteActor* connector = CreateConnector(degrees, last)) {
                const OZVector2 start = p - dir * length;
                connector->SetDepthInVertices(true);
                connector->SetDepth(kConnectorDepth);
                connector->SetPosition(start);
                connector->SetRotation(OZAngle::FromRadians(prevRot));
                mPieces.Append(OZActorRef<OZSpriteActor>(connector));
                // Sharper turns also get a round body at the joint. It depends on the connector,
                // so a turn of 110 degrees or more gets neither.
                if (!mFake && std::fabs(degrees) > 45.0f) {
                    AddBody(CreateBendBody(kBendRadius), start, 0.0f);
                }
            }
        }
        // Updated before the `continue` below, so the next joint is measured correctly even when
        // this segment gets no wall.
        prevDir = dir;
        prevRot = rot;
        // A fake pipe is sprites only, and a start pipe has no wall around its first segment.
        if (mFake || (mPipeKind == StartPipe && n == 0)) {
            continue;
        }

        OZVector2 size(length, h);
        OZVector2 at = mid;
        // The wall stops short of the mouth. For a long first segment of length 10 it measures 5 +
        // 3 * 0.4 = 6.2, from the segment's end back to 1.2 before its middle, which leaves 3.8
        // open. The last segment mirrors this. A pipe with a single drawn segment counts as first,
        // so it gets no exit effect.
        if (n == 0) {
            size = OZVector2(length * 0.5f + w * k, h);
            at = p - dir * (size.x * 0.5f);
        } else if (isLastDrawn) {
            size = OZVector2(length * 0.5f + w * k, h);
            at = p - dir * (length - size.x * 0.5f);
        } else if (!isLong) {
            at = mid + OZVector2(-0.0325f, 0.0f);
        }
        AddBody(CreateWallBody(size), at, -rot);

        if (n == 0) {
            const char* name = mPipeKind == OrdinaryPipe    ? "PipeEffectEntrance"
                               : mPipeKind == LevelExitPipe ? "PipeEffectLevelExit"
                                                            : nullptr;
            if (OZActor* effect = name != nullptr ? OZCreateActorNamed(name) : nullptr) {
                effect->SetPosition(mid - dir * (w * 0.35f));
                effect->SetRotation(OZAngle::FromRadians(rot));
                mpEntranceEffect = effect;
                ShowInScene(mpScene, effect);
            }
        } else if (isLastDrawn) {
            // A two-way pipe shows the entrance effect at both ends, a one-way pipe the exit
            // effect here, and a level exit pipe nothing at its far end.
            const char* name = mPipeKind == StartPipe      ? "PipeEffectExit"
                               : mPipeKind == OrdinaryPipe ? (mOneWay ? "PipeEffectExit" : "PipeEffectEntrance")
                                                           : nullptr;
            if (OZActor* effect = name != nullptr ? OZCreateActorNamed(name) : nullptr) {
                effect->SetPosition(mid + dir * (w * 0.5f));
                // Half a turn from the entrance effect, so the two ends face opposite ways.
                effect->SetRotation(OZAngle::FromRadians(rot + kPi));
                // Stored even when not shown, so that ShowExitEffect and ClearPipe can find it.
                mpExitEffect = effect;
                if (!hasCheckpoint) {
                    ShowInScene(mpScene, effect);
                }
            }
        }
    }
    for (size_t i = 0; i < mPieces.Size(); ++i) {
        if (OZSpriteActor* piece = mPieces[i].Get()) {
            piece->SetJoinDrawGroup(true);
            ShowInScene(mpScene, piece);
        }
    }
}

// Picks the texture from the size of the turn: 30 degrees takes the 30 piece, 45 already the 60
// piece, 80 the 90 piece. A joint below 15 degrees needs one only at the last segment. Returns
// null when no piece fits; otherwise the caller places the sprite and records it.
OZSpriteActor* OZPipeActor::CreateConnector(float degrees, bool last)
{
    const float a = std::fabs(degrees);
    const char* texture = nullptr;
    OZVector2 size;
    bool flipX = false;
    if (a < 15.0f) {
        if (last) {
            texture = "Level/PipeConnector";
            size = OZVector2(0.73f, 0.73f);
            flipX = true;
        }
    } else if (a < 45.0f) {
        texture = last ? "Level/PipeConnector30Reverse" : "Level/PipeConnector30";
        size = last ? OZVector2(0.9f, 0.9f) : OZVector2(0.88f, 0.88f);
    } else if (a < 75.0f) {
        texture = last ? "Level/PipeConnector60Reverse" : "Level/PipeConnector60";
        size = last ? OZVector2(0.91f, 0.88f) : OZVector2(0.86f, 0.86f);
    } else if (a < 110.0f) {
        texture = last ? "Level/PipeConnector90Reverse" : "Level/PipeConnector90";
        size = OZVector2(0.91f, 0.91f);
    }
    if (texture == nullptr) {
        return nullptr;
    }
    OZSpriteActor* connector = new OZSpriteActor(OZString(texture), size);
    connector->SetFlipX(flipX);
    // The sign of the turn decides the side: 30 flips the piece vertically, -30 does not.
    connector->SetFlipY(degrees >= 0.0f);
    return connector;
}

namespace {
/// A static body of one fixture of the pipe's material in the physics group.
OZPhysicsObject* MakeStaticBody(int32_t shape, const OZVector2& size, int group)
{
    OZFixtureDef fixture;
    fixture.mShape = shape;
    fixture.mSize = size;
    fixture.mFriction = 0.1f;
    fixture.mDensity = 10.0f;
    fixture.mRestitution = 0.0f;
    fixture.mCategory = OZCollisionFlag::Default;
    fixture.mMask = OZCollisionFlag::All;
    fixture.mGroup = group;
    OZPhysicsObjectDef def;
    def.mBodyType = OZPhysicsObjectDef::Static;
    def.mGravityScale = 1.0f;
    def.mFixtureDefs.Append(fixture);
    return new OZPhysicsObject(def);
}
} // namespace

OZPhysicsObject* OZPipeActor::CreateWallBody(const OZVector2& size)
{
    return MakeStaticBody(OZFixtureDef::Box, size, mPhysicsGroup);
}

OZPhysicsObject* OZPipeActor::CreateBendBody(float radius)
{
    // The size is given as a diameter in both directions, hence twice the radius.
    return MakeStaticBody(OZFixtureDef::Circle, OZVector2(radius * 2.0f, radius * 2.0f), mPhysicsGroup);
}

// Works on an empty or partly deleted pipe too: a reference whose sprite is gone yields null,
// which DeleteActor ignores.
void OZPipeActor::ClearPipe()
{
    for (size_t i = 0; i < mPieces.Size(); ++i) {
        DeleteActor(mPieces[i].Get());
    }
    mPieces.Clear();
    for (OZPhysicsObject* body : mBodies) {
        // Out of its world before deletion, so the world keeps no pointer to a deleted body. A
        // body that never entered a world is just deleted.
        if (body->GetWorld() != nullptr) {
            body->GetWorld()->RemoveObject(body);
        }
        delete body;
    }
    mBodies.Clear();
    DeleteActor(mpEntranceEffect.Get());
    DeleteActor(mpExitEffect.Get());
    mpEntranceEffect = nullptr;
    mpExitEffect = nullptr;
}
