#pragma once

class OZActor;
class OZScene;
class OZView;
template <typename Base> class OZClassFactory;

/// The engine's classes of each family, registered into the factory given in
/// the engine's order (every parent before its subclasses). The game object
/// calls them from its Register members; a game registers its own classes after.
void OZRegisterActorClasses(OZClassFactory<OZActor>& factory);
void OZRegisterSceneClasses(OZClassFactory<OZScene>& factory);
void OZRegisterViewClasses(OZClassFactory<OZView>& factory);
