// The chest game's reward share on the running game: the prize's card rendered
// into a JPEG in the caches folder, the localized line about the prize filled
// from data that could hold anything, and both handed to the desktop's share
// stand-in (the clipboard and a copy of the picture in the documents folder).

#include "Code/App/OZIClipboard.h"
#include "Code/App/OZPasteboardText.h"
#include "Code/Core/OZPasteboard.h"
#include "Code/Render/OZImageDecodeInfo.h"
#include "Code/Render/OZJPEGImageDecoder.h"
#include "Code/UI/OZImageButton.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Menus/OZSpinScreen.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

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

/// Decodes to RGB 888 in the file's row order.
class RGB888Info : public OZImageDecodeInfo {
public:
    bool FlipsRows() const override { return false; }
    OZTextureFormat ChooseFormat(OZImageSourceKind, unsigned, unsigned, unsigned) const override { return 5; }
};

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OZSpinScreenShareTest : public oztest::FrontEndTest {
protected:
    OZSpinScreenShareTest() { mBackends.mpClipboard = &mClipboard; }

    OZSpinScreen* Spin() const
    {
        OZGameMode* child = gpMenuMode != nullptr ? gpMenuMode->GetChildMode() : nullptr;
        return child != nullptr ? dynamic_cast<OZSpinScreen*>(child->GetScreen()) : nullptr;
    }
    OZView* View(const char* name) const
    {
        return Spin() != nullptr && Spin()->GetRootView() != nullptr ? Spin()->GetRootView()->FindChildByName(name)
                                                                     : nullptr;
    }
    /// Into the chest game, a tap on the first chest after a seed that makes it
    /// the winning one, until the reward's share button takes taps.
    void WinAPrize()
    {
        gpMenuMode->SetChildMode(OZMenuMode::ChestGame);
        ASSERT_TRUE(FramesUntil([&] { return Spin() != nullptr && Spin()->IsPresented(); }));
        ASSERT_TRUE(FramesUntil([&] { return Spin()->ChestsTakeInput(); }));
        unsigned seed = 1;
        for (;; ++seed) {
            std::srand(seed);
            std::rand(); // the locked pick
            if (std::rand() % 3 == 0) {
                break;
            }
        }
        std::srand(seed);
        Tap(Spin()->GetChest(0));
        ASSERT_EQ(Spin()->GetOutcome(), OZSpinScreen::Won);
        ASSERT_NE(Spin()->GetPrize(), nullptr);
        ASSERT_TRUE(FramesUntil([&] { return View("RewardShareButton")->GetEnabledFlag(); }));
        Frames(40);
    }
    static std::string SharedText()
    {
        auto* text = dynamic_cast<OZPasteboardText*>(gpPasteboard->Get(OZPlatformServices::kSharedTextName, nullptr));
        return text != nullptr ? std::string(text->mText) : std::string("<none>");
    }
    /// Replaces the English line of the share in the data folder's string table.
    void SetShareMessage(const std::string& message)
    {
        const fs::path table = mDir / "Data/Strings/en/StringTable.json";
        std::string text = FileBytes(table);
        const std::string from = "\"I won %s in the chest game!\"";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), "\"" + message + "\"");
        oztest::WriteFile(table, text);
    }

    ClipboardRecorder mClipboard;
};

TEST_F(OZSpinScreenShareTest, TheShareButtonWritesThePrizesCardAsAJPEGAndSharesItWithTheLine)
{
    Start();
    WinAPrize();
    const std::string name = Spin()->GetPrize()->GetName();
    Tap(View("RewardShareButton"));

    const fs::path written = mDir / "Caches/_zubbleshare.jpeg";
    EXPECT_EQ(std::string(Spin()->GetSharePath()), written.string());
    ASSERT_TRUE(fs::exists(written));
    OZJPEGImageDecoder decoder(new RGB888Info(), OZString());
    unsigned width = 0;
    unsigned height = 0;
    int format = -1;
    const unsigned hash = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> rgb(
        decoder.Decode(written.string(), &width, &height, &format, &hash), &std::free);
    ASSERT_NE(rgb, nullptr) << "the written file is a whole JPEG";
    EXPECT_EQ(width, 512u);
    EXPECT_EQ(height, 512u);
    // The card was drawn: the picture is not one flat colour.
    int lowest = 255;
    int highest = 0;
    for (size_t i = 0; i < size_t(width) * height * 3; ++i) {
        lowest = std::min<int>(lowest, rgb.get()[i]);
        highest = std::max<int>(highest, rgb.get()[i]);
    }
    EXPECT_GT(highest - lowest, 64);

    const std::string line = "I won " + name + " in the chest game! https://zubble.example #zubble";
    EXPECT_EQ(SharedText(), line);
    ASSERT_EQ(mClipboard.mTexts.size(), 1u);
    EXPECT_EQ(mClipboard.mTexts[0], line);
    const fs::path copy = mDir / "Documents/SharedImage.jpg";
    ASSERT_TRUE(fs::exists(copy)) << "the share stand-in keeps the picture";
    EXPECT_EQ(FileBytes(copy), FileBytes(written));
    EXPECT_TRUE(Spin()->IsRewardShown()) << "the reward stays up";
}

TEST_F(OZSpinScreenShareTest, ALineWithConversionsTheNameCannotFillIsSharedAsItStands)
{
    // "%n" and a second "%s" would read or write past the one argument in printf.
    SetShareMessage("Won %s and %s%n!");
    Start();
    WinAPrize();
    Tap(View("RewardShareButton"));
    EXPECT_EQ(SharedText(), "Won %s and %s%n! https://zubble.example #zubble");
}

TEST_F(OZSpinScreenShareTest, AFailedWriteIsLoggedAndTheLineIsStillShared)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    } cases[] = {
        {"a folder where the file goes",
         [](const fs::path& dir) { fs::create_directories(dir / "Caches/_zubbleshare.jpeg"); }},
        {"no caches folder", [](const fs::path& dir) { fs::remove_all(dir / "Caches"); }},
    };
    Start();
    WinAPrize();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        fs::remove_all(mDir / "Caches");
        fs::create_directories(mDir / "Caches");
        fs::remove(mDir / "Documents/SharedImage.jpg");
        entry.spoil(mDir / "");
        mLog.Clear();
        mClipboard.mTexts.clear();
        Tap(View("RewardShareButton"));
        EXPECT_TRUE(mLog.Contains("the share picture")) << "one clear line";
        ASSERT_EQ(mClipboard.mTexts.size(), 1u);
        EXPECT_EQ(mClipboard.mTexts[0].rfind("I won ", 0), 0u) << mClipboard.mTexts[0];
        EXPECT_FALSE(fs::exists(mDir / "Documents/SharedImage.jpg")) << "no picture shared";
        EXPECT_TRUE(Spin()->IsRewardShown());
    }
}

TEST_F(OZSpinScreenShareTest, AFailedWriteNeverSharesThePictureOfAnEarlierShare)
{
    Start();
    WinAPrize();
    Tap(View("RewardShareButton"));
    ASSERT_TRUE(fs::exists(mDir / "Caches/_zubbleshare.jpeg"));
    fs::remove(mDir / "Documents/SharedImage.jpg");
    mLog.Clear();
    // Files may grow to 64 bytes only while the button is tapped: the new picture
    // cannot be written, and the earlier one stays in the caches folder.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Tap(View("RewardShareButton"));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(fs::exists(mDir / "Caches/_zubbleshare.jpeg"));
    EXPECT_TRUE(mLog.Contains("the share picture"));
    EXPECT_EQ(mClipboard.mTexts.size(), 2u) << "the line is shared again";
    // The share is handed the line alone, never the earlier prize's picture.
    EXPECT_TRUE(mLog.Contains("Share: the text is on the clipboard"));
    EXPECT_FALSE(mLog.Contains("Share: the image"));
    EXPECT_FALSE(fs::exists(mDir / "Documents/SharedImage.jpg"));
}

} // namespace
