#pragma once

#include "Code/Core/OZLog.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Scene/OZActor.h"

#include <type_traits>

/// Typed actor casts and kind tests by class key, as data-made actors are told
/// apart: an actor's class key is the class it was registered and made under
/// (OZActorInfo sets it on every actor it makes), and the actor factory's class
/// records give each key's parents. The key of T is OZClassKeyOf<T>, made once
/// on first use (thread-safe) and shared by T's casts and kind tests.
///
/// These follow the key, not the C++ type: an actor made in code keeps the key
/// its constructors set, which for some classes (OZParticleEffectActor,
/// OZSceneActor, and subclasses whose constructors set no key of their own) is
/// a base class's, so a cast to its own class fails where dynamic_cast passes.
/// Main thread, except the one-time making of the key.

/// The actor as a T when its class key is T's or that of a class derived from
/// T (IsKindOf with parents); null for a null actor or an actor of another kind.
/// A key that claims T for an object that is no T (a class key set by hand to
/// another class's) gives null and one log line, never a pointer of the wrong type.
template <typename T> T* OZActorCast(OZActor* actor)
{
    static_assert(std::is_base_of<OZActor, T>::value, "OZActorCast casts to actor classes");
    if (actor == nullptr || !actor->IsKindOf(OZClassKeyOf<T>(), true)) {
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(actor);
    if (typed == nullptr) {
        OZLogOnce(OZLogLevel::Error, actor->GetClassKey().GetName() + ":cast to " + OZClassNameOf<T>(),
                  "Actor \"%s\": its class key \"%s\" claims the class %s, which the object is not; it is not cast",
                  actor->GetInfoKey().c_str(), actor->GetClassKey().GetName().c_str(), OZClassNameOf<T>().c_str());
    }
    return typed;
}

template <typename T> const T* OZActorCast(const OZActor* actor)
{
    return OZActorCast<T>(const_cast<OZActor*>(actor));
}

/// Whether the actor's class key is T's or, with `withSubclasses`, that of a
/// class derived from T. False for a null actor and for the null class key.
template <typename T> bool OZActorIsA(const OZActor* actor, bool withSubclasses)
{
    static_assert(std::is_base_of<OZActor, T>::value, "OZActorIsA tests actor classes");
    return actor != nullptr && actor->IsKindOf(OZClassKeyOf<T>(), withSubclasses);
}
