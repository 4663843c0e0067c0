#pragma once

#include "Code/Input/OZResponder.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZRect.h"
#include "Code/Core/OZSize.h"
#include "Code/Core/OZString.h"
#include "Code/Core/OZTransform.h"
#include "Code/Core/OZVector2.h"
#include "Code/Data/OZClassInfo.h"
#include "Code/Data/OZKeyValueDict.h"

#include <cstdint>

class OZAngle;
class OZColor;
class OZIViewOwner;
class OZInputEvent;
class OZUIDrawObject;
class OZUIStyle;
class OZViewAnimation;
class OZViewInfo;
class OZViewLayoutRecords;

/// The node of the retained-mode UI. A view has a frame in its parent's space
/// (pixels, y down), owns its children (the last draws on top), enters the
/// on-screen tree by being attached (its style set is resolved and applied, it is
/// laid out and its draw objects are made) and leaves it by being detached.
/// Views offer input to their children topmost first, then handle it themselves.
///
/// Data-driven settings live in a property bag whose keys each class declares in
/// its constructor; a view info fills only declared keys, and changes reach an
/// attached view through the bag's delegate (the view itself while attached).
///
/// Frame components with a magnitude in (0, 1] are fractions of the parent's
/// size while the view lays out relatively (the default), so (0, 0, 1, 1) fills
/// the parent. A view deleted while attached detaches itself first, so none of its
/// quads outlives it. Main thread only.
class OZView : public OZResponder, public OZTransform::IModifiedDelegate, public OZKeyValueDict::Delegate {
public:
    /// Autoresize bits (enumeration "ViewAutoResize"); NoAutoResize lays out by
    /// the frame or its fractions instead.
    enum AutoResize : int {
        NoAutoResize = -1,
        FlexibleLeftMargin = 1,
        FlexibleWidth = 2,
        FlexibleRightMargin = 4,
        FlexibleTopMargin = 8,
        FlexibleHeight = 16,
        FlexibleBottomMargin = 32,
    };
    /// How an image fills its view (enumeration "ViewContentMode").
    enum ContentMode : int {
        ScaleToFill = 0,
        AspectFit = 1,
        AspectFillTopCenter = 2,
        AspectFillMiddleCenter = 3,
        AspectFillBottomCenter = 4,
        Center = 5,
    };
    /// Where the transform's pivot lies.
    enum PivotMode : int { PivotOrigin = 0, PivotCenter = 1, PivotFramePosition = 2 };
    /// A frame component stored as absolute in the relative frame.
    static constexpr float kAbsolute = -2.0f;
    /// The local depth of background quads.
    static constexpr int kBackgroundDepth = -1;
    /// Units around a clipping view's frame within which touches still reach its children.
    static constexpr float kClipTouchMargin = 10.0f;

    /// A view of the unit frame (0, 0, 1, 1): the view factory's default.
    OZView();
    /// A detached view of the frame; "BackgroundColor" is declared without a value.
    explicit OZView(const OZRect& frame);
    /// Detaches when attached and leaves its parent; releases the layout name;
    /// deletes every child; releases the transform; cuts the link of every view
    /// animation made for the view; clears the input manager's first responder
    /// when it is this view.
    ~OZView() override;
    /// A detached copy without parent or controller: the plain values, the
    /// property values (deep copies), the info, layout records and style set it
    /// points to, and a transform of its own with the same components when the
    /// source has one. Children, draw objects and animations are not copied:
    /// composite classes make their own parts again.
    OZView(const OZView& other);
    OZView& operator=(const OZView&) = delete;

    // Responder.

    /// The game's current top-level mode for the game's root view; else the
    /// owning controller; else the parent.
    OZResponder* GetNextResponder() override;
    /// Back, key down, other and scroll events, and touch beginnings inside a
    /// clipping view, go to the children topmost first; then the view handles the
    /// event itself. Refused while hidden, disabled or blocked by an animation.
    bool HandleInputEvent(OZInputEvent* event) override;
    bool AcceptsAdditionalTouches() override { return false; }
    /// A touchable view takes touches that begin inside its frame.
    bool OnTouchBegan(OZInputEvent* event) override;
    bool OnTouchMoved(OZInputEvent* event) override;
    bool OnTouchEnded(OZInputEvent* event) override;

    // Hooks and overridable behaviour.

    /// Copies the info's values of the declared keys into the property bag and
    /// reads the layout ("LayoutFrame", "LayoutParentSize", "AutoResize"), "Style"
    /// and "Rotation" (degrees). Switches relative layout off. The info is kept
    /// (not owned). Derived classes call this first, then read their own keys.
    virtual void ApplyInfo(OZViewInfo* info);
    virtual void SetContentMode(int mode) { mContentMode = mode; }
    /// The own flag, and with `includeAncestors` every ancestor's answer too.
    virtual bool IsEnabled(bool includeAncestors);
    /// A named float channel of a view animation (by the hash of the name); nothing here.
    virtual void SetAnimatedProperty(uint32_t nameHash, float value);
    /// "BackgroundColor" while attached: makes the missing background quad and recolours.
    void OnKeyValueChanged(const OZHashKey& key) override;
    /// The background quad when "BackgroundColor" holds a value.
    virtual void CreateDrawObjects();
    /// Stops and unlinks the current view animation, deletes the background quad.
    virtual void DestroyDrawObjects();
    /// After the view's tree was built from its info.
    virtual void DidLoadFromInfo() {}
    /// Places the children during attach, before they attach.
    virtual void LayoutSubviews() {}
    /// Applies the view's named style of the style set (null when none resolved).
    virtual void ApplyUIStyle(OZUIStyle* style) { (void)style; }
    virtual void OnAttached() {}
    virtual void OnDetached() {}
    /// Recolours the background quad with the effective alpha (0..1).
    virtual void ApplyDrawAlpha(float alpha);
    /// The view's own transform changed: the children's transforms are told their
    /// world is stale.
    void TransformModified(OZTransform* transform) override;

    // The tree.

    /// Appends the child (owned from now on) and attaches it when this view is
    /// attached. A child that has a parent already, null, or this view is refused (logged).
    void AddChild(OZView* child);
    /// Detaches the view; when it has a parent, releases touch capture inside it,
    /// leaves the parent's children and forgets the parent. Does not delete it.
    void RemoveFromParent();
    /// Nothing when hidden or attached: resolves and applies the style set, lays
    /// the view out (the parent's layout records first), places the pivot, lays
    /// out the children, makes the draw objects, then attaches the children.
    void Attach();
    /// Nothing when detached: detaches the children, deletes the draw objects.
    void Detach();
    /// This view when its name matches, else the first match depth-first; null when none.
    OZView* FindChildByName(const OZString& name);

    // Layout.

    /// Stores the frame (its fractions recomputed) and rebuilds an attached view.
    void SetFrame(const OZRect& frame);
    /// The frame; the unit rectangle while detached with relative components.
    OZRect GetFrame() const;
    /// The frame as stored (its fractions while detached with relative components).
    const OZRect& GetStoredFrame() const { return mFrame; }
    /// Hiding an attached view detaches it; showing attaches it under an attached parent.
    void SetHidden(bool hidden);
    bool IsHidden() const { return mHidden; }
    /// Stores the fractions of the frame (Algorithms 3).
    void UpdateRelativeLayout();
    /// The frame from the autoresize mask, or from the fractions of the frame.
    void ApplyLayout();
    /// The frame by the autoresize rules for a reference size (pixels): see the
    /// cpp. A zero authored parent size (or margin) scales nothing instead of
    /// dividing by zero; non-finite results become 0.
    OZRect ComputeAutoresizeFrame(const OZSize& referenceSize);
    /// The size fractions and autoresize refer to: the parent's frame size (1 x 1
    /// for a detached parent with relative components), the screen's without parent.
    OZSize GetReferenceSize() const;
    /// Releases the previous layout name, then takes the records of the layout
    /// file of the name (through the style manager's layout cache) and applies
    /// them; a name without a file changes nothing else.
    void ApplyLayoutName(const OZString& name);
    /// Adopts the record set when the view has none, then takes the record filed
    /// under its name in its own set, when there is one.
    void ApplyLayoutData(const OZViewLayoutRecords* records);

    // Looks.

    /// Rebuilds an attached view when the name changes.
    void SetStyleName(const OZHashKey& name);
    const OZHashKey& GetStyleName() const { return mStyleName; }
    /// The style set this view asks for ("None": inherit).
    void SetStyleSetKey(const OZHashKey& key) { mStyleSetKey = key; }
    const OZHashKey& GetStyleSetKey() const { return mStyleSetKey; }
    /// The style set of the view: the first key that is not "None" from the view up
    /// through its ancestors (a view's owning controller asked after the view),
    /// else "Default"; null when the style manager has no set there.
    static OZUIStyle* ResolveUIStyle(OZView* view);
    OZUIStyle* GetUIStyle() const { return mpUIStyle; }
    /// Own opacity 0..1; the draw alpha of the subtree follows.
    void SetAlpha(float alpha);
    float GetAlpha() const { return mAlpha; }
    /// mAlpha times that of every ancestor.
    float GetEffectiveAlpha() const;
    /// ApplyDrawAlpha with the effective alpha, then the children (attached views only).
    void UpdateDrawAlpha();

    // Transform and coordinates.

    /// The view's transform, made on first use with the view as its delegate. Not
    /// owned by the caller.
    OZTransform* GetOrCreateTransform();
    OZTransform* GetTransform() const { return mpTransform; }
    /// The transform drawing uses: the own one (parented to the parent's draw
    /// transform, clipping to the frame when asked) or the parent's; null when none.
    OZTransform* GetDrawTransform();
    /// Translation offset of the transform (pixels).
    void SetPosition(const OZVector2& position);
    OZVector2 GetPosition();
    void SetScale(const OZVector2& scale);
    void SetUniformScale(float scale);
    OZVector2 GetScale();
    /// The transform turns by the negated angle (same unit).
    void SetRotation(const OZAngle& angle);
    /// p plus the frame positions of the view and every ancestor (no transforms).
    OZVector2 GetScreenOrigin(const OZVector2& p = OZVector2()) const;
    /// A point of the view (pixels from its frame's corner) on the screen, where
    /// it is drawn: the frame positions summed, then (when asked) the draw
    /// transform. The inverse of ConvertFromScreen.
    OZVector2 ConvertToScreen(const OZVector2& p, bool applyTransforms);
    /// A screen point in the view's space (what HitTest reads): through the draw
    /// transform's inverse (when asked), then less the frame positions.
    OZVector2 ConvertFromScreen(const OZVector2& p, bool applyTransforms);
    /// Whether the screen point lies in the frame grown by `margin` pixels (bounds included).
    bool HitTest(const OZVector2& screenPoint, float margin);
    /// Clears the input manager's first responder when it is this view or a descendant.
    void ReleaseTouchCapture();

    // Animations.

    /// The view animation now playing on the view; null when none.
    OZViewAnimation* GetCurrentAnimation() const { return mpCurrentAnimation; }
    /// Replaces the current animation; the previous one is stopped and unlinked.
    void SetCurrentAnimation(OZViewAnimation* animation);
    /// The style set's standard animation of the type for this view (ease curve and
    /// type -1 for the type's own), played; null when the type has none.
    OZViewAnimation* PlayStyleAnimation(int type, int easeCurve = -1, int easeType = -1);
    /// Called by view animations made for this view and by their destructors.
    void AddAnimationLink(OZViewAnimation* animation);
    void RemoveAnimationLink(OZViewAnimation* animation);
    /// Called by an animation that stops being the current one.
    void ClearCurrentAnimation(OZViewAnimation* animation);

    // Deletion.

    /// Removes the view from its parent (detaching it) and deletes it with its
    /// tree. While a control event is being sent (an EventScope is open) only the
    /// removal happens at once: the deletion waits for DeletePendingTrees, which
    /// the UI's frame step (OZViewAnimation::UpdateAll) calls once per update,
    /// after input. So no control is deleted from inside its own event, nor while
    /// the input manager still walks past it. Null is ignored.
    static void DeleteTree(OZView* view);
    /// Deletes the trees DeleteTree deferred (OZViewAnimation::UpdateAll calls it). Main thread.
    static void DeletePendingTrees();
    /// Open while a control sends an event.
    class EventScope {
    public:
        EventScope();
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;
    };
    /// Trees waiting for deletion.
    static size_t GetPendingDeletionCount();

    // Properties.

    /// The bag of declared properties.
    OZKeyValueDict& GetProperties() { return mProperties; }
    const OZKeyValueDict& GetProperties() const { return mProperties; }
    /// The value of a key when it holds one (present and not none); null otherwise.
    const OZValue* FindProperty(const OZHashKey& key) const;
    /// Typed reads; false (out unchanged) when the key holds no value of that kind.
    bool GetColorProperty(const OZHashKey& key, OZColor& out) const;
    bool GetStringProperty(const OZHashKey& key, OZString& out) const;
    bool GetIntProperty(const OZHashKey& key, int& out) const;
    bool GetFloatProperty(const OZHashKey& key, float& out) const;
    bool GetBoolProperty(const OZHashKey& key, bool& out) const;
    /// Stores a value (see OZKeyValueDict::SetValue).
    template <typename T> void SetProperty(const OZHashKey& key, const T& value) { mProperties.SetValue(key, value); }

    // Plain state.

    const OZArray<OZView*>& GetChildren() const { return mChildren; }
    OZView* GetParent() const { return mpParent; }
    bool IsAttached() const { return mAttached; }
    const OZString& GetName() const { return mName; }
    void SetName(const OZString& name) { mName = name; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool GetEnabledFlag() const { return mEnabled; }
    void SetTouchable(bool touchable) { mTouchable = touchable; }
    bool IsTouchable() const { return mTouchable; }
    void SetClipsTouches(bool clips) { mClipsTouches = clips; }
    void SetClipsToFrame(bool clips) { mClipsToFrame = clips; }
    void SetBlocksInputWhileAnimating(bool blocks) { mBlocksInputWhileAnimating = blocks; }
    void SetPivotMode(int mode) { mPivotMode = mode; }
    void SetRelativeLayout(bool relative);
    bool HasRelativeComponents() const { return mHasRelativeComponents; }
    const OZRect& GetRelativeFrame() const { return mRelativeFrame; }
    void SetAutoResizeMask(int mask) { mAutoResizeMask = mask; }
    int GetAutoResizeMask() const { return mAutoResizeMask; }
    void SetLayoutFrame(const OZRect& frame) { mLayoutFrame = frame; }
    const OZRect& GetLayoutFrame() const { return mLayoutFrame; }
    void SetLayoutParentSize(const OZSize& size) { mLayoutParentSize = size; }
    const OZSize& GetLayoutParentSize() const { return mLayoutParentSize; }
    int GetContentMode() const { return mContentMode; }
    int GetDrawOrderIndex() const { return mDrawOrderIndex; }
    /// Set by the UI draw manager while it numbers the tree.
    void SetDrawOrderIndex(int index) { mDrawOrderIndex = index; }
    bool IsDrawOwner() const { return mIsDrawOwner; }
    void SetDrawOwner(bool owner) { mIsDrawOwner = owner; }
    OZViewInfo* GetInfo() const { return mpInfo; }
    /// The controller that owns this view as its root; not owned.
    void SetController(OZIViewOwner* controller) { mpController = controller; }
    OZIViewOwner* GetController() const { return mpController; }
    const OZViewLayoutRecords* GetLayoutData() const { return mpLayoutData; }
    const OZString& GetLayoutName() const { return mLayoutName; }
    bool IsFromPrototype() const { return mFromPrototype; }
    void SetFromPrototype(bool fromPrototype) { mFromPrototype = fromPrototype; }
    OZUIDrawObject* GetBackgroundDrawObject() const { return mpBackgroundDrawObject; }

    /// The screen size in pixels (the reference of views without a parent).
    static OZSize GetScreenSize();
    /// The content scale by which margins given in units are multiplied.
    static float GetContentScale();
    /// The resolution scale (0.5, 1 or 2) of image insets and bar sizes.
    static float GetResolutionScale();
    /// Half away from zero: 10.5 gives 11, -10.5 gives -11.
    static float RoundHalfAway(float value);

protected:
    /// Makes the background quad when "BackgroundColor" holds a value (any old one
    /// is deleted first).
    void CreateBackgroundDrawObject();
    /// Tells the children (and through those without a transform, their
    /// children) that their world transform is stale.
    void InvalidateChildTransforms();

    bool mAttached = false;
    bool mEnabled = true;
    int mAutoResizeMask = NoAutoResize;
    OZRect mLayoutFrame;
    OZSize mLayoutParentSize;
    int mContentMode = ScaleToFill;
    bool mRelativeLayout = true;
    bool mHasRelativeComponents = false;
    OZRect mRelativeFrame;
    OZString mName;
    OZRect mFrame;
    OZView* mpParent = nullptr;
    OZUIDrawObject* mpBackgroundDrawObject = nullptr;
    OZArray<OZView*> mChildren;
    int mDrawOrderIndex = 0;
    int mContentDepth = 0;
    OZTransform* mpTransform = nullptr;
    int mPivotMode = PivotCenter;
    bool mClipsToFrame = false;
    float mAlpha = 1.0f;
    bool mTouchable = false;
    OZString mLayoutName;
    /// Whether the layout cache handed out an entry for mLayoutName.
    bool mLayoutAcquired = false;
    const OZViewLayoutRecords* mpLayoutData = nullptr;
    OZIViewOwner* mpController = nullptr;
    OZViewAnimation* mpCurrentAnimation = nullptr;
    /// Every view animation made for this view and not yet unlinked.
    OZArray<OZViewAnimation*> mAnimationLinks;
    OZViewInfo* mpInfo = nullptr;
    OZHashKey mStyleSetKey;
    OZUIStyle* mpUIStyle = nullptr;
    OZHashKey mStyleName;
    bool mIsDrawOwner = false;
    bool mBlocksInputWhileAnimating = true;
    bool mClipsTouches = false;
    bool mHidden = false;
    OZKeyValueDict mProperties;
    bool mFromPrototype = false;
};
