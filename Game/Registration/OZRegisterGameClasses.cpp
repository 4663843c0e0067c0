/*
 * Fills the engine's factories with the game's own classes, with one function for each family:
 * value types, actors, scenes and views. The functions keep no state and only write to the factory
 * they are given, so the order of the calls inside them is the order of registration, and a second
 * call would hand the same list over again. A class can be left out without a build error, because
 * nothing here checks the lists against the included headers.
 */
#include "Game/Registration/OZRegisterGameClasses.h"

#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/UI/OZView.h"
#include "Game/Actors/OZBombActor.h"
#include "Game/Actors/OZBreakableActor.h"
#include "Game/Actors/OZClothingActor.h"
#include "Game/Actors/OZCameraMoveActor.h"
#include "Game/Actors/OZCameraNode.h"
#include "Game/Actors/OZChaseActor.h"
#include "Game/Actors/OZCheckpointActor.h"
#include "Game/Actors/OZCircuitActor.h"
#include "Game/Actors/OZCoinsActor.h"
#include "Game/Actors/OZDamageActor.h"
#include "Game/Actors/OZDoorActor.h"
#include "Game/Actors/OZEdgedSpriteActor.h"
#include "Game/Actors/OZFlickerSprite.h"
#include "Game/Actors/OZForceActor.h"
#include "Game/Actors/OZGearActor.h"
#include "Game/Actors/OZGunActor.h"
#include "Game/Actors/OZHandActor.h"
#include "Game/Actors/OZHideActor.h"
#include "Game/Actors/OZHomingActor.h"
#include "Game/Actors/OZJumpActor.h"
#include "Game/Actors/OZLaserActor.h"
#include "Game/Actors/OZLevelActor.h"
#include "Game/Actors/OZLightActor.h"
#include "Game/Actors/OZLightShaft.h"
#include "Game/Actors/OZMoveActor.h"
#include "Game/Actors/OZMoveNode.h"
#include "Game/Actors/OZObstacleActor.h"
#include "Game/Actors/OZParallaxSpriteActor.h"
#include "Game/Actors/OZPhysicsSpriteActor.h"
#include "Game/Actors/OZPathActor.h"
#include "Game/Actors/OZPickupActor.h"
#include "Game/Actors/OZPipeActor.h"
#include "Game/Actors/OZPrismaticActor.h"
#include "Game/Actors/OZRailActor.h"
#include "Game/Actors/OZRailNode.h"
#include "Game/Actors/OZRopeActor.h"
#include "Game/Actors/OZShadeActor.h"
#include "Game/Actors/OZShadowReceiveActor.h"
#include "Game/Actors/OZSpawnerActor.h"
#include "Game/Actors/OZSpringActor.h"
#include "Game/Actors/OZSwitchActor.h"
#include "Game/Actors/OZTeleportActor.h"
#include "Game/Actors/OZTrailActor.h"
#include "Game/Actors/OZWaterActor.h"
#include "Game/Actors/OZWeldActor.h"
#include "Game/Actors/OZWheelActor.h"
#include "Game/Actors/OZZoneActor.h"
#include "Game/Characters/OZBoneActor.h"
#include "Game/Characters/OZBossNode.h"
#include "Game/Characters/OZCleopatra.h"
#include "Game/Characters/OZHeadMaster.h"
#include "Game/Characters/OZHeadNode.h"
#include "Game/Characters/OZEnemyActor.h"
#include "Game/Characters/OZCabone.h"
#include "Game/Characters/OZConman.h"
#include "Game/Characters/OZFrank.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZShape.h"
#include "Game/Play/OZCollectionReport.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Play/OZScoringReport.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "Game/Menus/OZAnimCell.h"
#include "Game/Menus/OZAssetIcon.h"
#include "Game/Menus/OZHeadToHeadScreen.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZPlayerCell.h"
#include "Game/Menus/OZZubbleButton.h"

// The game's classes join the engine's in a fixed order, every parent before
// its children. Bone pieces (OZBoneActor) are made directly by their owners and
// the two-player HUD makes its touch view itself: data names neither, so
// neither is registered.

void OZRegisterGameValueTypes(OZTypedFactory<void>& factory)
{
    // The factory is typed on void because value types, unlike actors, scenes and views, are not
    // tied to one base class. The shape is the game's only entry in this family.
    factory.RegisterClass<OZShape>();
}

// To add an actor class, include its header and place its call below its parent's, since a child
// without a schema file needs the parent's record to be there already. The end of the list suits a
// class that no listed class derives from; a new class that becomes the parent of listed ones must
// go above the first of them.
void OZRegisterGameActorClasses(OZClassFactory<OZActor>& factory)
{
    // The classes in a fixed order, every parent before its children (a class
    // without a schema file of its own takes its parent's record's schema).
    factory.RegisterClass<OZLevelActor>();
    // The list is alphabetical only in stretches: OZPhysicsSpriteActor stands ahead of
    // OZFlickerSprite, and OZHandActor follows OZLightShaft. Do not sort it by name, as that could
    // put a child ahead of its parent.
    factory.RegisterClass<OZBreakableActor>();
    factory.RegisterClass<OZBombActor>();
    factory.RegisterClass<OZCameraMoveActor>();
    factory.RegisterClass<OZChaseActor>();
    factory.RegisterClass<OZCheckpointActor>();
    factory.RegisterClass<OZClothingActor>();
    factory.RegisterClass<OZCoinsActor>();
    factory.RegisterClass<OZDamageActor>();
    factory.RegisterClass<OZEdgedSpriteActor>();
    factory.RegisterClass<OZEnemyActor>();
    factory.RegisterClass<OZPhysicsSpriteActor>();
    factory.RegisterClass<OZFlickerSprite>();
    factory.RegisterClass<OZForceActor>();
    factory.RegisterClass<OZGunActor>();
    factory.RegisterClass<OZHideActor>();
    factory.RegisterClass<OZHomingActor>();
    factory.RegisterClass<OZJumpActor>();
    factory.RegisterClass<OZLightActor>();
    factory.RegisterClass<OZLightShaft>();
    factory.RegisterClass<OZHandActor>();
    factory.RegisterClass<OZMoveActor>();
    // The classes named as nodes go into the same OZActor factory as the others and follow the
    // same parent-first rule. They have no fixed place beside the actor of the same name:
    // OZMoveNode comes after OZMoveActor, but OZRailNode comes before OZRailActor.
    factory.RegisterClass<OZMoveNode>();
    factory.RegisterClass<OZCameraNode>();
    factory.RegisterClass<OZObstacleActor>();
    // No included header bears this class's name, so its declaration arrives through another one;
    // the same is true of OZCircuitNode and OZMPLevelButton. An include that matches no call, such
    // as OZHeadToHeadScreen.h, may therefore still be needed for the build.
    factory.RegisterClass<OZAdvObstacleActor>();
    factory.RegisterClass<OZParallaxSpriteActor>();
    factory.RegisterClass<OZPathActor>();
    factory.RegisterClass<OZHeadMaster>();
    factory.RegisterClass<OZCleopatra>();
    factory.RegisterClass<OZCabone>();
    factory.RegisterClass<OZConman>();
    factory.RegisterClass<OZFrank>();
    factory.RegisterClass<OZBossNode>();
    factory.RegisterClass<OZRailNode>();
    factory.RegisterClass<OZPickupActor>();
    factory.RegisterClass<OZPrismaticActor>();
    factory.RegisterClass<OZRailActor>();
    factory.RegisterClass<OZRopeActor>();
    factory.RegisterClass<OZPipeActor>();
    factory.RegisterClass<OZGearActor>();
    factory.RegisterClass<OZShadeActor>();
    factory.RegisterClass<OZShadowReceiveActor>();
    factory.RegisterClass<OZZubbleActor>();
    factory.RegisterClass<OZZubbleSceneActor>();
    factory.RegisterClass<OZSpawnerActor>();
    factory.RegisterClass<OZSpringActor>();
    factory.RegisterClass<OZSwitchActor>();
    factory.RegisterClass<OZTeleportActor>();
    factory.RegisterClass<OZTrailActor>();
    factory.RegisterClass<OZWaterActor>();
    factory.RegisterClass<OZWeldActor>();
    factory.RegisterClass<OZWheelActor>();
    factory.RegisterClass<OZZoneActor>();
    factory.RegisterClass<OZCircuitNode>();
    factory.RegisterClass<OZCircuitActor>();
    factory.RegisterClass<OZLaserActor>();
    factory.RegisterClass<OZHeadNode>();
    factory.RegisterClass<OZDoorActor>();
}

void OZRegisterGameSceneClasses(OZClassFactory<OZScene>& factory)
{
    // The game adds a single scene class. A scene derived from it would be registered below this
    // line.
    factory.RegisterClass<OZLevelScene>();
}

// The parent-first rule applies to views too. The list mixes menu parts with the two reports from
// the play folder, and whole screens are not in it: OZHeadToHeadScreen has its header included but
// gets no call.
void OZRegisterGameViewClasses(OZClassFactory<OZView>& factory)
{
    factory.RegisterClass<OZLevelCell>();
    factory.RegisterClass<OZAnimCell>();
    factory.RegisterClass<OZAssetIcon>();
    factory.RegisterClass<OZPlayerCell>();
    factory.RegisterClass<OZCollectionReport>();
    factory.RegisterClass<OZScoringReport>();
    factory.RegisterClass<OZMPLevelButton>();
    factory.RegisterClass<OZZubbleButton>();
}
