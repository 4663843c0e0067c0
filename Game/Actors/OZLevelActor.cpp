/*
 * Reads a level object's settings from its info and builds the display child, the shadow and the
 * physics body they describe. LoadFromInfo fills mDisplays, a map of owned descriptions, and
 * CreateDisplay turns the one under the wanted key into mpDisplay. FindGroup must run before that:
 * it stores mpLevelScene, which shadows and zubble queries need, and settles the draw group and
 * culling mode that CreateDisplay applies. OnAddedToScene then subscribes to the respawn and
 * checkpoint messages and makes the display, while OnRemovedFromScene undoes the subscriptions and
 * clears mpLevelScene. On a respawn the actor destroys itself, and Destroy hands its info and
 * parent to the level scene.
 */
#include "Game/Actors/OZLevelActor.h"

#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZArea.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZVolume.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/Scene/OZBehavior.h"
#include "Code/Scene/OZFixtureDef.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZPhysicsInfoMgr.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZInfoValues.h"
#include "Game/Actors/OZIZubble.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZShadow.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Level/OZZubbleSceneActor.h"

#include <algorithm>
#include <cmath>

namespace {

/// The z of shadow vertices of level actors.
constexpr float kShadowDepthOffset = -10.0f;
/// A sprite wider or taller than this culls by its own bounds when no draw
/// group was found.
constexpr float kOwnBoundsSize = 2.0f;
/// The mask of a shape without "PhysicsMask": every collision flag.
constexpr uint32_t kDefaultMask = OZCollisionFlag::AllNamed;

// Built on first call rather than at program start, so an actor constructed during static
// initialisation still finds it ready.
const OZString& IdleName()
{
    static const OZString name("Idle");
    return name;
}

bool Present(const OZInfo& info, const char* name)
{
    return OZInfoValues::IsPresent(&info, name);
}

// An absent key leaves out untouched, so the value a member had before loading acts as its
// default.
template <typename T> void ReadIfPresent(const OZInfo& info, const char* name, T& out)
{
    if (Present(info, name)) {
        info.GetValue(out, name);
    }
}

/// The kind named by a display entry's "Type": a number, or a name. Names are
/// those of a registered "DisplayType" enumeration, else the kinds' own names
/// ("None", "Sprite", "AnimSprite", "Mesh", "AnimMesh"); any other name, and an
/// entry without a type, is a texture sprite.
int DisplayKindOf(const OZValue* type)
{
    // A missing type counts as Sprite, so a "Display" entry holding just a "Name" shows that
    // texture.
    if (type == nullptr || type->IsNone()) {
        return OZDisplayInfo::Sprite;
    }
    // A number is taken without a range check. One that matches no case in CreateDisplay ends in
    // its default branch, so a subclass can define kinds of its own and build them in
    // CreateCustomDisplay.
    if (type->IsNumber()) {
        return type->AsInt();
    }
    OZString name;
    type->ReadString(name);
    // Asking for the name of Sprite tests whether the enumeration is registered at all. If it is,
    // the registry alone decides and the table below is not consulted.
    if (gpEnumRegistry != nullptr && gpEnumRegistry->GetName("DisplayType", OZDisplayInfo::Sprite) != nullptr) {
        return gpEnumRegistry->GetValue("DisplayType", name);
    }
    static const struct {
        const char* mName;
        int mKind;
    } kKinds[] = {
        {"None", OZDisplayInfo::None}, {"Sprite", OZDisplayInfo::Sprite},     {"AnimSprite", OZDisplayInfo::AnimSprite},
        {"Mesh", OZDisplayInfo::Mesh}, {"AnimMesh", OZDisplayInfo::AnimMesh},
    };
    for (const auto& kind : kKinds) {
        if (name == kind.mName) {
            return kind.mKind;
        }
    }
    return OZDisplayInfo::Sprite;
}

bool IsZubbleHidden(const OZIZubble* zubble)
{
    return zubble != nullptr && zubble->IsHidden();
}

} // namespace

// The idle description exists from the start, so mDisplayKey has an entry even when no info is
// ever loaded. ReadDisplays later fills this same object instead of adding a second one.
OZLevelActor::OZLevelActor() : mDisplayKey(DisplayKeyOf(IdleName()))
{
    mClassKey = OZClassKeyOf<OZLevelActor>();
    mFlags.SetBit(SavedFlag);
    mDisplays.Set(mDisplayKey, new OZDisplayInfo());
}

// Descriptions are copied one by one because each actor deletes its own in the destructor; sharing
// the pointers would delete them twice. The display child, shadow, listener state and captured
// touch are not taken over here, so the copy builds its own display when it enters a scene.
OZLevelActor::OZLevelActor(const OZLevelActor& source)
    : OZActor(source), OZAnimSpriteActor::Delegate(source), OZAnimMeshActor::Delegate(source),
      mDifficulty(source.mDifficulty), mSpawned(source.mSpawned), mResetOnRespawn(source.mResetOnRespawn),
      mExemptFromReset(source.mExemptFromReset), mFreezeShadow(source.mFreezeShadow),
      mForceTransparent(source.mForceTransparent), mDrawOptimization(source.mDrawOptimization),
      mBlendMode(source.mBlendMode), mDepthOffset(source.mDepthOffset), mTile(source.mTile), mAlpha(source.mAlpha),
      mDisplayKey(source.mDisplayKey), mSize(source.mSize), mFlip(source.mFlip), mTileDims(source.mTileDims),
      mBreakCategory(source.mBreakCategory), mUseSceneDrawGroup(source.mUseSceneDrawGroup)
{
    for (const auto& entry : source.mDisplays) {
        mDisplays.Set(entry.first, entry.second != nullptr ? new OZDisplayInfo(*entry.second) : nullptr);
    }
    // The current description is the copy's own one under the current display
    // type, never the source's (which goes with the source).
    if (source.mpDisplayInfo != nullptr) {
        mpDisplayInfo = FindDisplayInfo(mDisplayKey);
    }
}

// The message manager holds callbacks bound to this object, so they have to go before the object
// does. mListening is still set here if the actor dies without passing through OnRemovedFromScene.
OZLevelActor::~OZLevelActor()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::CheckpointActivated(), this);
    }
    DeleteShadow();
    mDisplays.DeleteAll();
}

// Touches.

bool OZLevelActor::OnTouchBegan(OZInputEvent* event)
{
    // One touch is held at a time: while a finger is captured, a second one is refused.
    if (mTouchCaptured || event == nullptr) {
        return false;
    }
    // The current behavior can decline the touch, which leaves it uncaptured. Without a behavior
    // the actor captures it anyway.
    if (mpCurrentBehavior != nullptr &&
        !mpCurrentBehavior->OnTouchBegan(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)))) {
        return false;
    }
    mTouchCaptured = true;
    mCapturedTouchId = event->mTouchId;
    return true;
}

bool OZLevelActor::OnTouchMoved(OZInputEvent* event)
{
    // Events of other fingers are ignored by comparing the touch id with the one stored in
    // OnTouchBegan.
    if (!mTouchCaptured || event == nullptr || event->mTouchId != mCapturedTouchId) {
        return false;
    }
    return mpCurrentBehavior != nullptr &&
           mpCurrentBehavior->OnTouchMoved(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)));
}

bool OZLevelActor::OnTouchEnded(OZInputEvent* event)
{
    if (!mTouchCaptured || event == nullptr || event->mTouchId != mCapturedTouchId) {
        return false;
    }
    // The behavior hears of the end first, while the capture is still in place. The capture is
    // then released whatever the behavior did, so the next OnTouchBegan can succeed.
    if (mpCurrentBehavior != nullptr) {
        mpCurrentBehavior->OnTouchEnded(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)));
    }
    mTouchCaptured = false;
    mCapturedTouchId = OZInputEvent::SyntheticTouchId;
    if (gpInputMgr != nullptr) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    return true;
}

// Reading the info.

void OZLevelActor::LoadFromInfo(OZActorInfo* info)
{
    // The base class reads its keys first and is called even for a null info; the level keys below
    // need a real one.
    OZActor::LoadFromInfo(info);
    if (info == nullptr) {
        return;
    }
    ReadIfPresent(*info, "ForceTransparent", mForceTransparent);
    ReadIfPresent(*info, "Depth", mDepth);
    OZInfoValues::ReadVector2(info, "Size", mSize);
    OZInfoValues::ReadVector2(info, "Flip", mFlip);
    ReadIfPresent(*info, "Tile", mTile);
    OZInfoValues::ReadVector2(info, "TileDims", mTileDims);
    ReadIfPresent(*info, "DepthOffset", mDepthOffset);
    ReadIfPresent(*info, "DrawOptimization", mDrawOptimization);
    ReadIfPresent(*info, "BlendMode", mBlendMode);
    ReadIfPresent(*info, "Alpha", mAlpha);
    ReadIfPresent(*info, "ResetOnRespawn", mResetOnRespawn);
    ReadIfPresent(*info, "Difficulty", mDifficulty);
    // This has to follow the reading of "DrawOptimization". "DrawBounds" gives a corner and a size
    // while SetBounds takes a size and a centre: x = -1 with width 4 gives a centre of -1 + 2 = 1.
    if (mDrawOptimization == Bounds) {
        OZRect bounds;
        OZInfoValues::ReadRect(info, "DrawBounds", bounds);
        SetBounds(OZVector2(bounds.width, bounds.height),
                  OZVector2(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f));
    }
    ReadDisplays(*info);
}

void OZLevelActor::ReadDisplays(const OZActorInfo& info)
{
    // The short forms "MeshName", "Animation" and "TexName" all describe the idle display, and the
    // first one present wins, in that order. The "Display" dictionary is looked at only when none
    // of them is there.
    OZDisplayInfo* idle = GetOrAddDisplayInfo(DisplayKeyOf(IdleName()));
    if (Present(info, "MeshName")) {
        info.GetValue(idle->mName, "MeshName");
        // An "AnimPath" is what tells an animated mesh from a plain one; "MeshName" is the mesh in
        // both cases.
        if (Present(info, "AnimPath")) {
            idle->mType = OZDisplayInfo::AnimMesh;
            info.GetValue(idle->mAnimPath, "AnimPath");
        } else {
            idle->mType = OZDisplayInfo::Mesh;
        }
        info.GetValue(idle->mTexName, "TexName");
        info.GetValue(idle->mResizeMesh, "ResizeMesh");
        return;
    }
    if (Present(info, "Animation")) {
        idle->mType = OZDisplayInfo::AnimSprite;
        info.GetValue(idle->mName, "Animation");
        return;
    }
    if (Present(info, "TexName")) {
        idle->mType = OZDisplayInfo::Sprite;
        info.GetValue(idle->mName, "TexName");
        info.GetValue(idle->mCastShadow, "CastShadow");
        OZInfoValues::ReadColor(&info, "Color", idle->mColor);
        return;
    }
    const OZValue* displays = info.FindValue("Display");
    if (displays == nullptr || displays->GetType() != OZValue::TypeDictionary) {
        return;
    }
    // Each key of the dictionary names one display state. An entry reuses the description already
    // under its key, so an "Idle" entry changes the one made by the constructor, and values that
    // are not dictionaries are skipped.
    for (const auto& entry : *displays->GetDictionary()) {
        const OZValue* value = entry.second;
        if (value == nullptr || value->GetType() != OZValue::TypeDictionary) {
            continue;
        }
        const OZValueDictionary& fields = *value->GetDictionary();
        OZDisplayInfo* display = GetOrAddDisplayInfo(DisplayKeyOf(entry.first));
        display->mType = DisplayKindOf(fields.Get("Type", nullptr));
        const OZValue* name = fields.Get("Name", nullptr);
        if (name != nullptr && !name->IsNone()) {
            name->ReadString(display->mName);
        }
    }
}

OZDisplayInfo* OZLevelActor::FindDisplayInfo(unsigned displayKey) const
{
    return mDisplays.Get(displayKey, nullptr);
}

// The map keeps ownership of what is returned; callers may change the description but must not
// delete it.
OZDisplayInfo* OZLevelActor::GetOrAddDisplayInfo(unsigned displayKey)
{
    OZDisplayInfo* info = mDisplays.Get(displayKey, nullptr);
    if (info == nullptr) {
        info = new OZDisplayInfo();
        mDisplays.Set(displayKey, info);
    }
    return info;
}

bool OZLevelActor::ShouldKeep()
{
    // The actor is kept when the player's difficulty is at least mDifficulty. Without a player
    // Casual is assumed, and the clamp brings a stored value outside Casual to Hardcore back to
    // the nearer end.
    const int difficulty = gpZubblePlayer != nullptr ? gpZubblePlayer->GetDifficulty() : OZDifficulty::Casual;
    return std::clamp(difficulty, static_cast<int>(OZDifficulty::Casual), static_cast<int>(OZDifficulty::Hardcore)) >=
           mDifficulty;
}

// Draw optimisation.

OZRect OZLevelActor::TurnedRect(const OZVector2& size, const OZVector2& centre) const
{
    // Finds the upright rectangle that encloses the turned one. The absolute sine and cosine make
    // the result the same for either direction of turn. A size of 4 by 2 turned by 90 degrees
    // gives 2 by 4, and turned by 45 degrees about 4.24 by 4.24.
    OZVector2 extent = size;
    const float radians = GetWorldRotation().GetRadians();
    if (radians != 0.0f) {
        const float c = std::fabs(std::cos(radians));
        const float s = std::fabs(std::sin(radians));
        extent = OZVector2(size.x * c + size.y * s, size.x * s + size.y * c);
    }
    return OZRect(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f, extent.x, extent.y);
}

void OZLevelActor::GiveParticleChildrenGroup()
{
    // Particle effects are culled with this actor, so they take its draw group. Bounds they
    // already have keep their size but are centred on the effect's own origin.
    for (OZActor* child : mChildren) {
        if (child->IsKindOf(OZClassKeyOf<OZParticleEffectActor>(), true)) {
            if (child->GetBounds() != nullptr) {
                child->SetBounds(OZVector2(child->GetBounds()->GetSize().x, child->GetBounds()->GetSize().y),
                                 OZVector2());
            }
            child->SetDrawGroup(mDrawGroup);
        }
    }
}

void OZLevelActor::FindGroup(OZScene* scene)
{
    OZActor::FindGroup(scene);
    // Null for a scene that is not a level. Shadows then are not made and the zubble queries
    // report nothing.
    mpLevelScene = dynamic_cast<OZLevelScene*>(scene);
    if (FindDisplayInfo(mDisplayKey) != nullptr) {
        switch (mDrawOptimization) {
        case VolumeCulling: {
            // The extra unit leaves a margin of half a unit on every side: an unturned 4 by 2
            // actor gets bounds of 5 by 3. The centre is zero because these bounds are relative to
            // the actor.
            const OZRect turned = TurnedRect(mSize, OZVector2());
            SetBounds(OZVector2(turned.width + 1.0f, turned.height + 1.0f), OZVector2());
            break;
        }
        case Always:
            mDrawGroup = -1;
            GiveParticleChildrenGroup();
            break;
        case DrawGroup:
            UpdateDrawGroup();
            // No group covers the actor. The mode is changed so that CreateDisplay can give a
            // large sprite its own bounds instead.
            if (mDrawGroup == -1) {
                mDrawOptimization = NoGroupFound;
            } else {
                GiveParticleChildrenGroup();
            }
            break;
        default:
            break;
        }
    }
    // Stands outside the display check above, so an actor that shows nothing itself but carries
    // children is handled too.
    if (mDrawOptimization == Bounds && mpBounds != nullptr && scene != nullptr) {
        // The size is copied because the bounds are released further down.
        const OZVector3 size = mpBounds->GetSize();
        const int group = mUseSceneDrawGroup
                              ? scene->GetDrawGroupForRect(TurnedRect(OZVector2(size.x, size.y), GetWorldPosition()))
                              : -1;
        mDrawGroup = group;
        // A group was found, so the group takes over the culling: the bounds are dropped, the
        // children join the group and the mode becomes DrawGroup, which CreateDisplay reads later.
        // With -1 the bounds stay in use.
        if (group != -1) {
            mpBounds.reset();
            for (OZActor* child : mChildren) {
                child->SetDrawGroup(group);
            }
            mDrawOptimization = DrawGroup;
        }
    }
}

void OZLevelActor::UpdateDrawGroup()
{
    // FindGroup runs before the object has entered the scene.
    OZScene* scene = mpScene != nullptr ? mpScene : mpLevelScene;
    // The position is the one at the time of the call; an actor that moves afterwards keeps its
    // group until this runs again.
    mDrawGroup = scene != nullptr ? scene->GetDrawGroupForRect(TurnedRect(mSize, GetWorldPosition())) : -1;
}

void OZLevelActor::OnVisibilityChanged()
{
    switch (mDrawOptimization) {
    case VolumeCulling:
    case Grouped:
        if (mpDisplay != nullptr) {
            mpDisplay->SetVisible(mVisible);
        }
        break;
    case Bounds:
        // The actor's bounds stand for its children as well, so its visibility is passed on to
        // them. Children with bounds of their own are left out, together with what is below them.
        for (OZActor* child : mChildren) {
            if (child->HasBounds()) {
                continue;
            }
            child->SetVisible(mVisible);
            // A Grouped child passes visibility only to its own display, so its other children
            // without bounds are reached from here, one level further down.
            OZLevelActor* level = dynamic_cast<OZLevelActor*>(child);
            if (level != nullptr && level->mDrawOptimization == Grouped) {
                for (OZActor* grandChild : level->mChildren) {
                    if (!grandChild->HasBounds()) {
                        grandChild->SetVisible(mVisible);
                    }
                }
            }
        }
        break;
    default:
        break;
    }
}

// Entering and leaving the scene.

void OZLevelActor::OnAddedToScene(OZScene* scene)
{
    OZActor::OnAddedToScene(scene);
    // The mListening test keeps a second call from subscribing twice.
    if (gpMessageMgr != nullptr && !mListening) {
        // The choice is stored because mResetOnRespawn or mSpawned may change while the actor is
        // in the scene; OnRemovedFromScene must remove exactly what was added here.
        mListensForRespawn = mResetOnRespawn || mSpawned;
        if (mListensForRespawn) {
            gpMessageMgr->AddListener(OZGameMsg::ZubbleRespawn(), OZMakeCallback(this, &OZLevelActor::OnZubbleRespawn));
        }
        gpMessageMgr->AddListener(OZGameMsg::CheckpointActivated(),
                                  OZMakeCallback(this, &OZLevelActor::OnCheckpointActivated));
        mListening = true;
    }
    // Runs after the base class and with the key last shown, so an actor that enters a scene again
    // comes back in the same display state.
    CreateDisplay(mDisplayKey);
    if (!mStatic && mpGroup != nullptr && mpPhysicsObject != nullptr) {
        // The group's bodies rest until the group comes into view.
        mpPhysicsObject->SetActive(false);
    }
}

void OZLevelActor::OnRemovedFromScene(OZScene* scene)
{
    // Has to happen while mListensForRespawn still holds the choice made on entry, hence the flags
    // are cleared afterwards.
    if (mListening && gpMessageMgr != nullptr) {
        if (mListensForRespawn) {
            gpMessageMgr->RemoveListener(OZGameMsg::ZubbleRespawn(), this);
        }
        gpMessageMgr->RemoveListener(OZGameMsg::CheckpointActivated(), this);
    }
    mListening = false;
    mListensForRespawn = false;
    mpLevelScene = nullptr;
    OZActor::OnRemovedFromScene(scene);
    // The display stays a child; entering a scene again replaces it.
    DeleteShadow();
}

void OZLevelActor::OnGroupEnteredView()
{
    // Counterpart of the deactivation in OnAddedToScene. Static actors are never put to rest, so
    // they are passed over in both directions.
    if (!mStatic && mpPhysicsObject != nullptr) {
        mpPhysicsObject->SetActive(true);
    }
}

void OZLevelActor::OnGroupLeftView()
{
    if (!mStatic && mpPhysicsObject != nullptr) {
        mpPhysicsObject->SetActive(false);
    }
}

// Respawn and checkpoints.

void OZLevelActor::Destroy()
{
    // The pair is recorded before the base class destroys the actor, while mpInfo, mpParent and
    // mpScene are still set. An actor already marked as destroyed adds no second pair, and neither
    // does an exempt one.
    if (!mDestroyed && mResetOnRespawn && !mExemptFromReset && mpInfo != nullptr && mpParent != nullptr) {
        if (OZLevelScene* scene = dynamic_cast<OZLevelScene*>(mpScene)) {
            scene->AddResetPair(mpInfo, mpParent);
        }
    }
    OZActor::Destroy();
}

void OZLevelActor::OnZubbleRespawn(const OZCallbackData* /*data*/)
{
    // A spawned actor goes on every respawn, even an exempt one. If it does not have
    // mResetOnRespawn set, Destroy records no reset pair and it is simply gone.
    if (mSpawned || (mResetOnRespawn && !mExemptFromReset)) {
        Destroy();
    }
}

void OZLevelActor::OnCheckpointActivated(const OZCallbackData* /*data*/) {}

OZLevelActor* OZLevelActor::FindResetAncestor() const
{
    // The search starts at the parent, so the actor itself is never the answer. Parents that are
    // not level actors are stepped over, and the nearest match is returned.
    for (OZActor* parent = mpParent; parent != nullptr; parent = parent->GetParent()) {
        OZLevelActor* level = dynamic_cast<OZLevelActor*>(parent);
        if (level != nullptr && level->mResetOnRespawn) {
            return level;
        }
    }
    return nullptr;
}

// Displays.

void OZLevelActor::OnAnimationFinished(OZAnimSpriteActor* /*actor*/) {}

// Unlike the sprite version above, the mesh version forwards to the call without arguments, so
// overriding that one is enough to hear of a finished mesh animation.
void OZLevelActor::OnAnimationFinished(OZAnimMeshActor* /*actor*/)
{
    OnAnimationFinished();
}

void OZLevelActor::OnRootMotion(const OZVector3& /*displacement*/) {}

void OZLevelActor::CreateCustomDisplay(unsigned /*displayKey*/) {}

void OZLevelActor::OnDisplayCreated(OZActor* /*display*/) {}

void OZLevelActor::DeleteShadow()
{
    // The member is cleared before the delete. The shadow knows the address of mpShadow as its
    // owner slot, and nothing that runs during its destruction should find the dying object there.
    OZShadow* shadow = mpShadow;
    mpShadow = nullptr;
    delete shadow;
}

OZShadow* OZLevelActor::MakeShadowIfInside(const OZDisplayInfo& info)
{
    // Three things are needed for a shadow: the description asks for one, the actor is in a level
    // scene, and the level's setting at the actor's position is Inside. The position is tested
    // only now, so moving elsewhere later does not add or remove the shadow.
    if (!info.mCastShadow || mpLevelScene == nullptr) {
        return nullptr;
    }
    const OZZubbleSceneActor* root = mpLevelScene->GetLevelRoot();
    if (root == nullptr || root->GetSettingAt(GetWorldPosition()) != OZLevelSetting::Inside) {
        return nullptr;
    }
    // mpShadow is overwritten without a delete, so it must be empty here; CreateDisplay calls
    // DeleteShadow first for that reason.
    mpShadow = new OZShadow(GetDrawMgr(), kShadowDepthOffset);
    mpShadow->SetOwnerSlot(&mpShadow);
    return mpShadow;
}

void OZLevelActor::CreateDisplay(unsigned displayKey)
{
    OZDisplayInfo* info = FindDisplayInfo(displayKey);
    // An unknown key changes nothing: the present display, its shadow and mDisplayKey all stay.
    if (info == nullptr) {
        return;
    }
    mpDisplayInfo = info;
    // The member is emptied before the old display goes, so it never points at a display being
    // destroyed. One that is in a scene leaves through Destroy; one without a scene is detached
    // and deleted on the spot.
    if (mpDisplay != nullptr) {
        OZActor* old = mpDisplay;
        mpDisplay = nullptr;
        if (old->GetScene() != nullptr) {
            old->Destroy();
        } else {
            RemoveChild(old);
            delete old;
        }
    }
    DeleteShadow();
    mDisplayKey = displayKey;

    switch (info->mType) {
    case OZDisplayInfo::Sprite: {
        // A texture object set on the description takes precedence over the texture name.
        OZSpriteActor* sprite = info->mpTexture != nullptr ? new OZSpriteActor(info->mpTexture, mSize)
                                                           : new OZSpriteActor(info->mName, mSize);
        sprite->SetDepthInVertices(true);
        sprite->SetColor(info->mColor, true);
        sprite->SetFlipX(mFlip.x < 0.0f);
        sprite->SetFlipY(mFlip.y < 0.0f);
        // A scale of (0, 0) means that none was given, and the sprite keeps its own.
        if (info->mScale.x != 0.0f || info->mScale.y != 0.0f) {
            sprite->SetScale2D(info->mScale);
        }
        // Repeating needs clamping switched off. The texture repeats size / tile times but at
        // least once: an 8 by 3 actor with 4 by 4 tiles gets (2, 1), as 0.75 is raised to 1.
        if (mTile) {
            sprite->SetClampTexture(false);
            sprite->SetTextureScale(
                OZVector2(std::max(1.0f, mSize.x / mTileDims.x), std::max(1.0f, mSize.y / mTileDims.y)));
        }
        sprite->SetAlpha(mAlpha);
        // The description's blend mode wins over the actor's; 0 means not set. With both at 0 no
        // material is created here.
        const unsigned blend = info->mBlendMode != 0 ? info->mBlendMode : mBlendMode;
        if (blend != 0) {
            sprite->CreateMaterial();
            if (sprite->GetMaterial() != nullptr) {
                sprite->GetMaterial()->GetRenderStates().SetBlendMode(blend);
            }
        }
        sprite->SetForceTransparent(mForceTransparent);
        if (OZShadow* shadow = MakeShadowIfInside(*info)) {
            shadow->SetPosition(GetWorldPosition());
            shadow->SetPivot(GetWorldPosition());
        }
        // FindGroup found no group, so a sprite above 2 units in either direction is culled by its
        // own bounds. A 3 by 1 sprite gets them, a 2 by 2 one does not.
        if (mDrawOptimization == NoGroupFound && (mSize.x > kOwnBoundsSize || mSize.y > kOwnBoundsSize)) {
            sprite->SetBounds(mSize, OZVector2());
        }
        mpDisplay = sprite;
        break;
    }
    case OZDisplayInfo::AnimSprite: {
        OZAnimSpriteActor* sprite = new OZAnimSpriteActor(new OZAnimation(info->mName), mSize);
        sprite->SetDelegate(this);
        // The flip is applied through the texture scale here, so a flip of (-1, 1) mirrors the
        // picture and leaves the quad's size alone. Only the description's blend mode is used
        // below, not the actor's.
        sprite->SetTextureScale(mFlip);
        sprite->SetAlpha(mAlpha);
        if (info->mBlendMode != 0) {
            sprite->CreateMaterial();
            if (sprite->GetMaterial() != nullptr) {
                sprite->GetMaterial()->GetRenderStates().SetBlendMode(info->mBlendMode);
            }
        }
        mpDisplay = sprite;
        break;
    }
    case OZDisplayInfo::Mesh:
    case OZDisplayInfo::AnimMesh: {
        OZMeshActor* mesh = nullptr;
        if (info->mType == OZDisplayInfo::Mesh) {
            mesh = new OZMeshActor(info->mName);
            mpDisplay = mesh;
        } else {
            OZAnimMeshActor* animated =
                new OZAnimMeshActor(info->mAnimPath, info->mName, OZHashKey("Default").GetHash());
            animated->SetDelegate(this);
            // The animated actor wraps a mesh actor. Texture, flip and shadow go to that inner
            // mesh, while mpDisplay is the wrapper.
            mesh = animated->GetMeshActor();
            mpDisplay = animated;
        }
        if (mesh != nullptr && !info->mTexName.empty()) {
            mesh->SetTexture(info->mTexName);
        }
        if (mesh != nullptr && (mFlip.x < 0.0f || mFlip.y < 0.0f)) {
            mesh->GetTransform()->SetFlip(mFlip.x < 0.0f, mFlip.y < 0.0f, false);
        }
        // A mesh can be registered as a caster at once; a sprite has to wait until after AddChild
        // below.
        if (mesh != nullptr && MakeShadowIfInside(*info) != nullptr) {
            mpShadow->SetPosition(GetWorldPosition());
            mpShadow->SetPivot(GetWorldPosition());
            mpShadow->AddCaster(mesh);
        }
        break;
    }
    default:
        // Reached for None and for kinds unknown here. An override has to store its result in
        // mpDisplay, or the function ends at the null check below.
        CreateCustomDisplay(displayKey);
        break;
    }

    if (mpDisplay == nullptr) {
        return;
    }
    // A non-zero offset is relative to the parent and replaces mDepth altogether: offset 0.5 under
    // a parent at depth 10 gives 10.5. An offset of 0 means that mDepth is used.
    mpDisplay->SetDepth(mDepthOffset != 0.0f ? mDepthOffset + (mpParent != nullptr ? mpParent->GetDepth() : 0.0f)
                                             : mDepth);
    // In the Always mode mDrawGroup is the -1 set by FindGroup. The other modes leave the
    // display's group as it is.
    if (mDrawOptimization == DrawGroup || mDrawOptimization == Always) {
        mpDisplay->SetDrawGroup(mDrawGroup);
    }
    if (mStatic) {
        mpDisplay->SetStatic(true);
    }
    // The hook runs before the display becomes a child, so a subclass can still adjust it before
    // it is attached.
    OnDisplayCreated(mpDisplay);
    AddChild(mpDisplay);
    if (mpShadow != nullptr && info->mType == OZDisplayInfo::Sprite) {
        // The sprite has its quad once it is in the scene.
        mpShadow->AddSpriteCaster(mpDisplay);
    }
    // Stretches the model to mSize: a 4 by 2 actor with a model box of 2 by 2 gets a scale of (2,
    // 1). The casts rely on the type that the switch above built from. A box without width or
    // height leaves the scale alone, which also avoids a division by zero.
    if ((info->mType == OZDisplayInfo::Mesh || info->mType == OZDisplayInfo::AnimMesh) && info->mResizeMesh) {
        OZMeshActor* mesh = info->mType == OZDisplayInfo::Mesh
                                ? static_cast<OZMeshActor*>(mpDisplay)
                                : static_cast<OZAnimMeshActor*>(mpDisplay)->GetMeshActor();
        const OZVector3 box = mesh != nullptr ? mesh->GetModelBounds().GetSize() : OZVector3();
        if (box.x > 0.0f && box.y > 0.0f) {
            mpDisplay->SetScale2D(OZVector2(mSize.x / box.x, mSize.y / box.y));
        }
    }
}

// Shadow.

void OZLevelActor::OnWorldTransformChanged(const OZMatrix4& world)
{
    OZActor::OnWorldTransformChanged(world);
    UpdateShadowPosition();
}

void OZLevelActor::UpdateShadowPosition()
{
    // A frozen shadow stays where CreateDisplay placed it, however far the actor moves.
    if (mpShadow != nullptr && !mFreezeShadow) {
        const OZVector2 position = GetWorldPosition();
        mpShadow->SetPosition(position);
        mpShadow->SetPivot(position);
    }
}

// Physics.

OZFixtureDef OZLevelActor::CreatePhysicsShape()
{
    // Defaults are set first and the info overrides them, so an actor without info still gets a
    // solid box that collides with every named flag.
    OZFixtureDef shape;
    const OZInfo* info = mpInfo;
    shape.mShape = info != nullptr ? info->Get<int>("PhysicsShape", OZFixtureDef::Box) : OZFixtureDef::Box;
    const OZVector3& scale = GetScale();
    // The sign of the flip is carried into the size: width 2, flip -1 and scale 1.5 give -3.
    shape.mSize = OZVector2(mSize.x * mFlip.x * scale.x, mSize.y * mFlip.y * scale.y);
    shape.mFriction = 0.0f;
    shape.mRestitution = 0.1f;
    shape.mDensity = 10.0f;
    shape.mGroup = -1;
    shape.mCategory = OZCollisionFlag::Default;
    shape.mSensor = false;
    uint32_t mask = kDefaultMask;
    if (info != nullptr) {
        ReadIfPresent(*info, "Friction", shape.mFriction);
        ReadIfPresent(*info, "Restitution", shape.mRestitution);
        ReadIfPresent(*info, "Density", shape.mDensity);
        ReadIfPresent(*info, "PhysicsGroup", shape.mGroup);
        uint32_t category = OZCollisionFlag::Default;
        if (OZInfoValues::ReadFlags(info, "PhysicsCategory", category)) {
            shape.mCategory = static_cast<int32_t>(category);
        }
        ReadIfPresent(*info, "Sensor", shape.mSensor);
        OZInfoValues::ReadFlags(info, "PhysicsMask", mask);
    }
    shape.mMask = static_cast<int32_t>(mask);
    // A polygon needs data registered under "PhysicsKey". If the key is absent or "None", or the
    // manager or its entry is missing, the shape turns into a box of the size computed above.
    if (shape.mShape == OZFixtureDef::Polygon) {
        OZString key("None");
        if (info != nullptr) {
            info->GetValue(key, "PhysicsKey");
        }
        const OZPhysicsInfo* physics =
            key != "None" && gpPhysicsInfoMgr != nullptr ? gpPhysicsInfoMgr->FindInfo(key) : nullptr;
        if (physics != nullptr && physics->GetPhysics() != nullptr) {
            shape.mpPolygons = physics->GetPhysics();
        } else {
            shape.mShape = OZFixtureDef::Box;
        }
    }
    return shape;
}

void OZLevelActor::CreatePhysicsBody()
{
    OZPhysicsObjectDef body;
    // Static with a fixed rotation unless the info says otherwise, so plain scenery needs no
    // physics keys.
    body.mBodyType = OZPhysicsObjectDef::Static;
    body.mFixedRotation = true;
    body.mAllowSleep = true;
    bool kinematicMover = false;
    if (const OZInfo* info = mpInfo) {
        ReadIfPresent(*info, "BodyType", body.mBodyType);
        ReadIfPresent(*info, "AngularDamping", body.mAngularDamping);
        ReadIfPresent(*info, "LinearDamping", body.mLinearDamping);
        ReadIfPresent(*info, "FixedRotation", body.mFixedRotation);
        ReadIfPresent(*info, "GravityScale", body.mGravityScale);
        ReadIfPresent(*info, "IsBullet", body.mBullet);
        // Read into a local copy, so the member changes only when the key could be read.
        uint32_t breakCategory = mBreakCategory;
        if (OZInfoValues::ReadFlags(info, "BreakCategory", breakCategory)) {
            mBreakCategory = breakCategory;
        }
        ReadIfPresent(*info, "KinematicMover", kinematicMover);
        body.mName = info->GetName();
    }
    if (kinematicMover) {
        SetFlag(DrivesByVelocityFlag, true);
    }
    body.mFixtureDefs.Append(CreatePhysicsShape());
    OZPhysicsObject* object = CreatePhysicsObject(body);
    if (object != nullptr) {
        // Contacts and other events of the body are reported to this actor.
        object->SetDelegate(this);
    }
    // Tests the type after the info has been read, because "BodyType" may have replaced the Static
    // default.
    if (body.mBodyType == OZPhysicsObjectDef::Kinematic) {
        SetFlag(DrivesBodyFlag, true);
    }
}

void OZLevelActor::RecreatePhysicsBody()
{
    // The body has to leave its world before it is released, or the world would keep a pointer to
    // a deleted object.
    if (mpPhysicsObject != nullptr) {
        OZPhysicsWorld* world = mpPhysicsObject->GetWorld();
        if (world != nullptr && world->HasObject(mpPhysicsObject.get())) {
            world->RemoveObject(mpPhysicsObject.get());
        }
        mpPhysicsObject.reset();
    }
    CreatePhysicsBody();
    // Outside a scene the new body is only created and not placed. In a scene it is added at the
    // actor's current position with the angle negated, since the body turns the opposite way: 0.5
    // radians on the actor is -0.5 on the body.
    if (mpScene != nullptr && mpPhysicsObject != nullptr && mpScene->GetPhysicsWorld() != nullptr) {
        mpScene->GetPhysicsWorld()->AddObject(mpPhysicsObject.get(), GetWorldPosition(),
                                              OZAngle(-GetWorldRotation().GetRadians(), OZAngle::Radians));
    }
}

// The zubbles.

int OZLevelActor::FindNearestZubble(unsigned mask)
{
    // Bit i of the mask admits zubble i, so a mask of 5 considers zubbles 0 and 2. The result is
    // an index, or -1 when none qualifies.
    if (mask == 0 || mpLevelScene == nullptr) {
        return -1;
    }
    const OZVector2 position = GetWorldPosition();
    int nearest = -1;
    float nearest2 = 0.0f;
    // The limit of 32 keeps the shift below within the width of the mask.
    for (size_t i = 0; i < mpLevelScene->GetZubbleCount() && i < 32; ++i) {
        OZIZubble* zubble = mpLevelScene->GetIZubble(i);
        if ((mask & (1u << i)) == 0 || zubble == nullptr) {
            continue;
        }
        const OZVector2 d = zubble->GetWorldPosition() - position;
        // Squared distances order the same way as real ones and save the square root. On a tie the
        // lower index stays, because the comparison is strict.
        const float d2 = d.x * d.x + d.y * d.y;
        // Nothing can be nearer than zero, so the search ends here.
        if (d2 == 0.0f) {
            return static_cast<int>(i);
        }
        if (nearest == -1 || d2 < nearest2) {
            nearest = static_cast<int>(i);
            nearest2 = d2;
        }
    }
    return nearest;
}

uint8_t OZLevelActor::GetZubblesInArea(bool skipHidden)
{
    // An actor whose draw group is not shown reports nobody, even if a zubble overlaps its area.
    if (!IsDrawGroupShown() || mpLevelScene == nullptr || mpOverlapArea == nullptr) {
        return 0;
    }
    uint8_t inside = 0;
    // The result has one bit for each zubble and eight bits in all, so later zubbles are not
    // examined. Zubbles 0 and 2 inside give 1 + 4 = 5.
    for (size_t i = 0; i < mpLevelScene->GetZubbleCount() && i < 8; ++i) {
        OZIZubble* zubble = mpLevelScene->GetIZubble(i);
        if (zubble == nullptr || (skipHidden && IsZubbleHidden(zubble)) || zubble->GetArea() == nullptr) {
            continue;
        }
        if (zubble->GetArea()->Intersects(*mpOverlapArea)) {
            inside = static_cast<uint8_t>(inside | (1u << i));
        }
    }
    return inside;
}

bool OZLevelActor::IsZubbleInArea(unsigned index, OZArea* area, bool skipHidden)
{
    // Same conditions as GetZubblesInArea, but for one zubble and an area chosen by the caller,
    // which lets an actor with several areas test them separately. An index beyond the zubble
    // count gives false.
    if (!IsDrawGroupShown() || mpLevelScene == nullptr || area == nullptr || index >= mpLevelScene->GetZubbleCount()) {
        return false;
    }
    OZIZubble* zubble = mpLevelScene->GetIZubble(index);
    if (zubble == nullptr || (skipHidden && IsZubbleHidden(zubble)) || zubble->GetArea() == nullptr) {
        return false;
    }
    return zubble->GetArea()->Intersects(*area);
}
