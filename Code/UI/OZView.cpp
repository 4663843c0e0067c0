/*
 * Runs a tree of UI nodes through attaching, layout, drawing, input and deletion. Attach goes from
 * the parent down, because a view's frame, style set, draw transform and opacity depend on its
 * ancestors; layout turns authored fractions or autoresize rules into pixels in mFrame, which
 * quads, pivots and hit tests then sum up the parent chain. SetFrame and SetStyleName rebuild an
 * attached view by detaching and attaching it again, while colour and alpha changes only recolour
 * quads. Input walks down the children and falls back to the view itself. DeleteTree unlinks a
 * view at once but defers the delete while a control event is being sent.
 */
#include "Code/UI/OZView.h"

#include "Code/UI/OZIUIHost.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZAngle.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZValue.h"
#include "Code/UI/OZIViewOwner.h"
#include "Code/UI/OZLayoutCache.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewInfo.h"

#include <cmath>

namespace {

// Keys ApplyInfo reads from a view info. The first two are also written back by
// ComputeAutoresizeFrame when the reference size changes.
const OZString kLayoutFrame("LayoutFrame");
const OZString kLayoutParentSize("LayoutParentSize");
const OZString kAutoResize("AutoResize");
const OZString kStyle("Style");
const OZString kRotation("Rotation");

// 0 is not a fraction, since it means the same either way, while 1 is one and stands for the whole
// parent length: under relative layout a frame component cannot mean exactly one pixel. Negative
// values down to -1 count too, and NaN fails both comparisons.
bool IsFraction(float v)
{
    const float magnitude = std::fabs(v);
    return magnitude > 0.0f && magnitude <= 1.0f;
}

/// num / den, or 1 when the denominator is 0 (or the result is not finite): a
/// zero authored size or margin scales nothing.
float SafeRatio(float num, float den)
{
    if (den == 0.0f) {
        return 1.0f;
    }
    // A tiny denominator can still overflow to infinity, and a NaN may come in with the arguments,
    // so the quotient is tested as well as the divisor.
    const float ratio = num / den;
    return std::isfinite(ratio) ? ratio : 1.0f;
}

// Keeps NaN and infinity out of stored frames, where they would spread into each sum taken over
// the ancestors.
float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

/// One axis of the autoresize rules: position l and length n authored for the
/// parent length o, placed in the reference length p. `lowBit`, `lengthBit` and
/// `highBit` are the flexible leading margin, length and trailing margin.
void AutoresizeAxis(int mask, int lowBit, int lengthBit, int highBit, float l, float n, float o, float p,
                    float& position, float& length)
{
    // The authored trailing margin. With l = 20, n = 70 and o = 100 it is 10.
    const float high = o - (l + n);
    const bool low = (mask & lowBit) != 0;
    const bool flexLength = (mask & lengthBit) != 0;
    const bool trailing = (mask & highBit) != 0;
    // With no flexible bit, or only the trailing one, these authored values stand and the trailing
    // margin takes up the change in parent length.
    position = l;
    length = n;
    if (flexLength) {
        if (low && trailing) {
            length = n * SafeRatio(p, o);
        } else if (low) {
            // The trailing margin stays fixed and the rest is shared in proportion. With l = 20, n
            // = 70, o = 100 and p = 190 the ratio is 180 / 90 = 2, so the length becomes 140 and
            // the position below 40, which leaves the margin of 10.
            length = n * SafeRatio(p - high, o - high);
        } else if (trailing) {
            // The leading margin stays fixed. With l = 20, n = 40, o = 100 and p = 180 the ratio
            // is 160 / 80 = 2: the length becomes 80 and the trailing margin grows from 40 to 80.
            length = n * SafeRatio(p - l, o - l);
        } else {
            // Both margins are fixed and the length takes the rest: l = 10, n = 80, o = 100 and p
            // = 200 give 180.
            length = p - (l + high);
        }
    }
    if (low) {
        if (flexLength && trailing) {
            position = l * SafeRatio(p, o);
        } else if (flexLength) {
            position = l * SafeRatio(p - high, o - high);
        } else if (trailing) {
            // Splits the free space in the authored proportion. With l = 20, n = 20, o = 100 and p
            // = 200, f is 20 / 80 = 0.25 and the position 180 * 0.25 = 45. A leading margin of 0,
            // or a length that fills the parent, uses one half and so centres the view.
            const float f = l == 0.0f ? 0.5f : (o - n == 0.0f ? 0.5f : l / (o - n));
            position = (p - n) * (std::isfinite(f) ? f : 0.5f);
        } else {
            // Keeps the distance to the far edge: l = 70, n = 20, o = 100 and p = 200 give 200 -
            // (20 + 10) = 170.
            position = p - (n + high);
        }
    }
    position = Finite(position);
    length = Finite(length);
}

} // namespace

OZView::OZView() : OZView(OZRect::Unit) {}

OZView::OZView(const OZRect& frame) : mFrame(frame), mStyleSetKey(OZStyleName::None()), mStyleName(OZStyleName::None())
{
    // An entry without a value declares the key. ApplyInfo copies values just for keys already in
    // the bag, so without this entry a background colour in a view info would be ignored.
    mProperties.Set(OZViewKey::BackgroundColor(), new OZValue());
    UpdateRelativeLayout();
}

// mLayoutAcquired is left at false although the layout name is copied: the copy acquired nothing
// from the layout cache, so its destructor must not release the name. The parent, controller and
// attached state also keep their defaults, so the copy starts outside the tree.
OZView::OZView(const OZView& other)
    : OZResponder(other), mEnabled(other.mEnabled), mAutoResizeMask(other.mAutoResizeMask),
      mLayoutFrame(other.mLayoutFrame), mLayoutParentSize(other.mLayoutParentSize), mContentMode(other.mContentMode),
      mRelativeLayout(other.mRelativeLayout), mHasRelativeComponents(other.mHasRelativeComponents),
      mRelativeFrame(other.mRelativeFrame), mName(other.mName), mFrame(other.mFrame),
      mContentDepth(other.mContentDepth), mPivotMode(other.mPivotMode), mClipsToFrame(other.mClipsToFrame),
      mAlpha(other.mAlpha), mTouchable(other.mTouchable), mLayoutName(other.mLayoutName),
      mpLayoutData(other.mpLayoutData), mpInfo(other.mpInfo), mStyleSetKey(other.mStyleSetKey),
      mpUIStyle(other.mpUIStyle), mStyleName(other.mStyleName), mIsDrawOwner(other.mIsDrawOwner),
      mBlocksInputWhileAnimating(other.mBlocksInputWhileAnimating), mClipsTouches(other.mClipsTouches),
      mHidden(other.mHidden), mFromPrototype(other.mFromPrototype)
{
    for (const auto& entry : other.mProperties) {
        if (entry.second == nullptr) {
            continue;
        }
        // A value whose copy cannot be made (an object of no registered class) is left out.
        if (OZValue* copy = entry.second->Clone()) {
            mProperties.Set(entry.first, copy);
        }
    }
    if (other.mpTransform != nullptr) {
        // Made through GetOrCreateTransform so that the new transform reports to this view and not
        // to the source. The pivot is not copied, because Attach computes it from the laid-out
        // frame.
        OZTransform* transform = GetOrCreateTransform();
        transform->SetPosition(other.mpTransform->GetPosition());
        transform->SetScale(other.mpTransform->GetScale());
        transform->SetRotation(other.mpTransform->GetRotation());
        transform->SetScalePivot(OZVector2(other.mpTransform->GetScalePivot().x, other.mpTransform->GetScalePivot().y));
    }
}

OZView::~OZView()
{
    // The controller that owns this view hears of it before anything goes, so that
    // it never deletes (or touches) the view again.
    if (OZIViewOwner* owner = mpController) {
        mpController = nullptr;
        owner->OnOwnedViewDeleted(this);
    }
    // Every animation made for the view loses it and counts as finished: before the
    // detach below, which would stop the current one the ordinary way.
    OZArray<OZViewAnimation*> links;
    // The list is emptied before the walk: an animation that calls RemoveAnimationLink from
    // ViewDeleted then edits the empty member and not the array being walked.
    std::swap(links, mAnimationLinks);
    mpCurrentAnimation = nullptr;
    for (OZViewAnimation* animation : links) {
        animation->ViewDeleted(this);
    }
    // Deleted while attached: detached first, so that no quad outlives the view,
    // and taken out of the parent, which would otherwise keep a dangling child.
    if (mAttached) {
        // Virtual calls on this view made from its destructor reach OZView's own versions, as the
        // derived parts are already gone. Overrides of DestroyDrawObjects and OnDetached in a
        // derived class therefore do not run on this path; the children, still whole, get theirs.
        Detach();
    }
    if (mpParent != nullptr) {
        mpParent->mChildren.Remove(this);
        mpParent = nullptr;
    }
    if (gpInputMgr != nullptr && gpInputMgr->GetFirstResponder() == this) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
    if (gpUIDrawMgr != nullptr && gpUIDrawMgr->GetNumberingRoot() == this) {
        gpUIDrawMgr->SetNumberingRoot(nullptr);
    }
    // Gives back just what ApplyLayoutName acquired, and copes with a style manager that is
    // already gone.
    if (mLayoutAcquired && gpUIStyleMgr != nullptr && gpUIStyleMgr->GetLayoutCache() != nullptr) {
        gpUIStyleMgr->GetLayoutCache()->Release(mLayoutName);
    }
    // Children leave this view before they go, so that none looks back at it.
    OZArray<OZView*> children;
    std::swap(children, mChildren);
    for (OZView* child : children) {
        // With a null parent the child's destructor skips removing itself from a list.
        child->mpParent = nullptr;
        delete child;
    }
    delete mpBackgroundDrawObject;
    mpBackgroundDrawObject = nullptr;
    if (mpTransform != nullptr) {
        // The delegate is cut before the reference is dropped, so a transform still held elsewhere
        // cannot call back into a destroyed view.
        mpTransform->SetDelegate(nullptr);
        mpTransform->Release();
        mpTransform = nullptr;
    }
    mProperties.mpDelegate = nullptr;
}

// Responder.

OZResponder* OZView::GetNextResponder()
{
    // Tested first, so the root view passes events on to the current mode even when it also has a
    // controller or a parent.
    if (gpUIHost != nullptr && gpUIHost->GetRootView() == this) {
        return gpUIHost->GetModeResponder();
    }
    if (mpController != nullptr) {
        return mpController->GetOwnerResponder();
    }
    return mpParent;
}

bool OZView::HandleInputEvent(OZInputEvent* event)
{
    if (event == nullptr || mHidden) {
        return false;
    }
    // Refuses the event for the whole subtree, since this comes before the children are asked. A
    // paused or finished animation does not block.
    if (mBlocksInputWhileAnimating && mpCurrentAnimation != nullptr && mpCurrentAnimation->IsPlaying() &&
        !mpCurrentAnimation->IsFinished()) {
        return false;
    }
    // The own flag is enough here: an event coming down the tree has already passed this test in
    // the ancestors that offered it.
    if (!IsEnabled(false)) {
        return false;
    }
    bool offerChildren = false;
    switch (event->mType) {
    case OZInputEvent::BackPressed:
    case OZInputEvent::KeyDown:
    case OZInputEvent::OtherInput:
    case OZInputEvent::Scroll:
        offerChildren = true;
        break;
    case OZInputEvent::TouchBegan:
        // The margin grows with the content scale: at a scale of 2, touches up to 20 pixels
        // outside the frame still get through. A touch beyond that is refused for the view itself
        // too.
        if (mClipsTouches && !HitTest(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)),
                                      kClipTouchMargin * GetContentScale())) {
            return false;
        }
        offerChildren = true;
        break;
    default:
        break;
    }
    if (offerChildren) {
        // Topmost first; a child's handler may remove children, so the index is
        // checked against the current list at every step.
        for (size_t i = mChildren.Size(); i > 0; --i) {
            // If five children are present and the handler of the last removes three, the indices
            // 4 and 3 are passed over and the walk goes on at 2.
            if (i > mChildren.Size()) {
                continue;
            }
            if (mChildren[i - 1]->HandleInputEvent(event)) {
                return true;
            }
        }
    }
    return OZResponder::HandleInputEvent(event);
}

// Tests the exact frame, without the margin that HandleInputEvent grants to touches meant for
// children.
bool OZView::OnTouchBegan(OZInputEvent* event)
{
    if (!mTouchable) {
        return false;
    }
    return HitTest(OZVector2(static_cast<float>(event->mX), static_cast<float>(event->mY)), 0.0f);
}

bool OZView::OnTouchMoved(OZInputEvent* event)
{
    (void)event;
    // No hit test, so a drag that has left the frame is still taken.
    return mTouchable;
}

bool OZView::OnTouchEnded(OZInputEvent* event)
{
    (void)event;
    return mTouchable;
}

// Hooks.

void OZView::ApplyInfo(OZViewInfo* info)
{
    if (info == nullptr) {
        return;
    }
    // The keys are gathered first because the loop writes to the bag they come from.
    OZArray<OZHashKey> keys;
    mProperties.GetKeys(keys);
    for (const OZHashKey& key : keys) {
        if (const OZValue* value = info->FindValue(key.GetName())) {
            mProperties.CopyValue(key, value);
        }
    }
    // Frames from an info are plain pixels, so a width of 1 there is one pixel and not the full
    // parent.
    mRelativeLayout = false;
    UpdateRelativeLayout();
    mpInfo = info;
    mName = info->GetName();
    if (info->FindValue(kAutoResize) != nullptr) {
        mAutoResizeMask = info->Get<int>(kAutoResize, mAutoResizeMask);
    }
    OZRect layoutFrame;
    if (info->GetValue(layoutFrame, kLayoutFrame)) {
        // mFrame serves a view without an autoresize mask; mLayoutFrame is the base from which the
        // autoresize rules compute.
        mFrame = layoutFrame;
        mLayoutFrame = layoutFrame;
    }
    OZSize parentSize;
    if (info->GetValue(parentSize, kLayoutParentSize)) {
        mLayoutParentSize = parentSize;
    } else {
        // Without an authored parent size the view counts as having filled its parent. A frame of
        // (0, 0, 100, 50) with a flexible width then has no margins and becomes 300 wide in a
        // parent of 300.
        mLayoutParentSize = mLayoutFrame.GetSize();
    }
    OZString style;
    if (info->FindValue(kStyle) != nullptr && info->GetValue(style, kStyle)) {
        mStyleName = OZHashKey(style);
    }
    float rotation = 0.0f;
    // A zero angle makes no transform, so the view goes on drawing with its parent's.
    if (info->GetValue(rotation, kRotation) && rotation != 0.0f) {
        GetOrCreateTransform()->SetRotation(OZAngle(-rotation, OZAngle::Degrees));
    }
}

bool OZView::IsEnabled(bool includeAncestors)
{
    if (!mEnabled) {
        return false;
    }
    if (includeAncestors && mpParent != nullptr) {
        return mpParent->IsEnabled(true);
    }
    return true;
}

void OZView::SetAnimatedProperty(uint32_t nameHash, float value)
{
    (void)nameHash;
    (void)value;
}

void OZView::OnKeyValueChanged(const OZHashKey& key)
{
    if (!mAttached) {
        return;
    }
    if (key == OZViewKey::BackgroundColor()) {
        if (mpBackgroundDrawObject == nullptr) {
            CreateBackgroundDrawObject();
        }
        // ApplyDrawAlpha reads the colour from the bag again, so this brings in the new colour as
        // well as the alpha.
        UpdateDrawAlpha();
    }
}

void OZView::CreateDrawObjects()
{
    CreateBackgroundDrawObject();
}

void OZView::CreateBackgroundDrawObject()
{
    OZColor color;
    if (!GetColorProperty(OZViewKey::BackgroundColor(), color) || gpUIDrawMgr == nullptr) {
        return;
    }
    delete mpBackgroundDrawObject;
    mpBackgroundDrawObject =
        gpUIDrawMgr->CreateQuadDrawObject(this, kBackgroundDepth, nullptr, GetDrawTransform(), 4, 6);
    // The quad lies at the frame positions summed over the ancestors, the same space in which
    // Attach places pivots. A corner local to the view would be scaled and turned about the wrong
    // point.
    mpBackgroundDrawObject->SetQuadRect(OZRect(GetScreenOrigin(), mFrame.GetSize()));
    // Just the own alpha, cut to a byte: 0.5 gives 127. Attach and OnKeyValueChanged call
    // UpdateDrawAlpha afterwards, which puts the effective alpha in its place.
    color.a = static_cast<uint8_t>(static_cast<int>(mAlpha * 255.0f) & 0xFF);
    mpBackgroundDrawObject->SetColor(color);
}

void OZView::DestroyDrawObjects()
{
    if (mpCurrentAnimation != nullptr) {
        mpCurrentAnimation->Detach();
    }
    delete mpBackgroundDrawObject;
    mpBackgroundDrawObject = nullptr;
}

void OZView::ApplyDrawAlpha(float alpha)
{
    OZColor color;
    if (mpBackgroundDrawObject == nullptr || !GetColorProperty(OZViewKey::BackgroundColor(), color)) {
        return;
    }
    mpBackgroundDrawObject->SetColor(OZColor(color, alpha));
}

void OZView::TransformModified(OZTransform* transform)
{
    if (transform == mpTransform) {
        InvalidateChildTransforms();
    }
}

void OZView::InvalidateChildTransforms()
{
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        OZView* child = mChildren[i];
        // A child without a transform draws with an ancestor's, so transforms further down may
        // hang directly below this view's and have to be reached through that child.
        if (child->mpTransform != nullptr) {
            child->mpTransform->InvalidateWorld();
        } else {
            child->InvalidateChildTransforms();
        }
    }
}

// The tree.

void OZView::AddChild(OZView* child)
{
    // A refused child is not taken over: it stays with the caller.
    if (child == nullptr || child == this || child->mpParent != nullptr) {
        OZLogError("The view %s cannot take a child that is null, itself or another view's child", mName.c_str());
        return;
    }
    mChildren.Append(child);
    // Set before Attach, which climbs the parent chain for the style set, the reference size and
    // the alpha.
    child->mpParent = this;
    if (mAttached) {
        child->Attach();
    }
}

void OZView::RemoveFromParent()
{
    // Detached while the parent is still linked, so detach hooks can reach it. A view without a
    // parent is detached as well.
    Detach();
    if (mpParent == nullptr) {
        return;
    }
    ReleaseTouchCapture();
    mpParent->mChildren.Remove(this);
    mpParent = nullptr;
}

void OZView::Attach()
{
    if (mHidden || mAttached) {
        return;
    }
    // Resolved before layout and drawing, so whatever ApplyUIStyle changes is in force for both.
    mpUIStyle = ResolveUIStyle(this);
    ApplyUIStyle(mpUIStyle);
    // Set this early because UpdateDrawAlpha does nothing on a detached view and the children's
    // GetReferenceSize reads it. A nested Attach also returns at once.
    mAttached = true;
    if (mpParent != nullptr && mpParent->mpLayoutData != nullptr) {
        // Record sets travel down the tree this way: a view without its own adopts its parent's
        // and hands it on when its children attach.
        ApplyLayoutData(mpParent->mpLayoutData);
    }
    ApplyLayout();
    // Needs the final frame, so it follows ApplyLayout. With a screen origin of (100, 50) and a
    // size of 40 x 20, PivotCenter gives (120, 60).
    if (mpTransform != nullptr) {
        OZVector2 pivot;
        if (mPivotMode == PivotFramePosition) {
            pivot = GetScreenOrigin();
        } else if (mPivotMode == PivotCenter) {
            pivot = GetScreenOrigin() + OZVector2(mFrame.width * 0.5f, mFrame.height * 0.5f);
        }
        mpTransform->SetPivot(OZVector3(pivot.x, pivot.y, 0.0f));
    }
    // The own size is known and the children are not yet attached, so a frame given to a child
    // here is stored without a rebuild and resolved when that child attaches.
    LayoutSubviews();
    CreateDrawObjects();
    UpdateDrawAlpha();
    // By index: a child's attach may change this view's children.
    for (size_t i = 0; i < mChildren.Size() && mAttached; ++i) {
        OZView* child = mChildren[i];
        child->mpParent = this;
        child->Attach();
    }
    // A child's attach may have detached this view; the delegate must then stay unset and
    // OnAttached must not run.
    if (!mAttached) {
        return;
    }
    // Set last, so property changes made while the view was being built do not come back through
    // OnKeyValueChanged.
    mProperties.mpDelegate = this;
    OnAttached();
}

void OZView::Detach()
{
    if (!mAttached) {
        return;
    }
    // Undoes Attach from the other end: notifications stop first, the children go before the own
    // draw objects, and OnDetached runs while mAttached is still true.
    mProperties.mpDelegate = nullptr;
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        mChildren[i]->Detach();
    }
    DestroyDrawObjects();
    OnDetached();
    mAttached = false;
    mDrawOrderIndex = 0;
}

OZView* OZView::FindChildByName(const OZString& name)
{
    if (mName == name) {
        return this;
    }
    for (OZView* child : mChildren) {
        if (OZView* found = child->FindChildByName(name)) {
            return found;
        }
    }
    return nullptr;
}

// Layout.

void OZView::SetFrame(const OZRect& frame)
{
    mFrame = frame;
    // The fractions must be taken from the new frame before Attach, which would otherwise lay out
    // from the old ones.
    UpdateRelativeLayout();
    if (mAttached) {
        Detach();
        Attach();
    }
}

OZRect OZView::GetFrame() const
{
    if (!mAttached && mHasRelativeComponents) {
        return OZRect::Unit;
    }
    return mFrame;
}

void OZView::SetHidden(bool hidden)
{
    // Stored before the branches because Attach refuses a hidden view.
    mHidden = hidden;
    if (hidden && mAttached) {
        Detach();
    } else if (!hidden && !mAttached && mpParent != nullptr && mpParent->mAttached) {
        Attach();
    }
}

void OZView::SetRelativeLayout(bool relative)
{
    mRelativeLayout = relative;
    UpdateRelativeLayout();
}

void OZView::UpdateRelativeLayout()
{
    if (!mRelativeLayout) {
        // mRelativeFrame keeps its old contents here; this flag tells readers whether it counts.
        mHasRelativeComponents = false;
        return;
    }
    const float components[4] = {mFrame.x, mFrame.y, mFrame.width, mFrame.height};
    float relative[4];
    mHasRelativeComponents = false;
    for (int i = 0; i < 4; ++i) {
        if (IsFraction(components[i])) {
            relative[i] = components[i];
            mHasRelativeComponents = true;
        } else {
            // kAbsolute is -2, outside the range of fractions, so the two cannot be confused. A
            // frame of (0, 0.5, 1, 40) is stored as (-2, 0.5, 1, -2).
            relative[i] = kAbsolute;
        }
    }
    mRelativeFrame = OZRect(relative[0], relative[1], relative[2], relative[3]);
}

OZSize OZView::GetReferenceSize() const
{
    if (mpParent == nullptr) {
        return GetScreenSize();
    }
    // Such a parent has no pixel size yet, so its children measure against a unit square.
    if (!mpParent->mAttached && mpParent->mHasRelativeComponents) {
        return OZSize(1.0f, 1.0f);
    }
    return mpParent->mFrame.GetSize();
}

void OZView::ApplyLayout()
{
    const OZSize reference = GetReferenceSize();
    // The mask takes precedence: fractions are ignored and mFrame is replaced by the result
    // computed from mLayoutFrame, including a frame given through SetFrame.
    if (mAutoResizeMask != NoAutoResize) {
        mFrame = ComputeAutoresizeFrame(reference);
        return;
    }
    if (!mHasRelativeComponents) {
        return;
    }
    auto place = [](float fraction, float absolute, float size) {
        // In a reference of 320 x 480 the frame (0, 0.5, 1, 40) becomes (0, 240, 320, 40). The
        // fractions stay in mRelativeFrame, so a later attach in another size starts from them and
        // not from these pixels.
        return fraction == kAbsolute ? absolute : Finite(RoundHalfAway(fraction * size));
    };
    mFrame =
        OZRect(place(mRelativeFrame.x, mFrame.x, reference.width), place(mRelativeFrame.y, mFrame.y, reference.height),
               place(mRelativeFrame.width, mFrame.width, reference.width),
               place(mRelativeFrame.height, mFrame.height, reference.height));
}

OZRect OZView::ComputeAutoresizeFrame(const OZSize& referenceSize)
{
    // NoAutoResize is -1, which has all bits set; used as it is, it would make each margin and
    // length flexible.
    const int mask = mAutoResizeMask == NoAutoResize ? 0 : mAutoResizeMask;
    OZRect result;
    AutoresizeAxis(mask, FlexibleLeftMargin, FlexibleWidth, FlexibleRightMargin, mLayoutFrame.x, mLayoutFrame.width,
                   mLayoutParentSize.width, referenceSize.width, result.x, result.width);
    AutoresizeAxis(mask, FlexibleTopMargin, FlexibleHeight, FlexibleBottomMargin, mLayoutFrame.y, mLayoutFrame.height,
                   mLayoutParentSize.height, referenceSize.height, result.y, result.height);
    if (referenceSize.width != mLayoutParentSize.width || referenceSize.height != mLayoutParentSize.height) {
        // The result becomes the authored frame for the next call, so a call with a trial size
        // moves the base for later ones. It is stored before rounding, so that repeated resizes do
        // not add up rounding errors: an x of 10.5 is returned as 11 but kept as 10.5. The info
        // gets the same values, and a view filled from it later starts there.
        mLayoutFrame = result;
        mLayoutParentSize = referenceSize;
        if (mpInfo != nullptr) {
            mpInfo->SetRectValue(kLayoutFrame, result);
            mpInfo->SetSizeValue(kLayoutParentSize, referenceSize);
        }
    }
    return OZRect(RoundHalfAway(result.x), RoundHalfAway(result.y), RoundHalfAway(result.width),
                  RoundHalfAway(result.height));
}

void OZView::ApplyLayoutName(const OZString& name)
{
    OZLayoutCache* cache = gpUIStyleMgr != nullptr ? gpUIStyleMgr->GetLayoutCache() : nullptr;
    if (mLayoutAcquired && cache != nullptr) {
        cache->Release(mLayoutName);
    }
    // Cleared until Acquire succeeds, so releases stay paired with acquisitions. An empty name
    // just gives up the previous one.
    mLayoutAcquired = false;
    mLayoutName = name;
    OZLayoutCacheInfo* entry = cache != nullptr && !name.empty() ? cache->Acquire(name) : nullptr;
    if (entry == nullptr) {
        return;
    }
    mLayoutAcquired = true;
    // The named file replaces the records the view held, so that a second name
    // lays the tree out by its own file.
    mpLayoutData = entry->GetRecords();
    ApplyLayoutData(entry->GetRecords());
}

void OZView::ApplyLayoutData(const OZViewLayoutRecords* records)
{
    if (mpLayoutData == nullptr) {
        mpLayoutData = records;
    }
    if (mpLayoutData == nullptr) {
        return;
    }
    // Records are found by view name, so the name must be set before this. Just the inputs of the
    // layout change here; mFrame follows at the next ApplyLayout.
    if (const OZViewLayoutData* record = mpLayoutData->Get(mName, nullptr)) {
        mLayoutFrame = record->mFrame;
        mLayoutParentSize = record->mParentSize;
        mAutoResizeMask = static_cast<int>(record->mResizeFlags);
    }
}

// Looks.

void OZView::SetStyleName(const OZHashKey& name)
{
    // Compared before the store. The rebuild is needed because Attach is where ApplyUIStyle gets
    // called.
    const bool changed = name != mStyleName;
    mStyleName = name;
    if (mAttached && changed) {
        Detach();
        Attach();
    }
}

OZUIStyle* OZView::ResolveUIStyle(OZView* view)
{
    OZHashKey key = OZStyleName::Default();
    // The nearest answer wins, and at each level the view's own key comes before its controller's.
    for (OZView* current = view; current != nullptr; current = current->mpParent) {
        if (current->mStyleSetKey != OZStyleName::None()) {
            key = current->mStyleSetKey;
            break;
        }
        if (current->mpController != nullptr && current->mpController->GetUIStyleKey() != OZStyleName::None()) {
            key = current->mpController->GetUIStyleKey();
            break;
        }
    }
    return gpUIStyleMgr != nullptr ? gpUIStyleMgr->GetStyle(key) : nullptr;
}

void OZView::SetAlpha(float alpha)
{
    if (alpha == mAlpha) {
        return;
    }
    mAlpha = alpha;
    UpdateDrawAlpha();
}

float OZView::GetEffectiveAlpha() const
{
    float alpha = mAlpha;
    // Opacities multiply: 0.5 inside a parent of 0.5 under an opaque root gives 0.25.
    for (const OZView* ancestor = mpParent; ancestor != nullptr; ancestor = ancestor->mpParent) {
        alpha *= ancestor->mAlpha;
    }
    return alpha;
}

void OZView::UpdateDrawAlpha()
{
    // Also stops the descent at a detached child; its subtree gets its alpha when it attaches.
    if (!mAttached) {
        return;
    }
    ApplyDrawAlpha(GetEffectiveAlpha());
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        mChildren[i]->UpdateDrawAlpha();
    }
}

// Transform and coordinates.

OZTransform* OZView::GetOrCreateTransform()
{
    if (mpTransform == nullptr) {
        mpTransform = new OZTransform();
        mpTransform->SetDelegate(this);
    }
    return mpTransform;
}

OZTransform* OZView::GetDrawTransform()
{
    // Brings the chain up to date from the root down on each call. Ancestors without a transform
    // are passed over, so the parent set below is the draw transform of the nearest ancestor that
    // has one.
    OZTransform* parentTransform = mpParent != nullptr ? mpParent->GetDrawTransform() : nullptr;
    if (mpTransform == nullptr) {
        return parentTransform;
    }
    if (mpTransform->GetParent() != parentTransform) {
        mpTransform->SetParent(parentTransform);
    }
    if (mClipsToFrame) {
        // Set again on each call, since the frames of the view or its ancestors may have changed.
        mpTransform->SetClipRect(OZRect(GetScreenOrigin(), mFrame.GetSize()));
    }
    return mpTransform;
}

void OZView::SetPosition(const OZVector2& position)
{
    GetOrCreateTransform()->SetPosition(position);
}

OZVector2 OZView::GetPosition()
{
    // Reading makes a missing transform too, after which GetDrawTransform returns the view's own
    // instead of the parent's. GetScale does the same.
    const OZVector3& position = GetOrCreateTransform()->GetPosition();
    return OZVector2(position.x, position.y);
}

void OZView::SetScale(const OZVector2& scale)
{
    GetOrCreateTransform()->SetScale(scale);
}

void OZView::SetUniformScale(float scale)
{
    GetOrCreateTransform()->SetScale(scale);
}

OZVector2 OZView::GetScale()
{
    const OZVector3& scale = GetOrCreateTransform()->GetScale();
    return OZVector2(scale.x, scale.y);
}

void OZView::SetRotation(const OZAngle& angle)
{
    GetOrCreateTransform()->SetRotation(OZAngle(-angle.mValue, angle.mUnits));
}

OZVector2 OZView::GetScreenOrigin(const OZVector2& p) const
{
    OZVector2 result = p;
    // Starts with the view's own frame. The point (5, 5) in a view at (10, 20) whose parent, the
    // root, lies at (100, 0) gives (115, 25).
    for (const OZView* view = this; view != nullptr; view = view->mpParent) {
        result.x += view->mFrame.x;
        result.y += view->mFrame.y;
    }
    return result;
}

OZVector2 OZView::ConvertToScreen(const OZVector2& p, bool applyTransforms)
{
    // As the view is drawn: its quads lie at the frame positions summed over the
    // ancestors, and the draw transform (the scrolled content's offset, the
    // scales and turns of every ancestor, about pivots in that same space) takes
    // them to the screen. Applying a transform before the frames above it are
    // added would scale and turn those frames about the wrong point.
    const OZVector2 result = GetScreenOrigin(p);
    if (applyTransforms) {
        if (OZTransform* transform = GetDrawTransform()) {
            return transform->LocalToWorld(result);
        }
    }
    return result;
}

OZVector2 OZView::ConvertFromScreen(const OZVector2& p, bool applyTransforms)
{
    OZVector2 result = p;
    if (applyTransforms) {
        // Undone before the frames are subtracted, the reverse of the order in ConvertToScreen.
        if (OZTransform* transform = GetDrawTransform()) {
            result = transform->WorldToLocal(result);
        }
    }
    for (const OZView* view = this; view != nullptr; view = view->mpParent) {
        result.x -= view->mFrame.x;
        result.y -= view->mFrame.y;
    }
    return result;
}

bool OZView::HitTest(const OZVector2& screenPoint, float margin)
{
    const OZVector2 local = ConvertFromScreen(screenPoint, true);
    // After the conversion the frame's corner is (0, 0), so just the size counts: a width of 40
    // with a margin of 10 accepts x from -10 to 50.
    return local.x >= -margin && local.x <= mFrame.width + margin && local.y >= -margin &&
           local.y <= mFrame.height + margin;
}

void OZView::ReleaseTouchCapture()
{
    for (size_t i = 0; i < mChildren.Size(); ++i) {
        mChildren[i]->ReleaseTouchCapture();
    }
    if (gpInputMgr != nullptr && gpInputMgr->GetFirstResponder() == this) {
        gpInputMgr->SetFirstResponder(nullptr);
    }
}

// Animations.

void OZView::SetCurrentAnimation(OZViewAnimation* animation)
{
    if (animation == mpCurrentAnimation) {
        return;
    }
    OZViewAnimation* previous = mpCurrentAnimation;
    // The new animation is stored before the old one is detached: if the old one then calls
    // ClearCurrentAnimation, it no longer matches and the new one stays.
    mpCurrentAnimation = animation;
    if (previous != nullptr) {
        previous->Detach();
    }
}

void OZView::ClearCurrentAnimation(OZViewAnimation* animation)
{
    if (mpCurrentAnimation == animation) {
        mpCurrentAnimation = nullptr;
    }
}

OZViewAnimation* OZView::PlayStyleAnimation(int type, int easeCurve, int easeType)
{
    // A view that was not attached yet has no stored style set, so it is looked up through the
    // ancestors.
    OZUIStyle* style = mpUIStyle != nullptr ? mpUIStyle : ResolveUIStyle(this);
    if (style == nullptr) {
        return nullptr;
    }
    OZViewAnimation* animation = style->CreateViewAnimation(type, this, easeCurve, easeType);
    if (animation != nullptr) {
        animation->Play();
    }
    return animation;
}

void OZView::AddAnimationLink(OZViewAnimation* animation)
{
    if (animation != nullptr && !mAnimationLinks.Contains(animation)) {
        mAnimationLinks.Append(animation);
    }
}

void OZView::RemoveAnimationLink(OZViewAnimation* animation)
{
    mAnimationLinks.Remove(animation);
    // An animation being unlinked may also be the current one; without this the view would keep a
    // pointer to it.
    ClearCurrentAnimation(animation);
}

// Deletion.

namespace {

// A count and not a flag, because a control's event may lead another control to send its own
// inside the first.
int gEventScopeDepth = 0;

OZArray<OZView*>& PendingDeletions()
{
    // Built on first use, so it does not depend on the order in which globals are initialised.
    static OZArray<OZView*> views;
    return views;
}

} // namespace

void OZView::DeleteTree(OZView* view)
{
    if (view == nullptr) {
        return;
    }
    // Done at once even inside an open scope, so the view leaves the screen and the input walk
    // although its memory stays until later.
    view->RemoveFromParent();
    if (gEventScopeDepth > 0) {
        // A tree may be deleted twice during one event; a second entry would delete it twice.
        if (!PendingDeletions().Contains(view)) {
            PendingDeletions().Append(view);
        }
        return;
    }
    delete view;
}

OZView::EventScope::EventScope()
{
    ++gEventScopeDepth;
}

OZView::EventScope::~EventScope()
{
    // Closing the last scope deletes nothing by itself: queued trees stay until DeletePendingTrees
    // runs.
    --gEventScopeDepth;
}

void OZView::DeletePendingTrees()
{
    // Deleting may queue more (a tree deleted from a detach hook): all go.
    while (!PendingDeletions().IsEmpty()) {
        // Taken out of the queue before the delete, so a destructor that queues or counts trees
        // sees a consistent list.
        OZView* view = PendingDeletions()[0];
        PendingDeletions().Erase(0);
        delete view;
    }
}

size_t OZView::GetPendingDeletionCount()
{
    return PendingDeletions().Size();
}

// Properties.

const OZValue* OZView::FindProperty(const OZHashKey& key) const
{
    const OZValue* value = mProperties.GetValue(key);
    // A key declared without a value reads as absent here, so the typed getters fail for it too.
    return value != nullptr && !value->IsNone() ? value : nullptr;
}

bool OZView::GetColorProperty(const OZHashKey& key, OZColor& out) const
{
    const OZValue* value = FindProperty(key);
    // The object is reached by an unchecked cast below, so its class key has to match first.
    if (value == nullptr || value->GetType() != OZValue::TypeObject ||
        value->GetClassKey() != OZClassKeyOf<OZColor>() || value->GetObject() == nullptr) {
        return false;
    }
    out = *static_cast<const OZColor*>(value->GetObject());
    return true;
}

bool OZView::GetStringProperty(const OZHashKey& key, OZString& out) const
{
    const OZValue* value = FindProperty(key);
    if (value == nullptr || value->GetType() != OZValue::TypeString) {
        return false;
    }
    out = *value->GetString();
    return true;
}

bool OZView::GetIntProperty(const OZHashKey& key, int& out) const
{
    const OZValue* value = FindProperty(key);
    // Integer and floating values are both accepted and converted, so a setting may be authored as
    // either.
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    out = value->AsInt();
    return true;
}

bool OZView::GetFloatProperty(const OZHashKey& key, float& out) const
{
    const OZValue* value = FindProperty(key);
    if (value == nullptr || !value->IsNumber()) {
        return false;
    }
    out = value->AsFloat();
    return true;
}

bool OZView::GetBoolProperty(const OZHashKey& key, bool& out) const
{
    const OZValue* value = FindProperty(key);
    // Integers pass as truth values, while floats and strings are refused.
    if (value == nullptr || (value->GetType() != OZValue::TypeBool && value->GetType() != OZValue::TypeInt)) {
        return false;
    }
    out = value->AsBool();
    return true;
}

// Scales.

OZSize OZView::GetScreenSize()
{
    return gPlatformSettings.GetScreenRect().GetSize();
}

float OZView::GetContentScale()
{
    return gPlatformSettings.mContentScale;
}

float OZView::GetResolutionScale()
{
    return gPlatformSettings.mResolutionScale;
}

float OZView::RoundHalfAway(float value)
{
    return std::round(value);
}
