#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZBitArray.h"
#include "Code/Core/OZEase.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Scene/OZScene.h"

class OZZubbleActor;

/// The scene of a level, the class of every scene made from a scene info. It
/// keeps the player zubbles by player index; the level's camera, settings,
/// coins, debris, checkpoints, slow motion, light and line of sight join it
/// with level play.
class OZLevelScene : public OZScene {
public:
    OZLevelScene() = default;
    /// A copy for the class creator's Clone: the engine scene's copy, no zubbles.
    OZLevelScene(const OZLevelScene& source);

    /// Makes the zubble of the next player index (the number of zubbles so far),
    /// adds it to the scene and appends it to the zubbles; null, with nothing
    /// added, when no zubble can be made.
    OZZubbleActor* AddPlayerZubble();
    /// The zubble of a player index, or null.
    OZZubbleActor* GetZubble(size_t playerIndex) const;
    size_t GetZubbleCount() const { return mZubbles.Size(); }

    /// The base frame, then the level clock and a running slow-motion ease.
    void Update() override;

    /// Selects a camera behaviour (CamBhv): nothing when it is the current one;
    /// None clears the scene's behaviour; any other value selects the behaviour
    /// filed under its CamBhv name (none for a value without one).
    void SetCamBhv(int camBhv);
    int GetCamBhv() const { return mCamBhv; }
    /// Eases the game clock's time scale to `scale` over `duration` seconds (at
    /// once for 0) and queues "TimeNormalized" (scale 1) or "TimeSlowed".
    /// Nothing in the editor, in a two-player level or while locked.
    void SetTimeScale(float scale, float duration);
    /// While set, slow-motion requests are ignored.
    void SetTimeScaleLocked(bool locked) { mTimeScaleLocked = locked; }
    bool IsTimeScaleLocked() const { return mTimeScaleLocked; }
    /// Seconds of scaled time since the scene was made (the level actors' clock).
    float GetLevelTime() const { return mLevelTime; }
    /// Debug drawing: 0 physics, 1 touch areas, 2 collision areas, 3 draw volumes.
    OZBitArray& GetDebugDrawFlags() { return mDebugDrawFlags; }

private:
    /// The player zubbles (owned through the tree), index = player index.
    OZArray<OZZubbleActor*> mZubbles;
    float mLevelTime = 0.0f;
    /// -1 until the first selection, so that it always takes effect.
    int mCamBhv = -1;
    bool mTimeScaleLocked = false;
    /// From the clock's scale to the requested one; EaseIn, Sine.
    OZEase<float> mTimeScaleEase;
    OZBitArray mDebugDrawFlags;
};

template <> struct OZParentClassOf<OZLevelScene> {
    using Type = OZScene;
};
