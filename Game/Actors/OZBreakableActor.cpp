/*
 * Decides when a block breaks and carries out the break. Contacts, bomb blasts, switch codes and
 * burning all lead to ApplyHit, which spends hit points and, once they run out, schedules OnBreak.
 * OnBreak destroys the block, informs the delegate, releases the pieces and, for a chain, passes
 * the hit on to touching neighbours through their own ApplyHit. mBreaking marks the time between
 * the two steps, and mChain, mBurning and mpBreaker carry the cause of the break across it. Piece
 * release, rope burning and blast reading are functions installed from outside and shared by all
 * breakables.
 */
#include "Game/Actors/OZBreakableActor.h"

#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZSize.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPreSolveInfo.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZZubbleHooks.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"

#include <cmath>

namespace {

/// Seconds of the interaction cooldown a breakable starts with.
constexpr float kInteractCooldown = 1.0f;
/// The overlap area: a circle body's radius over its width, a box's growth.
constexpr float kCircleAreaFactor = 0.6f;
// Growing the area past the body lets blocks that merely sit side by side overlap.
constexpr float kBoxAreaFactor = 1.1f;
/// What an electrified block does to a zubble without the electric power-up.
constexpr int kCrushDamage = 3;
// Negative, so the zubble is thrown back against its relative velocity.
constexpr float kShockImpulse = -2.0f;

// Each of the three may stay null. Without a piece release the children are not released, without
// a rope burn chains leave ropes alone, and without a blast reader bomb explosions are ignored.
OZBreakableActor::PieceRelease sPieceRelease = nullptr;
OZBreakableActor::RopeBurn sRopeBurn = nullptr;
OZBreakableActor::BlastReader sBlastReader = nullptr;

// Leaves the output as it was when the key is absent, so the member's earlier value serves as the
// default.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (OZInfoValues::IsPresent(&info, name)) {
        info.GetValue(out, name);
    }
}

bool IsNone(const OZString& name)
{
    return name.empty() || name == "None";
}

void PlaySound(const OZString& name)
{
    if (!IsNone(name) && gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect(name);
    }
}

// Null covers both a missing object and a delegate that is not an actor.
OZActor* OwnerOf(const OZPhysicsObject* object)
{
    return object != nullptr ? dynamic_cast<OZActor*>(object->GetDelegate()) : nullptr;
}

const OZHashKey& SpawnerClassKey()
{
    static const OZHashKey key("OZSpawnerActor");
    return key;
}

} // namespace

void OZBreakableActor::SetPieceRelease(PieceRelease release)
{
    sPieceRelease = release;
}

void OZBreakableActor::SetRopeBurn(RopeBurn burn)
{
    sRopeBurn = burn;
}

void OZBreakableActor::SetBlastReader(BlastReader reader)
{
    sBlastReader = reader;
}

OZBreakableActor::PieceRelease OZBreakableActor::GetPieceRelease()
{
    return sPieceRelease;
}

OZBreakableActor::BlastReader OZBreakableActor::GetBlastReader()
{
    return sBlastReader;
}

OZBreakableActor::OZBreakableActor()
{
    mClassKey = OZClassKeyOf<OZBreakableActor>();
    SetInteractCooldown(kInteractCooldown);
}

// Copies the settings only. The state of a running break (mBreaking, mBurning, mChain, mpBreaker),
// the delegate and the listener flags are not taken over, so a copy of a breaking block is not
// itself breaking.
OZBreakableActor::OZBreakableActor(const OZBreakableActor& source)
    : OZLevelActor(source), mHitPoints(source.mHitPoints), mInvulnerable(source.mInvulnerable),
      mBreakMask(source.mBreakMask), mImpactVelocity(source.mImpactVelocity), mPEBreak(source.mPEBreak),
      mBreakCode(source.mBreakCode), mBurnable(source.mBurnable), mElectrifiable(source.mElectrifiable),
      mRebound(source.mRebound), mCameraShake(source.mCameraShake), mSFXBreak(source.mSFXBreak),
      mSFXDestroy(source.mSFXDestroy), mSFXChain(source.mSFXChain), mPEChain(source.mPEChain),
      mChainDelay(source.mChainDelay), mChainable(source.mChainable)
{
}

OZBreakableActor::~OZBreakableActor()
{
    // Needed for a block deleted without leaving its scene first; the message manager may already
    // be gone at that point.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::BombExplosion(), this);
        if (mListensForCode) {
            gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
        }
    }
}

void OZBreakableActor::LoadFromInfo(OZActorInfo* info)
{
    OZLevelActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    // The body must exist before the shape and body type are examined below.
    CreatePhysicsBody();
    OZInfoValues::ReadFlags(info, "BreakMask", mBreakMask);
    ReadIfPresent(*info, "ImpactVelocity", mImpactVelocity);
    ReadIfPresent(*info, "PEBreak", mPEBreak);
    ReadIfPresent(*info, "PEChain", mPEChain);
    ReadIfPresent(*info, "BreakCode", mBreakCode);
    ReadIfPresent(*info, "Rebound", mRebound);
    ReadIfPresent(*info, "Hitpoints", mHitPoints);
    ReadIfPresent(*info, "CameraShake", mCameraShake);
    ReadIfPresent(*info, "SFXDestroy", mSFXDestroy);
    ReadIfPresent(*info, "SFXBreak", mSFXBreak);
    ReadIfPresent(*info, "SFXChain", mSFXChain);
    ReadIfPresent(*info, "Burnable", mBurnable);
    ReadIfPresent(*info, "Chainable", mChainable);
    ReadIfPresent(*info, "ChainDelay", mChainDelay);
    ReadIfPresent(*info, "Electrifiable", mElectrifiable);

    const OZPhysicsObject* body = GetPhysicsObject();
    // Only the first fixture decides between a circular and a rectangular overlap area.
    const bool circle = body != nullptr && body->GetFixtureDefs().Size() > 0 &&
                        body->GetFixtureDefs()[0].mShape == OZFixtureDef::Circle;
    if (circle) {
        // A width of 10 gives a radius of 6, a little more than the 5 of a circle that fills the
        // width.
        SetOverlapArea(new OZCircleArea(OZVector2(), kCircleAreaFactor * mSize.x));
    } else {
        const OZVector2 size = mSize * kBoxAreaFactor;
        // The rectangle is centred on the block: a size of 10 by 4 grows to 11 by 4.4 and starts
        // at (-5.5, -2.2).
        SetOverlapArea(new OZRectArea(OZVector2(-size.x * 0.5f, -size.y * 0.5f), OZSize(size.x, size.y)));
    }
    if (body != nullptr && body->GetBodyType() != OZPhysicsObjectDef::Static) {
        SetStatic(false);
    }
}

void OZBreakableActor::OnAddedToScene(OZScene* scene)
{
    OZLevelActor::OnAddedToScene(scene);
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZGameMsg::BombExplosion(), OZMakeCallback(this, &OZBreakableActor::OnBombExplosion));
        // The choice is remembered so that removal later takes away exactly what was added here.
        // Blocks without a break code skip the switch messages altogether.
        mListensForCode = !IsNone(mBreakCode);
        if (mListensForCode) {
            gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(),
                                      OZMakeCallback(this, &OZBreakableActor::OnSwitchTriggered));
        }
        mListening = true;
    }
    const OZVector3& scale = GetScale();
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        // Spawner children take over the block's own x and y scale.
        if (mChildren[i]->IsKindOf(SpawnerClassKey())) {
            mChildren[i]->SetScale2D(OZVector2(scale.x, scale.y));
        }
    }
}

void OZBreakableActor::OnRemovedFromScene(OZScene* scene)
{
    OZLevelActor::OnRemovedFromScene(scene);
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::BombExplosion(), this);
        if (mListensForCode) {
            gpMessageMgr->RemoveListener(OZGameMsg::SwitchTriggered(), this);
        }
    }
    // Clearing both flags lets the block register afresh when it enters a scene again, and keeps
    // the destructor from unregistering twice.
    mListening = false;
    mListensForCode = false;
}

void OZBreakableActor::Update()
{
    OZActor::Update();
    // The cooldown may end slightly below 0, which counts as over.
    if (mHitCooldown > 0.0f && gpFrameClock != nullptr) {
        mHitCooldown -= gpFrameClock->GetDeltaTime();
    }
}

// Hits.

bool OZBreakableActor::ApplyHit(bool chain, OZActor* breaker, bool forced, float delay)
{
    // The cooldown comes before everything else, so even a forced hit is refused while it runs.
    if (mHitCooldown > 0.0f) {
        return false;
    }
    if (forced) {
        mHitPoints = 0;
    } else {
        // A block with 3 hit points goes to 2 and survives; one with 1 goes to 0 and falls through
        // to the break. A block already at 0 breaks on its next hit.
        --mHitPoints;
        if (mHitPoints >= 1) {
            PlaySound(mSFXBreak);
            if (mpBreakDelegate != nullptr) {
                mpBreakDelegate->OnBreakableHit(breaker);
                // The cooldown starts only when a delegate was told of the hit. Without a
                // delegate, hits may follow each other directly.
                mHitCooldown = kHitCooldown;
            }
            return false;
        }
    }
    // The break needs the scene's scheduler, so a block outside a scene loses its hit points but
    // does not break.
    if (mpScene == nullptr) {
        return false;
    }
    // Posted when the break is decided, not when it happens, and only for a zubble as the breaker.
    if (dynamic_cast<OZIZubble*>(breaker) != nullptr && IsWoodBlock() && gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::BlockBroken(), new OZMessageData(breaker));
    }
    mChain = chain;
    // The breaker is held by reference and not as a plain pointer, because it may be deleted
    // before the delayed OnBreak asks for it.
    mpBreaker = std::make_unique<OZActorRef<OZActor>>(breaker);
    mBreaking = true;
    // Even a delay of 0 goes through the scheduler instead of calling OnBreak directly. Until it
    // runs, mBreaking makes further contacts, blasts and chain hits pass this block by.
    mpScene->ScheduleCallback(this, OZMakeCallback(this, &OZBreakableActor::OnBreak), nullptr, delay);
    return true;
}

// Always hits as a chain and costs one hit point. The burning mark stays on the block even if it
// survives, so a later break still counts as burning.
bool OZBreakableActor::Burn(OZActor* breaker, bool burn, float delay)
{
    if (burn) {
        mBurning = true;
    }
    return ApplyHit(true, breaker, false, delay);
}

bool OZBreakableActor::IsWoodBlock() const
{
    const OZInfo* prototype = mpInfo != nullptr ? mpInfo->GetPrototype() : nullptr;
    // Matches any prototype whose name contains the text, so variants with a prefix or suffix
    // count as well.
    return prototype != nullptr && prototype->GetName().find("WoodBlock") != std::string::npos;
}

// Contacts.

bool OZBreakableActor::OnPreSolve(const OZPreSolveInfo& info)
{
    if (mBreaking) {
        return true;
    }
    OZActor* other = OwnerOf(info.mpOther);
    const OZLevelActor* level = dynamic_cast<const OZLevelActor*>(other);
    // An actor that is not a level actor gets category 0, which matches no break mask.
    const unsigned category = level != nullptr ? level->GetBreakCategory() : 0;
    return OnContact(other, category, info.mApproachSpeed, info.mRelativeVelocity);
}

bool OZBreakableActor::IsBreakableBy(OZActor* other, unsigned breakCategory) const
{
    // One shared bit is enough: a mask of 6 accepts category 2 but not category 1. A mask of 0
    // refuses every contact.
    return !mInvulnerable && mBreakMask != 0 && other != nullptr && (breakCategory & mBreakMask) != 0;
}

// Tries the special cases before the plain impact: first the zubble with its power-ups, then two
// classes that break the block at any speed, and last the speed test. True is returned for a block
// that is already breaking or is broken by those classes; for an impact break it depends on
// mRebound.
bool OZBreakableActor::OnContact(OZActor* other, unsigned breakCategory, float approachSpeed,
                                 const OZVector2& relativeVelocity)
{
    if (mBreaking) {
        return true;
    }
    if (!IsBreakableBy(other, breakCategory)) {
        return false;
    }
    bool answer = false;
    if (OnZubbleContact(other, relativeVelocity, &answer)) {
        return answer;
    }
    static const OZHashKey kHeadMaster("OZHeadMaster");
    static const OZHashKey kCleopatra("OZCleopatra");
    if (other->IsKindOf(kHeadMaster) || other->IsKindOf(kCleopatra)) {
        // A burnable block broken by a blow does not start a chain; contact starts one there only
        // through flame or electricity.
        ApplyHit(mChainable && !mBurnable, other, true, 0.0f);
        return true;
    }
    // The speed must exceed the threshold, not just equal it. A hit that only costs a hit point
    // still ends in false below.
    if (approachSpeed > mImpactVelocity) {
        if (ApplyHit(mChainable && !mBurnable, other, false, 0.0f)) {
            return !mRebound;
        }
    }
    return false;
}

// The return value says whether the contact is settled here; answer is meaningful only when it is
// true. On false, OnContact goes on with its general tests, so an ordinary zubble can still break
// a block by speed.
bool OZBreakableActor::OnZubbleContact(OZActor* other, const OZVector2& relativeVelocity, bool* answer)
{
    OZIZubble* zubble = dynamic_cast<OZIZubble*>(other);
    if (zubble == nullptr) {
        return false;
    }
    // Giant comes first and needs no property of the block, so it wins when several power-ups run
    // at once.
    if (zubble->GetPowerUpTime(OZIZubble::Giant) > 0.0f) {
        ApplyHit(mChainable && !mBurnable, zubble, true, 0.0f);
        *answer = true;
        return true;
    }
    if (zubble->GetPowerUpTime(OZIZubble::Flame) > 0.0f && mBurnable) {
        // OnBreak hands this mark to the pieces, and BreakNeighbours uses it to choose which
        // blocks catch fire.
        mBurning = true;
        ApplyHit(mChainable, zubble, true, 0.0f);
        *answer = true;
        return true;
    }
    // From here on the block is electrifiable and the contact is always settled with the answer
    // false, whatever the speed.
    if (!mElectrifiable) {
        return false;
    }
    *answer = false;
    if (zubble->GetPowerUpTime(OZIZubble::Electric) > 0.0f) {
        // Not forced, unlike the two cases above: electricity costs one hit point per accepted
        // hit.
        ApplyHit(mChainable, zubble, false, 0.0f);
        return true;
    }
    const int crusherContacts =
        OZZubbleHooks::sGetCrusherContacts != nullptr ? OZZubbleHooks::sGetCrusherContacts(zubble) : 0;
    // A zubble with crusher contacts takes damage without a push; otherwise it gets a push and no
    // damage.
    if (crusherContacts != 0) {
        zubble->TakeHit(OZVector2(), kCrushDamage);
    } else {
        PlaySound(OZString("ElectricHit"));
        const float length = relativeVelocity.Length();
        // The length test avoids dividing by zero. A relative velocity of (3, 4) has length 5 and
        // unit (0.6, 0.8), giving a push of (-1.2, -1.6); a resting contact gives no push.
        const OZVector2 unit = length > 0.0f ? relativeVelocity * (1.0f / length) : OZVector2();
        zubble->TakeHit(unit * kShockImpulse, 0);
    }
    return true;
}

// Listeners.

void OZBreakableActor::OnBombExplosion(const OZCallbackData* data)
{
    if (mBreaking || mBreakMask == 0 || sBlastReader == nullptr) {
        return;
    }
    OZVector2 centre;
    float radius = 0.0f;
    if (!sBlastReader(data, &centre, &radius)) {
        return;
    }
    const OZVector2 offset = GetWorldPosition() - centre;
    // Measured from the block's position, not its edge, and strictly inside: with radius 3 an
    // offset of (1, 2) gives 5 < 9 and breaks, while (3, 0) does not.
    if (offset.x * offset.x + offset.y * offset.y < radius * radius) {
        ApplyHit(mChainable, nullptr, true, 0.0f);
    }
}

void OZBreakableActor::OnSwitchTriggered(const OZCallbackData* data)
{
    // The sender field is read as a pointer to the code string without any check, so whoever posts
    // this message has to put an OZString there.
    const OZString* code = data != nullptr ? static_cast<const OZString*>(data->mpSender) : nullptr;
    if (code == nullptr || mBreaking || *code != mBreakCode) {
        return;
    }
    // A matching code breaks the block whatever its hit points or break mask, and no breaker is
    // recorded.
    ApplyHit(mChainable, nullptr, true, 0.0f);
}

// The break.

void OZBreakableActor::OnBreak(const OZCallbackData* /*data*/)
{
    OZScene* scene = mpScene;
    Destroy();
    // The delegate hears of the break before pieces and neighbours are handled.
    if (mpBreakDelegate != nullptr) {
        mpBreakDelegate->OnBreakableBroken(GetBreaker());
    }
    if (sPieceRelease != nullptr) {
        // Snapshot: a release may add or take children.
        const OZArray<OZActor*> children = mChildren;
        // Goes through the snapshot from the last child to the first.
        for (size_t i = children.Size(); i-- > 0;) {
            sPieceRelease(children[i], GetBreaker(), mBurning);
        }
    }
    // A chain break plays the chain sound inside BreakNeighbours, in place of the destroy sound.
    if (mChain) {
        BreakNeighbours();
    } else {
        PlaySound(mSFXDestroy);
    }
    if (scene != nullptr) {
        PlayBreakEffect();
        if (mCameraShake) {
            if (OZLevelScene* level = dynamic_cast<OZLevelScene*>(scene)) {
                level->ShakeCamera();
            }
        }
    }
}

void OZBreakableActor::BreakNeighbours()
{
    if (mpScene == nullptr) {
        return;
    }
    OZArray<OZActor*> touching;
    mpScene->FindActorsTouching(this, &touching, OZString("OZBreakableActor"));
    for (size_t i = 0; i < touching.Size(); ++i) {
        OZBreakableActor* block = dynamic_cast<OZBreakableActor*>(touching[i]);
        // Blocks already breaking are skipped, which keeps a chain from running back to where it
        // came from.
        if (block == nullptr || block == this || !block->mChainable || block->mBreaking) {
            continue;
        }
        // Fire spreads only to burnable blocks, while a chain without fire reaches every chainable
        // one.
        if (mBurning) {
            if (!block->mBurnable) {
                continue;
            }
            block->mBurning = true;
        }
        // An ordinary hit, so a neighbour with 2 hit points survives and the chain stops there.
        // The delay adds up along a row: at 0.1 s the second block breaks 0.1 s after the first
        // and the third after 0.2 s.
        block->ApplyHit(true, GetBreaker(), false, mChainDelay);
    }
    PlaySound(mSFXChain);
    if (sRopeBurn != nullptr) {
        OZArray<OZActor*> ropes;
        mpScene->FindActorsTouching(this, &ropes, OZString("OZRopeActor"));
        const OZVector2 from = GetWorldPosition();
        for (size_t i = 0; i < ropes.Size(); ++i) {
            sRopeBurn(ropes[i], from);
        }
    }
}

void OZBreakableActor::PlayBreakEffect()
{
    const OZString* effect = nullptr;
    // The break effect takes precedence; the chain effect is a fallback for chain breaks only.
    if (!IsNone(mPEBreak)) {
        effect = &mPEBreak;
    } else if (mChain && !IsNone(mPEChain)) {
        effect = &mPEChain;
    }
    if (effect == nullptr) {
        return;
    }
    const OZLevelScene* level = dynamic_cast<const OZLevelScene*>(mpScene);
    // A scene that is not a level scene has a limit of 0 and shows no break effects.
    const int limit = level != nullptr ? level->GetMaxParticleEffects() : 0;
    // At a limit of 20, the effect starts with 19 running and is dropped with 20, so a long chain
    // cannot pile up effects without bound.
    if (static_cast<int>(mpScene->GetOneShotEffects().Size()) < limit) {
        mpScene->SpawnParticleEffect(*effect, GetWorldPosition3D(), OZAngle(), false, 0.0f);
    }
}
