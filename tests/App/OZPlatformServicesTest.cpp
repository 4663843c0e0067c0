/*
 * Checks how the platform services open URLs, share text and images, show pending alerts and
 * prompt for a review, along with the close button's geometry and the rule for when a review is
 * due. Recording doubles stand in for the desktop and the UI, so nothing really opens and each
 * request can be counted. The base fixture points the global settings, file manager, pasteboard
 * and backends at objects of its own before it makes the services, and undoes the settings
 * afterwards. The review fixture builds on it with a configuration and a statistics store, which
 * tests pass directly to the due rule or install as globals for the services to find.
 */
#include "Code/App/OZGame.h"
#include "Code/App/OZIClipboard.h"
#include "Code/UI/OZIScreen.h"
#include "Code/App/OZIURLOpener.h"
#include "Code/App/OZPasteboardText.h"
#include "Code/App/OZPlatformBackends.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/App/OZReviewPrompt.h"
#include "Code/App/OZWebViewController.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZPasteboard.h"
#include "Code/Data/OZGameStats.h"
#include "Code/Data/OZInfo.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reports success for every URL, so an empty list means that the services refused the URL
// themselves.
struct RecordingOpener : OZIURLOpener {
    bool Open(const OZString& url) override
    {
        mURLs.push_back(url);
        return true;
    }
    std::vector<std::string> mURLs;
};

struct RecordingClipboard : OZIClipboard {
    bool SetText(const OZString& text) override
    {
        mTexts.push_back(text);
        return true;
    }
    std::vector<std::string> mTexts;
};

// Alerts and the hiding of the loading screen share one list, which lets a test check their order.
struct RecordingUI : OZPlatformServices::UI {
    void ShowOkAlert(const OZString& title, const OZString& message) override
    {
        mEvents.push_back(title + "|" + message);
    }
    void HideLoadingScreen() override { mEvents.push_back("hide loading screen"); }
    // Counts the request but makes no dialog, so the services have to cope with a null result.
    OZIScreen* CreateReviewDialog() override
    {
        ++mDialogs;
        return nullptr;
    }
    std::vector<std::string> mEvents;
    int mDialogs = 0;
};

// The test sets the answer to "is it due" and reads how often the prompt was shown, independently
// of the statistics.
struct ReviewDelegate : OZSocialMgr::Delegate {
    bool IsReviewPromptDue() override { return mDue; }
    void ShowReviewPrompt() override { ++mShown; }
    bool mDue = false;
    int mShown = 0;
};

/// The platform services over a recording opener and clipboard, with a data
/// folder, a documents folder, the file manager, the pasteboard and a
/// statistics store of their own.
class OZPlatformServicesTest : public ::testing::Test {
protected:
    // The settings are copied in the initializer list, before the body overwrites the folders, so
    // the destructor can put the old values back.
    OZPlatformServicesTest() : mOldSettings(gPlatformSettings)
    {
        gPlatformSettings.mDataFolder = mDir / "Data/";
        gPlatformSettings.mDocumentsFolder = mDir / "Documents/";
        oztest::WriteFile(mDir / "Data/Web/Manual.pdf", "%PDF-1.4");
        oztest::WriteFile(mDir / "Data/Images/Share.png",
                          oztest::ReadFile(std::string(OZ_TEST_FIXTURES) + "images/rgb.png"));
        oztest::WriteFile(mDir / "Data/Images/Broken.png",
                          oztest::ReadFile(std::string(OZ_TEST_FIXTURES) + "images/truncated.png"));
        // A real file beside the data folder: refusing it proves a check of location, not of
        // existence.
        oztest::WriteFile(mDir / "Outside/Secret.txt", "not for the browser");
        fs::create_directories(mDir / "Documents");
        mFiles.AddSearchPath(mDir / "Data/");
        // The backends are filled in before the services are constructed, so a constructor that
        // reads them finds both.
        mBackends.mpURLOpener = &mOpener;
        mBackends.mpClipboard = &mClipboard;
        mpServices = std::make_unique<OZPlatformServices>();
    }
    ~OZPlatformServicesTest() override
    {
        // The services go first, while the settings and backends they were made with are still in
        // place.
        mpServices.reset();
        gPlatformSettings = mOldSettings;
    }

    oztest::TempDir mDir;
    OZPlatformSettings mOldSettings;
    OZFileMgr mFiles;
    OZPasteboard mPasteboard;
    RecordingOpener mOpener;
    RecordingClipboard mClipboard;
    OZPlatformBackends mBackends;
    oztest::ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFiles};
    oztest::ScopedGlobal<OZPasteboard> mSetPasteboard{gpPasteboard, &mPasteboard};
    oztest::ScopedGlobal<OZPlatformBackends> mSetBackends{gpPlatformBackends, &mBackends};
    std::unique_ptr<OZPlatformServices> mpServices;
    oztest::LogCapture mLog;
};

TEST_F(OZPlatformServicesTest, OnlyWebMailAndDataFolderURLsAreOpened)
{
    // The link's own path lies in the data folder but its target does not, so comparing path
    // prefixes would accept it; the link has to be resolved.
    fs::create_symlink(mDir / "Outside/Secret.txt", mDir / "Data/Web/Link.txt");
    struct Case {
        std::string url;
        bool opened;
    };
    // Schemes match in either case, and a web URL needs a host. Spaces, control characters and
    // non-ASCII bytes are refused anywhere in the URL. A file URL must name an existing file that
    // is still inside the data folder once ".." and links are resolved, and its escapes must be
    // complete and not decode to a zero byte.
    const std::vector<Case> cases = {
        {"https://example.org/support", true},
        {"HTTP://example.org/", true},
        {"mailto:help@example.org", true},
        {"http:///no-host", false},
        {"https://", false},
        {"ftp://example.org/file", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"-help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"https://ex\xc3\xa4mple.org/", false},
        {OZPlatformServices::FileURL(mDir / "Data/Web/Manual.pdf"), true},
        {OZPlatformServices::FileURL(mDir / "Data/Web/Missing.pdf"), false},
        {OZPlatformServices::FileURL(mDir / "Data/../Outside/Secret.txt"), false},
        {OZPlatformServices::FileURL(mDir / "Data/Web/Link.txt"), false},
        {"file://" + (mDir / "Data/Web/Manual%00.pdf"), false},
        {"file://" + (mDir / "Data/Web/Manual%2"), false},
    };
    for (const Case& item : cases) {
        mOpener.mURLs.clear();
        mpServices->OpenURL(item.url);
        EXPECT_EQ(mOpener.mURLs.size(), item.opened ? 1u : 0u) << item.url;
        // The size check above does not stop the test on failure, so the list is tested again
        // before it is indexed.
        if (item.opened && !mOpener.mURLs.empty()) {
            // The URL is handed over unchanged; even the upper-case "HTTP" is not normalised.
            EXPECT_EQ(mOpener.mURLs[0], item.url);
        }
    }
    EXPECT_TRUE(mLog.Contains("Not opening \"ftp://example.org/file\""));
}

TEST_F(OZPlatformServicesTest, WithoutAnOpenerAURLIsLoggedAndNotOpened)
{
    mBackends.mpURLOpener = nullptr;
    // A second instance, constructed after the opener was removed, so the result holds even if the
    // constructor keeps the pointer.
    OZPlatformServices headless;
    headless.OpenURL("https://example.org/");
    EXPECT_TRUE(mOpener.mURLs.empty());
    EXPECT_TRUE(mLog.Contains("Not opened in this run"));
}

TEST_F(OZPlatformServicesTest, TheManualOpensAsAFileURLOfTheDataFolder)
{
    // Name and extension are joined with a dot and looked up in the data folder: "Web/Manual" and
    // "pdf" give Data/Web/Manual.pdf.
    mpServices->OpenResourceFile("Web/Manual", "pdf");
    ASSERT_EQ(mOpener.mURLs.size(), 1u);
    EXPECT_EQ(mOpener.mURLs[0], OZPlatformServices::FileURL(mDir / "Data/Web/Manual.pdf"));
    mOpener.mURLs.clear();
    mpServices->OpenResourceFile("Web/Missing", "pdf");
    EXPECT_TRUE(mOpener.mURLs.empty());
    // Slashes stay as separators, while the space becomes %20 and the percent sign %25; an
    // unescaped percent sign would be read as the start of an escape.
    EXPECT_EQ(OZPlatformServices::FileURL("/a b/c%d"), "file:///a%20b/c%25d");
}

TEST_F(OZPlatformServicesTest, ShareCopiesTheTextAndSavesTheImageWhenItLoads)
{
    const std::string saved = mDir / "Documents/SharedImage.png";
    struct Case {
        const char* image;
        bool imageSaved;
    };
    const Case cases[] = {
        {"Images/Share.png", true},    // found through the search folders
        {"Images/Nowhere.png", false}, // found nowhere: the text alone
        {"Images/Broken.png", false},  // does not load: the text alone
        {"", false},                   // no image
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.image);
        // Removes the image of the previous case, or the existence check below would pass on a
        // leftover file. Removing a missing file is not an error.
        fs::remove(saved);
        mClipboard.mTexts.clear();
        mpServices->Share("I scored 12 gems", item.image);
        // The text is copied in all four cases; a missing or broken image does not hold it back.
        ASSERT_EQ(mClipboard.mTexts, std::vector<std::string>({"I scored 12 gems"}));
        // The cast gives null for an entry of another type as well as for a null entry, so the
        // assertion covers both.
        auto* text = dynamic_cast<OZPasteboardText*>(mPasteboard.Get(OZPlatformServices::kSharedTextName, nullptr));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->mText, "I scored 12 gems");
        EXPECT_EQ(fs::exists(saved), item.imageSaved);
    }
    // An image named by its path, outside the search folders, loads too.
    mpServices->Share("path", mDir / "Data/Images/Share.png");
    // The saved file matches the source byte for byte.
    EXPECT_EQ(oztest::ReadFile(saved), oztest::ReadFile(mDir / "Data/Images/Share.png"));
}

TEST_F(OZPlatformServicesTest, PendingAlertsShowOnceTheLoginWarningFirst)
{
    RecordingUI ui;
    mpServices->SetUI(&ui);
    // Set before the login warning on purpose: the order of the alerts comes from Update, not from
    // the order of these calls.
    mpServices->SetPendingPostResult(OZPlatformServices::kPostSucceeded);
    // Zero is a real pending value here, so it cannot double as "nothing pending".
    mpServices->SetPendingLoginWarning(0);
    mpServices->Update();
    // Hiding the loading screen belongs to the post result and comes just before its message; the
    // login warning does not trigger it.
    const std::vector<std::string> expected = {"Not Logged In|TwitterLoginWarning", "hide loading screen",
                                               "Post Complete|SocialPostSuccessMessage"};
    EXPECT_EQ(ui.mEvents, expected);
    mpServices->Update();
    // The first Update consumed both pending values, so the second adds nothing.
    EXPECT_EQ(ui.mEvents.size(), 3u);
    mpServices->SetPendingPostResult(OZPlatformServices::kPostFailed);
    mpServices->Update();
    EXPECT_EQ(ui.mEvents.back(), "Post Failure|SocialPostFailureMessage");
    // A result that is neither success nor failure shows no message, yet it still hides the
    // loading screen and is cleared.
    mpServices->SetPendingPostResult(7);
    mpServices->Update();
    EXPECT_EQ(ui.mEvents.back(), "hide loading screen");
    EXPECT_EQ(mpServices->GetPendingPostResult(), OZPlatformServices::kNonePending);
    // The UI is a local that dies before the services do, so it is detached first.
    mpServices->SetUI(nullptr);
}

TEST(OZWebViewController, TheCloseButtonSitsInTheTopRightCorner)
{
    // The arguments are the view's width and the content scale. The button is 80 pixels wide with
    // a 10 pixel margin, both divided by the scale: at 2 that gives 40 and 5, so x is 568 - 40 - 5
    // = 523.
    const OZRect atTwo = OZWebViewController::CloseButtonFrame(568.0f, 2.0f);
    EXPECT_FLOAT_EQ(atTwo.width, 40.0f);
    EXPECT_FLOAT_EQ(atTwo.height, 40.0f);
    EXPECT_FLOAT_EQ(atTwo.y, 5.0f);
    EXPECT_FLOAT_EQ(568.0f - (atTwo.x + atTwo.width), 5.0f);
    // At scale 1 nothing shrinks: x is 1136 - 80 - 10 = 1046.
    const OZRect atOne = OZWebViewController::CloseButtonFrame(1136.0f, 1.0f);
    EXPECT_FLOAT_EQ(atOne.x, 1046.0f);
    EXPECT_FLOAT_EQ(atOne.width, 80.0f);
    OZWebViewController controller("https://example.org/");
    EXPECT_TRUE(controller.ShouldStartLoad("https://example.org/elsewhere"));
    EXPECT_TRUE(controller.PrefersStatusBarHidden());
}

/// The review prompt over a statistics store in a temporary documents folder and
/// a "Game" configuration of 3 major events, 5 sessions, 4 sessions after a reminder.
class OZReviewPromptTest : public OZPlatformServicesTest {
protected:
    OZReviewPromptTest()
    {
        Json::Value values(Json::objectValue);
        values["ReviewMajorEventCount"] = 3;
        values["ReviewSessionCount"] = 5;
        values["ReviewRemindSessionCount"] = 4;
        mpConfig.reset(OZInfo::CreateFromJson(values));
        // Made here and not in the base, whose constructor has by now pointed the documents folder
        // at the temporary one.
        mpStats = std::make_unique<OZGameStats>("1.0", "1");
    }
    // Writes the whole store out, replaces two counts and reads it back, so that other statistics,
    // such as the reminder's session, survive the change.
    void SetCounts(int sessions, int majorEvents)
    {
        Json::Value root;
        mpStats->ToJson(root);
        root["SessionCount"] = sessions;
        root["MajorEventCount"] = majorEvents;
        mpStats->FromJson(root);
    }

    std::unique_ptr<OZInfo> mpConfig;
    std::unique_ptr<OZGameStats> mpStats;
};

TEST_F(OZReviewPromptTest, TheDueRuleFollowsSessionsEventsAndTheReminder)
{
    ASSERT_EQ(mpStats->GetSessionCount(), 0);
    // Both conditions must hold: ten sessions are plenty, but the events fall one short.
    SetCounts(10, 2);
    ASSERT_EQ(mpStats->GetSessionCount(), 10);
    EXPECT_FALSE(OZReviewPrompt::IsDue(mpStats.get(), mpConfig.get())) << "2 major events of 3";
    SetCounts(10, 3);
    EXPECT_TRUE(OZReviewPrompt::IsDue(mpStats.get(), mpConfig.get())) << "10 - 0 >= 5";
    SetCounts(4, 3);
    EXPECT_FALSE(OZReviewPrompt::IsDue(mpStats.get(), mpConfig.get())) << "4 sessions of 5";

    // Remind me later at session 10: four more sessions.
    SetCounts(10, 3);
    // Stores the current session count, 10, as the new starting point and switches the threshold
    // from 5 sessions to 4. At 13 the difference is 3, not yet due; at 14 it is 4, and due.
    OZReviewPrompt::RecordRemindLater(mpStats.get());
    EXPECT_EQ(mpStats->GetStat(OZReviewPrompt::kRemindSessionStat), 10);
    SetCounts(13, 3);
    EXPECT_FALSE(OZReviewPrompt::IsDue(mpStats.get(), mpConfig.get())) << "3 < 4";
    SetCounts(14, 3);
    EXPECT_TRUE(OZReviewPrompt::IsDue(mpStats.get(), mpConfig.get()));

    // No thanks: never again, whatever the counts.
    OZReviewPrompt::RecordDeclined(mpStats.get());
    SetCounts(1000, 1000);
    EXPECT_FALSE(OZReviewPrompt::IsDue(mpStats.get(), mpConfig.get()));
    // Without a configuration every threshold is 0; without statistics never due.
    mpStats->SetStat(OZReviewPrompt::kCompleteStat, 0);
    // Clearing the completed mark undoes the refusal. The reminder's 10 is still stored, but 1000
    // - 10 is at least 0, so the prompt is due.
    EXPECT_TRUE(OZReviewPrompt::IsDue(mpStats.get(), nullptr));
    EXPECT_FALSE(OZReviewPrompt::IsDue(nullptr, mpConfig.get()));
}

TEST_F(OZReviewPromptTest, RatingRecordsTheAnswerAndOpensOnlyANumericStorePage)
{
    // RateApp takes no store as an argument, so the answer is recorded in the global one.
    oztest::ScopedGlobal<OZGameStats> setStats(gpGameStats, mpStats.get());
    OZGame game;
    struct Case {
        const char* storeId;
        const char* url; // null: nothing opened
    };
    // The whole identifier must be digits: a leading digit is not enough, as "12a4" and "123 456"
    // show.
    const Case cases[] = {
        {"123456789", "https://apps.apple.com/us/app/apple-store/id123456789?mt=8"},
        {"", nullptr},     // none configured: "Undefined"
        {"12a4", nullptr}, // not a number
        {"1?x=https://evil.example", nullptr},
        {"123 456", nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.storeId);
        // Reset for each case, so that the 1 found below was written by this call.
        mpStats->SetStat(OZReviewPrompt::kCompleteStat, 0);
        mOpener.mURLs.clear();
        // Changed while the services already exist, so the identifier has to be read at the time
        // of the call.
        gPlatformSettings.mAppStoreID = item.storeId;
        mpServices->RateApp();
        EXPECT_EQ(mpStats->GetStat(OZReviewPrompt::kCompleteStat), 1) << "recorded whatever opens";
        if (item.url != nullptr) {
            EXPECT_EQ(mOpener.mURLs, std::vector<std::string>({item.url}));
        } else {
            EXPECT_TRUE(mOpener.mURLs.empty());
        }
    }
    EXPECT_TRUE(mLog.Contains("not a plain number"));
}

TEST_F(OZReviewPromptTest, TheDelegateOrTheEngineDecidesAndForceAlwaysShows)
{
    oztest::ScopedGlobal<OZGameStats> setStats(gpGameStats, mpStats.get());
    oztest::ScopedGlobal<OZInfo> setConfig(gpGameInfo, mpConfig.get());
    RecordingUI ui;
    mpServices->SetUI(&ui);
    // One session and no events is far from due, so the dialog counted below can come from the
    // force flag alone.
    SetCounts(1, 0);
    mpServices->ShowReviewIfDue(false);
    EXPECT_EQ(ui.mDialogs, 0);
    mpServices->ShowReviewIfDue(true);
    EXPECT_EQ(ui.mDialogs, 1);
    SetCounts(10, 3);
    EXPECT_TRUE(mpServices->IsReviewDue());
    mpServices->ShowReviewIfDue(false);
    EXPECT_EQ(ui.mDialogs, 2);

    ReviewDelegate delegate;
    mpServices->SetReviewDelegate(&delegate);
    // The statistics still say due, as 10 sessions and 3 events did above, but the delegate's
    // answer replaces the engine's rule.
    mpServices->ShowReviewIfDue(false);
    EXPECT_EQ(delegate.mShown, 0) << "the delegate finds it not due";
    // Force skips the delegate's answer too: it still says not due, and its prompt is shown.
    mpServices->ShowReviewIfDue(true);
    delegate.mDue = true;
    mpServices->ShowReviewIfDue(false);
    EXPECT_EQ(delegate.mShown, 2);
    // Unchanged since the delegate was set: it takes over showing the prompt as well as deciding
    // on it.
    EXPECT_EQ(ui.mDialogs, 2);
    // Delegate and UI are locals, so both are detached before they go out of scope.
    mpServices->SetReviewDelegate(nullptr);
    mpServices->SetUI(nullptr);
}

} // namespace
