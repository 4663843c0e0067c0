// The engine's review dialog on the running engine game: shown by the platform
// services when no game takes the prompt over, its views, texts and layout, its
// popup entrance on screen, and what each answer (a tap, or the hardware back
// key) records, opens and leaves on screen.

#include "Code/App/OZReviewDialog.h"

#include "Code/App/OZGame.h"
#include "Code/App/OZIURLOpener.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/App/OZPlatformServices.h"
#include "Code/App/OZReviewPrompt.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZGameStats.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZDrawTarget.h"
#include "Code/Render/OZRenderer.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZView.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Layout numbers count twice at content scale 1: the layouts' 480 x 320 units
// fill this screen.
constexpr int kWidth = 960;
constexpr int kHeight = 640;

/// Keeps the URLs the services ask the desktop to open, opening none.
class URLRecorder : public OZIURLOpener {
public:
    bool Open(const OZString& url) override
    {
        mURLs.push_back(url);
        return true;
    }
    std::vector<std::string> mURLs;
};

/// A dialog whose rate answer is overridden (the button must call the override),
/// and which says when it is deleted.
class CountingReviewDialog : public OZReviewDialog {
public:
    CountingReviewDialog(int& rates, bool& deleted) : mRates(rates), mDeleted(deleted) {}
    ~CountingReviewDialog() override { mDeleted = true; }
    void OnRateButton(const OZCallbackData* data) override
    {
        ++mRates;
        OZReviewDialog::OnRateButton(data);
    }
    int& mRates;
    bool& mDeleted;
};

using RGB = std::array<int, 3>;

class OZReviewDialogTest : public oztest::GameTestEnv {
protected:
    OZReviewDialogTest()
    {
        gPlatformSettings.mScreenWidth = static_cast<float>(kWidth);
        gPlatformSettings.mScreenHeight = static_cast<float>(kHeight);
        gPlatformSettings.mContentScale = 1.0f;
        gPlatformSettings.mResolutionScale = 1.0f;
        gPlatformSettings.mAppStoreID = "123456";
        mBackends.mpURLOpener = &mOpener;
        mBackends.mMakeWindowHost = [](OZInputMgr& input) -> std::unique_ptr<OZIWindowHost> {
            OZWindowHost::Options options;
            options.mWidth = kWidth;
            options.mHeight = kHeight;
            return std::make_unique<OZWindowHost>(input, options);
        };
        // The bundle's styles, views, layouts, images and faces besides the shaders and strings.
        for (const char* part : {"Info/Views", "Info/ViewStyles", "Info/Schema", "UI", "Images", "Fonts"}) {
            fs::create_directories(mDir / ("Data/" + std::string(part)));
            fs::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        OZResetLogOnce();
    }
    ~OZReviewDialogTest() override
    {
        if (mpGame != nullptr) {
            mpGame->Shutdown();
        }
        OZDrawTarget::GetScreenTarget()->mClearColor = mOldClearColor;
    }

    /// The engine game started, its first screen gone and the screen uncovered.
    void Start()
    {
        OZDrawTarget::GetScreenTarget()->mClearColor = OZColor(255, 255, 255, 255);
        mpGame = std::make_unique<OZGame>();
        ASSERT_TRUE(oztest::StartGame(
            *mpGame, [this] { Step(); }, [this] { Frame(); }));
        ASSERT_TRUE(oztest::SettleScreens(*mpGame, [this] { Frame(); }));
        ASSERT_NE(gpPlatformServices, nullptr);
        ASSERT_NE(gpGameStats, nullptr);
        ASSERT_EQ(gpPlatformServices->GetReviewDelegate(), nullptr) << "the engine's own prompt";
    }
    /// One frame's clock step and update. The draw, nearly all of a frame's cost,
    /// runs only where the window is read (Pixels).
    void Frame()
    {
        Step();
        mpGame->Update();
    }
    /// The draw as the GL view runs it after an update: the screen cleared, the draw.
    void DrawFrame()
    {
        if (OZDrawTarget* screen = OZDrawTarget::GetScreenTarget()) {
            screen->Begin();
            OZDrawTarget::Clear(screen, OZRenderer::ClearColorDepth);
        }
        mpGame->Draw();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    /// The forced prompt, then frames until its entrance has played (0.5 s).
    OZReviewDialog* Prompt()
    {
        gpPlatformServices->ShowReviewIfDue(true);
        OZReviewDialog* dialog = Shown();
        EXPECT_NE(dialog, nullptr);
        Frames(32);
        return dialog;
    }
    /// The presented review dialog of the screen layer, or null.
    OZReviewDialog* Shown() const
    {
        const OZArray<OZView*>& views = mpGame->GetScreenLayerView()->GetChildren();
        for (size_t i = views.Size(); i > 0; --i) {
            if (auto* dialog = dynamic_cast<OZReviewDialog*>(views[i - 1]->GetController())) {
                return dialog->IsPresented() ? dialog : nullptr;
            }
        }
        return nullptr;
    }
    static OZView* View(OZReviewDialog* dialog, const char* name)
    {
        return dialog != nullptr && dialog->GetRootView() != nullptr ? dialog->GetRootView()->FindChildByName(name)
                                                                     : nullptr;
    }
    static std::string Text(OZView* view)
    {
        if (auto* button = dynamic_cast<OZTextButton*>(view)) {
            return button->GetLabel() != nullptr ? std::string(button->GetLabel()->GetText()) : "(no label)";
        }
        auto* label = dynamic_cast<OZLabel*>(view);
        return label != nullptr ? std::string(label->GetText()) : "(none)";
    }
    /// A tap at the middle of the view, in screen pixels, through the input manager.
    void Tap(OZView* view)
    {
        ASSERT_NE(view, nullptr);
        const OZRect frame = view->GetFrame();
        const OZVector2 middle = view->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
        ++mTouchId;
        gpInputMgr->HandleTouch(mTouchId, static_cast<int>(middle.x), static_cast<int>(middle.y),
                                OZInputEvent::TouchBegan, 1);
        Frame();
        gpInputMgr->HandleTouch(mTouchId, static_cast<int>(middle.x), static_cast<int>(middle.y),
                                OZInputEvent::TouchEnded, 1);
        Frame();
    }
    /// Pixels of the game drawn as it stands, x from the left and y from the top.
    std::vector<RGB> Pixels(const std::vector<std::array<int, 2>>& points)
    {
        DrawFrame();
        const std::vector<uint8_t> screen = OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
        std::vector<RGB> colours;
        for (const auto& p : points) {
            const size_t at = (static_cast<size_t>(p[1]) * kWidth + static_cast<size_t>(p[0])) * 4;
            colours.push_back({screen[at], screen[at + 1], screen[at + 2]});
        }
        return colours;
    }
    static bool Near(const RGB& a, const RGB& b, int tolerance = 6)
    {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(a[c] - b[c]) > tolerance) {
                return false;
            }
        }
        return true;
    }
    /// Opens and closes sessions until the store has counted `count`.
    static void SessionsUntil(int count)
    {
        while (gpGameStats->GetSessionCount() < count) {
            gpGameStats->EndSession();
            gpGameStats->BeginSession();
        }
    }

    URLRecorder mOpener;
    /// The screen is cleared to white, so that the dimmed backdrop shows.
    OZColor mOldClearColor = OZDrawTarget::GetScreenTarget()->mClearColor;
    /// Made by Start, after the settings above: the game makes its window when constructed.
    std::unique_ptr<OZGame> mpGame;
    uint64_t mTouchId = 100;
    oztest::LogCapture mLog;
};

TEST_F(OZReviewDialogTest, TheForcedPromptShowsTheEnginesDialogWithItsViewsTextsAndLayout)
{
    Start();
    OZReviewDialog* dialog = Prompt();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_TRUE(dialog->IsAutoDelete());
    EXPECT_EQ(dialog->GetLayoutName(), "ReviewDialog");

    auto* background = dynamic_cast<OZBackgroundView*>(View(dialog, "Background"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetParent(), dialog->GetRootView());
    std::vector<std::string> children;
    for (OZView* child : background->GetChildren()) {
        if (!child->GetName().empty()) { // the background's own layer views have none
            children.push_back(child->GetName());
        }
    }
    EXPECT_EQ(children, (std::vector<std::string>{"TitleLabel", "DescriptionLabel", "RateButton", "RemindButton",
                                                  "NoThanksButton"}));

    // The texts are the string table's, the views placed by the layout on a
    // screen of the layout's own size.
    const struct {
        const char* name;
        const char* text;
        OZRect frame;
    } views[] = {
        {"TitleLabel", "Enjoying Zubble?", OZRect(20, 20, 600, 72)},
        {"DescriptionLabel", "Would you rate it in the store? It takes a moment.", OZRect(32, 100, 576, 120)},
        {"RateButton", "Rate it now", OZRect(80, 232, 480, 68)},
        {"RemindButton", "Remind me later", OZRect(80, 312, 480, 68)},
        {"NoThanksButton", "No, thanks", OZRect(80, 392, 480, 68)},
    };
    EXPECT_EQ(background->GetFrame(), OZRect(160, 80, 640, 480));
    for (const auto& expected : views) {
        SCOPED_TRACE(expected.name);
        OZView* view = View(dialog, expected.name);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Text(view), expected.text);
        EXPECT_EQ(view->GetFrame(), expected.frame);
    }
    EXPECT_NE(dynamic_cast<OZTextBackButton*>(View(dialog, "RemindButton")), nullptr) << "answers the back key";
    EXPECT_EQ(dynamic_cast<OZTextBackButton*>(View(dialog, "RateButton")), nullptr);
}

TEST_F(OZReviewDialogTest, ThePanelPopsInOverTheDimmedScreen)
{
    Start();
    // Points: inside the panel (on screen (160, 80, 640, 480)) just in from its
    // left edge, inside it beside the buttons, and outside it.
    const std::vector<std::array<int, 2>> points = {{166, 330}, {200, 306}, {60, 40}};
    const RGB white{255, 255, 255};
    const RGB panel{40, 52, 84}; // the "Dialog" background of the engine's style set
    Frame();
    EXPECT_TRUE(Near(Pixels(points)[2], white));

    gpPlatformServices->ShowReviewIfDue(true);
    OZReviewDialog* dialog = Shown();
    ASSERT_NE(dialog, nullptr);
    OZView* background = View(dialog, "Background");
    ASSERT_NE(background, nullptr);
    // The popup starts transparent at 0.6 of its size, overshoots and settles.
    EXPECT_FLOAT_EQ(background->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(background->GetScale().x, 0.6f);
    Frame();
    const std::vector<RGB> entering = Pixels(points);
    float largest = 0.0f;
    for (int i = 0; i < 31; ++i) {
        Frame();
        largest = std::max(largest, background->GetScale().x);
    }
    EXPECT_GT(largest, 1.05f) << "it overshoots";
    EXPECT_FLOAT_EQ(background->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(background->GetAlpha(), 1.0f);
    const std::vector<RGB> shown = Pixels(points);

    EXPECT_TRUE(Near(shown[0], panel)) << "the full-size panel reaches its edge";
    EXPECT_TRUE(Near(shown[1], panel));
    EXPECT_TRUE(Near(shown[2], RGB{105, 105, 105})) << "outside, white under the backdrop's black at 150 of 255";
    for (const RGB& colour : entering) {
        EXPECT_FALSE(Near(colour, panel)) << "at first the panel shows nowhere";
    }

    // Answered, the panel and the backdrop leave the screen.
    Tap(View(dialog, "NoThanksButton"));
    Frames(4);
    for (const RGB& colour : Pixels(points)) {
        EXPECT_TRUE(Near(colour, white));
    }
}

TEST_F(OZReviewDialogTest, EachAnswerRecordsItselfAndDismissesTheDialog)
{
    enum Answer { Rate, Remind, NoThanks, BackKey };
    const struct {
        const char* what;
        Answer answer;
        int complete;
        int remindSession;
        size_t urls;
    } cases[] = {
        {"rate", Rate, 1, 0, 1},
        {"remind", Remind, 0, 3, 0},
        {"no thanks", NoThanks, 1, 0, 0},
        {"hardware back", BackKey, 0, 3, 0},
    };
    Start();
    SessionsUntil(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gpGameStats->SetStat(OZReviewPrompt::kCompleteStat, 0);
        gpGameStats->SetStat(OZReviewPrompt::kRemindSessionStat, 0);
        mOpener.mURLs.clear();
        OZReviewDialog* dialog = Prompt();
        ASSERT_NE(dialog, nullptr);
        switch (c.answer) {
        case Rate:
            Tap(View(dialog, "RateButton"));
            break;
        case Remind:
            Tap(View(dialog, "RemindButton"));
            break;
        case NoThanks:
            Tap(View(dialog, "NoThanksButton"));
            break;
        case BackKey:
            gpInputMgr->SendBackEvent();
            break;
        }
        Frames(4);
        EXPECT_EQ(Shown(), nullptr) << "dismissed";
        EXPECT_TRUE(gpUIScheduler->GetAutoDeleteControllers().IsEmpty()) << "and deleted by the UI";
        EXPECT_EQ(gpGameStats->GetStat(OZReviewPrompt::kCompleteStat), c.complete);
        EXPECT_EQ(gpGameStats->GetStat(OZReviewPrompt::kRemindSessionStat), c.remindSession);
        ASSERT_EQ(mOpener.mURLs.size(), c.urls);
        if (c.urls > 0) {
            EXPECT_NE(mOpener.mURLs[0].find("/us/app/apple-store/id123456?mt=8"), std::string::npos)
                << mOpener.mURLs[0];
        }
    }
}

TEST_F(OZReviewDialogTest, RateWithoutAStoreIdentifierRecordsAndOpensNothing)
{
    gPlatformSettings.mAppStoreID.clear(); // the game's identifier is then "Undefined"
    Start();
    OZReviewDialog* dialog = Prompt();
    ASSERT_NE(dialog, nullptr);
    Tap(View(dialog, "RateButton"));
    Frames(4);
    EXPECT_EQ(gpGameStats->GetStat(OZReviewPrompt::kCompleteStat), 1);
    EXPECT_TRUE(mOpener.mURLs.empty());
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_FALSE(gpPlatformServices->IsReviewDue()) << "answered: never due again";
}

TEST_F(OZReviewDialogTest, TheButtonsCallASubclasssOverrideAndTheUIDeletesTheDialog)
{
    Start();
    int rates = 0;
    bool deleted = false;
    CountingReviewDialog* dialog = new CountingReviewDialog(rates, deleted); // the UI deletes it once dismissed
    dialog->Show();
    Frames(32);
    ASSERT_EQ(Shown(), dialog);
    Tap(View(dialog, "RateButton"));
    Frames(4);
    EXPECT_EQ(rates, 1);
    EXPECT_EQ(gpGameStats->GetStat(OZReviewPrompt::kCompleteStat), 1) << "the base's answer ran too";
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(deleted);
}

} // namespace
