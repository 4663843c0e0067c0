#pragma once

/// The payload base of a message or event. Payloads are heap objects owned by
/// whoever dispatches them and are always deleted through this class.
class OZCallbackData {
public:
    OZCallbackData() = default;
    explicit OZCallbackData(void* sender) : mpSender(sender) {}
    virtual ~OZCallbackData() = default;

    /// The sender or argument of the message or event; may be null. Not owned.
    void* mpSender = nullptr;
};

/// The payload of a message. Listeners of a message posted without a payload
/// receive the one shared empty instance, which is never deleted.
class OZMessageData : public OZCallbackData {
public:
    OZMessageData() = default;
    explicit OZMessageData(void* sender) : OZCallbackData(sender) {}

    /// The shared empty payload (no sender).
    static const OZMessageData& Empty()
    {
        static const OZMessageData empty;
        return empty;
    }
};

/// A listener: a small heap object that binds a listener object to code to run.
/// Whoever holds a callback owns it and deletes it; the destructor is virtual so
/// that subclasses holding state are destroyed whole.
class OZCallback {
public:
    OZCallback() = default;
    OZCallback(const OZCallback&) = default;
    OZCallback& operator=(const OZCallback&) = default;
    virtual ~OZCallback() = default;

    /// Runs the listener with the payload (never null when sent by the message
    /// manager or a callback table).
    virtual void Invoke(const OZCallbackData* data) = 0;
    /// The listener object, or null.
    virtual void* GetTarget() const { return nullptr; }
    /// True when `target` is the listener object.
    virtual bool IsTarget(const void* target) const
    {
        (void)target;
        return false;
    }
    /// A new heap copy (owned by the caller), or null when the callback cannot be copied.
    virtual OZCallback* Clone() const { return nullptr; }
};

/// A callback bound to an owner object and one of its member functions (which may
/// belong to a base class of the owner). Invoke touches nothing of the callback
/// after the call, so the listener may remove, and so delete, its own callback
/// from inside the call. The target is the owner pointer.
template <typename Owner> class OZTypedCallback : public OZCallback {
public:
    using Member = void (Owner::*)(const OZCallbackData*);

    OZTypedCallback(Owner* owner, Member member) : mpOwner(owner), mMember(member) {}

    void Invoke(const OZCallbackData* data) override
    {
        // Copy both before the call: the call may delete this callback.
        Owner* owner = mpOwner;
        Member member = mMember;
        (owner->*member)(data);
    }
    void* GetTarget() const override { return const_cast<void*>(static_cast<const void*>(mpOwner)); }
    bool IsTarget(const void* target) const override { return target == static_cast<const void*>(mpOwner); }
    OZCallback* Clone() const override { return new OZTypedCallback(mpOwner, mMember); }

    Owner* GetOwner() const { return mpOwner; }

private:
    Owner* mpOwner;
    Member mMember;
};

/// Builds an `OZTypedCallback<Owner>` for `owner`, deducing the owner type:
/// `gpMessageMgr->AddListener(key, OZMakeCallback(this, &OZHud::OnLaunch))`.
/// The member may be one of a base class of Owner.
template <typename Owner, typename Base>
OZCallback* OZMakeCallback(Owner* owner, void (Base::*member)(const OZCallbackData*))
{
    return new OZTypedCallback<Owner>(owner, static_cast<void (Owner::*)(const OZCallbackData*)>(member));
}
