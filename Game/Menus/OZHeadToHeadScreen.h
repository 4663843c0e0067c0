#pragma once

#include "Code/Core/OZArray.h"
#include "Code/UI/OZScreenController.h"
#include "Code/UI/OZView.h"

class OZButtonControl;
class OZCallback;
class OZCallbackData;
class OZImageView;
class OZLabel;
class OZLevelInfo;

/// The head-to-head set-up (view info "HeadToHead"): the zubbles of player 1
/// and player 2 (changed through the character select) and the two-player level
/// (changed through the multiplayer level screen), and the button that starts
/// the game. It follows "PlayerZubbleChanged" and "MPLevelChanged" for its whole
/// life. Modal; deletes itself after its dismissal. Main thread.
class OZHeadToHeadScreen : public OZScreenController {
public:
    /// Registers the two listeners.
    OZHeadToHeadScreen();
    /// Removes them.
    ~OZHeadToHeadScreen() override;

    void ViewDidLoad() override;
    /// The base's, then each player's saved zubble ("P%dZubbleIndex") handed to
    /// the level mode; the queued "PlayerZubbleChanged" fills the icons.
    void WillPresent(OZView* parent) override;

    void RefreshPlayers(const OZCallbackData* data);
    void RefreshLevel(const OZCallbackData* data);
    /// Closes the set-up, selects the saved two-player level and starts the level mode.
    void OnPlay(const OZCallbackData* data);

    /// The saved two-player level ("MPLevelIndex"); null when the id names none (logged once).
    static OZLevelInfo* GetChosenLevel();

private:
    void OnBack(const OZCallbackData* data);
    void OnLevel(const OZCallbackData* data);
    void OnP1Zubble(const OZCallbackData* data);
    void OnP2Zubble(const OZCallbackData* data);

    OZImageView* mpP1Icon = nullptr;
    OZImageView* mpP2Icon = nullptr;
    OZImageView* mpLevelIcon = nullptr;
    OZLabel* mpLevelLabel = nullptr;
    OZLabel* mpP1Label = nullptr;
    OZLabel* mpP2Label = nullptr;
};

/// The two-player levels (view info "MPLevelSelect"): one OZMPLevelButton
/// "Cell%d" per level of the world manager's two-player list, in its order;
/// picking one stores it as "MPLevelIndex", closes the screen and queues
/// "MPLevelChanged". Modal; deletes itself after its dismissal. Main thread.
class OZMPLevelScreen : public OZScreenController {
public:
    OZMPLevelScreen();
    void ViewDidLoad() override;
    const OZArray<OZLevelInfo*>& GetLevels() const { return mLevels; }

private:
    void OnLevelPicked(const OZCallbackData* data);
    void OnClose(const OZCallbackData* data);

    /// Not owned (the level manager's records).
    OZArray<OZLevelInfo*> mLevels;
};

/// One two-player level, placed in layouts by class name: the view tree of view
/// info "MPLevelCell" under a style-"None" button. A level needs its
/// "BoneMedalCount" of bone medals earned over all worlds; below that the button
/// refuses taps and shows the count over a grey silhouette of the preview.
class OZMPLevelButton : public OZView {
public:
    OZMPLevelButton();
    /// The view's copy; the content and the button are found again in the copy's tree.
    OZMPLevelButton(const OZMPLevelButton& other);

    /// Builds the content and the button once the view's tree has loaded.
    void DidLoadFromInfo() override;
    /// Shows the level; a click (when unlocked) runs the callback (owned) with the
    /// button's control as sender.
    void SetLevel(OZLevelInfo* level, OZCallback* picked);
    OZLevelInfo* GetLevel() const { return mpLevel; }
    OZButtonControl* GetControl() const { return mpControl; }
    bool IsLocked() const { return mLocked; }

private:
    void Build();
    void OnStateChanged(const OZCallbackData* data);

    OZView* mpContentView = nullptr;
    OZButtonControl* mpControl = nullptr;
    OZLevelInfo* mpLevel = nullptr;
    bool mLocked = false;
};

template <> struct OZParentClassOf<OZMPLevelButton> {
    using Type = OZView;
};
