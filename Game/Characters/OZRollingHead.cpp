/*
 * Runs a boss head as a state machine: switch codes arrive through the message manager and set
 * mState in HandleCode, and Update does the work of the current state. Drop leads by timer to
 * Angry and then to Chase, while contact with a giant zubble leads to Stunned from
 * OnZubbleContact, outside Update. Entering a scene registers the listeners and builds the figure
 * that the eye layers and moods need; leaving removes the listeners but keeps the figure. The
 * steering itself is done by OZBossScheme.
 */
#include "Game/Characters/OZRollingHead.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

namespace {

constexpr float kMeshDepth = 101.0f;

// Takes the body's position only while the body is in a world; otherwise the actor's world
// position stands in.
OZVector2 ZubblePoint(OZZubbleActor* zubble)
{
    const OZPhysicsObject* body = zubble->GetPhysicsObject();
    return body != nullptr && body->GetWorld() != nullptr ? body->GetPosition() : zubble->GetWorldPosition();
}

void PrepareEase(OZEase<float>& ease)
{
    ease.mCurve = OZEaseCurve::Sine;
    ease.mType = OZEaseType::EaseIn;
    ease.ChooseFunction();
}

} // namespace

OZRollingHead::OZRollingHead(const Traits& traits) : mTraits(traits)
{
    mMaxSpeed = OZBossScheme::HeadChaseSpeed();
    PrepareEase(mUprightEase);
    PrepareEase(mHitFlash);
    OZBossScheme::MakeHeadBody(this, mTraits.mDensity);
    SetArea(new OZCircleArea(OZVector2(), OZBossScheme::kHeadRadius));
    mBreakCategory = OZBossScheme::kBreakCategory;
}

OZRollingHead::OZRollingHead(const OZRollingHead& source)
    : OZLevelActor(source), mState(source.mState), mMaxSpeed(source.mMaxSpeed), mTimer(source.mTimer),
      mCalmTimer(source.mCalmTimer), mFinalFall(source.mFinalFall), mUprightEase(source.mUprightEase),
      mHitFlash(source.mHitFlash), mTraits(source.mTraits)
{
    // The body and the area belong to one actor each: the copy makes the same
    // ones for itself. The figure and its eye layers are the source's children;
    // the copy builds its own when it enters a scene.
    if (source.GetPhysicsObject() != nullptr) {
        OZBossScheme::MakeHeadBody(this, mTraits.mDensity);
    }
    if (source.mpArea != nullptr) {
        SetArea(new OZCircleArea(OZVector2(), OZBossScheme::kHeadRadius));
    }
}

OZRollingHead::~OZRollingHead()
{
    // Covers a head destroyed while still listening; after OnRemovedFromScene mListening is false
    // and this does nothing.
    RemoveListeners();
}

void OZRollingHead::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (scene != nullptr) {
        scene->AddActiveCollider(this);
    }
    // mListening keeps a second entry from registering the same callbacks twice.
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(),
                                  OZMakeCallback(this, &OZRollingHead::OnSwitchTriggered));
        gpMessageMgr->AddListener(OZGameMsg::GiantZubbleStart(),
                                  OZMakeCallback(this, &OZRollingHead::OnGiantZubbleStart));
        gpMessageMgr->AddListener(OZGameMsg::GiantZubbleStopped(),
                                  OZMakeCallback(this, &OZRollingHead::OnGiantZubbleStopped));
        mListening = true;
    }
    // Built on the first entry only. A head that enters again keeps its mesh and layers, and
    // mEyesShown still matches them.
    if (mpMesh == nullptr) {
        mpMesh = OZBossScheme::MakeMesh(this, mTraits.mName, mTraits.mMeshScale, kMeshDepth, &mpShadow);
        OZAnimMgr* anims = mpMesh->GetAnimMgr();
        OZAnimTree* tree = anims != nullptr ? anims->GetTree() : nullptr;
        if (tree != nullptr) {
            OZAnimation** slots[] = {&mpEyeLook, &mpEyeLookFar};
            for (int i = 0; i < 2; ++i) {
                const char* variant = mTraits.mEyes[i].mVariant;
                *slots[i] =
                    variant != nullptr ? tree->GetNodeAnimation(OZHashName("Default"), OZHashName(variant)) : nullptr;
            }
        }
        ShowEyes(true);
    }
}

void OZRollingHead::OnRemovedFromScene(OZScene* scene)
{
    if (scene != nullptr) {
        scene->RemoveActiveCollider(this);
    }
    OZLevelActor::OnRemovedFromScene(scene);
    RemoveListeners();
}

void OZRollingHead::RemoveListeners()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GiantZubbleStart(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GiantZubbleStopped(), this);
    }
    mListening = false;
}

void OZRollingHead::PlayMood(const char* variant, const char* queued)
{
    if (mTraits.mMoods) {
        OZBossScheme::PlayVariant(mpMesh, variant, queued);
    }
}

void OZRollingHead::ShowEyes(bool shown)
{
    // The layers are added once and removed once: a stun that ends without
    // having taken the eyes away must not add them a second time.
    if (mpMesh == nullptr || shown == mEyesShown || (mpEyeLook == nullptr && mpEyeLookFar == nullptr)) {
        return;
    }
    for (OZAnimation* layer : {mpEyeLook, mpEyeLookFar}) {
        if (layer == nullptr) {
            continue;
        }
        if (shown) {
            mpMesh->AddAnimLayer(layer);
        } else {
            mpMesh->RemoveAnimLayer(layer);
        }
    }
    mEyesShown = shown;
}

void OZRollingHead::SetEyesTime(float time)
{
    for (OZAnimation* layer : {mpEyeLook, mpEyeLookFar}) {
        if (layer != nullptr) {
            layer->SetNormalizedTime(time);
        }
    }
}

void OZRollingHead::OnSwitchTriggered(const OZCallbackData* data)
{
    if (const OZString* code = OZSwitchCode::CodeOf(data)) {
        HandleCode(*code);
    }
}

void OZRollingHead::HandleCode(const OZString& code)
{
    if (OZBossScheme::IsExactly(code, "BossDrop")) {
        mState = Drop;
    } else if (OZBossScheme::BeginsWith(code, "MoveBoss")) {
        mState = Chase;
        PlayMood("Angry", "AngryLoop");
        // The whole code is passed on, not just the prefix matched here, and the speed cap goes by
        // pointer so that the call can change it.
        OZBossScheme::MoveBodyToNode(mpScene, GetPhysicsObject(), code, &mMaxSpeed);
    } else if (OZBossScheme::BeginsWith(code, "BreakActor")) {
        OZBossScheme::BreakMidRail(mpScene);
    } else if (OZBossScheme::BeginsWith(code, "BossFall")) {
        mState = Fall;
    } else if (mTraits.mFinalFall && OZBossScheme::BeginsWith(code, "BossFinalFall")) {
        // Nothing here sets this back to false, so even if a later code returns the state to
        // Chase, the head neither steers nor hurts.
        mFinalFall = true;
        mState = FinalFall;
        // The final fall neither pushes nor hurts: the chase's push ends here,
        // not only its renewal.
        if (OZPhysicsObject* body = GetPhysicsObject()) {
            body->SetConstantForce(OZVector2());
        }
    } else if (OZBossScheme::BeginsWith(code, "BossChase")) {
        mMaxSpeed = OZBossScheme::HeadChaseSpeed();
        mState = Chase;
    }
}

void OZRollingHead::Update()
{
    OZLevelActor::Update();
    // Outside play the timers, the eyes and the hit flash all stand still, because the return
    // comes before them.
    if (!OZBossScheme::IsPlaying()) {
        return;
    }
    const float dt = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    OZPhysicsObject* body = GetPhysicsObject();
    OZZubbleActor* zubble = OZBossScheme::GetZubble(this);
    const OZVector2 target = zubble != nullptr ? ZubblePoint(zubble) : OZVector2();
    switch (mState) {
    case Idle:
        SetEyesTime(kRestingLook);
        break;
    case Drop:
        mTimer -= dt;
        if (mTimer > 0.0f) {
            // The square makes the eyes turn fast at first and slowly at the end: with 1.25 s left
            // the time is 0.7, with 0.625 s left it is 0.7 * 0.25 = 0.175, and it nears 0 as the
            // timer runs out.
            const float share = mTimer / kDropTime;
            SetEyesTime(kRestingLook * share * share);
        } else {
            mState = Angry;
            // The overshoot of the last step is dropped, so the anger starts from its full 0.625
            // s.
            mTimer = kAngerTime;
            PlayMood("Angry", "AngryLoop");
        }
        break;
    case Angry:
        UpdateEyeLook();
        mTimer -= dt;
        if (mTimer <= 0.0f) {
            mState = Chase;
        }
        break;
    case Chase:
        UpdateEyeLook();
        if (!mFinalFall && zubble != nullptr) {
            OZBossScheme::ChaseStep(body, target, mMaxSpeed);
        }
        break;
    case Scared:
        // The position is kept while the angle follows the ease and then rests at 0 radians. Both
        // velocities are cleared every update, or the physics step would roll the head away from
        // the angle just set.
        if (body != nullptr) {
            const float angle = mUprightEase.IsFinished() ? 0.0f : mUprightEase.Update(false);
            body->SetTransform(body->GetPosition(), OZAngle(angle, OZAngle::Radians));
            body->SetLinearVelocity(OZVector2());
            body->SetAngularVelocity(0.0f);
        }
        UpdateEyeLook();
        break;
    case Stunned:
        // A timer of 0 means the stun has no end yet; it counts only once something has set it
        // above 0. In the update that ends the stun the state becomes Chase, but StunnedStep below
        // still runs once more.
        if (mCalmTimer > 0.0f) {
            mCalmTimer -= dt;
            if (mCalmTimer <= 0.0f) {
                ShowEyes(true);
                mState = Chase;
                PlayMood("Angry", "AngryLoop");
            }
        }
        if (zubble != nullptr) {
            OZBossScheme::StunnedStep(body, target);
        }
        break;
    case Fall:
        OZBossScheme::FallStep(body);
        break;
    case FinalFall:
        UpdateEyeLook();
        break;
    default:
        break;
    }
    // Outside the switch, so that a flash begun in one state runs on in the next.
    OZBossScheme::UpdateHitFlash(mHitFlash, mpMesh);
}

// Gives each eye its own time, worked out from its node, the zubble's point and the body's angle,
// which changes as the head rolls. Without a zubble or a mesh the layers keep their last look.
void OZRollingHead::UpdateEyeLook()
{
    OZZubbleActor* zubble = OZBossScheme::GetZubble(this);
    OZMeshActor* mesh = mpMesh != nullptr ? mpMesh->GetMeshActor() : nullptr;
    if (zubble == nullptr || mesh == nullptr) {
        return;
    }
    const OZPhysicsObject* body = GetPhysicsObject();
    const OZVector2 target = ZubblePoint(zubble);
    const float angle = body != nullptr ? body->GetAngle() : 0.0f;
    const OZVector2 origin = GetWorldPosition();
    OZAnimation* layers[] = {mpEyeLook, mpEyeLookFar};
    for (int i = 0; i < 2; ++i) {
        if (layers[i] != nullptr) {
            layers[i]->SetNormalizedTime(
                OZBossScheme::EyeLookTime(mesh->GetNodeWorldPosition(mTraits.mEyes[i].mNode) + origin, target, angle));
        }
    }
}

void OZRollingHead::OnCollision(const OZCollisionInfo& info)
{
    OZBossScheme::InteractWith(this, info);
}

void OZRollingHead::OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other)
{
    (void)contact;
    (void)impulse;
    if (OZZubbleActor* zubble = OZBossScheme::ZubbleOf(other)) {
        OnZubbleContact(zubble);
    }
}

// Box2D calls post-solve again on each step while the bodies stay in contact, so this can run many
// times per touch; the guards below keep the one-time effects from repeating each step.
void OZRollingHead::OnZubbleContact(OZZubbleActor* zubble)
{
    if (zubble == nullptr) {
        return;
    }
    if (zubble->IsGiant()) {
        // The running flash doubles as a cooldown for the knock back, the sound and the push. The
        // stun below is outside this test and takes effect even while a flash is still running.
        if (mHitFlash.IsFinished()) {
            zubble->KnockBack(OZVector2(0.5f, 1.5f), OZVector2(2.0f, 0.0f));
            OZBossScheme::StartHitFlash(mHitFlash, OZEaseType::EaseIn);
            if (gpSoundMgr != nullptr) {
                gpSoundMgr->PlayEffect("BossHit");
            }
            if (OZPhysicsObject* body = GetPhysicsObject()) {
                body->SetLinearVelocity(OZVector2(6.0f, 1.3f));
            }
        }
        if (mState != Stunned) {
            ShowEyes(false);
            PlayMood("StunnedLoop", nullptr);
            mState = Stunned;
        }
        return;
    }
    // Giant zubbles have returned above, so this is the ordinary touch. mFinalFall is tested as
    // well as the state because it stays set whatever state follows.
    if (mState != Stunned && !mFinalFall) {
        OZBossScheme::HurtZubble(zubble);
    }
}
