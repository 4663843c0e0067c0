#pragma once

#include "Code/UI/OZIScreen.h"
#include "Code/Input/OZResponder.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZString.h"
#include "Code/UI/OZIViewOwner.h"

#include <memory>

class OZCallback;
class OZView;

/// Owns one tree of views, its root view, and puts it on screen and takes it off
/// again. The root is built on the first presentation from the view info named by
/// mViewInfoName (a subclass sets it in its constructor), else made by LoadView;
/// the layout named mLayoutName is applied on every presentation. While presented
/// the root records this controller as its owner: the responder chain goes from
/// the root to the controller and on to the root's parent, and the controller's
/// style set key counts for the tree.
///
/// The order of a presentation: ViewDidLoad (first build from a view info only),
/// WillPresent, the delegate's ViewControllerWillPresent, the root added (and
/// attached), DidPresent, ViewControllerDidPresent. Of a dismissal: WillDismiss,
/// ViewControllerWillDismiss, the root removed, DidDismiss,
/// ViewControllerDidDismiss, the completion, the optional deletion of the root.
///
/// The root view lives as long as the controller (unless mDeleteRootViewOnDismiss
/// is set); a root deleted with its parent's tree is forgotten. Main thread only.
class OZViewController : public OZResponder, public OZIViewOwner, public OZIScreen {
public:
    /// The observer of a controller's presentations and dismissals (not owned).
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void ViewControllerWillPresent(OZViewController* controller) { (void)controller; }
        virtual void ViewControllerDidPresent(OZViewController* controller) { (void)controller; }
        virtual void ViewControllerWillDismiss(OZViewController* controller) { (void)controller; }
        virtual void ViewControllerDidDismiss(OZViewController* controller) { (void)controller; }
    };

    /// A controller with the layout name (may be empty) and optionally a root
    /// view made by the caller (owned from now on).
    explicit OZViewController(const OZString& layoutName, OZView* rootView = nullptr);
    /// Deletes the root view when there is one (taken out of its parent first).
    ~OZViewController() override;
    OZViewController(const OZViewController&) = delete;
    OZViewController& operator=(const OZViewController&) = delete;

    /// The root view's parent; null without a root view or parent.
    OZResponder* GetNextResponder() override;

    /// Builds (on the first presentation) and shows the root view in `parent`:
    /// nothing when this controller's root is presented already; a root that sits
    /// in another tree, or a null parent, is refused (logged).
    virtual void Present(OZView* parent);
    /// WillDismiss, ViewControllerWillDismiss, then FinishDismiss with the
    /// completion (owned from now on, may be null); true: it has ended.
    bool Dismiss(OZCallback* completion) override;
    /// A plain view of the unit frame, so the full size of its parent.
    virtual OZView* LoadView();
    /// Hooks, empty here. ViewDidLoad runs after a build from the view info only.
    virtual void ViewDidLoad() {}
    virtual void WillPresent(OZView* parent) { (void)parent; }
    virtual void DidPresent(OZView* parent) { (void)parent; }
    virtual void WillDismiss() {}
    virtual void DidDismiss() {}
    /// The end of a dismissal: the root leaves its parent and forgets this
    /// controller, the first responder is cleared when it is this controller,
    /// DidDismiss, ViewControllerDidDismiss, the completion (sender: this
    /// controller; then deleted), and the root is deleted when asked to. A
    /// completion may delete the controller.
    virtual void FinishDismiss(OZCallback* completion);
    /// Where Show presents; null here (the game's root view is taken then).
    virtual OZView* GetDefaultParentView() { return nullptr; }

    /// Nothing while presented; else Present into GetDefaultParentView, or into the
    /// game's root view when that is null.
    void Show() override;
    /// The root view exists and has a parent.
    bool IsPresented() const override;
    /// Never for a plain controller.
    bool IsAnimating() const override { return false; }

    // What the root view asks of its owner.
    OZResponder* GetOwnerResponder() override { return this; }
    const OZHashKey& GetUIStyleKey() const override { return mUIStyleKey; }
    /// The root view deleted with its parent's tree: forgotten.
    void OnOwnedViewDeleted(OZView* view) override;

    OZView* GetRootView() const { return mpRootView; }
    void SetDelegate(Delegate* delegate) { mpDelegate = delegate; }
    Delegate* GetDelegate() const { return mpDelegate; }
    const OZString& GetViewInfoName() const { return mViewInfoName; }
    const OZString& GetLayoutName() const { return mLayoutName; }
    void SetUIStyleKey(const OZHashKey& key) { mUIStyleKey = key; }
    void SetDeleteRootViewOnDismiss(bool deleteRoot) { mDeleteRootViewOnDismiss = deleteRoot; }

protected:
    /// Invokes a completion with an OZCallbackData whose sender is this controller
    /// and deletes it; false when the call deleted the controller (then nothing of
    /// it may be touched).
    bool InvokeAndDelete(OZCallback* callback);
    /// Watches the controller while callbacks run: alive() turns false when the
    /// controller is deleted.
    std::shared_ptr<bool> GetAliveToken() const { return mpAlive; }

    OZView* mpRootView = nullptr;
    Delegate* mpDelegate = nullptr;
    OZString mViewInfoName;
    OZString mLayoutName;
    OZHashKey mUIStyleKey;
    bool mDeleteRootViewOnDismiss = false;

private:
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};
