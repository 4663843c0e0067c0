#pragma once

#include "Code/Core/OZVector2.h"
#include "Code/Anim/OZAnimChannel.h"

#include <type_traits>

/// Writes a channel's current value into a target object of class Target (an
/// actor, a view): the interface through which an animation of one object's
/// setters applies its channels.
template <typename Target> class OZAnimChannelApplier {
public:
    virtual ~OZAnimChannelApplier() = default;
    /// Calls the bound setter on the target with the channel's current value;
    /// nothing for a null target or channel, or a channel of another value type.
    virtual void Apply(Target* target, OZAnimChannel* channel) = 0;
};

/// The value type of the channels that carry a Value (float or OZVector2).
template <typename Value> struct OZAnimValueType;
template <> struct OZAnimValueType<float> {
    static constexpr int kType = OZAnimChannel::Float;
    using Param = float;
};
template <> struct OZAnimValueType<OZVector2> {
    static constexpr int kType = OZAnimChannel::Vector2;
    using Param = const OZVector2&;
};

/// An applier bound to one setter of class Actor (which derives from Target, or
/// is Target) taking the value: a float by value or an OZVector2 by const
/// reference. The setter may be a member of a base class of Actor, and a virtual
/// setter is resolved on the object when called. The target handed to Apply must
/// be an Actor.
template <typename Value, typename Actor, typename Target = Actor>
class OZTypedAnimChannelApplier : public OZAnimChannelApplier<Target> {
    static_assert(std::is_base_of<Target, Actor>::value, "the setter's class derives from the target class");

public:
    using Setter = void (Actor::*)(typename OZAnimValueType<Value>::Param);

    explicit OZTypedAnimChannelApplier(Setter setter) : mSetter(setter) {}

    void Apply(Target* target, OZAnimChannel* channel) override
    {
        if (target == nullptr || channel == nullptr || mSetter == nullptr ||
            channel->GetValueType() != OZAnimValueType<Value>::kType) {
            return;
        }
        const Value* value = static_cast<const Value*>(channel->GetValuePointer());
        (static_cast<Actor*>(target)->*mSetter)(*value);
    }

    Setter GetSetter() const { return mSetter; }

private:
    Setter mSetter;
};
