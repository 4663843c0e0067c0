/*
 * Shows a particle effect as part of a view. The effect lives as long as the view's draw objects,
 * while the UpdateUI message, heard between attach and detach, first counts down the start delay
 * and then updates the effect. mMoveSpawnPoint selects how the effect follows the view: normally
 * its transform hangs under the view's draw transform, otherwise that transform has no parent and
 * the view's translation is passed on as the spawn position.
 */
#include "Code/UI/OZParticleEffectView.h"

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZTransform.h"
#include "Code/Render/OZParticleEffect.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIDrawState.h"

namespace {

/// Render state FrontFace: clockwise, as the UI's y-down camera needs.
constexpr int kClockwise = 1;

} // namespace

OZParticleEffectView::OZParticleEffectView(const OZRect& frame, const OZString& effectName, float startDelay)
    : OZView(frame), mStartDelay(startDelay), mEffectName(effectName), mpEffectTransform(new OZTransform())
{
    // A transform of its own from the start: the effect hangs under it, so it
    // follows view animations made after the view was attached too.
    GetOrCreateTransform();
}

// The copy gets its own transform and has no effect or listener yet. The delay it takes over is
// what the source has left, since OnUpdateUI counts that same field down.
OZParticleEffectView::OZParticleEffectView(const OZParticleEffectView& other)
    : OZView(other), mStartDelay(other.mStartDelay), mMoveSpawnPoint(other.mMoveSpawnPoint),
      mEffectName(other.mEffectName), mpEffectTransform(new OZTransform())
{
}

OZParticleEffectView::~OZParticleEffectView()
{
    // Detaching has to happen here: once the base destructor runs, virtual calls no longer reach
    // this class's OnDetached.
    if (mAttached) {
        Detach();
    }
    DeleteEffect();
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    // Released after the effect is deleted, because the effect was given this transform to draw
    // with.
    mpEffectTransform->Release();
    mpEffectTransform = nullptr;
}

OZVector2 OZParticleEffectView::GetViewTranslation() const
{
    if (mpTransform == nullptr) {
        return OZVector2(0.0f, 0.0f);
    }
    const OZVector3& position = mpTransform->GetPosition();
    return OZVector2(position.x, position.y);
}

void OZParticleEffectView::CreateDrawObjects()
{
    OZView::CreateDrawObjects();
    // Draw objects may be created again, and the earlier effect would otherwise leak.
    DeleteEffect();
    // Puts the effect at the centre of the view: for a 200 by 100 frame, 100 across and 50 down
    // from the screen origin.
    mpEffectTransform->SetPosition(GetScreenOrigin() + OZVector2(mFrame.width * 0.5f, mFrame.height * 0.5f));
    mpEffectTransform->SetScale(GetContentScale());
    // Under the view's draw transform the effect follows the view's animations.
    mpEffectTransform->SetParent(mMoveSpawnPoint ? nullptr : GetDrawTransform());
    if (gpUIDrawMgr == nullptr) {
        return;
    }
    mpEffect = gpUIDrawMgr->CreateParticleEffect(mEffectName, false, 0.0f);
    // A UI draw state of this view sorts the effect among the views' quads.
    OZUIDrawState* state = new OZUIDrawState();
    state->InitForView(this, 0, nullptr, mpEffectTransform);
    mpEffect->SetDrawState(state);
    state->Release();
    mpEffect->SetTransform(mpEffectTransform);
    // The same clock that counts down the start delay in OnUpdateUI, so delay and effect share one
    // time base.
    mpEffect->SetClockMode(OZFrameClock::Unscaled);
    mpEffect->SetFrontFace(kClockwise);
    if (mMoveSpawnPoint) {
        mpEffect->SetSpawnPosition(GetViewTranslation());
    }
    // A positive delay is left to OnUpdateUI. Once it has run out the field stays 0, so an effect
    // made again later starts at once instead of waiting a second time.
    if (mStartDelay == 0.0f) {
        StartEffect();
    }
}

void OZParticleEffectView::DestroyDrawObjects()
{
    OZView::DestroyDrawObjects();
    DeleteEffect();
}

void OZParticleEffectView::DeleteEffect()
{
    delete mpEffect;
    mpEffect = nullptr;
}

void OZParticleEffectView::OnAttached()
{
    OZView::OnAttached();
    // The flag keeps a repeated attach from registering a second callback, which would update the
    // effect twice per message.
    if (!mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->AddListener(OZMsg::UpdateUI(), OZMakeCallback(this, &OZParticleEffectView::OnUpdateUI));
        mListening = true;
    }
}

void OZParticleEffectView::OnDetached()
{
    if (mListening && gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::UpdateUI(), this);
    }
    mListening = false;
    OZView::OnDetached();
}

void OZParticleEffectView::OnUpdateUI(const OZCallbackData* data)
{
    (void)data;
    if (mpEffect == nullptr) {
        return;
    }
    if (mStartDelay > 0.0f) {
        // With a delay of 0.05 and frames of 0.02 the rest is 0.03, 0.01, then below zero, so the
        // third message starts the effect. Without a frame clock the delay stands still.
        mStartDelay -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Unscaled) : 0.0f;
        if (mStartDelay <= 0.0f) {
            mStartDelay = 0.0f;
            StartEffect();
        }
        // Updates begin with the message after the one that starts the effect.
        return;
    }
    mpEffect->Update();
}

void OZParticleEffectView::TransformModified(OZTransform* transform)
{
    OZView::TransformModified(transform);
    if (!mMoveSpawnPoint) {
        // The parent has moved, so the world transform must be worked out anew; in the other mode
        // there is no parent and only the spawn position changes.
        mpEffectTransform->InvalidateWorld();
    } else if (mpEffect != nullptr) {
        mpEffect->SetSpawnPosition(GetViewTranslation());
    }
}

void OZParticleEffectView::StartEffect()
{
    if (mpEffect != nullptr) {
        mpEffect->StartAtTime(0.0f);
    }
}
