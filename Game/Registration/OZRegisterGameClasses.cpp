#include "Game/Registration/OZRegisterGameClasses.h"

#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/UI/OZView.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Core/OZShape.h"
#include "Game/Level/OZCollectionReport.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZScoringReport.h"
#include "Game/Level/OZZubbleSceneActor.h"

// Each family's classes join its list here, one line per class, as they are
// built. The full lists, in order:
//   value types: OZShape
//   actors: OZLevelActor, OZBreakableActor, OZBombActor, OZCameraMoveActor,
//           OZChaseActor, OZCheckpointActor, OZClothingActor, OZCoinsActor,
//           OZDamageActor, OZEdgedSpriteActor, OZEnemyActor,
//           OZPhysicsSpriteActor, OZFlickerSprite, OZForceActor, OZGunActor,
//           OZHideActor, OZHomingActor, OZJumpActor, OZLightActor, OZLightShaft,
//           OZHandActor, OZMoveActor, OZMoveNode, OZCameraNode, OZObstacleActor,
//           OZAdvObstacleActor, OZParallaxSpriteActor, OZPathActor,
//           OZHeadMaster, OZCleopatra, OZCabone, OZConman, OZFrank, OZBossNode,
//           OZRailNode, OZPickupActor, OZPrismaticActor, OZRailActor,
//           OZRopeActor, OZPipeActor, OZGearActor, OZShadeActor,
//           OZShadowReceiveActor, OZZubbleActor, OZZubbleSceneActor,
//           OZSpawnerActor, OZSpringActor, OZSwitchActor, OZTeleportActor,
//           OZTrailActor, OZWaterActor, OZWeldActor, OZWheelActor, OZZoneActor,
//           OZCircuitNode, OZCircuitActor, OZLaserActor, OZHeadNode, OZDoorActor
//   scenes: OZLevelScene
//   views:  OZLevelCell, OZAnimCell, OZAssetIcon, OZPlayerCell,
//           OZCollectionReport, OZScoringReport, OZMPLevelButton, OZZubbleButton

void OZRegisterGameValueTypes(OZTypedFactory<void>& factory)
{
    factory.RegisterClass<OZShape>();
}

void OZRegisterGameActorClasses(OZClassFactory<OZActor>& factory)
{
    factory.RegisterClass<OZLevelActor>();
    factory.RegisterClass<OZZubbleSceneActor>();
}

void OZRegisterGameSceneClasses(OZClassFactory<OZScene>& factory)
{
    factory.RegisterClass<OZLevelScene>();
}

void OZRegisterGameViewClasses(OZClassFactory<OZView>& factory)
{
    factory.RegisterClass<OZCollectionReport>();
    factory.RegisterClass<OZScoringReport>();
}
