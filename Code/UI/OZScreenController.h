#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Anim/OZAnimation.h"
#include "Code/UI/OZViewController.h"

#include <cstdint>

class OZCallbackData;
class OZScreenWipe;
class OZViewAnimation;

/// The controller of every screen, HUD, dialog and the loading screen. On
/// presentation the root view's direct children named by edge (LeftView,
/// RightView, TopView, BottomView, FadeView, PopupView) slide, fade or pop in,
/// and their hide animations are kept for the dismissal; a modal screen puts a
/// touch blocker and a dimmed backdrop under its root (blocker, dim view, root, in
/// that order); a dismissal wipe may cover the screen as it goes. A dismissal with
/// animations ends when the last one has finished (FinishDismiss then runs); one
/// without ends at once. An auto-delete screen is handed to the UI scheduler on
/// presentation and deleted by it once dismissed.
///
/// A Dismiss during a running dismissal joins it (its completion runs when that
/// one ends). A screen deleted undismissed frees its unplayed hide animations,
/// and no animation reports to it afterwards. Main thread only.
class OZScreenController : public OZViewController, public OZAnimation::Delegate {
public:
    /// Edge kinds of AnimateEdgeViewIn, by the child's name.
    enum EdgeType : int { LeftEdge = 0, RightEdge = 1, TopEdge = 2, BottomEdge = 3, FadeEdge = 4, PopupEdge = 5 };
    /// No dismissal wipe.
    static constexpr int kNoWipe = -1;

    /// A screen with the layout name and the style key (kept for subclasses).
    OZScreenController(const OZString& layoutName, const OZHashKey& styleKey);
    /// Leaves the UI scheduler's list, cuts every animation's report to it, frees
    /// its unplayed hide animations, deletes the blocker, the dim view and the
    /// pending callbacks; then the root view goes.
    ~OZScreenController() override;

    /// Starts the dismissal (see the class); true when it ended before returning.
    bool Dismiss(OZCallback* completion) override;
    /// Edge transforms; the blocker (made once) and a new dim view fading in; a
    /// covering wipe starts to wipe out unless the parent is the overlay layer.
    void WillPresent(OZView* parent) override;
    /// The in-animations of the edge views in child order (their hide animations
    /// kept), then the scheduler's auto-delete list when mAutoDelete is set.
    void DidPresent(OZView* parent) override;
    void WillDismiss() override {}
    /// The blocker leaves its parent (kept); the dim view is deleted.
    void DidDismiss() override;
    /// Clears mDismissing, then the base's end of the dismissal.
    void FinishDismiss(OZCallback* completion) override;
    /// The game's screen layer.
    OZView* GetDefaultParentView() override;
    /// The end of a wipe animation (to the wipe, then PlayWipe's callback) or of a
    /// hide animation; the last hide animation ends the dismissal.
    void AnimationFinished(OZAnimation* animation) override;

    /// True while dismissing, or while a hide animation plays unfinished.
    bool IsAnimating() const override;
    /// The in-animation of an edge view now, its hide animation kept (popups have none).
    void AnimateEdgeViewIn(OZView* view, int edgeType);
    /// Appends a hide animation (not owned: the running list keeps it).
    void AddHideAnimation(OZViewAnimation* animation);
    void SetDismissWipe(int wipeType) { mDismissWipeType = wipeType; }
    /// Covers the screen with a wipe of the type; the callback (owned; may be null)
    /// runs once it has covered the screen (or was cut short by a wipe-out). A
    /// second call before then deletes the first callback uninvoked.
    void PlayWipe(int wipeType, const OZColor& color, OZCallback* callback);
    /// A new current wipe (the old one deleted) from the style set of the root view;
    /// null without a root view or a set, or for an unknown type.
    OZScreenWipe* CreateWipe(int wipeType, const OZColor& color);
    /// The wipe's unplayed wipe-in animation (it joins the overlay layer).
    OZViewAnimation* StartWipeAnimation(OZScreenWipe* wipe);

    /// The name of the edge kind's child, and the kind of a name (-1 for others).
    static const char* GetEdgeName(int edgeType);
    static int GetEdgeType(const OZString& name);

    bool IsModal() const { return mModal; }
    void SetModal(bool modal) { mModal = modal; }
    bool IsDismissing() const { return mDismissing; }
    void SetTapOutsideDismisses(bool dismisses) { mTapOutsideDismisses = dismisses; }
    bool IsAutoDelete() const { return mAutoDelete; }
    void SetAutoDelete(bool autoDelete) { mAutoDelete = autoDelete; }
    void SetWipeColor(const OZColor& color) { mWipeColor = color; }
    int GetDismissWipeType() const { return mDismissWipeType; }
    void SetDimColor(const OZColor& color) { mDimColor = color; }
    const OZArray<OZViewAnimation*>& GetHideAnimations() const { return mHideAnimations; }
    OZView* GetModalBlocker() const { return mpModalBlocker; }
    OZView* GetDimView() const { return mpDimView; }
    const OZHashKey& GetStyleKey() const { return mStyleKey; }
    /// The blocker or dim view deleted with its parent's tree: forgotten.
    void OnOwnedViewDeleted(OZView* view) override;

protected:
    /// The blocker's touch-up-inside when a tap outside dismisses.
    void OnBlockerTapped(const OZCallbackData* data);
    /// Frees the hide animations that never played and clears the list.
    void DiscardUnplayedHideAnimations();

    bool mModal = false;
    bool mDismissing = false;
    bool mTapOutsideDismisses = false;
    int mDismissWipeType = kNoWipe;
    OZColor mWipeColor{255, 255, 255, 255};
    OZCallback* mpPendingDismissCallback = nullptr;
    int mFinishedHideCount = 0;
    OZArray<OZViewAnimation*> mHideAnimations;
    OZView* mpModalBlocker = nullptr;
    OZView* mpDimView = nullptr;
    OZColor mDimColor{0, 0, 0, 150};
    bool mAutoDelete = false;
    OZHashKey mStyleKey;
    OZCallback* mpWipeCallback = nullptr;

private:
    /// Completions of Dismiss calls made during a running dismissal.
    OZArray<OZCallback*> mJoinedDismissCallbacks;
    /// The serial of the wipe-in animation PlayWipe started (0 for none): the
    /// animation may be deleted meanwhile, and a later one made at its address.
    uint64_t mPlayedWipeSerial = 0;
    /// The number of hide animations the running dismissal waits for.
    int mPendingHideCount = 0;
};
