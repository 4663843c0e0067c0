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
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZIconButton.h"
#include "Code/UI/OZIconLabel.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZImageRequestView.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZMessageView.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZView.h"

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

void OZRegisterViewClasses(OZClassFactory<OZView>& factory)
{
    factory.RegisterClass<OZView>();
    factory.RegisterClass<OZControl>();
    factory.RegisterClass<OZLabel>();
    factory.RegisterClass<OZImageView>();
    factory.RegisterClass<OZButtonControl>();
    factory.RegisterClass<OZTextButton>();
    factory.RegisterClass<OZBackButton>();
    factory.RegisterClass<OZImageButton>();
    factory.RegisterClass<OZIconButton>();
    factory.RegisterClass<OZIconLabel>();
    factory.RegisterClass<OZMessageView>();
    factory.RegisterClass<OZBackgroundView>();
    factory.RegisterClass<OZImageRequestView>();
    factory.RegisterClass<OZSliderControl>();
    factory.RegisterClass<OZCheckBox>();
}
