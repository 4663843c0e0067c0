/*
 * Builds keyframe channels for one view and steps every registered animation from a shared list.
 * The key methods create a channel on first use and extend it afterwards; the values reach the
 * view through ApplyValues. Play only marks an animation as running, and the stepping happens in
 * UpdateAll, which first updates the list and then sweeps out what is finished or has no view. The
 * finished overshoot carries the state between them: negative means still running, zero or more
 * means done. Callbacks may delete animations or views during a pass, so the link to the view and
 * the list membership are checked again after them.
 */
#include "Code/UI/OZViewAnimation.h"

#include "Code/Core/OZAngle.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZTransform.h"
#include "Code/Core/OZVector2.h"
#include "Code/Anim/OZAnimChannel.h"
#include "Code/Anim/OZAnimKeyData.h"
#include "Code/UI/OZView.h"

#include <algorithm>

OZArray<OZViewAnimation*>* gpViewAnimations = nullptr;

namespace {

/// Main thread only, as every view animation.
uint64_t NextSerial()
{
    static uint64_t next = 0;
    // Incremented before it is returned, so the first serial is 1 and 0 stays free to mean no
    // animation.
    return ++next;
}

constexpr uint32_t kAlphaHash = OZHashName("alpha");
constexpr uint32_t kScaleHash = OZHashName("scale");
constexpr uint32_t kTranslationHash = OZHashName("translation");
constexpr uint32_t kRotationHash = OZHashName("rotation");

} // namespace

OZViewAnimation::OZViewAnimation(OZView* view, const OZHashKey& nameKey)
    : mNameKey(nameKey), mSerial(NextSerial()), mpView(view)
{
    if (gpViewAnimations != nullptr) {
        gpViewAnimations->Append(this);
    }
    if (mpView != nullptr) {
        mpView->AddAnimationLink(this);
    }
}

OZViewAnimation::~OZViewAnimation()
{
    Unlink();
    if (gpViewAnimations != nullptr) {
        gpViewAnimations->Remove(this);
    }
    mPropertyChannels.Clear();
}

void OZViewAnimation::Unlink()
{
    // The member is cleared before the view is called, so a call back into Unlink or ViewDeleted
    // finds no link and does nothing. A second Unlink is harmless for the same reason.
    OZView* view = mpView;
    mpView = nullptr;
    if (view != nullptr) {
        view->RemoveAnimationLink(this);
    }
}

void OZViewAnimation::OnChannelRemoved(OZAnimChannel* channel)
{
    // A removed channel must not stay in a field, because ApplyValues reads every field that is
    // not null.
    for (OZAnimChannel** field : {&mpAlphaChannel, &mpScaleChannel, &mpTranslationChannel, &mpRotationChannel}) {
        if (*field == channel) {
            *field = nullptr;
        }
    }
    for (auto it = mPropertyChannels.begin(); it != mPropertyChannels.end(); ++it) {
        if (it->second == channel) {
            mPropertyChannels.Erase(it);
            // The loop stops here because the erase may have invalidated the iterator.
            break;
        }
    }
}

template <typename T>
OZAnimChannel* OZViewAnimation::AddKey(OZAnimChannel* channel, uint32_t hash, int valueType, const T& current,
                                       const T& value, float time)
{
    // An existing channel ignores the current value. Its duration becomes the time of the latest
    // key added, so keys at 0.5 and then 0.3 would leave it at 0.3; this is why times must
    // increase.
    if (channel != nullptr) {
        OZAnimChannel::AddKey(channel->GetKeyData(), value, time);
        channel->SetDuration(time);
        return channel;
    }
    OZAnimKeyData* keys = new OZAnimKeyData();
    keys->mTimeStep = OZAnimKeyData::kDefaultTimeStep;
    // For a view at alpha 1, a first key of 0 at 0.5 s stores 1 at 0 and 0 at 0.5, with duration
    // 0.5. A first key at time 0 stores just the requested value.
    OZAnimChannel::AddKey(keys, time == 0.0f ? value : current, 0.0f);
    // The ease curve and type are read once, here, so changing them later does not reach this
    // channel through AddKey.
    channel = new OZAnimChannel(valueType, keys, true, GetEaseCurve(), GetEaseType());
    AddChannel(hash, channel);
    if (time != 0.0f) {
        OZAnimChannel::AddKey(keys, value, time);
        channel->SetDuration(time);
    }
    return channel;
}

void OZViewAnimation::AddAlphaKey(float alpha, float time)
{
    const float current = mpView != nullptr ? mpView->GetAlpha() : 1.0f;
    mpAlphaChannel = AddKey(mpAlphaChannel, kAlphaHash, OZAnimChannel::Float, current, alpha, time);
}

void OZViewAnimation::AddScaleKey(const OZVector2& scale, float time)
{
    OZVector2 current(1.0f, 1.0f);
    if (mpView != nullptr && mpView->GetTransform() != nullptr) {
        const OZVector3& s = mpView->GetTransform()->GetScale();
        current = OZVector2(s.x, s.y);
    }
    mpScaleChannel = AddKey(mpScaleChannel, kScaleHash, OZAnimChannel::Vector2, current, scale, time);
}

void OZViewAnimation::AddUniformScaleKey(float scale, float time)
{
    AddScaleKey(OZVector2(scale, scale), time);
}

void OZViewAnimation::AddTranslationKey(const OZVector2& translation, float time)
{
    OZVector2 current;
    if (mpView != nullptr && mpView->GetTransform() != nullptr) {
        const OZVector3& p = mpView->GetTransform()->GetPosition();
        current = OZVector2(p.x, p.y);
    }
    mpTranslationChannel =
        AddKey(mpTranslationChannel, kTranslationHash, OZAnimChannel::Vector2, current, translation, time);
}

void OZViewAnimation::AddRotationKey(const OZAngle& angle, float time)
{
    // The channel holds the view's angle; the transform holds it negated, so the
    // view's current angle is the negated rotation of its transform.
    float current = 0.0f;
    if (mpView != nullptr && mpView->GetTransform() != nullptr) {
        current = -mpView->GetTransform()->GetRotation().GetRadians();
    }
    mpRotationChannel =
        AddKey(mpRotationChannel, kRotationHash, OZAnimChannel::Float, current, angle.GetRadians(), time);
}

void OZViewAnimation::AddPropertyKey(uint32_t nameHash, float value, float time)
{
    OZAnimChannel* channel = mPropertyChannels.Get(nameHash, nullptr);
    channel = AddKey(channel, nameHash, OZAnimChannel::Float, 0.0f, value, time);
    mPropertyChannels.Set(nameHash, channel);
}

void OZViewAnimation::Play()
{
    // A negative overshoot marks the animation as unfinished; without it, UpdateAll would skip and
    // then delete one that had already ended.
    SetFinishedOvershoot(-1.0f);
    mPlaying = true;
    if (mpView != nullptr && mpView->GetCurrentAnimation() != this) {
        mpView->SetCurrentAnimation(this);
    }
}

void OZViewAnimation::PlayThenDeleteView()
{
    mDeleteViewWhenDone = true;
    Play();
}

void OZViewAnimation::Reset()
{
    SetFinishedOvershoot(-1.0f);
    mPlaying = false;
    mLoops = false;
}

void OZViewAnimation::Detach()
{
    // Reset leaves the animation unfinished, so it is the missing view, not the overshoot, that
    // makes the sweep delete it.
    Reset();
    Unlink();
}

void OZViewAnimation::ViewDeleted(OZView* view)
{
    if (view != mpView) {
        return;
    }
    mpView = nullptr;
    // Must be worked out before the next lines clear the playing flag and mark the animation
    // finished, or the end would never be reported.
    mEndUnreported = mPlaying && !IsFinished();
    mPlaying = false;
    if (!IsFinished()) {
        SetFinishedOvershoot(0.0f);
    }
}

void OZViewAnimation::ApplyValues()
{
    OZView* view = mpView;
    if (view == nullptr) {
        return;
    }
    // An unchanged alpha is not written again.
    if (mpAlphaChannel != nullptr && mpAlphaChannel->GetFloat() != view->GetAlpha()) {
        view->SetAlpha(mpAlphaChannel->GetFloat());
    }
    if (mpScaleChannel != nullptr) {
        view->GetOrCreateTransform()->SetScale(mpScaleChannel->GetVector2());
    }
    if (mpTranslationChannel != nullptr) {
        view->GetOrCreateTransform()->SetPosition(mpTranslationChannel->GetVector2());
    }
    if (mpRotationChannel != nullptr) {
        // Mirrors the negation in AddRotationKey: a channel value of 0.5 is stored as -0.5 and
        // read back as 0.5 for a later first key.
        view->GetOrCreateTransform()->SetRotation(OZAngle(-mpRotationChannel->GetFloat(), OZAngle::Radians));
    }
    for (const auto& entry : mPropertyChannels) {
        view->SetAnimatedProperty(entry.first, entry.second->GetFloat());
    }
}

void OZViewAnimation::OnFinished()
{
    if (!mDeleteViewWhenDone || mpView == nullptr) {
        return;
    }
    // Kept in a local because deleting the view clears the member.
    OZView* view = mpView;
    // The view's destructor cuts the link (the animation is finished already).
    view->RemoveFromParent();
    delete view;
}

void OZViewAnimation::UpdateAll()
{
    // Without a clock the step is 0, but the pass still runs, so finished animations and pending
    // view trees are still deleted.
    const float seconds = gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Unscaled) : 0.0f;
    UpdateAll(std::min(seconds, static_cast<float>(OZFrameClock::kMaxDelta)));
}

void OZViewAnimation::UpdateAll(float seconds)
{
    OZArray<OZViewAnimation*>* list = gpViewAnimations;
    if (list != nullptr) {
        // By index, read afresh: callbacks may append animations, stepped in this
        // pass too. One that a callback deletes leaves the list, and its slot is
        // taken by the next.
        for (size_t i = 0; i < list->Size(); ++i) {
            OZViewAnimation* animation = (*list)[i];
            if (!animation->mPlaying || animation->IsFinished()) {
                continue;
            }
            DeletionWatch watch(*animation);
            const float overshoot = animation->Update(seconds);
            if (watch.Deleted()) {
                // The next animation now sits in this slot. At index 0 the unsigned value wraps
                // round, and the loop's increment brings it back to 0.
                --i;
                continue;
            }
            if (animation->mLoops && overshoot >= 0.0f) {
                // The base Reset is named explicitly because it rewinds the channels, whereas this
                // class's own Reset would stop playback and looping. An animation that ends 0.05 s
                // into a step therefore restarts and advances by 0.05 s.
                animation->OZAnimation::Reset();
                animation->Update(overshoot);
                if (watch.Deleted()) {
                    --i;
                }
            }
        }
        // Collected first, since deleting while walking the list would change it underfoot. An
        // unfinished animation that was never played stays as long as it has a view.
        OZArray<OZViewAnimation*> done;
        for (OZViewAnimation* animation : *list) {
            if (animation->IsFinished() || animation->mpView == nullptr) {
                done.Append(animation);
            }
        }
        for (OZViewAnimation* animation : done) {
            // A delegate called for an earlier entry may have deleted this one, so the pointer is
            // only compared until the list confirms it.
            if (!list->Contains(animation)) {
                continue;
            }
            if (animation->mEndUnreported) {
                // Its view was deleted while it played: it counts as finished.
                animation->mEndUnreported = false;
                if (Delegate* delegate = animation->GetDelegate()) {
                    DeletionWatch watch(*animation);
                    delegate->AnimationFinished(animation);
                    if (watch.Deleted()) {
                        continue;
                    }
                }
            }
            // The destructor repeats both steps, which then find nothing left to undo.
            animation->Unlink();
            list->Remove(animation);
            delete animation;
        }
    }
    // Runs even when there is no list, and after the sweep, so animations that lose their view
    // here are collected in the next pass.
    OZView::DeletePendingTrees();
}
