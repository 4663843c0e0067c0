// The world select screen's last page on the running game: its buttons tapped
// through the input manager open the game's pages through the desktop's opener
// and share a line about the game with its picture.

#include "Code/App/OZIClipboard.h"
#include "Code/App/OZPasteboardText.h"
#include "Code/Core/OZPasteboard.h"
#include "Code/UI/OZPageView.h"
#include "Game/Menus/OZWorldSocialPage.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <fstream>
#include <iterator>

namespace {

/// Keeps the texts the game puts on the desktop's clipboard.
class ClipboardRecorder : public OZIClipboard {
public:
    bool SetText(const OZString& text) override
    {
        mTexts.push_back(text);
        return true;
    }
    std::vector<std::string> mTexts;
};

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OZWorldSocialPageTest : public oztest::FrontEndTest {
protected:
    OZWorldSocialPageTest()
    {
        mBackends.mpURLOpener = &mOpener;
        mBackends.mpClipboard = &mClipboard;
    }

    /// From the title to the world select screen, then the pages scrolled to the last one.
    void OpenSocialPage()
    {
        gpZubblePlayer->SetDifficulty(2);
        Frame();
        Tap(TitleView("PlayButton"));
        ASSERT_TRUE(FramesUntil([] {
            return WorldScreen()->IsPresented() && !OZScreenWipe::IsActive() &&
                   WorldScreen()->GetPageView()->IsSettled();
        }));
        OZPageView* pages = WorldScreen()->GetPageView();
        pages->ScrollToPage(WorldScreen()->NumberOfColumns() - 1, false);
        ASSERT_TRUE(FramesUntil([&] { return pages->IsSettled() && Page() != nullptr; }));
        Frames(20);
    }
    static OZWorldSocialPage* Page()
    {
        std::vector<OZWorldSocialPage*> pages;
        Collect(WorldScreen()->GetRootView(), pages);
        for (OZWorldSocialPage* page : pages) {
            if (page->GetParent() != nullptr) {
                return page;
            }
        }
        return nullptr;
    }
    static OZView* Button(const char* name) { return Page() != nullptr ? Page()->FindChildByName(name) : nullptr; }
    /// A tap at the middle of the screen area where the named button takes
    /// touches. The page is scaled by its visibility, and the input manager's hit
    /// test is what decides which view a touch reaches.
    void TapButton(const char* name)
    {
        OZView* button = Button(name);
        ASSERT_NE(button, nullptr) << name;
        int left = kWidth;
        int right = -1;
        int top = kHeight;
        int bottom = -1;
        for (int y = 0; y < kHeight; y += 2) {
            for (int x = 0; x < kWidth; x += 2) {
                if (button->HitTest(OZVector2(static_cast<float>(x), static_cast<float>(y)), 0.0f)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, left) << name << " takes no touches on the screen";
        TapAt((left + right) / 2, (top + bottom) / 2);
    }
    static std::string SharedText()
    {
        auto* text = dynamic_cast<OZPasteboardText*>(gpPasteboard->Get(OZPlatformServices::kSharedTextName, nullptr));
        return text != nullptr ? std::string(text->mText) : std::string("<none>");
    }

    oztest::URLRecorder mOpener;
    ClipboardRecorder mClipboard;
};

TEST_F(OZWorldSocialPageTest, TheNetworkButtonsOpenTheGamesPagesThroughTheDesktop)
{
    Start();
    OpenSocialPage();
    ASSERT_NE(Page(), nullptr);
    EXPECT_STREQ(Page()->GetReuseIdentifier().c_str(), OZWorldSocialPage::kReuseIdentifier);
    const struct {
        const char* button;
        const char* url;
    } cases[] = {
        {"FBButton", "https://zubble.example/friends"},
        {"TwitterButton", "https://zubble.example/news"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.button);
        mOpener.mURLs.clear();
        TapButton(entry.button);
        ASSERT_EQ(mOpener.mURLs.size(), 1u);
        EXPECT_EQ(mOpener.mURLs[0], entry.url);
        EXPECT_TRUE(mClipboard.mTexts.empty()) << "nothing shared";
    }
}

TEST_F(OZWorldSocialPageTest, AnUnsafeOrMissingPageAddressOpensNothingAndSaysSo)
{
    // The "Game" info is data and could hold anything: only web addresses are opened.
    const std::filesystem::path info = mDir / "Data/Info/Game.json";
    std::string text = FileBytes(info);
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"https://zubble.example/friends", "file:///etc/passwd"},
          {"\"MicroblogURL\"", "\"OldMicroblogURL\""}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    oztest::WriteFile(info, text);
    Start();
    OpenSocialPage();
    TapButton("FBButton");
    TapButton("TwitterButton");
    EXPECT_TRUE(mOpener.mURLs.empty());
    EXPECT_TRUE(mLog.Contains("Not opening \"file:///etc/passwd\""));
    EXPECT_TRUE(mLog.Contains("has no MicroblogURL"));
}

TEST_F(OZWorldSocialPageTest, TheShareButtonSharesTheLocalizedLineWithTheSuffixAndThePicture)
{
    // The picture the share names, from the bundle's own images.
    std::filesystem::create_directories(mDir / "Data/Web");
    std::filesystem::copy_file(mDir / "Data/Images/Chest.png", mDir / "Data/Web/SocialWorldShare.png");
    Start();
    OpenSocialPage();
    TapButton("TweetButton");
    const std::string expected = "I am bouncing through the worlds of Zubble! https://zubble.example #zubble";
    EXPECT_EQ(SharedText(), expected);
    ASSERT_EQ(mClipboard.mTexts.size(), 1u);
    EXPECT_EQ(mClipboard.mTexts[0], expected);
    const std::filesystem::path saved = mDir / "Documents/SharedImage.png";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(FileBytes(saved), FileBytes(mDir / "Data/Images/Chest.png"));
    EXPECT_TRUE(mOpener.mURLs.empty());
}

TEST_F(OZWorldSocialPageTest, WithoutThePictureTheLineIsSharedAlone)
{
    Start();
    OpenSocialPage();
    TapButton("TweetButton");
    EXPECT_EQ(SharedText(), "I am bouncing through the worlds of Zubble! https://zubble.example #zubble");
    EXPECT_FALSE(std::filesystem::exists(mDir / "Documents/SharedImage.png"));
}

} // namespace
