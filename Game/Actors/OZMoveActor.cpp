/*
 * Moves the children of an actor along paths laid out by its move nodes. Adding it to a scene
 * sorts the children into paths and moved actors and records where each moved actor started.
 * StartMove then plays one path row on every moved actor, either at once or when a switch sends
 * the key code with the same index as the row. A mover recognised as the treasure door also
 * handles a gear sound, which StopGears ends on level completion, on leaving view, on removal or
 * on destruction.
 */
#include "Game/Actors/OZMoveActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZMoveNode.h"
#include "Game/Core/OZGameNames.h"

namespace {

const OZHashKey& MoverKey()
{
    static const OZHashKey key("Mover");
    return key;
}

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

} // namespace

const char* const OZMoveActor::kTreasureDoorName = "LeftTreasureDoor";

OZMoveActor::OZMoveActor()
{
    mClassKey = OZClassKeyOf<OZMoveActor>();
    mGearsVolumeEase.mType = OZEaseType::EaseIn;
    mGearsVolumeEase.mCurve = OZEaseCurve::Sine;
    mGearsVolumeEase.ChooseFunction();
}

// Paths, moved actors, listener flags and the gear sound id are not copied, because they belong to
// the source's own children and registrations; OnAddedToScene builds them for the copy.
OZMoveActor::OZMoveActor(const OZMoveActor& source)
    : OZLevelActor(source), mEaseCurve(source.mEaseCurve), mEaseType(source.mEaseType),
      mGearsVolumeEase(source.mGearsVolumeEase), mUpdateEditor(source.mUpdateEditor), mLoop(source.mLoop),
      mActorTimeOffset(source.mActorTimeOffset), mKeyCodes(source.mKeyCodes)
{
    mGearsVolumeEase.mDuration = 0.0f;
}

// The message manager and sound manager outlive single actors, so registrations and a running
// sound still held here have to be given up. No closing effect is played.
OZMoveActor::~OZMoveActor()
{
    if (gpMessageMgr != nullptr) {
        if (mListensForCodes) {
            gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
        }
        if (mListensForCompletion) {
            gpMessageMgr->RemoveListener(OZGameMsg::LevelCompleted(), this);
        }
    }
    StopGears(false);
}

void OZMoveActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    info->GetValue(mUpdateEditor, "UpdateEditor");
    info->GetValue(mActorTimeOffset, "ActorTimeOffset");
    info->GetValue(mLoop, "Loop");
    info->GetValue(mEaseType, "EaseType");
    info->GetValue(mEaseCurve, "EaseCurve");
    // Clearing first keeps a second load from appending to the earlier codes.
    mKeyCodes.Clear();
    const OZValue* codes = info->FindValue("KeyCodes");
    if (codes != nullptr && codes->GetType() == OZValue::TypeArray && codes->GetArray() != nullptr) {
        for (const OZValue* code : *codes->GetArray()) {
            OZString text;
            if (code == nullptr || code->IsNone()) {
                continue;
            }
            code->ReadString(text);
            // Skipped entries take no index, which matters because the index picks the path row:
            // A, None, B stores B at index 1, so B starts row 1.
            if (text != "None") {
                mKeyCodes.Append(text);
            }
        }
    }
}

void OZMoveActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    // These arrays are rebuilt on every add. Moved actors, start positions and start rotations
    // must stay parallel, since AnimateAlongPath reads all three with one index.
    mPaths.Clear();
    mMovedActors.Clear();
    mStartPositions.Clear();
    mStartRotations.Clear();
    if (GetChildren().Size() != 0) {
        BuildPaths();
    }
    for (size_t i = 0; i < GetChildren().Size(); ++i) {
        OZActor* child = GetChildren()[i];
        // The mover's own display stays where it is.
        if (dynamic_cast<OZMoveNode*>(child) != nullptr || child == mpDisplay) {
            continue;
        }
        mMovedActors.Append(child);
        // The position relative to the mover is kept as an offset from the path, so several
        // children keep their spacing while they follow the same nodes.
        const OZVector3& position = child->GetPosition();
        mStartPositions.Append(OZVector2(position.x, position.y));
        mStartRotations.Append(child->GetRotation().GetDegrees());
    }
    // In the editor only mUpdateEditor decides; in the game a mover with no key codes starts by
    // itself. Paths and moved actors must be filled by now, and without any path StartMove returns
    // at once.
    if (IsEditor() ? mUpdateEditor : mKeyCodes.Size() == 0) {
        StartMove(0);
    }
    if (mKeyCodes.Size() != 0 && gpMessageMgr != nullptr && !mListensForCodes) {
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &OZMoveActor::OnSwitchTriggered));
        mListensForCodes = true;
    }
    // The first moved actor alone decides, through the name of its prototype, so the order of the
    // children matters here.
    const OZActorInfo* first = mMovedActors.Size() != 0 ? mMovedActors[0]->GetInfo() : nullptr;
    mIsTreasureDoor =
        first != nullptr && first->GetPrototype() != nullptr && first->GetPrototype()->GetName() == kTreasureDoorName;
    if (mIsTreasureDoor && gpMessageMgr != nullptr && !mListensForCompletion) {
        gpMessageMgr->AddListener(OZGameMsg::LevelCompleted(), OZMakeCallback(this, &OZMoveActor::OnLevelCompleted));
        mListensForCompletion = true;
    }
}

void OZMoveActor::OnRemovedFromScene(OZScene* scene)
{
    if (mListensForCompletion && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::LevelCompleted(), this);
    }
    mListensForCompletion = false;
    StopGears(false);
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListensForCodes && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
    }
    mListensForCodes = false;
    // These are plain pointers to children and nodes, so they are dropped and collected afresh at
    // the next add.
    mMovedActors.Clear();
    mPaths.Clear();
}

// Each node that is a direct child begins one row, numbered in child order with other children
// skipped: node A, a sprite, node B give row 0 from A and row 1 from B.
void OZMoveActor::BuildPaths()
{
    for (size_t i = 0; i < GetChildren().Size(); ++i) {
        if (OZMoveNode* node = dynamic_cast<OZMoveNode*>(GetChildren()[i])) {
            CollectPath(node);
        }
    }
}

void OZMoveActor::CollectPath(OZMoveNode* first)
{
    OZArray<OZMoveNode*> path;
    for (OZMoveNode* node = first; node != nullptr;) {
        path.Append(node);
        // Only the first child continues the chain. A node with children B and C leads to B and
        // leaves C out, and a first child that is not a move node ends the path.
        node = node->GetChildren().Size() != 0 ? dynamic_cast<OZMoveNode*>(node->GetChildren()[0]) : nullptr;
    }
    mPaths.Append(path);
}

void OZMoveActor::StartMove(int row)
{
    // A key code may have an index with no matching path; such a request does nothing.
    if (row < 0 || static_cast<size_t>(row) >= mPaths.Size()) {
        return;
    }
    for (size_t i = 0; i < mMovedActors.Size(); ++i) {
        // Later actors start further into the animation: an offset of 0.5 puts actors 0, 1 and 2
        // at times 0, 0.5 and 1.
        AnimateAlongPath(i, static_cast<size_t>(row), static_cast<float>(i) * mActorTimeOffset);
    }
    // A held sound id blocks a second gear sound when another row starts while the first is still
    // running.
    if (mIsTreasureDoor && mGearsSoundId == 0 && gpSoundMgr != nullptr) {
        mGearsSoundId = gpSoundMgr->PlaySound("GearsRunning", true, nullptr, false, 0.0f);
        if (mGearsSoundId != 0) {
            gpSoundMgr->SetSoundVolume(mGearsSoundId, kGearsVolume);
            mGearsVolume = kGearsVolume;
            mGearsVolumeEase.Start(kGearsVolume, kGearsVolume, kGearsRiseTime);
        }
    }
}

// Builds one animation with a position and a rotation channel. The first node supplies the
// starting values and its move time is not read; every later node adds a key to both channels with
// the same time, which keeps them in step.
void OZMoveActor::AnimateAlongPath(size_t actorIndex, size_t row, float startTime)
{
    const OZArray<OZMoveNode*>& path = mPaths[row];
    OZActor* actor = mMovedActors[actorIndex];
    if (path.Size() == 0 || actor == nullptr || actor->GetScene() == nullptr) {
        return;
    }
    const OZVector2 offset = mStartPositions[actorIndex];
    const float rotation = mStartRotations[actorIndex];
    OZActorAnimation* animation = new OZActorAnimation();
    animation->SetEase(mEaseCurve, mEaseType);
    // Targets are world positions: a node at (10, 0) and a start offset of (2, 1) give (12, 1).
    animation->AddChannel<OZVector2, OZActor>("Translate", &OZActor::SetWorldPosition,
                                              path[0]->GetWorldPosition() + offset);
    animation->AddChannel<float, OZActor>("Rotation", &OZActor::SetRotationDegrees,
                                          rotation + path[0]->GetMoveRotation());
    for (size_t k = 1; k < path.Size(); ++k) {
        animation->AddKey<OZVector2>("Translate", path[k]->GetWorldPosition() + offset, path[k]->GetMoveTime());
        animation->AddKey<float>("Rotation", rotation + path[k]->GetMoveRotation(), path[k]->GetMoveTime());
    }
    animation->SetLooping(mLoop);
    // A zero or negative start time leaves the animation at its beginning.
    if (startTime > 0.0f) {
        animation->SetTime(startTime);
    }
    animation->SetFinishedCallback(OZMakeCallback(this, &OZMoveActor::OnMoveFinished));
    actor->PlayAnimation(MoverKey(), animation, false);
}

// The callback data is not used, so a finish handles every moved actor that still carries the
// velocity flag. The velocity is zeroed because a body would otherwise keep drifting at its last
// speed after the path has ended.
void OZMoveActor::OnMoveFinished(const OZCallbackData* /*data*/)
{
    for (size_t i = 0; i < mMovedActors.Size(); ++i) {
        OZActor* actor = mMovedActors[i];
        if (!actor->TestFlag(DrivesByVelocityFlag)) {
            continue;
        }
        if (OZPhysicsObject* body = actor->GetPhysicsObject()) {
            body->SetLinearVelocity(OZVector2());
        }
        actor->SetFlag(DrivesByVelocityFlag, false);
    }
}

void OZMoveActor::OnSwitchTriggered(const OZCallbackData* data)
{
    // The cast is unchecked, so whoever sends this message must pass a pointer to an OZString as
    // the sender.
    const OZString* code = data != nullptr ? static_cast<const OZString*>(data->mpSender) : nullptr;
    if (code == nullptr) {
        return;
    }
    // The loop does not stop at the first match, so a code listed twice starts both of its rows in
    // order.
    for (size_t i = 0; i < mKeyCodes.Size(); ++i) {
        if (mKeyCodes[i] == *code) {
            StartMove(static_cast<int>(i));
        }
    }
}

void OZMoveActor::Update()
{
    OZActor::Update();
    // The volume ramp advances only while a gear sound is held.
    if (mGearsSoundId != 0 && !mGearsVolumeEase.IsFinished()) {
        mGearsVolume = mGearsVolumeEase.Update(false);
        if (gpSoundMgr != nullptr) {
            gpSoundMgr->SetSoundVolume(mGearsSoundId, mGearsVolume);
        }
    }
}

// Clearing the id makes repeated calls harmless and limits the closing effect to one per gear
// sound, for example when the level completes and the group then leaves view.
void OZMoveActor::StopGears(bool sting)
{
    if (mGearsSoundId == 0) {
        return;
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->StopSound(mGearsSoundId);
        if (sting) {
            gpSoundMgr->PlayEffect("BossDeath");
        }
    }
    mGearsSoundId = 0;
}

void OZMoveActor::OnLevelCompleted(const OZCallbackData* /*data*/)
{
    StopGears(true);
}

void OZMoveActor::OnGroupLeftView()
{
    OZLevelActor::OnGroupLeftView();
    if (mIsTreasureDoor) {
        StopGears(true);
    }
}
