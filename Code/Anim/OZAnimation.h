#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZString.h"

#include <cstdint>
#include <memory>

namespace Json {
class Value;
}
class OZAnimCacheInfo;
class OZAnimChannel;
class OZCallback;
class OZInfo;

/// A keyframe animation: channels filed by the 32-bit hash of their names,
/// advanced together by a time step. Each update lets a subclass write the values
/// into its target (ApplyValues), fires the callbacks registered on the frames
/// reached, and once every channel has reached its end reports the end once, with
/// the time left over, to OnFinished, the delegate and the completion callback.
/// Looping is the owner's: it resets the animation and updates it again with the
/// overshoot.
///
/// An animation built from a name shares the key data and the extra information
/// of the cached file (the animation cache keeps them while any copy lives).
/// A callback may delete the animation; Update then returns at once. Main thread only.
class OZAnimation {
public:
    /// Told when an animation finishes.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void AnimationFinished(OZAnimation* animation) = 0;
    };

    /// No channels, no cache entry, not finished, no delegate or callbacks, no
    /// extra information (owned when set), ease curve Linear and type EaseIn.
    OZAnimation();
    /// The animation of the file "Anims/" + name + ".json" through the animation
    /// cache (gpAnimCache): a channel of its own over the shared keys for every
    /// channel of the file, and the file's extra information (shared). A name no
    /// file supplies gives an animation without channels (logged once).
    explicit OZAnimation(const OZString& name);
    /// Deletes the channels, the extra information when owned, the completion
    /// callback and every frame callback; gives the cache entry back.
    virtual ~OZAnimation();
    OZAnimation(const OZAnimation&) = delete;
    OZAnimation& operator=(const OZAnimation&) = delete;

    /// Files the channel (owned from now on) under the hash; a channel filed there
    /// before is deleted (after OnChannelRemoved). Null removes and deletes the
    /// filed channel.
    void AddChannel(uint32_t hash, OZAnimChannel* channel);
    /// The channel filed under the hash (not owned by the caller), or null.
    OZAnimChannel* GetChannel(uint32_t hash) const;
    const OZDictionary<uint32_t, OZAnimChannel*>& GetChannels() const { return mChannels; }
    /// Fills the channel table from the root's "Channels" (member names in byte
    /// order, each filed under the hash of its name, a later one replacing an
    /// earlier one of the same hash). Entries that are not objects are left out (logged).
    void ReadChannels(const Json::Value& root, const OZString& name = OZString::Empty());

    /// Every channel to that time (seconds), evaluated there. No callbacks, no ApplyValues.
    void SetTime(float time);
    /// Every channel to t x its own duration, t clamped to [0, 1].
    void SetNormalizedTime(float t);
    /// Frame callbacks forgotten (last fired frame -1), not finished, every channel
    /// back to time 0.
    void Reset();
    /// Advances every channel still below its end by `seconds`, calls ApplyValues,
    /// fires the frame callbacks of every frame reached since the last fired one,
    /// in order, and on the update in which every channel has reached its end
    /// reports the end once. Returns the time by which the animation ran past its
    /// end (0 or more) once finished, else -1.
    float Update(float seconds);

    /// Called once per update after the channels moved; nothing here.
    virtual void ApplyValues() {}
    /// Called once when the animation finishes, before the delegate and the
    /// completion callback; nothing here.
    virtual void OnFinished() {}

    /// Appends the callback (owned from now on; null is ignored) to the frame's
    /// list and enables frame callbacks. A frame is a channel's key index; the
    /// animation's frame is the largest over its channels.
    void AddFrameCallback(int frame, OZCallback* callback);
    /// Removes and deletes the callbacks of the frame whose target is `target`.
    void RemoveFrameCallback(int frame, const void* target);

    /// Not owned; may be null.
    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }
    /// Owned from now on; the one set before is deleted (null clears it).
    void SetFinishedCallback(OZCallback* callback);

    /// True once an update has found every channel at its end, until the next reset.
    bool IsFinished() const { return mFinishedOvershoot >= 0.0f; }
    /// -1 while running; the overshoot once finished.
    float GetFinishedOvershoot() const { return mFinishedOvershoot; }
    /// The largest key index over the channels.
    int GetFrame() const;
    int GetLastFiredFrame() const { return mLastFiredFrame; }

    /// The file's "ExtraInfo" record, or null. Not owned by the caller.
    const OZInfo* GetExtraInfo() const { return mpExtraInfo; }
    /// Sets the extra information; owned when the flag is set (the one held
    /// before is deleted when it was owned).
    void SetExtraInfo(OZInfo* info, bool owned);
    /// The cache entry of an animation built from a name; null otherwise.
    OZAnimCacheInfo* GetCacheInfo() const { return mpCacheInfo; }

    /// Ease curve and type given to channels added in code.
    int GetEaseCurve() const { return mEaseCurve; }
    int GetEaseType() const { return mEaseType; }
    void SetEase(int curve, int type)
    {
        mEaseCurve = curve;
        mEaseType = type;
    }

protected:
    /// Sets the end state without moving the channels: -1 running again, 0 or
    /// more finished (an owner that replays or abandons an animation in place).
    void SetFinishedOvershoot(float overshoot) { mFinishedOvershoot = overshoot; }

    /// Called with a channel that AddChannel is about to delete (replaced or
    /// removed), while it is still whole; nothing here.
    virtual void OnChannelRemoved(OZAnimChannel* channel) { (void)channel; }

    /// Watches the animation while code that may delete it runs (callbacks,
    /// setters): Deleted() turns true once the animation has been deleted, and
    /// then nothing of the animation may be touched. Watches nest; declare one on
    /// the stack around the calls.
    class DeletionWatch {
    public:
        explicit DeletionWatch(OZAnimation& animation);
        ~DeletionWatch();
        DeletionWatch(const DeletionWatch&) = delete;
        DeletionWatch& operator=(const DeletionWatch&) = delete;
        bool Deleted() const { return mDeleted; }

    private:
        friend class OZAnimation;
        OZAnimation& mAnimation;
        DeletionWatch* mpOuter;
        bool mDeleted = false;
    };

private:
    /// Fires the callbacks of the frames after the last fired one up to `frame`;
    /// false when a callback deleted the animation.
    bool FireFrameCallbacks(int frame, const DeletionWatch& watch);

    OZAnimCacheInfo* mpCacheInfo = nullptr;
    OZDictionary<uint32_t, OZAnimChannel*> mChannels;
    float mFinishedOvershoot = -1.0f;
    Delegate* mpDelegate = nullptr;
    std::unique_ptr<OZCallback> mpFinishedCallback;
    OZInfo* mpExtraInfo = nullptr;
    bool mOwnsExtraInfo = true;
    int mEaseCurve = 0;
    int mEaseType = 0;
    int mLastFiredFrame = -1;
    bool mFrameCallbacksEnabled = false;
    OZDictionary<int, OZArray<OZCallback*>*> mFrameCallbacks;
    /// The innermost watch; the destructor marks the whole chain.
    DeletionWatch* mpWatch = nullptr;
};
