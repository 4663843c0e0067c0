#pragma once

class OZInputEvent;
class OZInputMgr;

/// The base of everything that receives input: game modes, scenes, actors,
/// views and view controllers. The input manager walks the chain from the first
/// responder (or the default responder) through GetNextResponder until one
/// operation answers true (handled). Every default is neutral. Main thread only.
class OZResponder {
public:
    virtual ~OZResponder() = default;

    /// True when `inputMgr` exists and this object is its first responder. An
    /// object deleted while it holds the role clears it first
    /// (`inputMgr->SetFirstResponder(nullptr)`): the manager keeps a plain pointer.
    bool IsFirstResponder(const OZInputMgr* inputMgr) const;

    /// Whether the object may take the first-responder role (default false).
    virtual bool CanBecomeFirstResponder();
    /// Called when the object takes the role; false refuses it (default true).
    virtual bool BecomeFirstResponder();
    /// Whether the object may give the role up (default true).
    virtual bool CanResignFirstResponder();
    /// Called when the object gives the role up; false keeps it (default true).
    virtual bool ResignFirstResponder();
    /// The next object of the chain, or null where the chain ends (default null).
    virtual OZResponder* GetNextResponder();
    /// Hands the event to the operation of its type; false for an unknown type.
    virtual bool HandleInputEvent(OZInputEvent* event);
    /// Whether a touch may begin elsewhere while this object is first responder
    /// and touches are live (default true).
    virtual bool AcceptsAdditionalTouches();
    virtual bool OnTouchBegan(OZInputEvent* event);
    virtual bool OnTouchMoved(OZInputEvent* event);
    virtual bool OnTouchEnded(OZInputEvent* event);
    /// Reached only through a change of first responder, once per live touch.
    virtual bool OnTouchCancelled(OZInputEvent* event);
    virtual bool OnBackPressed(OZInputEvent* event);
    virtual bool OnKeyDown(OZInputEvent* event);
    virtual bool OnKeyUp(OZInputEvent* event);
    virtual bool OnOtherInput(OZInputEvent* event);
    virtual bool OnScroll(OZInputEvent* event);
};
