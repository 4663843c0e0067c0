/*
 * Builds a controller's root view when it is first needed, hangs it under a parent, takes it off
 * again and frees it at the end. Show picks a parent and goes through Present; Dismiss announces
 * the end and leaves the detaching, the notices and the completion to FinishDismiss. The hooks,
 * the delegate and the completion may delete the controller, so the dismissal holds its own copy
 * of the shared mpAlive flag, which the destructor turns false, and tests it before touching
 * members again.
 */
#include "Code/UI/OZViewController.h"

#include "Code/UI/OZIUIHost.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZView.h"
#include "Code/UI/OZViewMgr.h"

OZViewController::OZViewController(const OZString& layoutName, OZView* rootView)
    : mpRootView(rootView), mLayoutName(layoutName), mUIStyleKey(OZStyleName::None())
{
}

// The flag goes false first: a dismissal still running further up the call stack holds a copy and
// learns from it that the members are gone.
OZViewController::~OZViewController()
{
    *mpAlive = false;
    if (gpInputMgr != nullptr && gpInputMgr->GetFirstResponder() == this) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    if (OZView* root = mpRootView) {
        mpRootView = nullptr;
        // Cleared first, so that the view does not report back to a controller
        // halfway through its destruction.
        if (root->GetController() == this) {
            root->SetController(nullptr);
        }
        root->RemoveFromParent();
        delete root;
    }
}

OZResponder* OZViewController::GetNextResponder()
{
    return mpRootView != nullptr ? mpRootView->GetParent() : nullptr;
}

void OZViewController::OnOwnedViewDeleted(OZView* view)
{
    // Without this the destructor would delete the root a second time. Views other than the
    // current root are ignored.
    if (view == mpRootView) {
        mpRootView = nullptr;
    }
}

bool OZViewController::IsPresented() const
{
    return mpRootView != nullptr && mpRootView->GetParent() != nullptr;
}

void OZViewController::Show()
{
    if (IsPresented()) {
        return;
    }
    // With neither a default parent nor a host, Present receives null and refuses it with a log
    // line.
    OZView* parent = GetDefaultParentView();
    if (parent == nullptr && gpUIHost != nullptr) {
        parent = gpUIHost->GetRootView();
    }
    Present(parent);
}

void OZViewController::Present(OZView* parent)
{
    if (mpRootView != nullptr && mpRootView->GetParent() != nullptr) {
        // Presented already when the first owner up the tree is this controller.
        for (OZView* view = mpRootView; view != nullptr; view = view->GetParent()) {
            if (view->GetController() != nullptr) {
                if (view->GetController() == this) {
                    return;
                }
                break;
            }
        }
        OZLogOnce(OZLogLevel::Warning, "ViewControllerForeignTree",
                  "View controller: the root view \"%s\" sits in another tree; it is not presented again",
                  mpRootView->GetName().c_str());
        return;
    }
    if (parent == nullptr) {
        OZLogOnce(OZLogLevel::Warning, "ViewControllerNoParent", "View controller: no parent view to present \"%s\" in",
                  mViewInfoName.c_str());
        return;
    }
    if (mpRootView == nullptr) {
        if (!mViewInfoName.empty() && gpViewMgr != nullptr) {
            mpRootView = gpViewMgr->CreateView(mViewInfoName);
            if (mpRootView != nullptr) {
                ViewDidLoad();
            }
        }
        if (mpRootView == nullptr) {
            mpRootView = LoadView();
        }
        if (mpRootView == nullptr) {
            // The qualified call bypasses an override that returned null, so the lines below can
            // use mpRootView without a test.
            mpRootView = OZViewController::LoadView();
        }
    }
    if (!mLayoutName.empty()) {
        mpRootView->ApplyLayoutName(mLayoutName);
    }
    // Set before AddChild, so that code running while the root is attached already finds its
    // owner.
    mpRootView->SetController(this);
    WillPresent(parent);
    if (mpDelegate != nullptr) {
        mpDelegate->ViewControllerWillPresent(this);
    }
    parent->AddChild(mpRootView);
    DidPresent(parent);
    if (mpDelegate != nullptr) {
        mpDelegate->ViewControllerDidPresent(this);
    }
}

bool OZViewController::Dismiss(OZCallback* completion)
{
    // A copy of the pointer, not of the value: it keeps the bool readable after the controller is
    // gone.
    const std::shared_ptr<bool> alive = mpAlive;
    WillDismiss();
    if (mpDelegate != nullptr) {
        mpDelegate->ViewControllerWillDismiss(this);
    }
    // The completion belongs to this call, so it is freed here, without being invoked, when a
    // callback has deleted the controller.
    if (!*alive) {
        delete completion;
        return true;
    }
    FinishDismiss(completion);
    return true;
}

OZView* OZViewController::LoadView()
{
    return new OZView(OZRect::Unit);
}

void OZViewController::FinishDismiss(OZCallback* completion)
{
    const std::shared_ptr<bool> alive = mpAlive;
    if (mpRootView != nullptr) {
        mpRootView->RemoveFromParent();
        // An owner other than this controller is left in place.
        if (mpRootView->GetController() == this) {
            mpRootView->SetController(nullptr);
        }
    }
    if (gpInputMgr != nullptr && gpInputMgr->GetFirstResponder() == this) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    DidDismiss();
    if (!*alive) {
        delete completion;
        return;
    }
    if (mpDelegate != nullptr) {
        mpDelegate->ViewControllerDidDismiss(this);
        if (!*alive) {
            delete completion;
            return;
        }
    }
    // False means the controller is gone, so even mDeleteRootViewOnDismiss may not be read. A null
    // completion skips the call and goes on to the deletion.
    if (completion != nullptr && !InvokeAndDelete(completion)) {
        return;
    }
    if (mDeleteRootViewOnDismiss && mpRootView != nullptr) {
        OZView* root = mpRootView;
        // Forgotten before the deletion, so the next Present builds a new root.
        mpRootView = nullptr;
        OZView::DeleteTree(root);
    }
}

bool OZViewController::InvokeAndDelete(OZCallback* callback)
{
    if (callback == nullptr) {
        return true;
    }
    // The callback is deleted through the parameter and the result read from the local copy, so
    // neither needs the controller to have survived.
    const std::shared_ptr<bool> alive = mpAlive;
    OZCallbackData data(this);
    callback->Invoke(&data);
    delete callback;
    return *alive;
}
