/*
 * Plays a set of channels together and reports frames and the end of playback. An animation is
 * either filled from JSON for the cache, or built by name as a light copy whose channels and extra
 * information point into the cached one; the copy therefore holds its cache entry until it is
 * destroyed. Update advances the channels, applies their values, fires the frame callbacks and
 * finally the finish notifications. Any of those calls may delete the animation, so a
 * DeletionWatch on the stack is consulted before members are touched again.
 */
#include "Code/Anim/OZAnimation.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZInfo.h"
#include "Code/Anim/OZAnimCache.h"
#include "Code/Anim/OZAnimChannel.h"

#include <json/value.h>

#include <algorithm>

namespace {

/// Logs, once per file and fault, what a channel of a file holds that cannot be
/// used whole.
void CheckChannel(const OZString& file, const OZString& channelName, const Json::Value& json,
                  const OZAnimChannel& channel)
{
    // File, channel and kind of fault together form the log-once key, so one faulty channel does
    // not silence messages about another.
    const std::string key = "Anims/" + file + ":" + channelName + ":";
    // Must be handled first: an unknown type has 0 components, and the remainder and divisions
    // below would divide by zero.
    if (channel.GetValueType() == OZAnimChannel::None) {
        OZLogOnce(OZLogLevel::Warning, key + "type",
                  "Animation %s: channel \"%s\" has an unknown type; it is not animated", file.c_str(),
                  channelName.c_str());
        return;
    }
    const OZAnimKeyData* keys = channel.GetKeyData();
    const int components = OZAnimChannel::GetComponentCount(channel.GetValueType());
    const size_t values = keys != nullptr && keys->mpValues != nullptr ? keys->mpValues->Size() : 0;
    if (keys != nullptr && !json["KeyData"].isObject()) {
        OZLogOnce(OZLogLevel::Warning, key + "keys",
                  "Animation %s: channel \"%s\" has a \"KeyData\" that is not an object; it does nothing", file.c_str(),
                  channelName.c_str());
        return;
    }
    if (keys == nullptr || !json.isMember("KeyData")) {
        OZLogOnce(OZLogLevel::Warning, key + "keys", "Animation %s: channel \"%s\" has no \"KeyData\"; it does nothing",
                  file.c_str(), channelName.c_str());
        return;
    }
    // For a 2-float channel, 7 values make 3 keys and leave one float over.
    if (values % static_cast<size_t>(components) != 0) {
        OZLogOnce(
            OZLogLevel::Warning, key + "values",
            "Animation %s: channel \"%s\" has %zu values, not a whole number of %d-float keys; the rest is left out",
            file.c_str(), channelName.c_str(), values, components);
    }
    // Both directions are reported. With 4 keys, 5 times keep 4 keys and 3 times keep 3, because
    // GetKeyCount takes the smaller number.
    if (keys->mpTimes != nullptr && keys->mpTimes->Size() != values / static_cast<size_t>(components)) {
        OZLogOnce(OZLogLevel::Warning, key + "times",
                  "Animation %s: channel \"%s\" has %zu times for %zu keys; %d keys are kept", file.c_str(),
                  channelName.c_str(), keys->mpTimes->Size(), values / static_cast<size_t>(components),
                  channel.GetKeyCount());
    }
}

} // namespace

OZAnimation::DeletionWatch::DeletionWatch(OZAnimation& animation) : mAnimation(animation), mpOuter(animation.mpWatch)
{
    // Watches form a stack through mpOuter, so an Update started from inside a callback of another
    // Update on the same animation has its own watch.
    animation.mpWatch = this;
}

OZAnimation::DeletionWatch::~DeletionWatch()
{
    // Once the animation is deleted the reference dangles, so the outer watch is put back only
    // while it still lives.
    if (!mDeleted) {
        mAnimation.mpWatch = mpOuter;
    }
}

OZAnimation::OZAnimation() = default;

OZAnimation::OZAnimation(const OZString& name)
{
    // Extra information is borrowed from the cached animation on this path, so the destructor must
    // not delete it.
    mOwnsExtraInfo = false;
    if (gpAnimCache == nullptr) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":nocache", "Animation %s: no animation cache to read it from",
                  name.c_str());
        return;
    }
    // The entry is kept even when it holds no animation, so the destructor can balance this
    // Acquire with a Release.
    mpCacheInfo = gpAnimCache->Acquire(name);
    const OZAnimation* cached = mpCacheInfo != nullptr ? mpCacheInfo->GetAnimation() : nullptr;
    if (cached == nullptr) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":missing", "Animation %s: no file \"Anims/%s.json\"",
                  name.c_str(), name.c_str());
        return;
    }
    for (const auto& entry : cached->mChannels) {
        const OZAnimChannel* source = entry.second;
        // The key data is shared and not owned, while time, key index and current value belong to
        // the new channel. Two animations of one name can therefore play at different times.
        mChannels.Set(entry.first, new OZAnimChannel(source->GetValueType(), source->GetKeyData(), false,
                                                     OZEaseCurve::Linear, OZEaseType::EaseIn));
    }
    mpExtraInfo = cached->mpExtraInfo;
}

OZAnimation::~OZAnimation()
{
    // Marks every active watch before anything is torn down, so each Update still on the stack
    // learns that its animation is gone.
    for (DeletionWatch* watch = mpWatch; watch != nullptr; watch = watch->mpOuter) {
        watch->mDeleted = true;
    }
    mChannels.DeleteAll();
    if (mOwnsExtraInfo) {
        delete mpExtraInfo;
    }
    mpExtraInfo = nullptr;
    mpFinishedCallback.reset();
    for (auto& entry : mFrameCallbacks) {
        // The lists own their callbacks, so the callbacks go first and then the array that held
        // them.
        entry.second->DeleteAll();
        delete entry.second;
    }
    mFrameCallbacks.Clear();
    // Comes last because the channels and extra information of a named animation point into the
    // entry. If the cache is already gone there is nothing to release to.
    if (mpCacheInfo != nullptr && gpAnimCache != nullptr) {
        gpAnimCache->Release(mpCacheInfo);
    }
    mpCacheInfo = nullptr;
}

void OZAnimation::AddChannel(uint32_t hash, OZAnimChannel* channel)
{
    OZAnimChannel* old = mChannels.Get(hash, nullptr);
    // Setting the same channel again must stop here, or the code below would delete the channel
    // that the map still holds.
    if (old == channel) {
        return;
    }
    if (channel != nullptr) {
        mChannels.Set(hash, channel);
    } else {
        mChannels.Remove(hash);
    }
    if (old != nullptr) {
        // By the time the hook runs, the map already holds the replacement or no entry, and the
        // old channel is still alive; it is deleted only afterwards.
        OnChannelRemoved(old);
        delete old;
    }
}

OZAnimChannel* OZAnimation::GetChannel(uint32_t hash) const
{
    return mChannels.Get(hash, nullptr);
}

void OZAnimation::ReadChannels(const Json::Value& root, const OZString& name)
{
    if (!root.isObject() || !root.isMember("Channels")) {
        return;
    }
    const Json::Value& channels = root["Channels"];
    if (!channels.isObject()) {
        OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":channels",
                  "Animation %s: \"Channels\" is not an object; the animation has no channels", name.c_str());
        return;
    }
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        const OZString member(it.name());
        // One bad member is skipped alone, and the remaining channels are still read.
        if (!it->isObject()) {
            OZLogOnce(OZLogLevel::Error, "Anims/" + name + ":" + member + ":object",
                      "Animation %s: channel \"%s\" is not an object; it is left out", name.c_str(), member.c_str());
            continue;
        }
        OZAnimChannel* channel = new OZAnimChannel();
        channel->ReadJson(*it);
        // Only logs. A channel with faults is added all the same and animates whatever keys it
        // has.
        CheckChannel(name, member, *it, *channel);
        // The channels are keyed by the hash of the name, and AddChannel takes ownership. A second
        // name with the same hash would replace and delete the first channel.
        AddChannel(OZHashBytes(member.data(), member.size()), channel);
    }
}

void OZAnimation::SetTime(float time)
{
    // This moves the channels only: it applies no values, fires no callbacks and leaves a finished
    // animation marked as finished.
    for (auto& entry : mChannels) {
        entry.second->SetTime(time);
    }
}

void OZAnimation::SetNormalizedTime(float t)
{
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(t > 0.0f)) {
        t = 0.0f;
    } else if (t > 1.0f) {
        t = 1.0f;
    }
    for (auto& entry : mChannels) {
        // Each channel is scaled by its own duration: at t = 0.5, channels of 2 s and 4 s go to 1
        // s and 2 s.
        entry.second->SetTime(t * entry.second->GetDuration());
    }
}

void OZAnimation::Reset()
{
    // With -1 the callbacks of frame 0 can fire again, as a frame must be above this value.
    // Clearing the overshoot lets Update run and finish once more.
    mLastFiredFrame = -1;
    mFinishedOvershoot = -1.0f;
    SetTime(0.0f);
}

int OZAnimation::GetFrame() const
{
    unsigned frame = 0;
    for (const auto& entry : mChannels) {
        // The frame is the furthest key index among the channels: indices 1, 3 and 2 give 3.
        // Without channels it is 0.
        frame = std::max(frame, static_cast<unsigned>(entry.second->GetKeyIndex()));
    }
    return static_cast<int>(frame);
}

float OZAnimation::Update(float seconds)
{
    // Once finished, later calls return the stored overshoot without applying values or notifying
    // again, until Reset clears it.
    if (mFinishedOvershoot >= 0.0f) {
        return mFinishedOvershoot;
    }
    bool running = false;
    bool advanced = false;
    float overshoot = 0.0f;
    for (auto& entry : mChannels) {
        OZAnimChannel* channel = entry.second;
        // Channels that have reached their end, or have no keys, are passed over, so they do not
        // hold back the finish.
        if (channel->GetTime() < channel->GetDuration()) {
            overshoot = channel->Advance(seconds);
            advanced = true;
            running = running || overshoot < 0.0f;
        }
    }
    const int frame = GetFrame();
    // One channel 0.1 s from its end, updated by 0.25 s, gives 0.15. When no channel could
    // advance, as in an animation without channels, the result is 0 and the animation finishes in
    // this call.
    const float result = running ? -1.0f : (advanced ? overshoot : 0.0f);

    // Everything called from here on may delete the animation.
    DeletionWatch watch(*this);
    // Values are applied before the callbacks, and the frame and result are already in locals, so
    // returning them needs no member of a deleted animation.
    ApplyValues();
    if (watch.Deleted() || !FireFrameCallbacks(frame, watch)) {
        return result;
    }
    if (running) {
        return result;
    }
    // Stored before the notifications: an Update called from one of them returns at once instead
    // of finishing twice, and a Reset made there is not overwritten afterwards.
    mFinishedOvershoot = result;
    OnFinished();
    if (watch.Deleted()) {
        return result;
    }
    if (mpDelegate != nullptr) {
        mpDelegate->AnimationFinished(this);
        if (watch.Deleted()) {
            return result;
        }
    }
    // Last in the order, after OnFinished and the delegate. Only the local result is read after
    // this call, so no further check of the watch is needed.
    if (mpFinishedCallback != nullptr) {
        OZCallbackData data(this);
        mpFinishedCallback->Invoke(&data);
    }
    return result;
}

bool OZAnimation::FireFrameCallbacks(int frame, const DeletionWatch& watch)
{
    // The last fired frame is not moved while callbacks are disabled, so the frames passed
    // meanwhile remain due.
    if (!mFrameCallbacksEnabled) {
        return true;
    }
    // The frames are taken first and each list is copied before it runs: a
    // callback may add or remove callbacks, or delete the animation.
    OZArray<int> frames;
    for (const auto& entry : mFrameCallbacks) {
        // Every frame since the last one fired is due, so a large step loses none: moving from
        // frame 2 to 5 fires 3, 4 and 5.
        if (entry.first > mLastFiredFrame && entry.first <= frame) {
            frames.Append(entry.first);
        }
    }
    for (int f : frames) {
        OZArray<OZCallback*>* list = mFrameCallbacks.Get(f, nullptr);
        if (list == nullptr) {
            continue;
        }
        const OZArray<OZCallback*> snapshot = *list;
        for (OZCallback* callback : snapshot) {
            // Looked up again before each call, because an earlier callback may have removed and
            // deleted this one; the pointer in the snapshot is compared, not followed.
            list = mFrameCallbacks.Get(f, nullptr);
            if (list == nullptr || !list->Contains(callback)) {
                continue;
            }
            OZCallbackData data(this);
            callback->Invoke(&data);
            // Has to be the first thing after the call, since even the next map lookup would touch
            // a deleted animation.
            if (watch.Deleted()) {
                return false;
            }
        }
    }
    // A callback added during this pass for a frame already reached was not in the snapshot, and
    // after this line it waits for a Reset.
    mLastFiredFrame = frame;
    return true;
}

void OZAnimation::AddFrameCallback(int frame, OZCallback* callback)
{
    if (callback == nullptr) {
        return;
    }
    mFrameCallbacksEnabled = true;
    // A reference to the map's own slot, created null for a new frame, so assigning the new list
    // below stores it in the map.
    OZArray<OZCallback*>*& list = mFrameCallbacks[frame];
    if (list == nullptr) {
        list = new OZArray<OZCallback*>();
    }
    list->Append(callback);
}

void OZAnimation::RemoveFrameCallback(int frame, const void* target)
{
    OZArray<OZCallback*>* list = mFrameCallbacks.Get(frame, nullptr);
    if (list == nullptr) {
        return;
    }
    OZArray<OZCallback*> removed;
    // The index stays put after an erase, because another element now occupies that position;
    // moving on would skip it.
    for (size_t i = 0; i < list->Size();) {
        if ((*list)[i]->IsTarget(target)) {
            removed.Append((*list)[i]);
            list->Erase(i);
        } else {
            ++i;
        }
    }
    // Deleted only after the list is complete again, so a callback's destructor never meets a list
    // that still holds it.
    removed.DeleteAll();
}

void OZAnimation::SetFinishedCallback(OZCallback* callback)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the callback and leave
    // the member dangling.
    if (callback != mpFinishedCallback.get()) {
        mpFinishedCallback.reset(callback);
    }
}

void OZAnimation::SetExtraInfo(OZInfo* info, bool owned)
{
    // Passing the same pointer again keeps the object and changes only who owns it.
    if (mOwnsExtraInfo && mpExtraInfo != info) {
        delete mpExtraInfo;
    }
    mpExtraInfo = info;
    mOwnsExtraInfo = owned;
}
