#pragma once

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Game/Actors/OZLevelActor.h"

class OZCallback;
class OZCallbackData;

/// A door that moves and/or turns between its closed and open placements when
/// its switch codes arrive ("SwitchTriggered"), with eased motion and optional
/// delays. Its first child fixes the closed position; a door without children
/// never moves. The motion time is proportional to the way still to go, so a
/// door reversed half way takes half the time back. Main thread.
class OZDoorActor : public OZLevelActor {
public:
    /// Values of the door state.
    enum State : int {
        StateClosed = 0,
        StateOpening = 1,
        StateOpen = 2,
        StateClosing = 3,
    };
    /// Differences below these (units, degrees) count as no motion.
    static constexpr float kMinTravel = 0.0001f;
    static constexpr float kMinTurn = 0.0001f;

    OZDoorActor();
    /// A copy for the class creator's Clone: the values; closed, nothing pending.
    OZDoorActor(const OZDoorActor& source);
    ~OZDoorActor() override;

    /// The level actor's keys, then "OpenEaseType", "OpenEaseCurve",
    /// "OpenEaseTime", "OpenPosition" (an offset), "OpenCode", "OpenRotation",
    /// "CloseEaseType", "CloseEaseCurve", "CloseEaseTime", "CloseCode",
    /// "CloseDelay" and "OpenDelay".
    void LoadFromInfo(OZActorInfo* info) override;
    /// The level actor's; the closed and open placements from the first child
    /// and the door's place; listens for its codes.
    void OnAddedToScene(OZScene* scene) override;
    /// The level actor's, then the listener goes (pending motions are scene
    /// timers tied to the door).
    void OnRemovedFromScene(OZScene* scene) override;
    /// The open code opens (now or after "OpenDelay"), cancelling a pending
    /// close; else the close code closes, cancelling a pending open.
    void OnSwitchTriggered(const OZCallbackData* data);
    /// Start the motion toward the open or the closed placement.
    virtual void Open();
    virtual void Close();

    int GetDoorState() const { return mDoorState; }
    bool Translates() const { return mTranslates; }
    bool Rotates() const { return mRotates; }
    const OZVector2& GetClosedPosition() const { return mClosedPosition; }
    const OZVector2& GetOpenPosition() const { return mOpenPosition; }
    float GetClosedRotation() const { return mClosedRotation; }
    float GetOpenRotation() const { return mOpenRotation; }
    bool IsOpenPending() const { return mpPendingOpen != nullptr; }
    bool IsClosePending() const { return mpPendingClose != nullptr; }

private:
    /// The opening or closing itself, now or when its delay ends.
    void BeginOpening(const OZCallbackData* data);
    void BeginClosing(const OZCallbackData* data);
    void OnOpened(const OZCallbackData* data);
    void OnClosed(const OZCallbackData* data);
    void CancelPending(OZCallback*& pending);
    /// The motion toward the placement over `time` for the whole way; false
    /// when nothing was started.
    bool Move(const OZVector2& position, float rotation, int curve, int type, float time, bool opening);

    bool mTranslates = false;
    bool mRotates = false;
    int mDoorState = StateClosed;
    int mOpenEaseCurve = 0;
    int mOpenEaseType = 0;
    float mOpenEaseTime = 1.0f;
    int mCloseEaseCurve = 0;
    int mCloseEaseType = 0;
    float mCloseEaseTime = 1.0f;
    OZVector2 mClosedPosition;
    float mClosedRotation = 0.0f;
    OZVector2 mOpenPosition;
    float mOpenRotation = 0.0f;
    float mRotationRange = 0.0f;
    float mTravel = 0.0f;
    OZString mOpenCode{"Open"};
    OZString mCloseCode{"Close"};
    /// The first child (owned through the tree), or null.
    OZActor* mpMovingChild = nullptr;
    float mCloseDelay = 0.0f;
    float mOpenDelay = 0.0f;
    /// Owned by the scene's timer while pending.
    OZCallback* mpPendingOpen = nullptr;
    OZCallback* mpPendingClose = nullptr;
    bool mListening = false;
};

template <> struct OZParentClassOf<OZDoorActor> {
    using Type = OZLevelActor;
};
