#include "Game/Characters/OZHeadMaster.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZAnimMgr.h"
#include "Code/Scene/OZAnimation.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Characters/OZBossScheme.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kMeshScale = 1.2f;
constexpr float kMeshDepth = 101.0f;
constexpr float kDensity = 1.0f;
constexpr float kUprightTime = 1.0f;

OZVector2 ZubblePoint(OZZubbleActor* zubble)
{
    const OZPhysicsObject* body = zubble->GetPhysicsObject();
    return body != nullptr && body->GetWorld() != nullptr ? body->GetPosition() : zubble->GetWorldPosition();
}

} // namespace

OZHeadMaster::OZHeadMaster()
{
    mClassKey = OZClassKeyOf<OZHeadMaster>();
    mMaxSpeed = OZBossScheme::HeadChaseSpeed();
    mUprightEase.mCurve = OZEaseCurve::Sine;
    mUprightEase.mType = OZEaseType::EaseIn;
    mUprightEase.ChooseFunction();
    mHitFlash.mCurve = OZEaseCurve::Sine;
    mHitFlash.mType = OZEaseType::EaseIn;
    mHitFlash.ChooseFunction();
    OZBossScheme::MakeHeadBody(this, kDensity);
    SetArea(new OZCircleArea(OZVector2(), OZBossScheme::kHeadRadius));
    mBreakCategory = OZBossScheme::kBreakCategory;
}

OZHeadMaster::~OZHeadMaster()
{
    RemoveListeners();
}

void OZHeadMaster::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (scene != nullptr) {
        scene->AddActiveCollider(this);
    }
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &OZHeadMaster::OnSwitchTriggered));
        gpMessageMgr->AddListener(OZGameMsg::GiantZubbleStart(),
                                  OZMakeCallback(this, &OZHeadMaster::OnGiantZubbleStart));
        gpMessageMgr->AddListener(OZGameMsg::GiantZubbleStopped(),
                                  OZMakeCallback(this, &OZHeadMaster::OnGiantZubbleStopped));
        mListening = true;
    }
    if (mpMesh == nullptr) {
        mpMesh = OZBossScheme::MakeMesh(this, "Headmaster", kMeshScale, kMeshDepth, &mpShadow);
        OZAnimMgr* anims = mpMesh->GetAnimMgr();
        OZAnimTree* tree = anims != nullptr ? anims->GetTree() : nullptr;
        if (tree != nullptr) {
            mpEyeLook = tree->GetNodeAnimation(OZHashName("Default"), OZHashName("EyeLook"));
            mpEyeLookFar = tree->GetNodeAnimation(OZHashName("Default"), OZHashName("EyeLookFar"));
        }
        ShowEyes(true);
    }
}

void OZHeadMaster::OnRemovedFromScene(OZScene* scene)
{
    if (scene != nullptr) {
        scene->RemoveActiveCollider(this);
    }
    OZLevelActor::OnRemovedFromScene(scene);
    RemoveListeners();
}

void OZHeadMaster::RemoveListeners()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GiantZubbleStart(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GiantZubbleStopped(), this);
    }
    mListening = false;
}

void OZHeadMaster::ShowEyes(bool shown)
{
    // The layers are added once and removed once: a stun that ends without
    // having taken the eyes away must not add them a second time.
    if (mpMesh == nullptr || shown == mEyesShown) {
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

void OZHeadMaster::SetEyesTime(float time)
{
    for (OZAnimation* layer : {mpEyeLook, mpEyeLookFar}) {
        if (layer != nullptr) {
            layer->SetNormalizedTime(time);
        }
    }
}

void OZHeadMaster::OnSwitchTriggered(const OZCallbackData* data)
{
    if (const OZString* code = OZSwitchCode::CodeOf(data)) {
        HandleCode(*code);
    }
}

void OZHeadMaster::HandleCode(const OZString& code)
{
    if (OZBossScheme::IsExactly(code, "BossDrop")) {
        mState = Drop;
    } else if (OZBossScheme::BeginsWith(code, "MoveBoss")) {
        mState = Chase;
        OZBossScheme::PlayVariant(mpMesh, "Angry", "AngryLoop");
        OZBossScheme::MoveBodyToNode(mpScene, GetPhysicsObject(), code, &mMaxSpeed);
    } else if (OZBossScheme::BeginsWith(code, "BreakActor")) {
        OZBossScheme::BreakMidRail(mpScene);
    } else if (OZBossScheme::BeginsWith(code, "BossFall")) {
        mState = Fall;
    } else if (OZBossScheme::BeginsWith(code, "BossChase")) {
        mMaxSpeed = OZBossScheme::HeadChaseSpeed();
        mState = Chase;
    }
}

void OZHeadMaster::OnGiantZubbleStart(const OZCallbackData* data)
{
    (void)data;
    mState = Scared;
    const OZPhysicsObject* body = GetPhysicsObject();
    float angle = body != nullptr ? body->GetAngle() : 0.0f;
    if (std::isfinite(angle)) {
        while (angle > kPi) {
            angle -= kTwoPi;
        }
        while (angle < -kPi) {
            angle += kTwoPi;
        }
    } else {
        angle = 0.0f;
    }
    mUprightEase.Start(angle, -angle, kUprightTime);
    OZBossScheme::PlayVariant(mpMesh, "Scared", "ScaredLoop");
}

void OZHeadMaster::OnGiantZubbleStopped(const OZCallbackData* data)
{
    (void)data;
    if (mState != Idle) {
        mCalmTimer = kCalmTime;
        mState = Stunned;
    }
}

void OZHeadMaster::Update()
{
    OZLevelActor::Update();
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
            const float share = mTimer / kDropTime;
            SetEyesTime(kRestingLook * share * share);
        } else {
            mState = Angry;
            mTimer = kAngerTime;
            OZBossScheme::PlayVariant(mpMesh, "Angry", "AngryLoop");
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
        if (zubble != nullptr) {
            OZBossScheme::ChaseStep(body, target, mMaxSpeed);
        }
        break;
    case Scared:
        if (body != nullptr) {
            const float angle = mUprightEase.IsFinished() ? 0.0f : mUprightEase.Update(false);
            body->SetTransform(body->GetPosition(), OZAngle(angle, OZAngle::Radians));
            body->SetLinearVelocity(OZVector2());
            body->SetAngularVelocity(0.0f);
        }
        UpdateEyeLook();
        break;
    case Stunned:
        if (mCalmTimer > 0.0f) {
            mCalmTimer -= dt;
            if (mCalmTimer <= 0.0f) {
                ShowEyes(true);
                mState = Chase;
                OZBossScheme::PlayVariant(mpMesh, "Angry", "AngryLoop");
            }
        }
        if (zubble != nullptr) {
            OZBossScheme::StunnedStep(body, target);
        }
        break;
    case Fall:
        OZBossScheme::FallStep(body);
        break;
    default:
        break;
    }
    OZBossScheme::UpdateHitFlash(mHitFlash, mpMesh);
}

void OZHeadMaster::UpdateEyeLook()
{
    OZZubbleActor* zubble = OZBossScheme::GetZubble(this);
    OZMeshActor* mesh = mpMesh != nullptr ? mpMesh->GetMeshActor() : nullptr;
    const OZPhysicsObject* body = GetPhysicsObject();
    if (zubble == nullptr || mesh == nullptr) {
        return;
    }
    const OZVector2 target = ZubblePoint(zubble);
    const float angle = body != nullptr ? body->GetAngle() : 0.0f;
    const OZVector2 origin = GetWorldPosition();
    if (mpEyeLook != nullptr) {
        mpEyeLook->SetNormalizedTime(
            OZBossScheme::EyeLookTime(mesh->GetNodeWorldPosition(kEyeNode) + origin, target, angle));
    }
    if (mpEyeLookFar != nullptr) {
        mpEyeLookFar->SetNormalizedTime(
            OZBossScheme::EyeLookTime(mesh->GetNodeWorldPosition(kFarEyeNode) + origin, target, angle));
    }
}

void OZHeadMaster::OnCollision(const OZCollisionInfo& info)
{
    OZBossScheme::InteractWith(this, info);
}

void OZHeadMaster::OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other)
{
    (void)contact;
    (void)impulse;
    if (OZZubbleActor* zubble = OZBossScheme::ZubbleOf(other)) {
        OnZubbleContact(zubble);
    }
}

void OZHeadMaster::OnZubbleContact(OZZubbleActor* zubble)
{
    if (zubble == nullptr) {
        return;
    }
    if (zubble->IsGiant()) {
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
            OZBossScheme::PlayVariant(mpMesh, "StunnedLoop", nullptr);
            mState = Stunned;
        }
        return;
    }
    if (mState != Stunned) {
        OZBossScheme::HurtZubble(zubble);
    }
}
