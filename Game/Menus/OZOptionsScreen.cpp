/*
 * Runs the options screen: it wires the views of the loaded layout, passes changed settings to the
 * game and sound managers, and drives cloud backup and restore. Listen ties the screen to the
 * cloud and message managers from presentation to dismissal. Reset, upload and download each ask
 * in an alert first and act in the matching answer handler. A cloud operation runs in steps:
 * StartCloudOperation loads the document, CloudOperationFinished starts the restore or upload and
 * later receives its report, and FinishCloudOperation ends it. mPendingCloudOperation carries the
 * chosen direction through these steps.
 */
#include "Game/Menus/OZOptionsScreen.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZControl.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZLoadingScreen.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZTextButton.h"
#include "Game/Core/OZLangInfo.h"
#include "Game/Core/OZTextFormat.h"
#include "Game/Level/OZIZubbleGame.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Menus/OZDifficultyScreen.h"
#include "Game/Menus/OZLangScreen.h"
#include "Game/Menus/OZMenuScreens.h"

namespace {

/// The pressed button of an alert's result.
int PressedButton(const OZCallbackData* data)
{
    // The cast is unchecked, so this may only be used for callbacks whose sender is an alert
    // dialog. Without data or a sender the result is -1, which the answer handlers treat as not
    // confirmed.
    const OZAlertDialog* alert = data != nullptr ? static_cast<const OZAlertDialog*>(data->mpSender) : nullptr;
    return alert != nullptr ? alert->GetPressedButton() : -1;
}

/// The label of a text button, or the view itself when it is a label.
OZView* InnerLabel(OZView* view)
{
    // A null view passes through as null, which OZRelabel ignores, so names absent from the layout
    // need no check by the caller.
    if (OZTextButton* button = dynamic_cast<OZTextButton*>(view)) {
        return button->GetLabel();
    }
    return view;
}

/// The slot of the current player (0 without one).
unsigned CurrentSlot()
{
    // The sign is tested before the cast, because a slot of -1 would otherwise turn into a huge
    // unsigned number.
    return gpZubblePlayer != nullptr && gpZubblePlayer->GetSlot() >= 0
               ? static_cast<unsigned>(gpZubblePlayer->GetSlot())
               : 0u;
}

} // namespace

OZOptionsScreen::OZOptionsScreen() : OZScreenController("", OZStyleName::Default())
{
    mViewInfoName = "Options";
    mModal = true;
    mAutoDelete = true;
    mDeleteRootViewOnDismiss = true;
}

OZOptionsScreen::~OZOptionsScreen()
{
    // Does nothing when WillDismiss has already unregistered the screen. Otherwise it keeps the
    // managers from calling a destroyed object.
    Listen(false);
}

void OZOptionsScreen::ViewDidLoad()
{
    // OZWireMenuClick gives null for a button that is not in the layout, and OZSetButtonSound
    // accepts that.
    OZSetButtonSound(OZWireMenuClick(mpRootView, "CloseButton", OZMakeCallback(this, &OZOptionsScreen::OnClose)),
                     "DrawerClose");
    OZWireMenuClick(mpRootView, "ResetButton", OZMakeCallback(this, &OZOptionsScreen::OnReset));
    OZWireMenuClick(mpRootView, "UploadButton", OZMakeCallback(this, &OZOptionsScreen::OnUpload));
    OZWireMenuClick(mpRootView, "DownloadButton", OZMakeCallback(this, &OZOptionsScreen::OnDownload));

    mpSfxSlider = OZFindMenuView<OZSliderControl>(mpRootView, "SfxSlider");
    if (mpSfxSlider != nullptr) {
        // Set before the callbacks are attached, so that showing the stored volume does not itself
        // run OnSfxChanged. Without a game object the slider stands at full volume.
        mpSfxSlider->SetValue(gpGame != nullptr ? gpGame->GetSoundVolume() : 1.0f);
        mpSfxSlider->AddEventCallback(OZMakeCallback(this, &OZOptionsScreen::OnSfxChanged),
                                      OZControlEvent::ValueChanged);
        // Both ways of letting go are wired, on the slider and beside it, so the sample sound is
        // heard wherever the drag ends.
        mpSfxSlider->AddEventCallback(OZMakeCallback(this, &OZOptionsScreen::OnSfxReleased),
                                      OZControlEvent::TouchUpInside);
        mpSfxSlider->AddEventCallback(OZMakeCallback(this, &OZOptionsScreen::OnSfxReleased),
                                      OZControlEvent::TouchUpOutside);
    }
    mpMusicSlider = OZFindMenuView<OZSliderControl>(mpRootView, "MusicSlider");
    if (mpMusicSlider != nullptr) {
        mpMusicSlider->SetValue(gpGame != nullptr ? gpGame->GetMusicVolume() : 1.0f);
        mpMusicSlider->AddEventCallback(OZMakeCallback(this, &OZOptionsScreen::OnMusicChanged),
                                        OZControlEvent::ValueChanged);
    }
    OZSetButtonSound(OZWireMenuClick(mpRootView, "LanguageButton", OZMakeCallback(this, &OZOptionsScreen::OnLanguage)),
                     "DrawerOpen");
    RefreshFlag();
    // If the named control is not a text button its click still works, but the pointer stays null
    // and the refresh method skips it.
    mpAnnouncementButton = dynamic_cast<OZTextButton*>(
        OZWireMenuClick(mpRootView, "AnnouncementButton", OZMakeCallback(this, &OZOptionsScreen::OnAnnouncements)));
    RefreshAnnouncementButton();
    if (OZLabel* build = OZFindMenuView<OZLabel>(mpRootView, "BuildLabel")) {
        build->SetText(gpGame != nullptr ? gpGame->GetBuildVersion() : OZString("Unknown"));
    }
    if (OZLabel* version = OZFindMenuView<OZLabel>(mpRootView, "VersionLabel")) {
        OZString text;
        // Without a game object the text is just "v".
        text.Format("v%s", gpGame != nullptr ? gpGame->GetAppVersion().c_str() : "");
        version->SetText(text);
    }
    if (OZView* gplus = mpRootView->FindChildByName("GPlusButton")) {
        gplus->SetHidden(true);
    }
    mpQualityButton = dynamic_cast<OZTextButton*>(
        OZWireMenuClick(mpRootView, "QualityButton", OZMakeCallback(this, &OZOptionsScreen::OnQuality)));
    RefreshQualityButton(nullptr);
    if (mpQualityButton != nullptr) {
        mpQualityButton->SetHidden(true);
    }
}

void OZOptionsScreen::WillPresent(OZView* parent)
{
    OZScreenController::WillPresent(parent);
    Listen(true);
}

void OZOptionsScreen::WillDismiss()
{
    OZScreenController::WillDismiss();
    Listen(false);
}

void OZOptionsScreen::Listen(bool on)
{
    // Registers at most once and makes a second Listen(false) harmless, since both WillDismiss and
    // the destructor call it.
    if (on == mListening) {
        return;
    }
    mListening = on;
    if (on) {
        if (gpCloudMgr != nullptr) {
            gpCloudMgr->mpDelegate = this;
        }
        if (gpMessageMgr != nullptr) {
            gpMessageMgr->AddListener(OZMsg::LanguageChanged(), OZMakeCallback(this, &OZOptionsScreen::Relabel));
            gpMessageMgr->AddListener(OZMsg::DeviceQualityChanged(),
                                      OZMakeCallback(this, &OZOptionsScreen::RefreshQualityButton));
        }
        return;
    }
    // Cleared only while it is still this screen, so a delegate that someone else has set since
    // then stays in place.
    if (gpCloudMgr != nullptr && gpCloudMgr->mpDelegate == this) {
        gpCloudMgr->mpDelegate = nullptr;
    }
    if (gpMessageMgr != nullptr) {
        gpMessageMgr->RemoveListener(OZMsg::LanguageChanged(), this);
        gpMessageMgr->RemoveListener(OZMsg::DeviceQualityChanged(), this);
    }
}

void OZOptionsScreen::OnClose(const OZCallbackData* /*data*/)
{
    Dismiss(nullptr);
}

void OZOptionsScreen::OnReset(const OZCallbackData* /*data*/)
{
    OZAlertDialog::ShowOkCancel(OZLocalize("ResetProgressTitle"), OZLocalize("ResetProgressMessage"),
                                OZMakeCallback(this, &OZOptionsScreen::OnResetAnswer));
}

void OZOptionsScreen::OnUpload(const OZCallbackData* /*data*/)
{
    OZAlertDialog::ShowOkCancel(OZLocalize("UploadProgressTitle"), OZLocalize("UploadProgressMessage"),
                                OZMakeCallback(this, &OZOptionsScreen::OnUploadAnswer));
}

void OZOptionsScreen::OnDownload(const OZCallbackData* /*data*/)
{
    OZAlertDialog::ShowOkCancel(OZLocalize("DownloadProgressTitle"), OZLocalize("DownloadProgressMessage"),
                                OZMakeCallback(this, &OZOptionsScreen::OnDownloadAnswer));
}

void OZOptionsScreen::OnResetAnswer(const OZCallbackData* data)
{
    // Button 0 is the confirming one in these OK/Cancel alerts; every other result, including -1,
    // leaves the progress alone.
    if (PressedButton(data) != 0 || gpIZubbleGame == nullptr) {
        return;
    }
    // The progress of the player who is playing (slot 0 unless another slot was chosen).
    gpIZubbleGame->ResetPlayer(CurrentSlot());
}

void OZOptionsScreen::OnUploadAnswer(const OZCallbackData* data)
{
    if (PressedButton(data) == 0) {
        StartCloudOperation(kCloudUpload);
    }
}

void OZOptionsScreen::OnDownloadAnswer(const OZCallbackData* data)
{
    if (PressedButton(data) == 0) {
        StartCloudOperation(kCloudDownload);
    }
}

void OZOptionsScreen::StartCloudOperation(int operation)
{
    // Both directions begin by loading the same document. The direction is kept only in
    // mPendingCloudOperation until the load report arrives.
    if (gpCloudMgr == nullptr) {
        OZLogOnce(OZLogLevel::Error, "Options:cloud", "Options: there is no cloud manager; the backup is not run");
        return;
    }
    // Only one operation runs at a time; a second request must not overwrite the direction of the
    // running one.
    if (mPendingCloudOperation != kNoCloudOperation) {
        return;
    }
    // Has to be set before LoadDocument, because CloudOperationFinished drops reports while
    // nothing is pending.
    mPendingCloudOperation = operation;
    OZLoadingScreen::Show(nullptr);
    // The report may come before LoadDocument returns.
    gpCloudMgr->mpDelegate = this;
    gpCloudMgr->LoadDocument(kCloudDocument);
}

void OZOptionsScreen::CloudOperationFinished(int operation, bool success)
{
    // Ignores reports that come after the operation has ended, so that a late one cannot show a
    // second alert or close the document again.
    if (mPendingCloudOperation == kNoCloudOperation) {
        return;
    }
    if (!success) {
        FinishCloudOperation(false);
        return;
    }
    // The middle step. For a download, the load report arrives with 1 pending, Restore is started
    // and the method returns with 1 still pending; the restore report then passes this block and
    // reaches FinishCloudOperation(true). An upload goes the same way through Upload.
    if (operation == OZCloudMgr::kLoadDocument) {
        const OZString folder = gpZubblePlayer != nullptr ? gpZubblePlayer->GetFolder() : OZString();
        // Without a player or a folder there is nothing to copy from or to, which counts as a
        // failure, so the loading screen still goes away.
        if (folder.empty()) {
            FinishCloudOperation(false);
        } else if (mPendingCloudOperation == kCloudDownload) {
            gpCloudMgr->Restore(folder);
        } else {
            gpCloudMgr->Upload(folder);
        }
        return;
    }
    if (operation == OZCloudMgr::kRestore && gpIZubbleGame != nullptr) {
        // The restored files are the current player's: read them into a new player object.
        gpIZubbleGame->RecreatePlayer(CurrentSlot());
        // Comes after RecreatePlayer, so that the unlocking works from the restored progress.
        if (gpZubbleInfoMgr != nullptr) {
            gpZubbleInfoMgr->UnlockEarned(true);
        }
    }
    FinishCloudOperation(true);
}

void OZOptionsScreen::FinishCloudOperation(bool success)
{
    // Read before the pending value is reset, because it chooses between the download and upload
    // texts below.
    const bool download = mPendingCloudOperation == kCloudDownload;
    // Cleared first: the alert and the closing must not see the operation as running.
    mPendingCloudOperation = kNoCloudOperation;
    if (success) {
        OZAlertDialog::ShowOk(
            OZLocalize(download ? "DownloadProgressCompleteTitle" : "UploadProgressCompleteTitle"),
            OZLocalize(download ? "DownloadProgressCompleteMessage" : "UploadProgressCompleteMessage"));
    } else {
        OZAlertDialog::ShowOk(OZLocalize(download ? "DownloadProgressErrorTitle" : "UploadProgressErrorTitle"),
                              OZLocalize(download ? "DownloadProgressErrorMessage" : "UploadProgressErrorMessage"));
    }
    if (gpCloudMgr != nullptr) {
        gpCloudMgr->CloseDocument();
    }
    // Pairs with the Show in StartCloudOperation. Any new way for an operation to end has to pass
    // through here, or the loading screen stays up.
    OZLoadingScreen::Hide();
}

void OZOptionsScreen::OnSfxChanged(const OZCallbackData* /*data*/)
{
    if (mpSfxSlider == nullptr) {
        return;
    }
    // The value goes to two places: the game object keeps it as the setting, and the sound manager
    // applies it to what is heard.
    const float volume = mpSfxSlider->GetValue();
    if (gpGame != nullptr) {
        gpGame->SetSoundVolume(volume);
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->SetEffectVolume(volume);
    }
}

void OZOptionsScreen::OnSfxReleased(const OZCallbackData* /*data*/)
{
    if (gpSoundMgr != nullptr) {
        // Plays on release rather than on each change, as a sample of the volume just chosen.
        gpSoundMgr->PlayEffect("BoneRattle");
    }
}

void OZOptionsScreen::OnMusicChanged(const OZCallbackData* /*data*/)
{
    if (mpMusicSlider == nullptr) {
        return;
    }
    const float volume = mpMusicSlider->GetValue();
    if (gpGame != nullptr) {
        gpGame->SetMusicVolume(volume);
    }
    if (gpSoundMgr != nullptr) {
        gpSoundMgr->SetMusicVolume(volume);
    }
}

// No pointer to the new screen is kept and nothing is refreshed here. A changed language comes
// back as the "LanguageChanged" message, which runs Relabel.
void OZOptionsScreen::OnLanguage(const OZCallbackData* /*data*/)
{
    (new OZLangScreen())->Show();
}

void OZOptionsScreen::OnAnnouncements(const OZCallbackData* /*data*/)
{
    if (gpGame == nullptr) {
        return;
    }
    // The setting is flipped first, because the refresh reads it back from the game object to
    // choose the word.
    gpGame->SetShowAnnouncements(!gpGame->AreAnnouncementsShown());
    RefreshAnnouncementButton();
    gpGame->SaveOptions();
}

void OZOptionsScreen::OnQuality(const OZCallbackData* /*data*/)
{
    (new OZQualityScreen())->Show();
}

void OZOptionsScreen::RefreshAnnouncementButton()
{
    if (mpAnnouncementButton != nullptr) {
        // Without a game object the button reads as on.
        const bool shown = gpGame == nullptr || gpGame->AreAnnouncementsShown();
        OZRelabel(mpAnnouncementButton->GetLabel(), OZLocalize(shown ? "ON" : "OFF"));
    }
}

void OZOptionsScreen::RefreshFlag()
{
    OZImageView* flag = OZFindMenuView<OZImageView>(mpRootView, "FlagImage");
    const OZLangInfo* language = gpIZubbleGame != nullptr ? gpIZubbleGame->GetLanguageInfo() : nullptr;
    // When the view or the language is missing, the image from the layout or the last refresh
    // stays.
    if (flag != nullptr && language != nullptr) {
        flag->SetImageName(language->GetIcon());
    }
}

void OZOptionsScreen::RefreshQualityButton(const OZCallbackData* /*data*/)
{
    if (mpQualityButton == nullptr) {
        return;
    }
    // Tier 0 gives "LOW", 1 "MEDIUM" and every other value "HIGH"; without a game object 2 is
    // assumed, so "HIGH". The message data is not used, which is why direct callers pass null.
    const int tier = gpGame != nullptr ? gpGame->GetQualityTier() : 2;
    const char* word = tier == 0 ? "LOW" : tier == 1 ? "MEDIUM" : "HIGH";
    // The string table's text is data: filled through the checked formatter.
    OZRelabel(mpQualityButton->GetLabel(), OZTextFormat::WithString(OZLocalize("Quality:Button"), OZLocalize(word)));
}

void OZOptionsScreen::Relabel(const OZCallbackData* /*data*/)
{
    if (mpRootView == nullptr) {
        return;
    }
    // Pairs of view name and string table key. A new fixed text needs a row here to follow a
    // language change.
    static const char* const kLabels[][2] = {
        {"ResetButton", "RESETPROGRESS"},
        {"UploadButton", "CloudSave"},
        {"DownloadButton", "CloudLoad"},
        {"LanguageLabel", "LangLabel"},
        {"AnnouncementLabel", "AnnouncementText"},
        {"Title", "OPTIONS"},
        {"SfxLabel", "SFXVOL"},
        {"MusicLabel", "MUSICVOL"},
    };
    for (const auto& entry : kLabels) {
        // For "ResetButton" the text goes to the label inside the button, for "Title" to the view
        // itself.
        OZRelabel(InnerLabel(mpRootView->FindChildByName(entry[0])), OZLocalize(entry[1]));
    }
    // These depend on a setting or on the language record as well as on the string table, so they
    // have their own methods instead of rows above.
    RefreshAnnouncementButton();
    RefreshFlag();
    RefreshQualityButton(nullptr);
}
