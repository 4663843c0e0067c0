#pragma once

#include "Code/Input/OZResponder.h"
#include "Code/Core/OZArray.h"

#include <memory>

class OZCallbackData;
class OZGameModeMgr;
class OZIModeScene;
class OZIScreen;

/// One state of the application's flow (the menus, a level being played) or of
/// a flow inside one (a level's countdown, play, completion). A mode owns the
/// scenes it shows and optionally a screen: entering activates the scenes and
/// shows the screen, every frame updates and draws the enabled scenes, and
/// leaving dismisses the screen and, once its dismissal has ended, deactivates
/// the scenes. A mode may own a child manager whose current mode runs inside it.
/// Main thread only.
class OZGameMode : public OZResponder {
public:
    /// Mode states.
    enum State {
        Inactive = 0, ///< not entered, or its exit has finished
        Active = 1,   ///< entered
        Exiting = 2,  ///< leaving, waiting for its screen's dismissal to end
    };
    /// The id of a mode that is not filed in a manager.
    static constexpr int NotFiled = -999999;

    OZGameMode();
    /// Deletes the screen, then the scenes (deactivated first when the mode is
    /// active), then the child manager with the child modes.
    ~OZGameMode() override;
    OZGameMode(const OZGameMode&) = delete;
    OZGameMode& operator=(const OZGameMode&) = delete;

    /// A beginning touch goes to the current child mode, then (with
    /// TakesFirstResponder) makes this mode the first responder, else to the
    /// enabled scenes, last first. Every other event, and a beginning touch no
    /// scene took, goes to the responder operation of its type.
    bool HandleInputEvent(OZInputEvent* event) override;

    /// Activates every scene in order, becomes active and shows the screen when
    /// it is not presented.
    virtual void Enter();
    /// Dismisses a presented screen and becomes Exiting until its dismissal has
    /// ended (OnExitComplete); without one the exit completes at once.
    virtual void Exit();
    /// Unless paused or ShouldUpdate says no: the child manager's update, then,
    /// when no switch of this mode is pending and the mode is active, each
    /// enabled scene's update in list order (scenes added meanwhile included).
    /// A paused mode still finishes its child mode's changes.
    virtual void Update();
    /// Draws the enabled scenes in order; a mode without scenes draws its
    /// current child mode instead.
    virtual void Draw();
    /// Drawn after the UI; nothing by default.
    virtual void PostDraw();
    /// Asks the child manager for a switch; nothing without one.
    virtual void SetChildMode(int id);
    /// The end of the exit: every scene deactivated, the mode inactive. The
    /// manager enters the next mode at its next update. `data` may be null.
    virtual void OnExitComplete(const OZCallbackData* data);
    /// Called after the exit has finished, before the next mode enters.
    virtual void OnExited();
    /// False skips the mode's update (as pausing does).
    virtual bool ShouldUpdate();
    virtual void ActivateScene(OZIModeScene* scene);
    virtual void DeactivateScene(OZIModeScene* scene);

    /// Appends the scene (owned from now on); an active mode activates it at once.
    void AddScene(OZIModeScene* scene);
    /// Deletes every scene in order (each deactivated first when the mode is active).
    void RemoveAllScenes();
    const OZArray<OZIModeScene*>& GetScenes() const { return mScenes; }
    /// The first scene of this mode, else of its current child mode, recursively.
    OZIModeScene* FindFirstScene() const;
    /// Appends this mode's scenes, then its current child mode's, recursively.
    void CollectScenes(OZArray<OZIModeScene*>& scenes) const;

    /// Files a child mode (owned from now on) under the id, creating the child
    /// manager on first use.
    void AddChildMode(OZGameMode* mode, int id);
    /// The child manager's current mode, or null.
    OZGameMode* GetChildMode() const;
    /// Null until the first AddChildMode.
    OZGameModeMgr* GetChildMgr() const { return mpChildMgr.get(); }

    /// True while a switch away from this mode is requested or it is exiting.
    bool IsLeaving() const;

    /// The screen shown while the mode is active (owned from now on; replaces and
    /// deletes an earlier one). May be null.
    void SetScreen(OZIScreen* screen);
    OZIScreen* GetScreen() const { return mpScreen.get(); }

    int GetId() const { return mId; }
    int GetState() const { return mState; }
    OZGameModeMgr* GetOwnerMgr() const { return mpOwnerMgr; }
    bool IsPaused() const { return mPaused; }
    void SetPaused(bool paused) { mPaused = paused; }
    /// When set, a touch beginning in this mode makes it the first responder
    /// instead of reaching its scenes.
    bool TakesFirstResponder() const { return mTakesFirstResponder; }
    void SetTakesFirstResponder(bool takes) { mTakesFirstResponder = takes; }

protected:
    int mId = NotFiled;
    OZArray<OZIModeScene*> mScenes;
    OZGameModeMgr* mpOwnerMgr = nullptr;
    std::unique_ptr<OZGameModeMgr> mpChildMgr;
    bool mTakesFirstResponder = false;
    int mState = Inactive;
    std::unique_ptr<OZIScreen> mpScreen;
    bool mPaused = false;

private:
    friend class OZGameModeMgr;
};
