/*
 * Keeps one highlight image under the finger of a single player, driven by messages while the view
 * is attached. A touch message moves the image and starts the fade in; none of the messages
 * handled here ends it, so UpdateHighlight has to be called regularly to notice that the aim is
 * over and fade it out. Both share mHighlightShown, which lets each change start one fade instead
 * of one per message or frame.
 */
#include "Game/Play/OZTouchView.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZRect.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZViewAnimation.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"

namespace {

constexpr int kEaseSine = 1;
constexpr int kEaseIn = 0;
const OZHashKey kFadeKey("TouchHighlight");

} // namespace

OZTouchView::OZTouchView() : OZView(OZRect::Unit)
{
    Build();
}

OZTouchView::OZTouchView(int playerIndex, const OZColor& color)
    : OZView(OZRect::Unit), mPlayerIndex(playerIndex), mColor(color)
{
    Build();
}

OZTouchView::OZTouchView(const OZTouchView& other)
    : OZView(other), mPlayerIndex(other.mPlayerIndex), mColor(other.mColor)
{
    Build();
}

OZTouchView::~OZTouchView()
{
    // A virtual call from the base destructor would not reach this class's OnDetached, so the
    // listeners are removed here if the view is still registered. After a normal detach mListening
    // is false and nothing is removed twice.
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleTouched(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::BeginRail(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::EndRail(), this);
    }
}

// Runs once per constructor, after mColor is set, because the highlight takes its colour here; a
// second call would add a second highlight child.
void OZTouchView::Build()
{
    SetRelativeLayout(true);
    const float cs = GetContentScale();
    // Minus half the side centres the square on the finger: at content scale 2 the side is 480 and
    // the offset -240 on both axes.
    mHighlightOffset = OZVector2(-kHighlightSize * 0.5f * cs, -kHighlightSize * 0.5f * cs);
    mpHighlight = new OZImageView(OZRect(0.0f, 0.0f, kHighlightSize * cs, kHighlightSize * cs), "MPHighlight");
    mpHighlight->SetColor(mColor);
    mpHighlight->SetAlpha(0.0f);
    mpHighlight->GetOrCreateTransform();
    AddChild(mpHighlight);
}

void OZTouchView::OnAttached()
{
    OZView::OnAttached();
    // The flag keeps a repeated attach from registering the callbacks twice.
    if (gpMessageMgr != nullptr && !mListening) {
        gpMessageMgr->AddListener(OZGameMsg::ZubbleTouched(), OZMakeCallback(this, &OZTouchView::OnZubbleTouched));
        gpMessageMgr->AddListener(OZGameMsg::BeginRail(), OZMakeCallback(this, &OZTouchView::OnBeginRail));
        gpMessageMgr->AddListener(OZGameMsg::EndRail(), OZMakeCallback(this, &OZTouchView::OnEndRail));
        mListening = true;
    }
}

void OZTouchView::OnDetached()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZGameMsg::ZubbleTouched(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::BeginRail(), this);
        gpMessageMgr->RemoveListener(OZGameMsg::EndRail(), this);
    }
    // Cleared even when the message manager is gone, so a later attach can register again.
    mListening = false;
    OZView::OnDetached();
}

OZZubbleActor* OZTouchView::OwnZubble(const OZCallbackData* data) const
{
    // The static cast is unchecked, so the sender of these messages must be an OZActor or null;
    // the dynamic cast then drops actors that are not zubbles.
    OZActor* actor = data != nullptr ? static_cast<OZActor*>(data->mpSender) : nullptr;
    OZZubbleActor* zubble = dynamic_cast<OZZubbleActor*>(actor);
    return zubble != nullptr && zubble->GetPlayerIndex() == mPlayerIndex ? zubble : nullptr;
}

void OZTouchView::FadeHighlight(float alpha)
{
    // The old animation is detached first so that an unfinished fade does not compete with the new
    // one for the alpha.
    if (OZViewAnimation* running = mpHighlight->GetCurrentAnimation()) {
        running->Detach();
    }
    OZViewAnimation* fade = new OZViewAnimation(mpHighlight, kFadeKey);
    fade->SetEase(kEaseSine, kEaseIn);
    fade->AddAlphaKey(alpha, kFadeTime);
    fade->Play();
}

void OZTouchView::OnZubbleTouched(const OZCallbackData* data)
{
    OZZubbleActor* zubble = OwnZubble(data);
    if (zubble == nullptr || !zubble->IsAiming()) {
        return;
    }
    // The position follows every accepted touch message, but the fade starts only on the first,
    // while the highlight is not shown yet.
    const OZVector2 local = ConvertFromScreen(zubble->GetTouchPoint(), true);
    mpHighlight->SetPosition(local + mHighlightOffset);
    if (!mHighlightShown) {
        FadeHighlight(kHighlightAlpha);
    }
    mHighlightShown = true;
}

void OZTouchView::OnBeginRail(const OZCallbackData* data)
{
    // This switches the zubble's own highlight, not mpHighlight; OnEndRail turns it back on.
    if (OZZubbleActor* zubble = OwnZubble(data)) {
        zubble->ShowTouchHighlight(false);
    }
}

void OZTouchView::OnEndRail(const OZCallbackData* data)
{
    if (OZZubbleActor* zubble = OwnZubble(data)) {
        zubble->ShowTouchHighlight(true);
    }
}

void OZTouchView::UpdateHighlight()
{
    OZLevelScene* scene = gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr;
    const OZZubbleActor* zubble = scene != nullptr ? scene->GetZubble(static_cast<size_t>(mPlayerIndex)) : nullptr;
    // A missing scene or zubble counts as released, so the highlight also fades when the zubble
    // disappears during a touch.
    if (!mHighlightShown || (zubble != nullptr && zubble->IsAiming())) {
        return;
    }
    FadeHighlight(0.0f);
    mHighlightShown = false;
}
