#pragma once

#include "Code/UI/OZScreenController.h"

class OZCallbackData;
class OZControl;
class OZView;

/// The content download's waiting screen of menu child mode 3 (view info
/// "DownloadScreen"): a spinner turning once every 1.5 s, an empty "Progress"
/// text and a hidden "ActionButton" that leads to the title once the download
/// has finished without failing. Its view tree is built anew on each
/// presentation and leaves with its iris wipe (opaque black). Main thread.
class OZDownloadScreen : public OZScreenController {
public:
    /// Seconds of one turn of the spinner.
    static constexpr float kSpinSeconds = 1.5f;

    OZDownloadScreen();

    void ViewDidLoad() override;

    /// The download's end: `failed` tells whether it failed. The action button
    /// acts only after a finish without failure. Nothing in the game calls it
    /// yet: it is the seam of the downloader.
    void SetDownloadState(bool failed, bool finished);
    bool IsFailed() const { return mFailed; }
    bool IsFinished() const { return mFinished; }

    OZControl* GetActionButton() const { return mpActionButton; }
    OZView* GetSpinner() const { return mpSpinner; }

private:
    void OnAction(const OZCallbackData* data);

    OZControl* mpActionButton = nullptr;
    OZView* mpSpinner = nullptr;
    OZView* mpProgress = nullptr;
    /// The gate of the action button: it acts while not failed and finished.
    bool mFailed = false;
    bool mFinished = false;
};
