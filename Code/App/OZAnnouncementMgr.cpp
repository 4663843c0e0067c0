/*
 * Paces queued notices with a single countdown. Announce fills the queue, and Update, run once per
 * frame, counts down, sends a standing banner away first and then passes the oldest notice to
 * ShowNotice. The dialog's button and the end of the banner's dismissal set the same countdown, so
 * they decide when the queue moves on.
 */
#include "Code/App/OZAnnouncementMgr.h"

#include "Code/App/OZAnnouncementBanner.h"
#include "Code/App/OZAnnouncementDialog.h"
#include "Code/App/OZAnnouncementView.h"
#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZEase.h"
#include "Code/Core/OZFrameClock.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZRect.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZViewAnimation.h"

OZAnnouncementMgr* gpAnnouncementMgr = nullptr;

OZAnnouncementMgr::~OZAnnouncementMgr()
{
    for (OZAnnouncementInfo* info : mQueue) {
        delete info;
    }
    mQueue.Clear();
    delete mpBanner;
    mpBanner = nullptr;
    delete mpDialog;
    mpDialog = nullptr;
    if (gpAnnouncementMgr == this) {
        gpAnnouncementMgr = nullptr;
    }
}

bool OZAnnouncementMgr::AreAnnouncementsShown() const
{
    // Without a game the answer is true, so notices are still queued.
    return gpGame == nullptr || gpGame->AreAnnouncementsShown();
}

void OZAnnouncementMgr::PlayNoticeSound()
{
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->PlayEffect("HiddenRoom", false, nullptr);
    }
}

void OZAnnouncementMgr::Announce(const OZString& text, const OZString& icon, int kind)
{
    if (!AreAnnouncementsShown()) {
        return;
    }
    // The banner and the dialog are made together, so Update can test the banner alone to know
    // whether a notice has ever been queued.
    if (mpBanner == nullptr) {
        mpBanner = new OZAnnouncementBanner();
        mpDialog = new OZAnnouncementDialog();
        mpDialog->GetButton()->AddEventCallback(OZMakeCallback(this, &OZAnnouncementMgr::OnDialogButton),
                                                OZControlEvent::TouchUpInside);
    }
    OZAnnouncementInfo* info = new OZAnnouncementInfo();
    info->mText = text;
    info->mIcon = icon;
    info->mKind = kind;
    mQueue.Append(info);
}

void OZAnnouncementMgr::Update()
{
    // A negative countdown with an empty queue is the idle state; a notice queued then is shown by
    // the next Update without a wait. An open dialog freezes the countdown.
    if (mpBanner == nullptr || (mCountdown < 0.0f && mQueue.IsEmpty()) ||
        (mpDialog != nullptr && mpDialog->IsPresented())) {
        return;
    }
    mCountdown -= gpFrameClock != nullptr ? gpFrameClock->GetDeltaTime(OZFrameClock::Gameplay) : 0.0f;
    if (mCountdown > 0.0f) {
        return;
    }
    if (mpBanner->IsPresented()) {
        // The bound is set before Dismiss because the completion may run inside that call and set
        // the countdown to 0; in the other order 3 s would overwrite it.
        mCountdown = kBannerDismissBound;
        mpBanner->Dismiss(OZMakeCallback(this, &OZAnnouncementMgr::OnBannerDismissed));
        return;
    }
    if (mQueue.IsEmpty()) {
        return;
    }
    // This is set before ShowNotice so that the fading panel can replace 1.5 s with its own 1.9 s.
    mCountdown = kBannerSeconds;
    OZAnnouncementInfo* info = mQueue[0];
    mQueue.Erase(0);
    PlayNoticeSound();
    ShowNotice(*info);
    delete info;
}

void OZAnnouncementMgr::ShowNotice(const OZAnnouncementInfo& info)
{
    switch (info.mKind) {
    case FadingPanel: {
        OZAnnouncementView* panel = new OZAnnouncementView(OZRect(0.2f, 0.05f, 0.6f, 0.1f));
        panel->SetAlpha(0.0f);
        panel->SetText(info.mText);
        panel->SetIcon(info.mIcon);
        OZView* layer = gpGame != nullptr ? gpGame->GetUILayerView() : nullptr;
        if (layer == nullptr) {
            delete panel;
            return;
        }
        layer->AddChild(panel);
        mCountdown = kPanelSeconds;
        // Alpha climbs from 0 to 1 in 0.1 s, holds until 1.6 s and falls back to 0 at 1.9 s, the
        // moment the countdown lets the next notice come.
        OZViewAnimation* fade = new OZViewAnimation(panel, OZHashKey::Null);
        fade->SetEase(OZEaseCurve::Linear, OZEaseType::EaseIn);
        fade->AddAlphaKey(0.0f, 0.0f);
        fade->AddAlphaKey(1.0f, 0.1f);
        fade->AddAlphaKey(1.0f, 1.6f);
        fade->AddAlphaKey(0.0f, kPanelSeconds);
        fade->PlayThenDeleteView();
        break;
    }
    case Dialog:
        if (mpDialog->GetLabel() != nullptr) {
            mpDialog->GetLabel()->SetProperty(OZViewKey::Text(), info.mText);
        }
        mpDialog->Show();
        break;
    // Any kind other than Dialog and FadingPanel is shown as a banner, unknown numbers included.
    default:
        mpBanner->SetMessage(info, info.mIcon);
        mpBanner->Show();
        break;
    }
}

void OZAnnouncementMgr::OnDialogButton(const OZCallbackData* /*data*/)
{
    if (mpDialog != nullptr) {
        mpDialog->Dismiss(nullptr);
    }
    mCountdown = kAfterDialogSeconds;
}

void OZAnnouncementMgr::OnBannerDismissed(const OZCallbackData* /*data*/)
{
    mCountdown = 0.0f;
}
