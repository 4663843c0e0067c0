#pragma once

#include "Code/UI/OZViewController.h"

class OZCallbackData;
class OZImageView;
class OZLabel;
class OZString;
struct OZAnnouncementInfo;

/// The banner of the announcements: a wooden panel ("BottomView") with a text
/// and an icon that slides up from the bottom edge when shown and slides down out
/// of the screen (0.3 s each) when dismissed, in the game's UI layer. The layout
/// "Announcement" places its views by name.
class OZAnnouncementBanner : public OZViewController {
public:
    OZAnnouncementBanner();
    /// Deletes the label and the icon when no tree holds them.
    ~OZAnnouncementBanner() override;

    /// The text, and the icon by name ("missing" for the empty name), fitted (AspectFit).
    void SetMessage(const OZAnnouncementInfo& info, const OZString& icon);

    /// Slides the root down out of the screen, then the dismissal ends with the
    /// completion; false (the end comes later) unless there is nothing to animate.
    /// A Dismiss while one runs only deletes its completion.
    bool Dismiss(OZCallback* completion) override;
    /// True while the slide-out runs.
    bool IsAnimating() const override { return mDismissing; }
    /// The root, the panel with its shadow, the label and the icon.
    OZView* LoadView() override;
    /// The panel starts just below the bottom edge and slides up into place.
    void DidPresent(OZView* parent) override;
    /// The game's UI layer.
    OZView* GetDefaultParentView() override;
    void OnOwnedViewDeleted(OZView* view) override;

    OZLabel* GetLabel() const { return mpLabel; }
    OZImageView* GetIcon() const { return mpIcon; }

private:
    void OnHidden(const OZCallbackData* data);

    OZLabel* mpLabel;
    OZImageView* mpIcon;
    OZCallback* mpPendingCompletion = nullptr;
    bool mDismissing = false;
};
