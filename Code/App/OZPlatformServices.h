#pragma once

#include "Code/App/OZSocialMgr.h"
#include "Code/Core/OZArray.h"
#include "Code/Core/OZString.h"

class OZIClipboard;
class OZIScreen;
class OZIURLOpener;

/// The engine's gateway to what the platform offers outside the game's own
/// screens: a web page or a document of the data folder in the web view, a URL
/// in the desktop's browser, a text and an image handed to the share sheet, the
/// review prompt and the store page, alerts reporting a social post, and empty
/// hooks around level play. Made by the game object on the loading thread,
/// updated every frame, deleted at shutdown. Main thread.
///
/// On the desktop a URL is opened by the opener the host hands in (xdg-open);
/// only http, https and mailto URLs and files inside the data folder are
/// opened. Without an opener (headless runs, tests) a URL is logged and not
/// opened. Share puts the text on the clipboard and saves the image in the
/// documents folder.
class OZPlatformServices {
public:
    /// "Nothing pending" of the pending login warning and post result.
    static constexpr int kNonePending = -1;
    /// Post results.
    static constexpr int kPostSucceeded = 0;
    static constexpr int kPostFailed = 1;
    /// The pasteboard entry that holds the last shared text.
    static constexpr const char* kSharedTextName = "SharedText";

    /// What the platform services ask of the UI toolkit, which installs it; until
    /// then alerts are log lines, the review dialog is not shown (logged) and
    /// there is no loading screen to hide.
    class UI {
    public:
        virtual ~UI() = default;
        /// An alert with one "Ok" button and the (already localized) texts.
        virtual void ShowOkAlert(const OZString& title, const OZString& message) = 0;
        /// OZLoadingScreen::Hide: dismisses and forgets the global loading screen.
        virtual void HideLoadingScreen() = 0;
        /// A new review dialog (shown by the caller, deleted by the UI after its
        /// dismissal), or null.
        virtual OZIScreen* CreateReviewDialog() = 0;
    };

    /// Takes the URL opener and the clipboard of the host's backends
    /// (gpPlatformBackends; none without them).
    OZPlatformServices();
    ~OZPlatformServices();
    OZPlatformServices(const OZPlatformServices&) = delete;
    OZPlatformServices& operator=(const OZPlatformServices&) = delete;

    /// Finds "<name>.<type>" through the file manager's search folders and shows
    /// its file URL in the web view ("Web/Manual", "pdf"). A missing file gives an
    /// empty URL, which opens nothing.
    void OpenResourceFile(const OZString& name, const OZString& type);
    /// Shows the URL in the web view; on the desktop that is the browser, so the
    /// URL goes through OpenURL's checks.
    void ShowWebView(const OZString& url);
    /// Asks the platform to open the URL outside the game. A URL that
    /// IsOpenableURL refuses opens nothing (logged once per URL); without an
    /// opener the URL is logged and not opened. An opener that cannot start
    /// (no "xdg-open" on the desktop) gives an alert with one line that names
    /// the URL ("LinkNotOpened:Title", "LinkNotOpened:Message").
    void OpenURL(const OZString& url);
    /// Shares the text and the image: the image name is looked up through the
    /// file manager's search folders, else taken as a path; the text goes to
    /// the clipboard (the game's pasteboard and the desktop's), and an image that
    /// loads (PNG or JPEG) is saved in the documents folder as "SharedImage" with
    /// its extension. An image that does not load leaves the text alone.
    void Share(const OZString& text, const OZString& imageName);
    /// Once per update: a pending login warning, then a pending post result,
    /// each shown once and cleared.
    void Update();

    /// Level hooks; they do nothing. Nothing sets the hook flag.
    bool IsLevelHookActive() const { return mLevelHookActive; }
    void OnLevelStart() {}
    void OnLevelStop() {}
    void OnLevelPause(bool /*paused*/) {}

    /// The store page: "ReviewComplete" becomes 1; then, unless the game's store
    /// identifier is "Undefined", the store's page of the application is opened.
    /// An identifier that is not a plain number opens nothing (one log line).
    void RateApp();
    /// The engine's rule of when the review prompt is due (OZReviewPrompt::IsDue
    /// over the statistics store and the "Game" info).
    bool IsReviewDue() const;
    /// With a review delegate: its prompt when it finds it due or `force` is set.
    /// Without one: the review dialog when IsReviewDue or `force`.
    void ShowReviewIfDue(bool force);

    /// The review delegate (not owned; null: the engine's rule and dialog).
    void SetReviewDelegate(OZSocialMgr::Delegate* delegate) { mpReviewDelegate = delegate; }
    OZSocialMgr::Delegate* GetReviewDelegate() const { return mpReviewDelegate; }
    /// The UI toolkit's side (not owned; null until it installs itself).
    void SetUI(UI* ui) { mpUI = ui; }

    /// Shown at the next update: a login warning (any value but kNonePending),
    /// a post result (kPostSucceeded or kPostFailed).
    void SetPendingLoginWarning(int warning) { mPendingLoginWarning = warning; }
    void SetPendingPostResult(int result) { mPendingPostResult = result; }
    int GetPendingLoginWarning() const { return mPendingLoginWarning; }
    int GetPendingPostResult() const { return mPendingPostResult; }

    /// Shows an alert: one log line, and the UI's alert when the UI is installed.
    void ShowAlert(const OZString& title, const OZString& message);

    /// True for the URLs the desktop may open: "http:", "https:" and "mailto:"
    /// URLs, and "file:" URLs naming an existing file inside `dataFolder` (links
    /// resolved). Spaces, control characters and bytes above 126 are refused.
    static bool IsOpenableURL(const OZString& url, const OZString& dataFolder);
    /// The store page of an identifier of digits only: "https://" + host +
    /// "/us/app/apple-store/id" + id + "?mt=8"; empty for any other identifier.
    static OZString StorePageURL(const OZString& storeId, const OZString& host);
    /// A "file://" URL of an absolute path, with every byte outside the
    /// unreserved set and "/" percent-encoded.
    static OZString FileURL(const OZString& path);

    const OZArray<OZFriend>& GetFriends() const { return mFriends; }
    const OZArray<OZFriend>& GetFollowers() const { return mFollowers; }

private:
    bool mLevelHookActive = false;
    OZSocialMgr::Delegate* mpReviewDelegate = nullptr;
    OZArray<OZFriend> mFriends;
    OZArray<OZFriend> mFollowers;
    int mPendingLoginWarning = kNonePending;
    int mPendingPostResult = kNonePending;
    OZIURLOpener* mpOpener = nullptr;
    OZIClipboard* mpClipboard = nullptr;
    UI* mpUI = nullptr;
};

/// The one platform-services object, set by the game object; null before and after.
extern OZPlatformServices* gpPlatformServices;
