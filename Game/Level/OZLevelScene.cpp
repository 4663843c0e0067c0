/*
 * Runs the world of a level: its camera, zubbles, coins, debris, shadows and checkpoints. Build
 * sets up what each new or copied scene needs, Activate connects camera nodes, listeners and the
 * shadow target, and PrepareForPlay creates the zubbles and picks the camera behaviour. After that
 * Update advances the clock, the coins and the debris behind the base scene. Destroyed actors wait
 * as reset pairs until the next PrepareForPlay, unless a checkpoint discards them first. Zubbles
 * and camera behaviours come from makers shared by all scenes, so those must be installed before
 * they are needed.
 */
#include "Game/Level/OZLevelScene.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMatrix4.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZPolygon.h"
#include "Code/Core/OZTransform.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Render/OZDrawLayer.h"
#include "Code/Render/OZDrawMgr.h"
#include "Code/Render/OZMaterial.h"
#include "Code/Render/OZOffScreenDrawTarget.h"
#include "Code/Render/OZRenderTarget.h"
#include "Code/Render/OZSprite.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTypedDrawBatch.h"
#include "Code/Render/OZVertex.h"
#include "Code/Scene/OZActorFilter.h"
#include "Code/Scene/OZActorInfo.h"
#include "Code/Scene/OZActorMgr.h"
#include "Code/Scene/OZCamera.h"
#include "Code/Scene/OZCamera2D.h"
#include "Code/Scene/OZCameraActor.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Code/Scene/OZPhysicsObjectDef.h"
#include "Code/Scene/OZPhysicsWorld.h"
#include "Code/Scene/OZSpriteActor.h"
#include "Game/Core/OZCoinTexture.h"
#include "Game/Core/OZCollectRecord.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZCameraBhvChase.h"
#include "Game/Level/OZCameraBhvMulti.h"
#include "Game/Level/OZCameraBhvMultiAxis.h"
#include "Game/Level/OZCameraBhvRail.h"
#include "Game/Level/OZDistance2DFilter.h"
#include "Game/Level/OZICameraRailNode.h"
#include "Game/Level/OZILevelCheckpoint.h"
#include "Game/Level/OZILevelZubble.h"
#include "Game/Level/OZLevelCameraBehavior.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZShadowOverlay.h"
#include "Game/Level/OZZubbleSceneActor.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Read while a scene is being built; a maker installed later does not change scenes that exist
// already.
OZLevelScene::CameraBehaviorMaker gCameraBehaviorMaker = nullptr;
OZLevelScene::ZubbleMaker gZubbleMaker = nullptr;

/// The zubble's actor, or null without a zubble.
OZActor* SceneActorOf(OZILevelZubble* zubble)
{
    return zubble != nullptr ? zubble->GetSceneActor() : nullptr;
}

} // namespace

void OZLevelScene::SetCameraBehaviorMaker(CameraBehaviorMaker maker)
{
    gCameraBehaviorMaker = maker;
}

OZLevelScene::CameraBehaviorMaker OZLevelScene::GetCameraBehaviorMaker()
{
    return gCameraBehaviorMaker;
}

void OZLevelScene::SetZubbleMaker(ZubbleMaker maker)
{
    gZubbleMaker = maker;
}

OZLevelScene::ZubbleMaker OZLevelScene::GetZubbleMaker()
{
    return gZubbleMaker;
}

OZILevelZubble* OZLevelScene::MakeZubble(int playerIndex)
{
    if (gZubbleMaker == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "LevelScene:no zubble maker",
                  "LevelScene: no zubble maker is installed; the level plays without a zubble");
        return nullptr;
    }
    return gZubbleMaker(playerIndex);
}

namespace {

/// The limits of the two lowest quality tiers.
constexpr int kLowParticleEffects[2] = {5, 35};
constexpr int kLowPhysicsSprites[2] = {20, 50};
constexpr float kLowPhysicsSpriteLifetime = 0.5f;

/// The view height of a screen up to 3:2, and the zoom range in view widths.
constexpr float kBaseViewHeight = 5.625f;
constexpr float kWideRatio = 1.5f;
constexpr float kMinZoomWidths = 0.5f;
constexpr float kMaxZoomWidths = 5.0f;
constexpr float kEditorMaxZoomWidths = 25.0f;
/// The chase and multi cameras' horizontal speed has no lower bound.
constexpr float kNoMinCameraSpeed = -1.0f;

/// Coins: collect radii squared (giant and normal), the magnet's radii squared
/// (during its burst and after), the flying speed's growth and limit.
constexpr float kGiantCollectRadius2 = 0.84375f;
// These are compared with squared distances, which saves a root per coin: 0.1875 is a reach of
// about 0.43 units, and the magnet's 1.5625 is one of 1.25.
constexpr float kCollectRadius2 = 0.1875f;
constexpr float kMagnetBurstRadius2 = 3.125f;
constexpr float kMagnetRadius2 = 1.5625f;
constexpr float kMagnetBurst = 0.25f;
constexpr float kCoinAcceleration = 20.0f;
constexpr float kCoinMaxSpeed = 20.0f;
constexpr float kOwnedCoinStartSpeed = 0.1f;
constexpr float kCoinEffectDepth = 10.0f;

/// Draw cells grow by this much on every side, while narrower than the limit.
constexpr float kCellGrowth = 0.375f;
constexpr float kCellGrowthLimit = 4.75f;

/// The light lookup's radius, and the squared distance below which the light
/// sits on the point.
constexpr float kLightRadius = 3.0f;
constexpr float kLightOnPoint2 = 0.0001f;

/// The shadow target's side at resolution scale 1, its texture format, and the
/// depth and blend preset of the sprite that shows it.
constexpr float kShadowTargetSide = 512.0f;
constexpr int kShadowTargetFormat = 6;
constexpr float kShadowSpriteDepth = -35.0f;
constexpr unsigned kShadowSpriteBlend = OZBlendPreset::InverseColorMask;
/// The depth the receivers' pass clears the shadow target to, the near end:
/// the receivers, tested greater-or-equal, write their depth over it, and a
/// shadow then falls only where a receiver lies behind it. Cleared to the far
/// end no receiver would pass the test and every shadow would fall everywhere.
constexpr float kShadowReceiveClearDepth = 0.0f;

/// The world bounds' material.
constexpr float kBoundsFriction = 0.4f;

// Fixture groups: the world bounds carry the ground group, and CanSeeZubble accepts a ray hit when
// it reports the player group.
constexpr int16_t kGroupGround = -1;
constexpr int16_t kGroupPlayer = 1;
constexpr int16_t kGroupNone = 0;

bool IsEditor()
{
    return gpGame != nullptr && gpGame->IsEditor();
}

int QualityTier()
{
    // Without a game the tier is 2, which leaves the particle and debris limits at their defaults
    // and allows shadows.
    return gpGame != nullptr ? gpGame->GetQualityTier() : 2;
}

float FrameDelta()
{
    return gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
}

bool IsTwoPlayerLevel()
{
    return gpLevelMode != nullptr && gpLevelMode->IsMultiplayerLevel();
}

const OZHashKey& LightActorClass()
{
    static const OZHashKey key("OZLightActor");
    return key;
}

const OZHashKey& CameraNodeClass()
{
    static const OZHashKey key("OZCameraNode");
    return key;
}

const OZHashKey& DefaultLayerKey()
{
    static const OZHashKey key("Default");
    return key;
}

bool RectInside(const OZRect& rect, const OZRect& bounds)
{
    // Touching edges count as inside. Both rectangles need positive sizes for the test to hold.
    return rect.x >= bounds.x && rect.y >= bounds.y && rect.x + rect.width <= bounds.x + bounds.width &&
           rect.y + rect.height <= bounds.y + bounds.height;
}

// Gives the turn for one frame in the angle's own unit: a spin of 2 radians per second over 0.5 s
// is 1 radian, or about 57.3 for an angle kept in degrees. Any other pair of differing units gives
// no turn.
float AngleStep(const OZAngle& angle, const OZAngle& spin, float dt)
{
    const float step = spin.mValue * dt;
    if (angle.mUnits == spin.mUnits) {
        return step;
    }
    if (spin.mUnits == OZAngle::Radians && angle.mUnits == OZAngle::Degrees) {
        return step * 57.295776f;
    }
    if (spin.mUnits == OZAngle::Degrees && angle.mUnits == OZAngle::Radians) {
        return step * 0.017453292f;
    }
    return 0.0f;
}

} // namespace

OZLevelScene::PhysicsInfo::~PhysicsInfo()
{
    // The sprite goes before the texture it was created with is released.
    mpSprite.reset();
    if (mpTransform != nullptr) {
        mpTransform->Release();
    }
    if (mpTexture != nullptr) {
        mpTexture->Release();
    }
}

OZLevelScene::OZLevelScene()
{
    Build();
}

// Build first gives the copy a camera, physics world and shadow manager of its own. Zubbles,
// debris, reset pairs and the current checkpoint are not taken over from the source.
OZLevelScene::OZLevelScene(const OZLevelScene& source) : OZScene(source)
{
    Build();
    // The source's limits, setting and run-time values over what a new scene
    // starts with.
    mMaxParticleEffects = source.mMaxParticleEffects;
    mMaxPhysicsSprites = source.mMaxPhysicsSprites;
    mMaxPhysicsSpriteLifetime = source.mMaxPhysicsSpriteLifetime;
    mLevelTime = source.mLevelTime;
    mSetting = source.mSetting;
    mCamBhv = source.mCamBhv;
    mTimeScaleLocked = source.mTimeScaleLocked;
    // Replaces the groups that Build has just appended, so the list is not doubled.
    mLineOfSightGroups = source.mLineOfSightGroups;
    mMagnetActive = source.mMagnetActive;
    mMagnetBurst = source.mMagnetBurst;
    mTimeScaleEase = source.mTimeScaleEase;
    mUseShadowReceivers = source.mUseShadowReceivers;
    mPickupInfos = source.mPickupInfos;
    mDebugDrawFlags = source.mDebugDrawFlags;
    // Coins keep their places and states; their sprites are the source's draw
    // manager's, so the copy's coins have none until it draws them.
    for (const CoinInfo* coin : source.mCoins) {
        CoinInfo* copy = new CoinInfo();
        copy->mPosition = coin->mPosition;
        copy->mSpeed = coin->mSpeed;
        copy->mCollected = coin->mCollected;
        copy->mOwner = coin->mOwner;
        copy->mDepth = coin->mDepth;
        mCoins.Append(copy);
    }
}

void OZLevelScene::Build()
{
    const int tier = QualityTier();
    // The tier is the index into the limit tables, which have entries for 0 and 1 alone; other
    // tiers keep the defaults.
    if (tier == 0 || tier == 1) {
        mMaxParticleEffects = kLowParticleEffects[tier];
        mMaxPhysicsSprites = kLowPhysicsSprites[tier];
        mMaxPhysicsSpriteLifetime = kLowPhysicsSpriteLifetime;
    }
    // GetLightAt later fetches its candidates by this class key, so the tracking has to be in
    // place before lights are added.
    AddTrackedClassKey(LightActorClass());
    CreatePhysicsWorld();
    if (IsEditor()) {
        for (uint32_t bit : {0u, 1u, 2u}) {
            mDebugDrawFlags.SetBit(bit);
        }
    }

    // Falls back to the platform's screen when the game is absent or has no width yet.
    const OZRect screen = gpGame != nullptr && gpGame->GetScreenRect().width > 0.0f ? gpGame->GetScreenRect()
                                                                                    : gPlatformSettings.GetScreenRect();
    const float ratio = screen.width > 0.0f ? screen.height / screen.width : 1.0f;
    // The ratio is height over width. A screen of ratio 1.25 keeps the height 5.625 and is 4.5
    // wide; one of ratio 2 gets the height 7.5 and the width 3.75. Beyond 1.5 the width thus stays
    // at 3.75 and the extra screen shows more height.
    const float viewHeight = ratio <= kWideRatio ? kBaseViewHeight : kBaseViewHeight * ratio / kWideRatio;
    const float viewWidth = viewHeight / ratio;
    // The negative height makes the view run from y = viewHeight down to 0.
    OZCamera2D* camera = new OZCamera2D(OZRect(0.0f, viewHeight, viewWidth, -viewHeight), screen);
    camera->SetZoomRange(kMinZoomWidths * viewWidth, (IsEditor() ? kEditorMaxZoomWidths : kMaxZoomWidths) * viewWidth);
    SetCamera(camera);
    if (gCameraBehaviorMaker != nullptr) {
        // A maker has to register its behaviours under the names the CamBhv enum uses, since
        // GetLevelCameraBehavior finds them by those names.
        gCameraBehaviorMaker(*this, camera);
    } else {
        AddCameraBehavior(new OZCameraBhvRail(camera), OZCamBhvName::Rail());
        AddCameraBehavior(new OZCameraBhvChase(camera, kNoMinCameraSpeed), OZCamBhvName::Chase());
        AddCameraBehavior(new OZCameraBhvMulti(camera, kNoMinCameraSpeed), OZCamBhvName::Multi());
        AddCameraBehavior(new OZCameraBhvMultiAxis(camera, kNoMinCameraSpeed), OZCamBhvName::MultiAxis());
    }

    // CanSeeZubble passes this list to its ray cast; ground is in it so that walls can stand
    // between the viewer and the zubble.
    mLineOfSightGroups.Append(kGroupGround);
    mLineOfSightGroups.Append(kGroupPlayer);
    mLineOfSightGroups.Append(kGroupNone);

    mpShadowMgr = std::make_unique<OZShadowMgr>();
    mpShadowMgr->SetDelegate(this);
}

OZLevelScene::~OZLevelScene()
{
    // The actors leave first, while the shadow manager and the coin texture live.
    if (IsActive()) {
        Deactivate();
    }
    mResetPairs.DeleteAll();
    while (!mPhysicsSprites.IsEmpty()) {
        // Removing from the back leaves the remaining entries where they are.
        RemovePhysicsSprite(mPhysicsSprites.Size() - 1);
    }
    mCoins.DeleteAll();
    mpCoinTexture.reset();
    mpShadowMgr.reset();
    if (mpShadowTarget != nullptr) {
        // The scene gives up the reference it has held since BuildShadowTarget.
        mpShadowTarget->Release();
        mpShadowTarget = nullptr;
    }
}

// The scene.

bool OZLevelScene::OnTouchBegan(OZInputEvent* /*event*/)
{
    return false;
}

bool OZLevelScene::OnTouchMoved(OZInputEvent* /*event*/)
{
    return false;
}

bool OZLevelScene::OnTouchEnded(OZInputEvent* /*event*/)
{
    return false;
}

void OZLevelScene::Activate()
{
    OZScene::Activate();
    if (!IsEditor()) {
        // The rail gets its nodes from the root's direct children; camera nodes nested deeper are
        // not picked up.
        if (OZLevelCameraBehavior* rail = GetLevelCameraBehavior(OZCamBhv::Rail)) {
            for (OZActor* child : GetRootActor()->GetChildren()) {
                if (child->IsKindOf(CameraNodeClass(), true)) {
                    rail->AddNode(child);
                }
            }
        }
        PlaceCameraAtStart();
    }
    // The flag keeps a repeated Activate from registering the listener twice. Deactivate clears it
    // again.
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZMsg::CameraTransformModified(),
                                  OZMakeCallback(this, &OZLevelScene::OnCameraTransformModified));
        mListening = true;
    }
    // The lowest tier goes without shadows. A target left from an earlier activation is kept, so
    // its two layers and its sprite are not added a second time.
    if (QualityTier() > 0 && mpShadowTarget == nullptr) {
        BuildShadowTarget();
    }
    if (!IsEditor()) {
        FindPickupInfos();
    }
}

// Decides before the base draw whether shadows are needed this frame, and records afterwards what
// the target now holds. Both the overlay's visibility and the skipping of the shadow layers hang
// on whether the cast layer has something visible.
void OZLevelScene::Draw()
{
    // The sprite blends with (zero, one minus source colour): over a black
    // target it changes no pixel, so it is drawn only while a caster is.
    mShadowSpriteDrawn = false;
    OZSprite* sprite = mpShadowSprite != nullptr ? mpShadowSprite->GetSprite() : nullptr;
    // Without a batched sprite and a target nothing is known about casters, so the layers are not
    // skipped and the cleared state is forgotten.
    const bool casterKnown = sprite != nullptr && sprite->GetBatch() != nullptr && mpShadowTarget != nullptr;
    if (sprite != nullptr && sprite->GetBatch() != nullptr) {
        static const OZHashKey castLayer("ShadowCast");
        // Render removes the emptied batches first; so does the question.
        mpDrawMgr->RemoveEmptyBatches(true);
        mShadowSpriteDrawn = mpDrawMgr->HasVisibleObjects(castLayer);
        // The sprite has a material of its own, so its batch holds it alone.
        sprite->GetBatch()->SetVisible(mShadowSpriteDrawn);
        mpShadowSprite->TakeCorners();
    }
    // With no caster the shadow layers draw their clear alone: once it is in
    // the target, they are left out until a caster draws or the target is made
    // again (no frame binds, clears or waits for the target meanwhile).
    const bool cleared = casterKnown && !mShadowSpriteDrawn && mShadowTargetCleared &&
                         mShadowTargetMakings == mpShadowTarget->GetMakings();
    static const OZHashKey kShadowLayers[] = {OZHashKey("ShadowReceive"), OZHashKey("ShadowCast")};
    for (const OZHashKey& key : kShadowLayers) {
        if (OZDrawLayer* layer = mpDrawMgr != nullptr ? mpDrawMgr->FindDrawLayer(key) : nullptr) {
            // Set anew each frame in both directions, so the layers return in the same frame a
            // caster appears.
            layer->SetSkipped(cleared);
        }
    }
    OZScene::Draw();
    // The first frame without a caster draws the clear and sets this, and the second may then skip
    // the layers. A frame with a caster resets it, so the old shadow is cleared once before
    // skipping resumes.
    mShadowTargetCleared = casterKnown && !mShadowSpriteDrawn;
    if (casterKnown) {
        // Kept for comparison in the next frame: a different count means the target was made again
        // and its earlier clear no longer holds.
        mShadowTargetMakings = mpShadowTarget->GetMakings();
    }
}

// Looks for a start in order: CameraStart wins, then RestartNode when play was entered as a
// restart, then StartNode. If none exists the camera stays where it is.
void OZLevelScene::PlaceCameraAtStart()
{
    if (mpCamera == nullptr) {
        return;
    }
    OZActor* start = FindActorByPath("CameraStart");
    if (start == nullptr) {
        start = FindActorByPath("StartNode");
        OZActor* restart = FindActorByPath("RestartNode");
        // Outside play mode, or on a normal start, a RestartNode in the level is ignored.
        if (restart != nullptr && gpLevelPlayMode != nullptr && gpLevelPlayMode->IsRestart()) {
            start = restart;
        }
    } else if (const auto* node = dynamic_cast<const OZICameraRailNode*>(start)) {
        // A camera node as the start gives the camera its zoom too.
        mpCamera->SetZoom(node->GetZoom());
    }
    if (start != nullptr) {
        mpCamera->SetPosition(start->GetWorldPosition());
    }
}

// Creates the shared shadow target, the draw layers that fill it and the overlay sprite that lays
// it over the view. The receive layer exists only when shadow receivers are used; both layers draw
// into the same target.
void OZLevelScene::BuildShadowTarget()
{
    // The square target grows with the screen's resolution: at scale 2 it is 1024 on a side.
    const float side = kShadowTargetSide * gPlatformSettings.mResolutionScale;
    mpShadowTarget = new OZRenderTarget();
    mpShadowTarget->Init(static_cast<unsigned>(side), static_cast<unsigned>(side), kShadowTargetFormat,
                         mUseShadowReceivers);
    const OZColor black(0, 0, 0, 255);
    if (mUseShadowReceivers) {
        OZDrawLayer* receive =
            new OZDrawLayer(OZHashKey("ShadowReceive"),
                            new OZOffScreenDrawTarget(mpShadowTarget, nullptr, black, kShadowReceiveClearDepth));
        receive->SetClearMode(3);
        OZMaterial* depthOnly = OZMaterial::Create();
        OZRenderStateMgr& states = depthOnly->GetRenderStates();
        // Receivers leave no colour behind and write depth alone, because any colour in the target
        // would appear on screen as shadow.
        states.SetColorMask(5);
        states.SetDepthWrite(true);
        states.SetDepthTest(true);
        states.SetBlend(false);
        states.SetDepthFunc(OZDepthFunc::GreaterEqual);
        receive->SetMaterial(depthOnly);
        // Gives up the reference from Create once the layer has the material.
        depthOnly->Release();
        mpDrawMgr->AddDrawLayer(receive);
    }
    OZDrawLayer* cast =
        new OZDrawLayer(OZHashKey("ShadowCast"), new OZOffScreenDrawTarget(mpShadowTarget, nullptr, black, 1.0f));
    cast->SetClearMode(mUseShadowReceivers ? -1 : 0);
    // The target's colour is the clear's black but where the cast pass draws
    // (the receivers' pass writes depth alone): the overlay needs only that area.
    cast->SetCollectsDrawnArea(true);
    mpDrawMgr->AddDrawLayer(cast);

    OZCameraActor* cameraActor = GetCameraActor();
    OZCamera2D* camera = dynamic_cast<OZCamera2D*>(mpCamera);
    // Without a camera actor or a 2D camera the layers stay but there is no overlay; Draw copes
    // with the missing sprite.
    if (cameraActor == nullptr || camera == nullptr) {
        return;
    }
    const OZSize view = camera->GetViewSize();
    mpShadowSprite = new OZShadowOverlayActor(mpShadowTarget, OZVector2(view.width, view.height), cast->GetDrawnArea());
    mpShadowSprite->SetForceTransparent(true);
    mpShadowSprite->SetDepth(kShadowSpriteDepth);
    // The overlay needs a material of its own: the blend mode below is set on it, and Draw hides
    // the sprite by hiding its whole batch.
    mpShadowSprite->CreateMaterial();
    if (mpShadowSprite->GetMaterial() != nullptr) {
        mpShadowSprite->GetMaterial()->GetRenderStates().SetBlendMode(kShadowSpriteBlend);
    }
    // As a child of the camera actor the overlay follows the view without being moved each frame;
    // only its size has to be kept up to date, in OnCameraTransformModified.
    cameraActor->AddChild(mpShadowSprite);
}

void OZLevelScene::FindPickupInfos()
{
    // Emptied first, so activating again does not collect the pickups twice, and a scene without
    // level info ends with none.
    mPickupInfos.Clear();
    const OZLevelInfo* level = gpLevelMode != nullptr ? gpLevelMode->GetLevelInfo() : nullptr;
    if (level == nullptr || gpActorMgr == nullptr) {
        return;
    }
    level->GetSpecialPickupInfos(mPickupInfos);
}

// Undoes Activate. The zubble list is emptied without deleting anything, and the coins lose their
// sprites but keep their places and collected flags. The base comes last, after the scene has let
// go of its own links.
void OZLevelScene::Deactivate()
{
    mZubbles.Clear();
    for (CoinInfo* coin : mCoins) {
        coin->mpSprite.reset();
    }
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::CameraTransformModified(), this);
    }
    mListening = false;
    OZScene::Deactivate();
}

// The base goes first, so coins chase and measure against the positions the zubbles have reached
// in this frame.
void OZLevelScene::Update()
{
    OZScene::Update();
    const float dt = FrameDelta();
    if (mMagnetBurst > 0.0f) {
        // May end slightly below zero, which UpdateCoins treats like zero because it tests for a
        // positive burst.
        mMagnetBurst -= dt;
    }
    mLevelTime += dt;
    if (IsTimeScaleEasing() && gpFrameClock != nullptr) {
        gpFrameClock->SetTimeScale(mTimeScaleEase.Update(false));
    }
    UpdateCoins(dt);
    UpdatePhysicsSprites(dt);
}

// Returns the key of the draw cell that holds the rectangle's centre, or -1 when the rectangle
// does not fit there. Column 3 and row 2 pack into 3 + 2 * 65536 = 131075.
int OZLevelScene::GetDrawGroupForRect(const OZRect& rect)
{
    const int column = static_cast<int>((rect.x + rect.width * 0.5f) / kDrawCellSize);
    const int row = static_cast<int>((rect.y + rect.height * 0.5f) / kDrawCellSize);
    int32_t key = static_cast<int32_t>(static_cast<uint32_t>(column) | (static_cast<uint32_t>(row) << 16));
    if (key < 0) {
        // A negative key moves down by one so that no cell gets -1, the value that stands for the
        // shared group: column -1 in row 0 packs to -1 and becomes -2.
        key -= 1;
    }
    const DrawGroup* existing = mDrawGroups.Get(key, nullptr);
    OZRect bounds = existing != nullptr
                        ? existing->mBounds
                        : OZRect(kDrawCellSize * column, kDrawCellSize * row, kDrawCellSize, kDrawCellSize);
    if (RectInside(rect, bounds)) {
        if (existing == nullptr) {
            // The first rectangle that fits records the cell's bounds, so later calls start from
            // the stored ones.
            SetDrawGroupBounds(key, bounds);
        }
        return key;
    }
    // A cell grows by one step per call at most, and the growth is stored only if the rectangle
    // then fits. A cell 4 wide would become 4.75, which is no longer below the limit, and grow no
    // further.
    if (bounds.width < kCellGrowthLimit) {
        bounds = OZRect(bounds.x - kCellGrowth, bounds.y - kCellGrowth, bounds.width + 2.0f * kCellGrowth,
                        bounds.height + 2.0f * kCellGrowth);
        if (RectInside(rect, bounds)) {
            SetDrawGroupBounds(key, bounds);
            return key;
        }
    }
    return -1;
}

// Encloses the level in one static loop along the edges of the root's size, from (0, 0) to (width,
// height). Without a physics world or a level root there are no bounds.
void OZLevelScene::CreateWorldBounds()
{
    OZPhysicsWorld* world = GetPhysicsWorld();
    const OZZubbleSceneActor* root = GetLevelRoot();
    if (world == nullptr || root == nullptr) {
        return;
    }
    const float width = root->GetSize().width;
    const float height = root->GetSize().height;
    OZFixtureDef shape;
    // The loop closes itself, so the four corners are enough and the first is not repeated at the
    // end.
    shape.mShape = OZFixtureDef::ChainLoop;
    shape.mGroup = kGroupGround;
    shape.mCategory = OZCollisionFlag::Default;
    shape.mMask = OZCollisionFlag::All;
    shape.mFriction = kBoundsFriction;
    shape.mDensity = 0.0f;
    shape.mRestitution = 0.0f;
    shape.mSensor = false;
    shape.mVertices = std::make_shared<OZPolygon>(
        OZPolygon{OZVector2(0.0f, height), OZVector2(0.0f, 0.0f), OZVector2(width, 0.0f), OZVector2(width, height)});
    OZPhysicsObjectDef body;
    body.mBodyType = OZPhysicsObjectDef::Static;
    body.mFixedRotation = true;
    body.mGravityScale = 1.0f;
    body.mFixtureDefs.Append(shape);
    body.mName = "WorldBounds";
    world->SetGroundObject(new OZPhysicsObject(body));
}

// The shadow manager is updated behind the base's overlap pass.
void OZLevelScene::DetectAreaOverlaps()
{
    OZScene::DetectAreaOverlaps();
    if (mpShadowMgr != nullptr) {
        mpShadowMgr->Update();
    }
}

OZActor* OZLevelScene::CreateSavedActor(int /*type*/, const OZString& infoKey)
{
    // The info key alone decides what is created; the saved type is not used. An unknown key gives
    // null.
    OZActorInfo* info = gpActorMgr != nullptr ? gpActorMgr->FindInfo(infoKey) : nullptr;
    return info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
}

// Finds the nearest light within 3 units. The intensity falls in a straight line from 1 at the
// light to 0 at the radius, so a distance of 0.75 gives 0.75. Without a light the intensity is 0
// and the direction keeps the caller's value, so callers look at the intensity first.
void OZLevelScene::GetLightAt(const OZVector2& point, float& intensity, OZVector2& direction)
{
    intensity = 0.0f;
    const OZArray<OZActor*>* lights = GetActorsOfClass(LightActorClass());
    if (lights == nullptr) {
        return;
    }
    OZArray<OZActor*> near;
    // The filter takes a squared radius, hence 9 for 3 units.
    OZDistance2DFilter filter(point, kLightRadius * kLightRadius);
    filter.Filter(*lights, near);
    OZActor* nearest = nullptr;
    float nearest2 = 0.0f;
    for (OZActor* light : near) {
        const OZVector2 d = point - light->GetWorldPosition();
        const float d2 = d.x * d.x + d.y * d.y;
        // Of two lights equally far away, the first one found stays.
        if (nearest == nullptr || d2 < nearest2) {
            nearest = light;
            nearest2 = d2;
        }
    }
    if (nearest == nullptr) {
        return;
    }
    const float distance = std::sqrt(nearest2);
    intensity = std::clamp(1.0f - distance / kLightRadius, 0.0f, 1.0f);
    // Within 0.01 units there is no usable direction, and the division below would blow up, so the
    // direction becomes zero.
    if (nearest2 < kLightOnPoint2) {
        direction = OZVector2();
    } else {
        direction = (point - nearest->GetWorldPosition()) * (1.0f / distance);
    }
}

// The level.

OZZubbleSceneActor* OZLevelScene::GetLevelRoot() const
{
    // Null when the root is of another kind, so users of the level root have to test it.
    return dynamic_cast<OZZubbleSceneActor*>(GetRootActor());
}

void OZLevelScene::SetSetting(int setting)
{
    if (setting == mSetting) {
        return;
    }
    // Stored before the message goes out, so a listener that asks the scene sees the new value.
    mSetting = setting;
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->PostMessage(OZGameMsg::LevelSettingChanged());
    }
}

bool OZLevelScene::IsInsideAt(const OZVector2& point) const
{
    const OZZubbleSceneActor* root = GetLevelRoot();
    return root != nullptr && root->GetSettingAt(point) == OZLevelSetting::Inside;
}

// Zubbles.

OZZubbleActor* OZLevelScene::AddPlayerZubble()
{
    // The next free slot is the new player's index, so the first call makes player 0 and the
    // second player 1.
    OZILevelZubble* zubble = MakeZubble(static_cast<int>(mZubbles.Size()));
    if (zubble == nullptr) {
        return nullptr;
    }
    AddActor(zubble->GetSceneActor());
    mZubbles.Append(zubble);
    return zubble->GetZubbleActor();
}

OZZubbleActor* OZLevelScene::GetZubble(size_t playerIndex) const
{
    OZILevelZubble* zubble = GetLevelZubble(playerIndex);
    return zubble != nullptr ? zubble->GetZubbleActor() : nullptr;
}

OZILevelZubble* OZLevelScene::GetLevelZubble(size_t playerIndex) const
{
    // A slot can be empty even for a valid index, when a respawn could not make a zubble.
    return playerIndex < mZubbles.Size() ? mZubbles[playerIndex] : nullptr;
}

OZIZubble* OZLevelScene::GetIZubble(size_t playerIndex) const
{
    OZILevelZubble* zubble = GetLevelZubble(playerIndex);
    return zubble != nullptr ? zubble->GetActorsZubble() : nullptr;
}

// Casts a ray from the point to the zubble's target point and looks at the group of what it hits.
// Ground in between gives false, while a hit on another fixture of the player group counts as
// seeing the zubble.
bool OZLevelScene::CanSeeZubble(int player, const OZVector2& from)
{
    OZILevelZubble* zubble = player >= 0 ? GetLevelZubble(static_cast<size_t>(player)) : nullptr;
    if (zubble == nullptr || GetPhysicsWorld() == nullptr) {
        return false;
    }
    OZVector2 hit;
    int16_t group = 0;
    return RayCast(from, zubble->GetTargetPoint(), &hit, &group, &mLineOfSightGroups) && group == kGroupPlayer;
}

// Runs at the start of play and again after a respawn, so each step depends on what is already
// there. Zubbles are made only when the list is empty, and actors are restored only when reset
// pairs are waiting.
void OZLevelScene::PrepareForPlay()
{
    if (IsEditor()) {
        return;
    }
    if (mZubbles.IsEmpty()) {
        AddPlayerZubble();
        if (IsTwoPlayerLevel()) {
            AddPlayerZubble();
        }
        const OZZubbleSceneActor* root = GetLevelRoot();
        // Selected after the zubbles exist, because SetCamBhv hands them to the behaviour as
        // targets.
        SetCamBhv(root != nullptr ? root->GetDefaultCamBhv() : OZCamBhv::None);
    }
    // Queued actors go before the restored ones are added.
    DeleteQueuedActors();
    if (!mResetPairs.IsEmpty()) {
        RestoreResetActors();
        mpDrawMgr->RemoveEmptyBatches(false);
    }
    if (!IsTwoPlayerLevel() && !mZubbles.IsEmpty()) {
        // Zubble 0 moves after everything it may touch has moved.
        OZActor* first = SceneActorOf(mZubbles[0]);
        // A zubble that does not take part in updating is left out; appending it regardless would
        // add it to the update list.
        if (mUpdateActors.Contains(first)) {
            mUpdateActors.Remove(first);
            mUpdateActors.Append(first);
        }
    }
}

// Camera.

OZLevelCameraBehavior* OZLevelScene::GetLevelCameraBehavior(int camBhv) const
{
    // The enum value gives a name and the name gives the behaviour. An unregistered value, an
    // unknown name or a behaviour of another kind all end in null.
    const OZString* name = gpEnumRegistry != nullptr ? gpEnumRegistry->GetName("CamBhv", camBhv) : nullptr;
    return name != nullptr ? dynamic_cast<OZLevelCameraBehavior*>(GetCameraBehavior(OZHashKey(*name))) : nullptr;
}

// Selects a behaviour and hands it the zubbles to follow. Asking for the current value does
// nothing, so after a respawn the targets have to be renewed separately.
void OZLevelScene::SetCamBhv(int camBhv)
{
    if (camBhv == mCamBhv) {
        return;
    }
    // Set before the targets are passed on, because SetCameraTarget looks at mCamBhv and would
    // otherwise act on the old behaviour.
    mCamBhv = camBhv;
    if (camBhv == OZCamBhv::None) {
        ClearCameraBehavior();
        return;
    }
    if (camBhv == OZCamBhv::Rail || camBhv == OZCamBhv::Chase) {
        SetCameraTarget(SceneActorOf(GetLevelZubble(0)));
    } else if (camBhv == OZCamBhv::Multi || camBhv == OZCamBhv::MultiAxis) {
        // Both shared-view behaviours receive the targets, whichever of them is being selected.
        OZLevelCameraBehavior* multi = GetLevelCameraBehavior(OZCamBhv::Multi);
        OZLevelCameraBehavior* multiAxis = GetLevelCameraBehavior(OZCamBhv::MultiAxis);
        for (OZILevelZubble* zubble : mZubbles) {
            if (multi != nullptr) {
                multi->AddTarget(SceneActorOf(zubble));
            }
            if (multiAxis != nullptr) {
                multiAxis->AddTarget(SceneActorOf(zubble));
            }
        }
    }
    const OZString* name = gpEnumRegistry != nullptr ? gpEnumRegistry->GetName("CamBhv", camBhv) : nullptr;
    // A value without a name selects no behaviour.
    SetCameraBehavior(name != nullptr ? OZHashKey(*name) : OZHashKey::Null);
}

void OZLevelScene::SetCameraTarget(OZActor* actor)
{
    // Following a single actor makes sense for the rail and chase behaviours alone; with the
    // others selected the call is ignored.
    if (mCamBhv != OZCamBhv::Rail && mCamBhv != OZCamBhv::Chase) {
        return;
    }
    if (OZLevelCameraBehavior* behavior = GetLevelCameraBehavior(mCamBhv)) {
        behavior->SetFollowedActor(actor);
        if (mCamBhv == OZCamBhv::Rail) {
            // The rail starts with its offset unlocked for the new target, so a lock set for the
            // previous one does not carry over.
            behavior->LockTargetOffset(false);
        }
    }
}

void OZLevelScene::LockCameraOffset(bool lock)
{
    if (IsTwoPlayerLevel() || (mCamBhv != OZCamBhv::Rail && mCamBhv != OZCamBhv::Chase)) {
        return;
    }
    if (OZLevelCameraBehavior* behavior = GetLevelCameraBehavior(mCamBhv)) {
        behavior->LockTargetOffset(lock);
    }
}

void OZLevelScene::ShakeCamera()
{
    // The multi-axis behaviour is left out, so a shake asked for while it is selected has no
    // effect.
    if (mCamBhv != OZCamBhv::Rail && mCamBhv != OZCamBhv::Chase && mCamBhv != OZCamBhv::Multi) {
        return;
    }
    if (OZLevelCameraBehavior* behavior = GetLevelCameraBehavior(mCamBhv)) {
        behavior->RestartShake();
    }
}

// Time.

void OZLevelScene::SetTimeScale(float scale, float duration)
{
    // The editor, a locked time scale and two-player levels refuse the change altogether, so no
    // message is posted either.
    if (IsEditor() || mTimeScaleLocked || IsTwoPlayerLevel()) {
        return;
    }
    if (gpMessageMgr != nullptr) {
        // The message follows the requested scale and is posted at once, even when an ease will
        // take a while to reach it.
        gpMessageMgr->PostMessage(scale == 1.0f ? OZGameMsg::TimeNormalized() : OZGameMsg::TimeSlowed());
    }
    if (gpFrameClock == nullptr) {
        return;
    }
    if (duration == 0.0f) {
        gpFrameClock->SetTimeScale(scale);
        // Clears an ease still under way, which would otherwise overwrite the new scale in the
        // next Update.
        mTimeScaleEase.mDuration = 0.0f;
        mTimeScaleEase.mElapsed = 0.0f;
        return;
    }
    // Starting from the current scale lets a new ease take over from an unfinished one without a
    // jump. The ease takes a start and a change: going from 1 to 0.25 passes 1 and -0.75.
    const float from = gpFrameClock->GetTimeScale();
    mTimeScaleEase.Start(from, scale - from, duration);
}

// Checkpoints and respawn.

void OZLevelScene::AddResetPair(OZActorInfo* info, OZActor* parent)
{
    // Both parts are needed later, the info to make the actor again and the parent to attach it
    // to.
    if (info == nullptr || parent == nullptr) {
        return;
    }
    mResetPairs.Append(new OZResetPair{info, parent});
}

void OZLevelScene::RestoreResetActors()
{
    // A snapshot: restored actors that are destroyed at once file themselves anew.
    OZArray<OZResetPair*> pairs;
    // Pairs added while restoring land in the emptied member list and wait for the next restore
    // instead of extending this loop.
    std::swap(pairs, mResetPairs);
    for (OZResetPair* pair : pairs) {
        OZActor* parent = pair->mpParent.Get();
        // With the parent gone there is nowhere to put the actor, so its pair is dropped.
        if (parent == nullptr) {
            continue;
        }
        OZActor* actor = OZActorInfo::CreateActor(pair->mpInfo);
        if (actor == nullptr) {
            continue;
        }
        if (parent == GetRootActor()) {
            actor->ClearInfoKeys();
        }
        parent->AddChild(actor);
        if (OZGroupActor* group = actor->GetGroup()) {
            group->SetVisible(false);
        }
    }
    // All pairs are used up here, the skipped ones included.
    pairs.DeleteAll();
}

// Makes the checkpoint the place for later respawns. The current checkpoint is refused, so
// touching it again posts no second message and throws away no reset pairs.
bool OZLevelScene::ActivateCheckpoint(OZActor* checkpoint)
{
    if ((gpLevelMode != nullptr && !gpLevelMode->AreCheckpointsAllowed()) || checkpoint == mCheckpoint.Get()) {
        return false;
    }
    if (gpMessageMgr != nullptr) {
        // Delivered immediately, while the previous checkpoint and the reset pairs are still in
        // place.
        gpMessageMgr->PostMessage(OZGameMsg::CheckpointActivated(), nullptr, OZMessageMgr::Immediate);
    }
    // Actors destroyed before the checkpoint stay destroyed.
    mResetPairs.DeleteAll();
    mCheckpoint = checkpoint;
    return true;
}

// Replaces the player's zubble: the old one is detached from the cameras and deleted, the level
// setting goes back to that of the checkpoint or the start, and the new zubble takes over slot and
// camera. If none can be made the slot stays empty.
void OZLevelScene::RespawnZubble(size_t playerIndex)
{
    // An index equal to the size is accepted and appends a new zubble; anything above it would
    // leave a gap in the slots.
    if (playerIndex > mZubbles.Size()) {
        OZLog(OZLogLevel::Warning, "LevelScene: no zubble slot %zu to respawn (%zu zubbles)", playerIndex,
              mZubbles.Size());
        return;
    }
    if (playerIndex < mZubbles.Size() && mZubbles[playerIndex] != nullptr) {
        OZActor* old = mZubbles[playerIndex]->GetSceneActor();
        // The camera behaviours keep plain pointers to the zubbles they follow.
        for (int camBhv : {OZCamBhv::Rail, OZCamBhv::Chase}) {
            if (OZLevelCameraBehavior* behavior = GetLevelCameraBehavior(camBhv)) {
                behavior->SetFollowedActor(nullptr);
            }
        }
        for (int camBhv : {OZCamBhv::Multi, OZCamBhv::MultiAxis}) {
            if (OZLevelCameraBehavior* behavior = GetLevelCameraBehavior(camBhv)) {
                behavior->RemoveTarget(old);
            }
        }
        // The slot is emptied before the deletion, so code running meanwhile finds null there and
        // not a dying zubble.
        mZubbles[playerIndex] = nullptr;
        RemoveActor(old);
        delete old;
    }

    const OZZubbleSceneActor* root = GetLevelRoot();
    const auto* checkpoint = dynamic_cast<const OZILevelCheckpoint*>(mCheckpoint.Get());
    if (checkpoint != nullptr) {
        // Set before the new zubble is made, so it starts in the setting of the place it appears
        // in.
        SetSetting(checkpoint->GetLevelSetting());
    } else if (root != nullptr) {
        SetSetting(root->GetStartingSetting());
    }
    if (gpMessageMgr != nullptr) {
        // Listeners run at once, before the new zubble exists; a replaced slot reads as null to
        // them.
        gpMessageMgr->PostMessage(OZGameMsg::ZubbleRespawn(), nullptr, OZMessageMgr::Immediate);
    }

    OZILevelZubble* zubble = MakeZubble(static_cast<int>(playerIndex));
    if (zubble == nullptr) {
        OZLog(OZLogLevel::Warning, "LevelScene: no zubble could be made for player %zu", playerIndex);
        return;
    }
    AddActor(zubble->GetSceneActor());
    if (playerIndex == mZubbles.Size()) {
        mZubbles.Append(zubble);
    } else {
        mZubbles[playerIndex] = zubble;
    }

    const int camBhv = root != nullptr ? root->GetDefaultCamBhv() : OZCamBhv::None;
    // SetCamBhv further down returns early for an unchanged value and would leave the behaviour
    // without a target, so this branch supplies it. When the value differs, SetCamBhv hands out
    // the targets itself.
    if (camBhv == mCamBhv) {
        // The behaviour stays selected: point it at the new zubble.
        SetCameraTarget(SceneActorOf(GetLevelZubble(0)));
        if (camBhv == OZCamBhv::Multi || camBhv == OZCamBhv::MultiAxis) {
            if (OZLevelCameraBehavior* behavior = GetLevelCameraBehavior(camBhv)) {
                behavior->AddTarget(zubble->GetSceneActor());
            }
        }
    }
    SetCamBhv(camBhv);
    if (OZCamera* camera = GetCamera()) {
        // The camera jumps to the new zubble instead of travelling there from where the old one
        // died.
        camera->SetPosition(zubble->GetSceneActor()->GetWorldPosition());
    }
}

void OZLevelScene::SpawnRubble(const OZVector2& position, bool deadly)
{
    OZActorInfo* info = gpActorMgr != nullptr ? gpActorMgr->FindInfo(deadly ? "DeadlyRubble" : "Rubble") : nullptr;
    OZActor* rubble = info != nullptr ? OZActorInfo::CreateActor(info) : nullptr;
    if (rubble == nullptr) {
        return;
    }
    rubble->ClearInfoKeys();
    // Placed before it joins the scene, so it does not appear at its default position first.
    rubble->SetWorldPosition2D(position);
    AddActor(rubble);
}

// Coins.

OZTexture* OZLevelScene::GetCoinTexture()
{
    // Made when first asked for, then shared by the sprites of all coins in this scene.
    if (mpCoinTexture == nullptr) {
        mpCoinTexture = std::make_unique<OZCoinTexture>();
    }
    return mpCoinTexture->GetTexture();
}

std::unique_ptr<OZSprite> OZLevelScene::MakeCoinSprite(OZDrawMgr* drawMgr, const CoinInfo& coin)
{
    // Coins work without a sprite: they can still fly and be collected, they are just not drawn.
    if (drawMgr == nullptr) {
        return nullptr;
    }
    std::unique_ptr<OZSprite> sprite(
        drawMgr->CreateSprite(GetCoinTexture(), nullptr, false, DefaultLayerKey(), coin.mDepth));
    if (sprite != nullptr) {
        sprite->SetCenterRect(coin.mPosition, OZSize(kCoinSize, kCoinSize));
        sprite->SetColor(255, 255, 255, 255, true);
    }
    return sprite;
}

int OZLevelScene::AddCoin(const OZVector2& position, int owner, float depth)
{
    CoinInfo* coin = new CoinInfo();
    coin->mPosition = position;
    coin->mOwner = owner;
    coin->mDepth = depth;
    const OZRect square(position.x - kCoinSize * 0.5f, position.y - kCoinSize * 0.5f, kCoinSize, kCoinSize);
    // Owner -1 is a coin lying still, which is drawn with the cell it lies in. An owned coin flies
    // to its player and would leave any cell, so it goes into the shared group.
    if (owner == -1) {
        coin->mpSprite = MakeCoinSprite(GetDrawMgr(GetDrawGroupForRect(square)), *coin);
    } else {
        coin->mpSprite = MakeCoinSprite(GetDrawMgr(-1), *coin);
        // UpdateCoins moves a coin only when its speed is above zero, so the small start speed
        // sets it flying.
        coin->mSpeed = kOwnedCoinStartSpeed;
    }
    mCoins.Append(coin);
    // The index stays good for later calls because collected coins are flagged and not taken out
    // of the list.
    return static_cast<int>(mCoins.Size()) - 1;
}

// Puts a coin down as if new: at rest, without an owner and collectable again. One whose sprite is
// gone gets another in the draw cell of the new position.
void OZLevelScene::MoveCoin(int index, const OZVector2& position)
{
    if (index < 0 || static_cast<size_t>(index) >= mCoins.Size()) {
        return;
    }
    CoinInfo& coin = *mCoins[static_cast<size_t>(index)];
    coin.mPosition = position;
    coin.mSpeed = 0.0f;
    coin.mCollected = false;
    coin.mOwner = -1;
    if (coin.mpSprite == nullptr) {
        const OZRect square(position.x - kCoinSize * 0.5f, position.y - kCoinSize * 0.5f, kCoinSize, kCoinSize);
        coin.mpSprite = MakeCoinSprite(GetDrawMgr(GetDrawGroupForRect(square)), coin);
    }
    if (coin.mpSprite != nullptr) {
        coin.mpSprite->SetCenterRect(position, OZSize(kCoinSize, kCoinSize));
        coin.mpSprite->SetColor(255, 255, 255, 255, true);
    }
}

bool OZLevelScene::GetCoinState(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < mCoins.Size() && mCoins[static_cast<size_t>(index)]->mCollected;
}

void OZLevelScene::TakeCoinSprite(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < mCoins.Size()) {
        mCoins[static_cast<size_t>(index)]->mpSprite.reset();
    }
}

void OZLevelScene::SetMagnetActive(bool active)
{
    mMagnetActive = active;
    // Each activation starts the wider burst afresh; switching off ends it at once.
    mMagnetBurst = active ? kMagnetBurst : 0.0f;
}

// Takes each coin through its states: at rest with speed 0, flying to its owner with a positive
// speed, then collected. Each zubble goes through all the coins, so a coin is tested against both
// players in a two-player level.
void OZLevelScene::UpdateCoins(float dt)
{
    for (size_t player = 0; player < mZubbles.Size(); ++player) {
        OZILevelZubble* zubble = mZubbles[player];
        // A respawn that could make no zubble leaves its slot empty.
        if (zubble == nullptr) {
            continue;
        }
        const OZVector2 target = zubble->GetSceneActor()->GetWorldPosition();
        const float collect2 = zubble->HasGiantPowerUp() ? kGiantCollectRadius2 : kCollectRadius2;
        const int index = static_cast<int>(player);
        for (size_t i = 0; i < mCoins.Size(); ++i) {
            CoinInfo& coin = *mCoins[i];
            if (coin.mCollected) {
                continue;
            }
            // The owner test keeps a flying coin from being moved once per player in the same
            // frame.
            if (coin.mSpeed > 0.0f && coin.mOwner == index) {
                // With a step of 0.05 s the start speed of 0.1 becomes 1.1; the limit of 20 is
                // reached after about a second.
                coin.mSpeed = std::min(coin.mSpeed + kCoinAcceleration * dt, kCoinMaxSpeed);
                const OZVector2 toward = target - coin.mPosition;
                const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
                // A coin exactly on the zubble has no direction to fly in, and dividing by its
                // zero distance would spoil the position.
                if (length > 0.0f) {
                    coin.mPosition = coin.mPosition + toward * (coin.mSpeed * dt / length);
                }
                if (coin.mpSprite != nullptr) {
                    coin.mpSprite->SetCenterRect(coin.mPosition, OZSize(kCoinSize, kCoinSize));
                }
            }
            // Measured again after the move, so a coin that arrives in this frame is collected in
            // this frame.
            const OZVector2 d = target - coin.mPosition;
            const float d2 = d.x * d.x + d.y * d.y;
            // Ownership plays no part here: whoever is close enough gets the coin, even if it was
            // flying to the other player.
            if (d2 < collect2) {
                SpawnParticleEffect("CoinFireworks", OZVector3(coin.mPosition.x, coin.mPosition.y, 0.0f), OZAngle(),
                                    false, kCoinEffectDepth);
                if (gpLevelMode != nullptr) {
                    gpLevelMode->AddCoins(static_cast<unsigned>(player), 1);
                }
                OZCollectRecord record;
                record.mPlayerIndex = index;
                record.mX = coin.mPosition.x;
                record.mY = coin.mPosition.y;
                // Coins are plain records and not actors, so listeners get the position and the
                // player but no actor.
                record.mpActor = nullptr;
                record.PostNow(OZGameMsg::CoinCollected());
                coin.mCollected = true;
                coin.mpSprite.reset();
            } else if (mMagnetActive && coin.mSpeed == 0.0f &&
                       ((mMagnetBurst > 0.0f && d2 < kMagnetBurstRadius2) || d2 < kMagnetRadius2)) {
                // The first zubble in player order that has the coin in range becomes its owner.
                // From then on its speed is above zero, which keeps the other player's magnet from
                // taking it over.
                coin.mOwner = index;
                coin.mSpeed = kCoinAcceleration * dt;
                coin.mpSprite.reset();
                coin.mpSprite = MakeCoinSprite(GetDrawMgr(-1), coin);
            }
        }
    }
}

// Debris.

void OZLevelScene::AddPhysicsSprite(const OZVector2& position, const OZAngle& rotation, const OZString& textureName,
                                    const OZVector2& size, const OZColor& color, float lifetime, float depth)
{
    // At the limit the new piece is dropped and the ones already flying are kept.
    if (static_cast<int>(mPhysicsSprites.Size()) >= mMaxPhysicsSprites) {
        return;
    }
    OZTexture* texture = OZTexture::CreateWithName(textureName);
    std::unique_ptr<OZSprite> sprite(GetDrawMgr(-1)->CreateSprite(texture, nullptr, false, DefaultLayerKey(), depth));
    if (sprite == nullptr) {
        return;
    }
    // Taken once the sprite exists; the matching release is in PhysicsInfo's destructor.
    texture->Retain();
    sprite->SetCenterRect(position, OZSize(size.x, size.y));
    sprite->SetColor(color.r, color.g, color.b, color.a, true);
    PhysicsInfo* info = new PhysicsInfo();
    info->mHalfSize = size * 0.5f;
    info->mSpin = OZAngle(0.0f, OZAngle::Radians);
    info->mAngle = rotation;
    info->mpSprite = std::move(sprite);
    // The cap shortens long lifetimes: on the two lowest tiers a request for 2 s lasts 0.5 s.
    info->mLifetime = std::min(lifetime, mMaxPhysicsSpriteLifetime);
    info->mpTexture = texture;
    info->mpTransform = new OZTransform();
    info->mpTransform->SetPosition(position);
    info->mDepth = depth;
    mPhysicsSprites.Append(info);
}

// Deletes the piece, then closes the gap, which moves later pieces down by one.
void OZLevelScene::RemovePhysicsSprite(size_t index)
{
    delete mPhysicsSprites[index];
    mPhysicsSprites.Erase(index);
}

void OZLevelScene::UpdatePhysicsSprites(float dt)
{
    const OZVector2 gravity = GetPhysicsWorld() != nullptr ? GetPhysicsWorld()->GetGravity() : OZVector2();
    // Goes backwards because expired pieces are erased on the way: those that shift down have been
    // handled already.
    for (size_t i = mPhysicsSprites.Size(); i-- > 0;) {
        PhysicsInfo& debris = *mPhysicsSprites[i];
        debris.mLifetime -= dt;
        if (debris.mLifetime <= 0.0f) {
            RemovePhysicsSprite(i);
            continue;
        }
        // In the editor debris neither falls nor spins, but it still runs out of lifetime.
        if (!IsEditor()) {
            debris.mVelocity = debris.mVelocity + gravity * dt;
            debris.mAngle.mValue += AngleStep(debris.mAngle, debris.mSpin, dt);
        }
        // Uses the velocity that gravity has just changed, so the fall already shows in the first
        // frame.
        debris.mpTransform->Translate(debris.mVelocity * dt);
        debris.mpTransform->SetRotation(debris.mAngle);
        const OZMatrix4& world = debris.mpTransform->GetWorldMatrix();
        OZVertex* vertices = debris.mpSprite->GetVertices();
        if (vertices == nullptr) {
            continue;
        }
        const float hx = debris.mHalfSize.x;
        const float hy = debris.mHalfSize.y;
        // The corners must follow the order of the sprite's own vertices: left before right, and
        // within each side the lower y first.
        OZVector3 corners[4] = {OZVector3(-hx, -hy, debris.mDepth), OZVector3(-hx, hy, debris.mDepth),
                                OZVector3(hx, -hy, debris.mDepth), OZVector3(hx, hy, debris.mDepth)};
        for (int c = 0; c < 4; ++c) {
            OZVector3& p = corners[c];
            // The transform is applied here and the results are written straight into the sprite's
            // vertices, so the sprite itself needs no rotation.
            p.TransformPoint(world);
            vertices[c].x = p.x;
            vertices[c].y = p.y;
            vertices[c].z = p.z;
        }
    }
}

// Listeners.

void OZLevelScene::OnCameraTransformModified(const OZCallbackData* data)
{
    // The camera's zoom changes how much of the world is in view, so the shadow overlay is resized
    // to go on covering it. Before the overlay exists there is nothing to do.
    if (mpShadowSprite == nullptr || data == nullptr) {
        return;
    }
    OZCamera2D* camera = dynamic_cast<OZCamera2D*>(static_cast<OZCamera*>(data->mpSender));
    if (camera != nullptr) {
        const OZSize view = camera->GetViewSize();
        mpShadowSprite->SetSize(OZVector2(view.width, view.height));
    }
}
