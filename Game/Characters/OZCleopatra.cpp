#include "Game/Characters/OZCleopatra.h"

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

namespace {

constexpr float kMeshScale = 1.3f;
constexpr float kMeshDepth = 101.0f;
constexpr float kDensity = 6.0f;

OZVector2 ZubblePoint(OZZubbleActor* zubble)
{
    const OZPhysicsObject* body = zubble->GetPhysicsObject();
    return body != nullptr && body->GetWorld() != nullptr ? body->GetPosition() : zubble->GetWorldPosition();
}

} // namespace

OZCleopatra::OZCleopatra()
{
    mClassKey = OZClassKeyOf<OZCleopatra>();
    mMaxSpeed = OZBossScheme::HeadChaseSpeed();
    mHitFlash.mCurve = OZEaseCurve::Sine;
    mHitFlash.mType = OZEaseType::EaseIn;
    mHitFlash.ChooseFunction();
    OZBossScheme::MakeHeadBody(this, kDensity);
    SetArea(new OZCircleArea(OZVector2(), OZBossScheme::kHeadRadius));
    mBreakCategory = OZBossScheme::kBreakCategory;
}

OZCleopatra::~OZCleopatra()
{
    RemoveListeners();
}

void OZCleopatra::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (scene != nullptr) {
        scene->AddActiveCollider(this);
    }
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(), OZMakeCallback(this, &OZCleopatra::OnSwitchTriggered));
        gpMessageMgr->AddListener(OZGameMsg::GiantZubbleStart(),
                                  OZMakeCallback(this, &OZCleopatra::OnGiantZubbleStart));
        gpMessageMgr->AddListener(OZGameMsg::GiantZubbleStopped(),
                                  OZMakeCallback(this, &OZCleopatra::OnGiantZubbleStopped));
        mListening = true;
    }
    if (mpMesh == nullptr) {
        mpMesh = OZBossScheme::MakeMesh(this, "Cleopatra", kMeshScale, kMeshDepth, &mpShadow);
        OZAnimMgr* anims = mpMesh->GetAnimMgr();
        OZAnimTree* tree = anims != nullptr ? anims->GetTree() : nullptr;
        if (tree != nullptr) {
            mpEyeLook = tree->GetNodeAnimation(OZHashName("Default"), OZHashName("EyeLook"));
        }
        ShowEye(true);
    }
}

void OZCleopatra::OnRemovedFromScene(OZScene* scene)
{
    if (scene != nullptr) {
        scene->RemoveActiveCollider(this);
    }
    OZLevelActor::OnRemovedFromScene(scene);
    RemoveListeners();
}

void OZCleopatra::RemoveListeners()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GiantZubbleStart(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::GiantZubbleStopped(), this);
    }
    mListening = false;
}

void OZCleopatra::ShowEye(bool shown)
{
    if (mpMesh == nullptr || mpEyeLook == nullptr || shown == mEyeShown) {
        return;
    }
    if (shown) {
        mpMesh->AddAnimLayer(mpEyeLook);
    } else {
        mpMesh->RemoveAnimLayer(mpEyeLook);
    }
    mEyeShown = shown;
}

void OZCleopatra::OnSwitchTriggered(const OZCallbackData* data)
{
    if (const OZString* code = OZSwitchCode::CodeOf(data)) {
        HandleCode(*code);
    }
}

void OZCleopatra::HandleCode(const OZString& code)
{
    if (OZBossScheme::IsExactly(code, "BossDrop")) {
        mState = Drop;
    } else if (OZBossScheme::BeginsWith(code, "MoveBoss")) {
        mState = Chase;
        OZBossScheme::MoveBodyToNode(mpScene, GetPhysicsObject(), code, &mMaxSpeed);
    } else if (OZBossScheme::BeginsWith(code, "BreakActor")) {
        OZBossScheme::BreakMidRail(mpScene);
    } else if (OZBossScheme::BeginsWith(code, "BossFall")) {
        mState = Fall;
    } else if (OZBossScheme::BeginsWith(code, "BossFinalFall")) {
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

void OZCleopatra::Update()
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
        if (mpEyeLook != nullptr) {
            mpEyeLook->SetNormalizedTime(kRestingLook);
        }
        break;
    case Drop:
        mTimer -= dt;
        if (mTimer > 0.0f) {
            const float share = mTimer / kDropTime;
            if (mpEyeLook != nullptr) {
                mpEyeLook->SetNormalizedTime(kRestingLook * share * share);
            }
        } else {
            mState = Angry;
            mTimer = kAngerTime;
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
    case Stunned:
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
    OZBossScheme::UpdateHitFlash(mHitFlash, mpMesh);
}

void OZCleopatra::UpdateEyeLook()
{
    OZZubbleActor* zubble = OZBossScheme::GetZubble(this);
    OZMeshActor* mesh = mpMesh != nullptr ? mpMesh->GetMeshActor() : nullptr;
    const OZPhysicsObject* body = GetPhysicsObject();
    if (zubble == nullptr || mesh == nullptr || mpEyeLook == nullptr) {
        return;
    }
    const float angle = body != nullptr ? body->GetAngle() : 0.0f;
    mpEyeLook->SetNormalizedTime(OZBossScheme::EyeLookTime(mesh->GetNodeWorldPosition(kEyeNode) + GetWorldPosition(),
                                                           ZubblePoint(zubble), angle));
}

void OZCleopatra::OnCollision(const OZCollisionInfo& info)
{
    OZBossScheme::InteractWith(this, info);
}

void OZCleopatra::OnPostSolve(b2Contact* contact, const b2ContactImpulse* impulse, OZPhysicsObject* other)
{
    (void)contact;
    (void)impulse;
    if (OZZubbleActor* zubble = OZBossScheme::ZubbleOf(other)) {
        OnZubbleContact(zubble);
    }
}

void OZCleopatra::OnZubbleContact(OZZubbleActor* zubble)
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
            ShowEye(false);
            mState = Stunned;
        }
        return;
    }
    if (mState != Stunned && !mFinalFall) {
        OZBossScheme::HurtZubble(zubble);
    }
}
