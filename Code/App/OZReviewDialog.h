#pragma once

#include "Code/UI/OZScreenController.h"

class OZBackgroundView;
class OZCallbackData;
class OZLabel;
class OZTextButton;

/// The engine's review prompt: a popup panel asking the player to rate the game,
/// with three answers: rate now (the store page), remind me later (also the
/// hardware back key) and no thanks. Modal and auto-delete; the layout
/// "ReviewDialog" places its views. Each answer records itself in the statistics
/// store and dismisses the dialog.
class OZReviewDialog : public OZScreenController {
public:
    OZReviewDialog();
    ~OZReviewDialog() override = default;

    /// The panel "Background" holding "TitleLabel", "DescriptionLabel",
    /// "RateButton", "RemindButton" and "NoThanksButton".
    OZView* LoadView() override;
    /// The screen's own, then the panel pops in.
    void DidPresent(OZView* parent) override;

    /// The answers (a subclass's override is the one the buttons call).
    virtual void OnRateButton(const OZCallbackData* data);
    virtual void OnRemindButton(const OZCallbackData* data);
    virtual void OnNoThanksButton(const OZCallbackData* data);

    OZTextButton* GetRateButton() const { return mpRateButton; }
    OZTextButton* GetRemindButton() const { return mpRemindButton; }
    OZTextButton* GetNoThanksButton() const { return mpNoThanksButton; }

private:
    OZBackgroundView* mpBackground = nullptr;
    OZLabel* mpTitleLabel = nullptr;
    OZLabel* mpDescriptionLabel = nullptr;
    OZTextButton* mpRateButton = nullptr;
    OZTextButton* mpRemindButton = nullptr;
    OZTextButton* mpNoThanksButton = nullptr;
};
