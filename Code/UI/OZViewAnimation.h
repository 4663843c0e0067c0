#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Anim/OZAnimation.h"

#include <cstdint>

class OZAngle;
class OZAnimChannel;
class OZVector2;
class OZView;

/// A keyframe animation of one view built in code: its alpha, scale, position
/// offset and rotation, and named float properties the view understands. Every
/// view animation files itself in the running list (gpViewAnimations) when it is
/// made; UpdateAll steps that list once per frame with the unscaled frame time,
/// so UI motion ignores the gameplay time scale, and deletes the animations that
/// have finished or lost their view. A view keeps a link to every animation made
/// for it: deleting the view cuts the links, and those animations count as
/// finished. Scale, translation and rotation keys need the view's transform
/// (OZView::GetOrCreateTransform) beforehand. Main thread only.
class OZViewAnimation : public OZAnimation {
public:
    /// No channels, curve Linear, type EaseIn, nothing set; filed in the running
    /// list (not stepped until played) and linked to the view.
    OZViewAnimation(OZView* view, const OZHashKey& nameKey);
    /// Unlinks from the view (its current animation is cleared when it is this one)
    /// and leaves the running list.
    ~OZViewAnimation() override;

    /// Keys at seconds from the start, in increasing time per channel. A channel's
    /// first key at a time other than 0 gets the view's current value at 0 before
    /// it (0 for a property). The ease curve and type must be set before a
    /// channel's first key. Rotations are stored in radians.
    void AddAlphaKey(float alpha, float time);
    void AddScaleKey(const OZVector2& scale, float time);
    void AddUniformScaleKey(float scale, float time);
    void AddTranslationKey(const OZVector2& translation, float time);
    void AddRotationKey(const OZAngle& angle, float time);
    void AddPropertyKey(uint32_t nameHash, float value, float time);

    /// Running again (the channels are not rewound), playing, and the view's
    /// current animation (the previous one is detached).
    void Play();
    /// Play; when it finishes, the view is removed from its parent and deleted.
    void PlayThenDeleteView();
    /// Not finished, not playing, not looping; the channels keep their time
    /// (OZAnimation::Reset rewinds them).
    void Reset();
    /// Reset, then the link to the view is cut (the view's current animation is
    /// cleared when it is this one). Deleted at the next UpdateAll.
    void Detach();
    /// The view was deleted: the link is cut and the animation counts as finished
    /// (a playing one's delegate hears of its end at the next UpdateAll).
    void ViewDeleted(OZView* view);

    /// One pass over the running list with the unscaled frame time (at most 0.1
    /// s): steps the playing, unfinished animations (looping ones restart with the
    /// overshoot), then deletes every finished or unlinked one. Animations added
    /// during the pass are stepped in it. Then the view trees deferred by
    /// OZView::DeleteTree go. Nothing without a running list.
    static void UpdateAll();
    /// UpdateAll's pass with a given step (seconds).
    static void UpdateAll(float seconds);

    /// The values into the view: alpha (and the draw alpha), scale, translation,
    /// negated rotation, then the properties in ascending hash order.
    void ApplyValues() override;
    /// Removes and deletes the view when asked to.
    void OnFinished() override;

    void SetLoops(bool loops) { mLoops = loops; }
    bool GetLoops() const { return mLoops; }
    bool IsPlaying() const { return mPlaying; }
    OZView* GetView() const { return mpView; }
    const OZHashKey& GetNameKey() const { return mNameKey; }
    /// A number no other view animation of the process has had (never 0): what
    /// an owner keeps to know the animation again, since a later one may be
    /// made at the address of a deleted one.
    uint64_t GetSerial() const { return mSerial; }
    OZAnimChannel* GetAlphaChannel() const { return mpAlphaChannel; }
    OZAnimChannel* GetScaleChannel() const { return mpScaleChannel; }
    OZAnimChannel* GetTranslationChannel() const { return mpTranslationChannel; }
    OZAnimChannel* GetRotationChannel() const { return mpRotationChannel; }

protected:
    void OnChannelRemoved(OZAnimChannel* channel) override;

private:
    /// Appends the key to the channel, or makes the channel from a first key at
    /// 0 (the requested value, or `current` before a later key).
    template <typename T>
    OZAnimChannel* AddKey(OZAnimChannel* channel, uint32_t hash, int valueType, const T& current, const T& value,
                          float time);
    /// Cuts the link and clears the view's current animation when it is this one.
    void Unlink();

    OZHashKey mNameKey;
    uint64_t mSerial;
    OZView* mpView;
    bool mPlaying = false;
    bool mLoops = false;
    bool mDeleteViewWhenDone = false;
    OZAnimChannel* mpAlphaChannel = nullptr;
    OZAnimChannel* mpScaleChannel = nullptr;
    OZAnimChannel* mpTranslationChannel = nullptr;
    OZAnimChannel* mpRotationChannel = nullptr;
    OZDictionary<uint32_t, OZAnimChannel*> mPropertyChannels;
    /// Its view was deleted while it played: the end is still to be reported.
    bool mEndUnreported = false;
};

/// The running view animations, made by the game object (and by tests); owns them.
extern OZArray<OZViewAnimation*>* gpViewAnimations;
