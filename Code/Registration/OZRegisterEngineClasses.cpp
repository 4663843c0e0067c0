#include "Code/Registration/OZRegisterEngineClasses.h"

#include "Code/Data/OZTypedFactory.h"
#include "Code/Scene/OZActor.h"
#include "Code/Scene/OZAnimActor.h"
#include "Code/Scene/OZAnimMeshActor.h"
#include "Code/Scene/OZGroupActor.h"
#include "Code/Scene/OZMeshActor.h"
#include "Code/Scene/OZParticleEffectActor.h"
#include "Code/Scene/OZScene.h"
#include "Code/Scene/OZSceneActor.h"
#include "Code/Scene/OZSpriteActor.h"

// Each family's classes join its list here, one line per class, as they are
// built. The full lists, in order:
//   actors: OZActor, OZSpriteActor, OZAnimActor, OZMeshActor, OZAnimMeshActor,
//           OZParticleEffectActor, OZSceneActor, OZGroupActor
//   scenes: OZScene
//   views:  OZView, OZControl, OZLabel, OZImageView, OZButtonControl,
//           OZTextButton, OZBackButton, OZImageButton, OZIconButton,
//           OZIconLabel, OZMessageView, OZBackgroundView, OZImageRequestView,
//           OZSliderControl, OZCheckBox

void OZRegisterActorClasses(OZClassFactory<OZActor>& factory)
{
    factory.RegisterClass<OZActor>();
    factory.RegisterClass<OZSpriteActor>();
    factory.RegisterClass<OZAnimActor>();
    factory.RegisterClass<OZMeshActor>();
    factory.RegisterClass<OZAnimMeshActor>();
    factory.RegisterClass<OZParticleEffectActor>();
    factory.RegisterClass<OZSceneActor>();
    factory.RegisterClass<OZGroupActor>();
}

void OZRegisterSceneClasses(OZClassFactory<OZScene>& factory)
{
    factory.RegisterClass<OZScene>();
}

void OZRegisterViewClasses(OZClassFactory<OZView>& /*factory*/) {}
