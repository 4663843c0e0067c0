#include "Game/Registration/OZRegisterGameClasses.h"

#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/UI/OZView.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZCameraMoveActor.h"
#include "Game/Actors/OZCameraNode.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZCoinsActor.h"
#include "Game/Actors/OZEdgedSpriteActor.h"
#include "Game/Actors/OZFlickerSprite.h"
#include "Game/Actors/OZForceActor.h"
#include "Game/Actors/OZGearActor.h"
#include "Game/Actors/OZHomingActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZLightActor.h"
#include "Game/Actors/OZLightShaft.h"
#include "Game/Actors/OZMoveActor.h"
#include "Game/Actors/OZMoveNode.h"
#include "Game/Actors/OZParallaxSpriteActor.h"
#include "Game/Actors/OZPhysicsSpriteActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZShadeActor.h"
#include "Game/Actors/OZShadowReceiveActor.h"
#include "Game/Actors/OZSwitchActor.h"
#include "Game/Actors/OZTeleportActor.h"
#include "Game/Actors/OZTrailActor.h"
#include "Game/Actors/OZZoneActor.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZShape.h"
#include "Game/Level/OZCollectionReport.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZScoringReport.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "Game/Menus/OZHeadToHeadScreen.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZPlayerCell.h"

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
    factory.RegisterClass<OZZubbleActor>();
    factory.RegisterClass<OZCameraNode>();
    factory.RegisterClass<OZPickupActor>();
    factory.RegisterClass<OZSwitchActor>();
    factory.RegisterClass<OZCheckpointActor>();
    factory.RegisterClass<OZBreakableActor>();
    factory.RegisterClass<OZZubbleSceneActor>();
    factory.RegisterClass<OZZoneActor>();
    factory.RegisterClass<OZTeleportActor>();
    factory.RegisterClass<OZForceActor>();
    factory.RegisterClass<OZCoinsActor>();
    factory.RegisterClass<OZTrailActor>();
    factory.RegisterClass<OZEdgedSpriteActor>();
    factory.RegisterClass<OZParallaxSpriteActor>();
    factory.RegisterClass<OZPhysicsSpriteActor>();
    factory.RegisterClass<OZCameraMoveActor>();
    factory.RegisterClass<OZGearActor>();
    factory.RegisterClass<OZFlickerSprite>();
    factory.RegisterClass<OZHomingActor>();
    factory.RegisterClass<OZLightActor>();
    factory.RegisterClass<OZLightShaft>();
    factory.RegisterClass<OZMoveActor>();
    factory.RegisterClass<OZMoveNode>();
    factory.RegisterClass<OZShadeActor>();
    factory.RegisterClass<OZShadowReceiveActor>();
}

void OZRegisterGameSceneClasses(OZClassFactory<OZScene>& factory)
{
    factory.RegisterClass<OZLevelScene>();
}

void OZRegisterGameViewClasses(OZClassFactory<OZView>& factory)
{
    factory.RegisterClass<OZLevelCell>();
    factory.RegisterClass<OZCollectionReport>();
    factory.RegisterClass<OZScoringReport>();
    factory.RegisterClass<OZPlayerCell>();
    factory.RegisterClass<OZMPLevelButton>();
}
