#pragma once

#include "Code/Data/OZCloudMgr.h"
#include "Code/UI/OZScreenController.h"

class OZCallbackData;
class OZSliderControl;
class OZTextButton;

/// The options (view info "Options"): progress reset, cloud backup and restore
/// of the current player's saves (document "Player"), effect and music volume,
/// the language, in-game announcements, the build and version texts, and the
/// graphics quality (its button is hidden). Every setting is kept by the game
/// object and saved in the options file as it changes. While presented the
/// screen is the cloud manager's delegate and relabels itself on
/// "LanguageChanged". Modal; deletes itself after its dismissal. Main thread.
class OZOptionsScreen : public OZScreenController, public OZCloudMgr::Delegate {
public:
    /// mPendingCloudOperation values.
    static constexpr int kNoCloudOperation = -1;
    static constexpr int kCloudDownload = 1;
    static constexpr int kCloudUpload = 2;
    /// The cloud document of the player's saves.
    static constexpr const char* kCloudDocument = "Player";

    OZOptionsScreen();
    /// Leaves the cloud manager and the message manager when still registered.
    ~OZOptionsScreen() override;

    /// Finds and wires the views (see the class); the quality button is hidden.
    void ViewDidLoad() override;
    /// The base's, then the cloud delegate and the two listeners.
    void WillPresent(OZView* parent) override;
    /// The listeners and the cloud delegate go, then the base's.
    void WillDismiss() override;

    /// The cloud manager's report: operation 0 the document opened, 1 restore
    /// finished, 2 upload finished. A finished restore re-reads the current
    /// player from the restored files and unlocks what it earned, silently. Each
    /// end (success or failure) shows its alert, closes the document and hides
    /// the loading screen.
    void CloudOperationFinished(int operation, bool success) override;
    /// "LanguageChanged": every text of the screen again in the new language.
    void Relabel(const OZCallbackData* data);
    /// "DeviceQualityChanged": "Quality:Button" with the tier's word.
    void RefreshQualityButton(const OZCallbackData* data);

    int GetPendingCloudOperation() const { return mPendingCloudOperation; }

private:
    void OnClose(const OZCallbackData* data);
    void OnReset(const OZCallbackData* data);
    void OnUpload(const OZCallbackData* data);
    void OnDownload(const OZCallbackData* data);
    void OnSfxChanged(const OZCallbackData* data);
    void OnSfxReleased(const OZCallbackData* data);
    void OnMusicChanged(const OZCallbackData* data);
    void OnLanguage(const OZCallbackData* data);
    void OnAnnouncements(const OZCallbackData* data);
    void OnQuality(const OZCallbackData* data);
    void OnResetAnswer(const OZCallbackData* data);
    void OnUploadAnswer(const OZCallbackData* data);
    void OnDownloadAnswer(const OZCallbackData* data);

    /// Starts a cloud operation after its confirmation.
    void StartCloudOperation(int operation);
    /// The end of the pending operation: its alert, the document closed, the
    /// loading screen hidden, nothing pending.
    void FinishCloudOperation(bool success);
    void RefreshAnnouncementButton();
    void RefreshFlag();
    void Listen(bool on);

    int mPendingCloudOperation = kNoCloudOperation;
    OZSliderControl* mpSfxSlider = nullptr;
    OZSliderControl* mpMusicSlider = nullptr;
    OZTextButton* mpAnnouncementButton = nullptr;
    OZTextButton* mpQualityButton = nullptr;
    bool mListening = false;
};
