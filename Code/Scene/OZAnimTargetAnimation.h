#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Scene/OZAnimChannelApplier.h"
#include "Code/Anim/OZAnimation.h"

#include <cstdint>

/// An animation built in code whose channels drive setters of one target object
/// of class Target: each channel has an applier that calls the setter bound to
/// it with the channel's value after every update. Channels take the
/// animation's ease curve and type. The base of actor animations (Target =
/// OZActor) and of other tweens of one object. Main thread only.
template <typename Target> class OZAnimTargetAnimation : public OZAnimation {
public:
    using Applier = OZAnimChannelApplier<Target>;

    OZAnimTargetAnimation() = default;
    /// Deletes the appliers, then the animation part (channels, callbacks).
    ~OZAnimTargetAnimation() override { mAppliers.DeleteAll(); }

    /// A channel of Value (float or OZVector2) under the key, with one key (the
    /// initial value at time 0), eased with the animation's curve and type, and
    /// an applier bound to the setter. A channel filed under the key before is
    /// deleted with its applier. Returns the channel (owned by the animation).
    template <typename Value, typename Actor>
    OZAnimChannel* AddChannel(const OZHashKey& key, void (Actor::*setter)(typename OZAnimValueType<Value>::Param),
                              const Value& initial)
    {
        OZAnimKeyData* keys = new OZAnimKeyData();
        OZAnimChannel::AddKey<Value>(keys, initial, 0.0f);
        OZAnimChannel* channel =
            new OZAnimChannel(OZAnimValueType<Value>::kType, keys, true, GetEaseCurve(), GetEaseType());
        OZAnimation::AddChannel(key.GetHash(), channel);
        mAppliers.Set(channel, new OZTypedAnimChannelApplier<Value, Actor, Target>(setter));
        mAddOrder.Set(++mLastSerial, channel);
        return channel;
    }
    using OZAnimation::AddChannel;

    /// Appends a key (value at `time` seconds) to the channel filed under the key
    /// and makes the channel's duration its last key time. False (logged) when no
    /// channel of that value type is filed under the key.
    template <typename Value> bool AddKey(const OZHashKey& key, const Value& value, float time)
    {
        OZAnimChannel* channel = GetChannel(key.GetHash());
        if (channel == nullptr || channel->GetKeyData() == nullptr) {
            OZLogError("AddKey: the animation has no channel \"%s\"; the key is not added", key.GetName().c_str());
            return false;
        }
        if (channel->GetValueType() != OZAnimValueType<Value>::kType) {
            OZLogError("AddKey: the channel \"%s\" holds another type of value; the key is not added",
                       key.GetName().c_str());
            return false;
        }
        OZAnimChannel::AddKey<Value>(channel->GetKeyData(), value, time);
        channel->SetDuration(
            channel->GetKeyData()->GetLastKeyTime(OZAnimChannel::GetComponentCount(channel->GetValueType())));
        return true;
    }

    /// Every applier, in the order its channel was added (a channel that replaced
    /// another under its key counts as added then), writes its channel's value
    /// into the target. A setter may change the animation or delete it, or clear
    /// the target: a channel removed meanwhile is skipped, one added meanwhile
    /// waits for the next update, and once the animation is deleted or the
    /// target cleared the appliers left are not called.
    void ApplyValues() override
    {
        if (mpTarget == nullptr) {
            return;
        }
        // By serial, not by channel: a channel made during a setter may take the
        // address of one removed there, and must not be called in its place.
        OZArray<uint64_t> serials;
        mAddOrder.GetKeys(serials);
        DeletionWatch watch(*this);
        for (const uint64_t serial : serials) {
            OZAnimChannel* channel = mAddOrder.Get(serial, nullptr);
            Applier* applier = channel != nullptr ? mAppliers.Get(channel, nullptr) : nullptr;
            if (applier == nullptr) {
                continue;
            }
            applier->Apply(mpTarget, channel);
            // A setter may delete the animation, or take its target away.
            if (watch.Deleted() || mpTarget == nullptr) {
                return;
            }
        }
    }

    /// The object the setters are called on; not owned, may be null.
    Target* GetTarget() const { return mpTarget; }
    void SetTarget(Target* target) { mpTarget = target; }
    /// The applier of each channel, owned by the animation (looked up by
    /// channel; the order of this table is not the order they are applied in).
    const OZDictionary<OZAnimChannel*, Applier*>& GetAppliers() const { return mAppliers; }

protected:
    /// A channel replaced or removed takes its applier and its place in the
    /// order with it.
    void OnChannelRemoved(OZAnimChannel* channel) override
    {
        delete mAppliers.Remove(channel);
        for (auto it = mAddOrder.begin(); it != mAddOrder.end(); ++it) {
            if (it->second == channel) {
                mAddOrder.Erase(it);
                break;
            }
        }
    }

    Target* mpTarget = nullptr;
    OZDictionary<OZAnimChannel*, Applier*> mAppliers;

private:
    /// The channels with appliers by the serial they were added under (serials
    /// only grow): the order ApplyValues calls them in.
    OZDictionary<uint64_t, OZAnimChannel*> mAddOrder;
    uint64_t mLastSerial = 0;
};
