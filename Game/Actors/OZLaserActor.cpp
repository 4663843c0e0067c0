/*
 * Casts a ray from the actor along its rotation and derives the beam from the result: its length,
 * its touch polygon, the circle at its end and the sprites that draw it. UpdateBeam must run
 * before RebuildBeamSprites, which needs the length and the holder it leaves. The sprites hang on
 * a separate holder actor in the scene, so the laser has to remove that holder when it goes.
 * mArmed gates all harm, to zubbles in OnInteract and to blocks in Update; a laser wired to a
 * switch starts dark and unarmed until the switch leads to Arm.
 */
#include "Game/Actors/OZLaserActor.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorAnimation.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Level/OZZubblePlayer.h"

#include <cmath>

namespace {

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

void PlaySound(const char* name)
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(OZString(name));
    }
}

// Built on first use and then shared, so the name is hashed once.
const OZHashKey& FadeoutKey()
{
    static const OZHashKey key("Fadeout");
    return key;
}

/// The facing of a world rotation: (cos r, -sin r), rotations running clockwise.
OZVector2 Facing(const OZAngle& rotation)
{
    // A rotation of 90 degrees gives (0, -1), pointing down.
    const float r = rotation.GetRadians();
    return OZVector2(std::cos(r), -std::sin(r));
}

/// One beam sprite: its texture, size and place along the beam, and whether it
/// is mirrored and tinted.
struct BeamPart {
    const char* mTexture;
    bool mFlipX;
    bool mTinted;
};

} // namespace

OZLaserActor::OZLaserActor()
{
    mClassKey = OZClassKeyOf<OZLaserActor>();
    SetFlag(CanInteractFlag, true);
    SetInteractCooldown(0.0f);
}

// The holder, the sprites and the switch listening stay with the source. Sharing a holder would
// let one laser destroy the other's beam; the copy gets its own when it enters a scene.
OZLaserActor::OZLaserActor(const OZLaserActor& source)
    : OZLevelActor(source), mArmed(source.mArmed), mDamage(source.mDamage), mArmCode(source.mArmCode),
      mArmDelay(source.mArmDelay), mFadeTime(source.mFadeTime), mBeamStart(source.mBeamStart),
      mBeamEnd(source.mBeamEnd), mBeamHit(source.mBeamHit), mColor(source.mColor)
{
}

OZLaserActor::~OZLaserActor()
{
    // The listener calls back into this object, so it must be withdrawn before the object is gone.
    if (mListening) {
        OZSwitchCode::StopListening(this);
    }
    // Sprites still on a live holder go with it; a holder that is gone took them.
    if (OZActor* holder = mpBeamHolder.Get()) {
        // A holder that already left an ending scene goes with the scene's tree.
        if (!holder->IsDestroyed() && holder->GetScene() != nullptr) {
            holder->Destroy();
        }
    }
}

void OZLaserActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    // A first, full-length beam, set even without info; UpdateBeam shortens it to the Ground once
    // there is a scene to cast in.
    mBeamStart = GetWorldPosition();
    mBeamEnd = mBeamStart + Facing(GetWorldRotation()) * kBeamLength;
    mBeamHit = mBeamEnd;
    if (info == nullptr) {
        return;
    }
    info->GetValue(mFadeTime, "FadeTime");
    OZInfoValues::ReadColor(info, "Color", mColor);
    info->GetValue(mArmCode, "ArmCode");
    info->GetValue(mArmDelay, "ArmDelay");
    info->GetValue(mDamage, "Damage");
    // On Casual only a damage of exactly 2 is lowered, to 1; other values stay as loaded.
    if (mDamage == 2 && gpZubblePlayer != nullptr && gpZubblePlayer->GetDifficulty() == OZDifficulty::Casual) {
        mDamage = 1;
    }
}

void OZLaserActor::SetBeam(const OZVector2& start, const OZVector2& direction)
{
    mBeamStart = start;
    mBeamEnd = start + direction.GetNormalized() * kBeamLength;
    // Negated because rotations run clockwise while the vector's angle runs the other way: a
    // direction of (0, 1) gives -90 degrees, which Facing turns back into (0, 1).
    SetWorldRotation(OZAngle::FromRadians(-direction.GetAngle().GetRadians()));
}

void OZLaserActor::OnAddedToScene(OZScene* scene)
{
    // Noted before UpdateBeam makes the areas; asked afterwards, both would be true and the laser
    // would not be listed.
    const bool hadArea = GetArea() != nullptr;
    const bool hadOverlap = GetOverlapArea() != nullptr;
    OZLevelActor::OnAddedToScene(scene);
    UpdateBeam(scene);
    // The scene lists actors by their areas when they arrive; the beam's areas
    // are made afterwards, so the laser is listed by hand (once).
    if (scene != nullptr) {
        if (!hadArea) {
            scene->AddAreaCollider(this);
        }
        if (!hadOverlap) {
            scene->AddAreaActor(this);
        }
    }
    // Applied on each entry, so a wired laser that comes back waits for its switch again, whatever
    // its earlier state.
    if (OZSwitchCode::IsWired(mArmCode)) {
        mArmed = false;
        SetBeamAlpha(0.0f);
    }
    if (mFadeTime > 0.0f && !IsEditor()) {
        OZActorAnimation* fade = new OZActorAnimation();
        fade->SetEase(OZEaseCurve::Sine, OZEaseType::EaseOut);
        // The animation goes through SetBeamAlpha, so the sprites fade together. It changes only
        // how the beam looks and leaves mArmed alone.
        fade->AddChannel<float, OZLaserActor>("Alpha", &OZLaserActor::SetBeamAlpha, 1.0f);
        fade->AddKey<float>("Alpha", 0.0f, mFadeTime);
        PlayAnimation(FadeoutKey(), fade, true);
    }
    // The flag keeps a laser that is already listening from being registered twice.
    if (!mListening) {
        mListening = OZSwitchCode::Listen(mArmCode, OZMakeCallback(this, &OZLaserActor::OnSwitchTriggered));
    }
}

void OZLaserActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    if (OZActor* holder = mpBeamHolder.Get()) {
        // A holder that already left an ending scene goes with the scene's tree.
        if (!holder->IsDestroyed() && holder->GetScene() != nullptr) {
            holder->Destroy();
        }
    }
    mpBeamHolder = nullptr;
    // The sprites go with the holder, so their pointers are dropped, not deleted. With the holder
    // null as well, the next UpdateBeam makes a new one.
    mBeamSprites.Clear();
    if (mListening) {
        OZSwitchCode::StopListening(this);
        mListening = false;
    }
}

void OZLaserActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZLevelActor::OnWorldTransformChanged(world);
    // This order is needed: the sprites are sized by the length and hung on the holder that
    // UpdateBeam sets.
    UpdateBeam(mpScene);
    RebuildBeamSprites();
}

void OZLaserActor::UpdateBeam(OZScene* scene)
{
    if (scene == nullptr) {
        return;
    }
    mBeamStart = GetWorldPosition();
    mBeamEnd = mBeamStart + Facing(GetWorldRotation()) * kBeamLength;
    // Only the Ground group stops the beam.
    OZArray<int16_t> groups;
    groups.Append(-1);
    OZVector2 hit;
    // When the ray meets nothing the beam keeps its full length.
    mBeamHit = scene->RayCast(mBeamStart, mBeamEnd, &hit, nullptr, &groups) ? hit : mBeamEnd;

    const OZVector2 beam = mBeamHit - mBeamStart;
    const float length = beam.Length();
    // The size's x is an output, overwritten with the beam's length on each call; its y is the
    // input that gives the width.
    mSize.x = length;
    const float width = mSize.y;
    const float angle = beam.GetAngle().GetRadians();
    const OZVector2 middle = mBeamStart + beam * 0.5f;

    // The beam's rectangle turned along it, about its middle.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const OZVector2 corners[4] = {{-length * 0.5f, -width * 0.5f},
                                  {length * 0.5f, -width * 0.5f},
                                  {length * 0.5f, width * 0.5f},
                                  {-length * 0.5f, width * 0.5f}};
    OZVector2 turned[4];
    for (int i = 0; i < 4; ++i) {
        // A plain rotation about the middle: for a beam of length 4 and width 1 pointing up, the
        // corner (2, 0.5) goes to (-0.5, 2).
        turned[i] = OZVector2(corners[i].x * c - corners[i].y * s, corners[i].x * s + corners[i].y * c);
    }
    const OZPolygon rectangle{turned[0], turned[1], turned[2], turned[3]};
    // An existing polygon is changed in place. A missing area, or one of another kind, is
    // replaced, with the offset taken from the beam's start, where the actor stands.
    if (OZPolyArea* area = dynamic_cast<OZPolyArea*>(GetArea())) {
        area->Set(middle, rectangle);
    } else {
        SetArea(new OZPolyArea(middle, rectangle), middle - mBeamStart);
    }
    if (OZCircleArea* end = dynamic_cast<OZCircleArea*>(GetOverlapArea())) {
        end->Set(mBeamHit, kHitRadius);
    } else {
        SetOverlapArea(new OZCircleArea(mBeamHit, kHitRadius), mBeamHit - mBeamStart);
    }

    if (mpBeamHolder.Get() == nullptr || mpBeamHolder->IsDestroyed()) {
        // An ending scene is given no new actor. The holder then stays missing or destroyed, which
        // RebuildBeamSprites checks for.
        if (scene->IsEnding()) {
            return;
        }
        OZActor* holder = new OZActor();
        holder->SetInfoKey(GetInfoKey() + "Beam");
        scene->AddActor(holder);
        mpBeamHolder = holder;
        // These pointers belong to the holder that is gone, so they are forgotten before anyone
        // uses them.
        mBeamSprites.Clear();
    }
    // Placed at the middle so that the sprites' offsets can be symmetric about 0.
    mpBeamHolder->SetWorldPosition(middle);
    mpBeamHolder->SetWorldRotation(GetWorldRotation());
}

void OZLaserActor::DeleteBeamSprites()
{
    OZActor* holder = mpBeamHolder.Get();
    for (size_t i = 0; i < mBeamSprites.Size(); ++i) {
        // Without a live holder the sprites went with it.
        if (holder != nullptr) {
            // Taken out of the holder before being deleted, so the holder keeps no pointer to a
            // deleted child.
            holder->RemoveChild(mBeamSprites[i]);
            delete mBeamSprites[i];
        }
    }
    mBeamSprites.Clear();
}

void OZLaserActor::RebuildBeamSprites()
{
    // The sprites are made anew each time because most of their sizes and places depend on the
    // length.
    DeleteBeamSprites();
    OZActor* holder = mpBeamHolder.Get();
    if (holder == nullptr || holder->IsDestroyed()) {
        return;
    }
    const float length = mSize.x;
    const float width = mSize.y;
    // Leaves 0.2 at each end for the edge pieces. A length of 5 gives 4.6, with the edges centred
    // at 2.4 either side of the middle, so they run from 2.3 to 2.5 and finish exactly at the
    // beam's ends.
    const float middle = length - 0.4f;
    struct Placed {
        BeamPart mPart;
        OZVector2 mSize;
        float mX;
    };
    // The tinted outer layer comes before the untinted inner one, and the sprites become children
    // in this order. The edge on the negative side is flipped to mirror the other.
    const Placed parts[] = {
        {{"Laser/OuterEdge", true, true}, {0.2f, width}, -(middle * 0.5f + 0.1f)},
        {{"Laser/OuterEdge", false, true}, {0.2f, width}, middle * 0.5f + 0.1f},
        {{"Laser/OuterBeam", false, true}, {middle, width}, 0.0f},
        {{"Laser/OuterPoint", false, true}, {0.4f, 0.4f}, -length * 0.5f},
        {{"Laser/OuterPoint", false, true}, {0.4f, 0.4f}, length * 0.5f},
        {{"Laser/InnerEdge", true, false}, {0.2f, width}, -(middle * 0.5f + 0.1f)},
        {{"Laser/InnerEdge", false, false}, {0.2f, width}, middle * 0.5f + 0.1f},
        {{"Laser/InnerBeam", false, false}, {middle, width}, 0.0f},
        {{"Laser/InnerPoint", false, false}, {0.4f, 0.4f}, -length * 0.5f},
        {{"Laser/InnerPoint", false, false}, {0.4f, 0.4f}, length * 0.5f},
    };
    for (const Placed& placed : parts) {
        OZSpriteActor* sprite = new OZSpriteActor(OZString(placed.mPart.mTexture), placed.mSize);
        sprite->SetPosition(OZVector2(placed.mX, 0.0f));
        sprite->SetFlipX(placed.mPart.mFlipX);
        sprite->SetForceTransparent(true);
        sprite->SetDepthInVertices(true);
        if (placed.mPart.mTinted) {
            sprite->SetColor(mColor, false);
        }
        // Takes the stored alpha, so a rebuild during a fade or before arming does not make the
        // beam flash up.
        sprite->SetAlpha(mAlpha);
        sprite->SetDepth(GetDepth());
        mBeamSprites.Append(sprite);
        holder->AddChild(sprite);
    }
}

void OZLaserActor::SetBeamAlpha(float alpha)
{
    // Stored even when there are no sprites yet, since the next rebuild reads it.
    mAlpha = alpha;
    for (size_t i = 0; i < mBeamSprites.Size(); ++i) {
        mBeamSprites[i]->SetAlpha(alpha);
    }
}

void OZLaserActor::Arm(const OZCallbackData* /*data*/)
{
    // Only a delayed arming is heard; with no delay the beam comes on without this sound.
    if (mArmDelay > 0.0f) {
        PlaySound("LaserShot");
    }
    mArmed = true;
    SetBeamAlpha(1.0f);
}

void OZLaserActor::OnSwitchTriggered(const OZCallbackData* data)
{
    // A trigger that does not match this laser's code is ignored, and without a scene there is
    // nothing to schedule on.
    if (!OZSwitchCode::Matches(data, mArmCode) || mpScene == nullptr) {
        return;
    }
    // Even a delay of 0 goes through the scene's callbacks; Arm is not called directly from here.
    mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZLaserActor::Arm), nullptr, mArmDelay);
}

void OZLaserActor::Update()
{
    OZActor::Update();
    if (GetOverlapArea() == nullptr || !mArmed || IsEditor() || mpScene == nullptr) {
        return;
    }
    OZArray<OZActor*> touching;
    mpScene->FindActorsTouching(this, &touching, OZString("OZBreakableActor"));
    for (size_t i = 0; i < touching.Size(); ++i) {
        OZBreakableActor* block = dynamic_cast<OZBreakableActor*>(touching[i]);
        // A block must carry the laser bit in its break mask. One already breaking is skipped, as
        // this runs on each update and would otherwise hit it again.
        if (block != nullptr && !block->IsBreaking() && (block->GetBreakMask() & kLaserBreakBit) != 0) {
            block->ApplyHit(block->IsChainable(), this, false, 0.0f);
        }
    }
}

void OZLaserActor::OnInteract(OZActor* other)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (!mArmed || !OZZubbleHooks::CanTakeHit(zubble)) {
        return;
    }
    // Started only once a hit is certain, so a refused touch does not delay the next one.
    SetInteractCooldown(kHitCooldown);
    const OZPhysicsObject* body = zubble->GetPhysicsObject();
    const OZVector2 velocity = body != nullptr ? body->GetLinearVelocity() : OZVector2();
    // Throws the zubble back the way it came: a velocity of (6, 2) gives (-6, -2).
    OZVector2 impulse = -velocity;
    // Reversing a slow zubble's velocity would hardly move it, so it is pushed away from the
    // beam's start instead. With a direction of (0.6, 0.8) the push is 0.6 * kSlowPushX across and
    // 0.8 up. A laser with a fade time uses this push at any speed.
    if (velocity.Length() < kSlowSpeed || mFadeTime > 0.0f) {
        const OZVector2 away = (zubble->GetWorldPosition() - mBeamStart).GetNormalized();
        impulse = OZVector2(kSlowPushX * away.x, away.y);
    }
    PlaySound("ElectricHit");
    zubble->TakeHit(impulse, mDamage);
}
