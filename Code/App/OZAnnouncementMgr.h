#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

class OZAnnouncementBanner;
class OZAnnouncementDialog;
class OZCallbackData;

/// One queued notice: its text (localized and formatted by the caller), an image
/// name (may be empty) and its kind (OZAnnouncementMgr::Kind).
struct OZAnnouncementInfo {
    OZString mText;
    OZString mIcon;
    int mKind = 0;
};

/// Shows short notices one at a time, whatever screen is up: a banner sliding up
/// from the bottom edge (1.5 s), a modal dialog with "Ok" (holding the queue until
/// pressed, then 3 s), or a panel fading in and out near the top (1.9 s). Each
/// notice plays "HiddenRoom". Nothing is queued while the "ShowAnnouncements"
/// option is off. One global manager (gpAnnouncementMgr), made on the loading
/// thread, updated by the game each frame; main thread otherwise.
class OZAnnouncementMgr {
public:
    using AnnouncementInfo = OZAnnouncementInfo;
    enum Kind : int { Banner = 0, Dialog = 1, FadingPanel = 2 };
    /// Seconds of the rhythm.
    static constexpr float kBannerSeconds = 1.5f;
    static constexpr float kAfterDialogSeconds = 3.0f;
    static constexpr float kBannerDismissBound = 3.0f;
    static constexpr float kPanelSeconds = 1.9f;

    OZAnnouncementMgr() = default;
    /// Deletes the queued notices, then the banner and the dialog.
    virtual ~OZAnnouncementMgr();
    OZAnnouncementMgr(const OZAnnouncementMgr&) = delete;
    OZAnnouncementMgr& operator=(const OZAnnouncementMgr&) = delete;

    /// Queues a notice (nothing while announcements are switched off); the first
    /// one makes the banner and the dialog.
    void Announce(const OZString& text, const OZString& icon, int kind);
    /// Once per frame: the countdown (gameplay time), the banner's dismissal, and
    /// the next notice when its turn has come.
    void Update();
    /// The dialog's "Ok": dismissed, and the next notice in 3 s.
    void OnDialogButton(const OZCallbackData* data);
    /// The banner has gone: the next notice may come.
    void OnBannerDismissed(const OZCallbackData* data);

    float GetCountdown() const { return mCountdown; }
    size_t GetQueueSize() const { return mQueue.Size(); }
    OZAnnouncementBanner* GetBanner() const { return mpBanner; }
    OZAnnouncementDialog* GetDialog() const { return mpDialog; }

protected:
    /// Plays "HiddenRoom" once (without position); nothing without a sound manager.
    virtual void PlayNoticeSound();
    /// Whether the game shows announcements (the "ShowAnnouncements" option).
    virtual bool AreAnnouncementsShown() const;

private:
    void ShowNotice(const OZAnnouncementInfo& info);

    float mCountdown = 0.0f;
    OZAnnouncementBanner* mpBanner = nullptr;
    OZAnnouncementDialog* mpDialog = nullptr;
    OZArray<OZAnnouncementInfo*> mQueue;
};

/// The announcement manager, set by the game object; null when none.
extern OZAnnouncementMgr* gpAnnouncementMgr;
