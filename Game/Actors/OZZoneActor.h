#pragma once

#include "Code/Core/OZEase.h"
#include "Code/Core/OZString.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

#include <cstdint>

class OZCallbackData;
class OZIZubble;

/// An invisible rectangle of a level that notices the zubbles inside it. It
/// polls at a fixed period which zubbles overlap it; its behaviour (chosen by
/// its zone type) begins when the first zubble comes in and ends when the last
/// one leaves, and a delegate may hear every zubble entering or leaving. The
/// zone types reveal or hide the zone's children, reveal a hidden room for
/// good, show a tip, remove the zone, or count the zubble into crusher and
/// blocker zones. Main thread.
class OZZoneActor : public OZLevelActor {
public:
    /// Told of each zubble entering or leaving the zone.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void OnZoneEntered(OZIZubble* zubble) = 0;
        virtual void OnZoneExited(OZIZubble* zubble) = 0;
    };

    /// Values of "ZoneType" (the enumeration ZoneBhv).
    enum ZoneType : int {
        None = -1,
        Reveal = 0,
        PermaReveal = 1,
        ShowUI = 2,
        Remove = 3,
        Camera = 4,
        Crusher = 5,
        Blocker = 6,
    };
    /// Seconds between polls when "PollTime" is missing.
    static constexpr float kDefaultPollTime = 0.1f;

    OZZoneActor();
    /// A copy for the class creator's Clone: the values, no delegate, empty,
    /// no fade running.
    OZZoneActor(const OZZoneActor& source);
    ~OZZoneActor() override;

    /// The level actor's keys, the zone polygon of "Size", then "ZoneType",
    /// "PollTime", "TipKey", "RevealTime", "ConcealZubble",
    /// "InhibitZubbleRoll", "HideChildren", "HiddenRoom"; the behaviour of the
    /// zone type is filed under the type's name.
    void LoadFromInfo(OZActorInfo* info) override;
    /// The actor's update, then the poll when due and the fade of the children.
    void Update() override;
    /// The level actor's; a Reveal zone that does not hide its children starts
    /// them invisible; the polygon takes the world rotation.
    void OnAddedToScene(OZScene* scene) override;
    /// A discovered zone that resets on respawn stays as it is from now on.
    void OnCheckpointActivated(const OZCallbackData* data) override;

    /// The alpha of every level actor's display (and edged sprite) below the zone.
    void SetChildrenAlpha(float alpha);
    /// A level actor's display alpha, else 1.
    static float GetFirstChildAlpha(OZActor* actor);
    /// Conceals and stops the roll of the zubbles inside, as the zone's flags say.
    void ApplyZubbleFlags();

    // Handlers of the behaviour's events.
    void OnRevealEnter(const OZCallbackData* data);
    void OnRevealExit(const OZCallbackData* data);
    void OnPermaRevealEnter(const OZCallbackData* data);
    void OnShowUIEnter(const OZCallbackData* data);
    void OnShowUIExit(const OZCallbackData* data);
    void OnCrusherEnter(const OZCallbackData* data);
    void OnCrusherExit(const OZCallbackData* data);
    void OnBlockerEnter(const OZCallbackData* data);
    void OnBlockerExit(const OZCallbackData* data);
    void OnCameraEnter(const OZCallbackData* /*data*/) {}
    void OnCameraExit(const OZCallbackData* /*data*/) {}

    void SetZoneDelegate(Delegate* delegate) { mpZoneDelegate = delegate; }
    Delegate* GetZoneDelegate() const { return mpZoneDelegate; }
    int GetZoneType() const { return mZoneType; }
    float GetPollTime() const { return mPollTime; }
    float GetRevealTime() const { return mRevealTime; }
    const OZString& GetTipKey() const { return mTipKey; }
    /// Bit i: zubble i of the level scene is inside.
    uint8_t GetOccupancy() const { return mOccupancy; }
    bool IsDiscovered() const { return mDiscovered; }
    bool IsFading() const { return !mFade.IsFinished(); }
    const OZEase<float>& GetFade() const { return mFade; }

private:
    void Poll();
    void UpdateFade();
    /// Starts the children's fade from `from` to `to` over the reveal time.
    void StartFade(float from, float to);
    /// The alpha the first child shows now.
    float FirstChildAlpha() const;
    OZIZubble* FirstZubble() const;

    /// Not owned.
    Delegate* mpZoneDelegate = nullptr;
    int mZoneType = None;
    float mPollCountdown = kDefaultPollTime;
    float mPollTime = kDefaultPollTime;
    OZString mTipKey;
    bool mConcealZubble = false;
    bool mInhibitZubbleRoll = false;
    bool mHideChildren = false;
    uint8_t mOccupancy = 0;
    bool mHiddenRoom = false;
    bool mDiscovered = false;
    float mRevealTime = 0.0f;
    OZEase<float> mFade;
};

template <> struct OZParentClassOf<OZZoneActor> {
    using Type = OZLevelActor;
};
