#pragma once

class OZActor;
class OZScene;
class OZView;
template <typename Base> class OZClassFactory;
template <typename Base> class OZTypedFactory;

/// The game's classes of each family, registered into the factory given, in
/// the game's order. The game calls them from its Register members, each after
/// the engine's registrations of that family.
void OZRegisterGameValueTypes(OZTypedFactory<void>& factory);
void OZRegisterGameActorClasses(OZClassFactory<OZActor>& factory);
void OZRegisterGameSceneClasses(OZClassFactory<OZScene>& factory);
void OZRegisterGameViewClasses(OZClassFactory<OZView>& factory);
