#pragma once

#include "Code/App/OZGameMode.h"
#include "Code/UI/OZViewController.h"

class OZCallbackData;
class OZLevelDeadScreen;

/// Child mode 4 of the level mode: a player's zubble died. Entering closes the
/// level's analytics event and presents the death screen (a white fade); after
/// 2 s the zubble respawns at its checkpoint (then play) or, without respawns
/// or after a lowered difficulty, the level restarts. A player who keeps dying
/// in an unpassed single-player level is first offered to skip the level
/// (Casual) or to lower the difficulty (Normal); the level mode stays paused
/// until the offer is answered. Main thread.
class OZLevelDeadMode : public OZGameMode, public OZViewController::Delegate {
public:
    /// Seconds from the death to the respawn or restart.
    static constexpr float kRespawnDelay = 2.0f;

    /// Makes the death screen (kept for the mode's life), its delegate this mode.
    OZLevelDeadMode();
    ~OZLevelDeadMode() override;

    void Enter() override;
    void Update() override;

    void ViewControllerDidPresent(OZViewController* controller) override;
    /// Shows the skip or the too-hard offer once the death screen is up.
    virtual void OnDeadScreenPresented(OZViewController* controller);

    /// Dialog results (OZIntData: the pressed button, 0 = accept).
    void OnSkipDialogResult(const OZCallbackData* data);
    void OnTooHardDialogResult(const OZCallbackData* data);

    OZLevelDeadScreen* GetDeadScreen() const { return mpDeadScreen; }
    float GetTimer() const { return mTimer; }
    bool IsSkipAccepted() const { return mSkipAccepted; }
    bool IsTooHardAccepted() const { return mTooHardAccepted; }

private:
    /// Owned through the mode's screen.
    OZLevelDeadScreen* mpDeadScreen = nullptr;
    float mTimer = 0.0f;
    bool mSkipAccepted = false;
    bool mTooHardAccepted = false;
};
