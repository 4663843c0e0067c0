#pragma once

#include "Code/Core/OZArray.h"

class OZAnimation;

/// Plays one animation at a time from a queue (first in, first out) by the frame
/// clock's gameplay step, carrying the time past an animation's end into the
/// next one, and asks its delegate what follows when the queue runs dry. The
/// animations belong to whoever made them (an animation tree); the layer only
/// points at them. Main thread only.
class OZAnimLayer {
public:
    /// Asked and told by a layer.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// The queue ran dry and the current animation ended: the delegate may
        /// play or queue another; when it does neither, the last one plays again.
        virtual void OnLayerFinished(OZAnimLayer* layer) = 0;
        /// The layer's current animation changed to `animation`.
        virtual void OnLayerAnimationChanged(OZAnimation* animation) = 0;
    };

    /// Modes of Add.
    enum AddMode { Queue = 0, PlayNow = 1 };

    OZAnimLayer() = default;
    /// Forgets the queue; deletes no animation.
    virtual ~OZAnimLayer() = default;
    OZAnimLayer(const OZAnimLayer&) = delete;
    OZAnimLayer& operator=(const OZAnimLayer&) = delete;

    /// Empties the queue, makes the animation (not owned) current, resets it and
    /// tells the delegate.
    void Play(OZAnimation* animation);
    /// PlayNow plays at once; Queue appends; any other mode does nothing.
    void Add(OZAnimation* animation, int mode);
    /// What follows the current animation: the queue's first, else what the
    /// delegate chooses, else the current one again. Makes it current.
    OZAnimation* NextAnimation();
    /// Advances the current animation by the gameplay step (OZFrameClock mode 0);
    /// when it ends, moves on to the next, reset and advanced by the overshoot.
    void Update();
    /// The same with a given step in seconds.
    void Update(float seconds);

    OZAnimation* GetCurrent() const { return mpCurrent; }
    const OZArray<OZAnimation*>& GetQueue() const { return mQueue; }
    /// Not owned; may be null.
    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }

private:
    OZArray<OZAnimation*> mQueue;
    OZAnimation* mpCurrent = nullptr;
    Delegate* mpDelegate = nullptr;
};
