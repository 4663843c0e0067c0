// What the player sees on the menus and the level's screens, drawn on real GL
// ES 2.0 (Mesa, SDL's offscreen driver) from the bundle's data and read back:
// no missing-image colour anywhere, the pickups of the level cards, the check
// box's two states, the pause screen's hidden button, the zubble buttons after a
// choice, what unlocks a locked zubble, every language's own name, met and
// failed stamps told apart by shape, and a readable HUD timer.

#include "Code/Core/OZNames.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZButtonControl.h"
#include "Code/UI/OZCheckBox.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZScrollBar.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZViewController.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelObjective.h"
#include "Game/Level/OZLevelSkipDialog.h"
#include "Game/Play/OZPauseScreen.h"
#include "Game/Menus/OZLevelCell.h"
#include "Game/Menus/OZLangScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleSelectScreen.h"
#include "tests/Game/Level/OZLevelFlowTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using oztest::CurrentHUD;
using oztest::CurrentPreview;

// The channels are ints rather than bytes so that differences between two colours can go below
// zero, and the plain aggregate lets a colour be written as a braced triple in a call.
struct RGB {
    int r, g, b;
};

class OZMenuLooksTest : public oztest::LevelFlowTest {
protected:
    // Runs before the test body calls Start(), so the fonts are in place when the game comes up.
    // overwrite_existing lets the copy replace a font already in mDir; without it such a file
    // would make the copy throw.
    OZMenuLooksTest()
    {
        // Every face of the bundle, the fallbacks among them.
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Fonts", mDir / "Data/Fonts",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // mpCanvas is null unless a test built one. The tree is deleted here, before the base
    // fixture's own destructor runs.
    ~OZMenuLooksTest() override
    {
        if (mpCanvas != nullptr) {
            OZView::DeleteTree(mpCanvas);
        }
    }

    /// Draws a frame (no update: what is on screen stays put) and reads it back.
    void Read()
    {
        mpGame->Draw();
        mPixels = OZGLContext::ReadPixelsTopDown(kWidth, kHeight);
        // Four bytes per pixel; At computes its index from this size. The assertion needs a void
        // function, so the frame is handed on in mPixels instead of being returned.
        ASSERT_EQ(mPixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    }
    // Coordinates outside the window are clamped to the nearest edge pixel, so no index leaves the
    // buffer. Row 0 is the top row: pixel (3, 2) starts at byte (2 * kWidth + 3) * 4. Alpha is
    // dropped. The buffer must hold a whole frame.
    RGB At(const std::vector<uint8_t>& pixels, int x, int y) const
    {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    RGB At(int x, int y) const { return At(mPixels, x, y); }
    // The largest difference of any one channel, not a sum: {217, 178, 51} against {200, 190, 60}
    // differs by 17, 12 and 9, which gives 17. A limit of 40 therefore means that every channel is
    // within 40.
    static int Distance(const RGB& a, const RGB& b)
    {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    /// The view's bounds on screen, through its transforms, clipped to the window.
    static OZRect ScreenRect(OZView* view)
    {
        // Two opposite corners are converted and then sorted, so a view that its transforms mirror
        // still gets a positive size.
        const OZRect frame = view->GetFrame();
        const OZVector2 a = view->ConvertToScreen(OZVector2(0.0f, 0.0f), true);
        const OZVector2 b = view->ConvertToScreen(OZVector2(frame.width, frame.height), true);
        // Both edges are clamped before the size is taken: a view from x = -10 to 50 gives x 0 and
        // width 50. One wholly outside the window gets a zero width or height, and ForEachPixel
        // then visits nothing.
        const float x0 = std::clamp(std::min(a.x, b.x), 0.0f, static_cast<float>(kWidth));
        const float y0 = std::clamp(std::min(a.y, b.y), 0.0f, static_cast<float>(kHeight));
        const float x1 = std::clamp(std::max(a.x, b.x), 0.0f, static_cast<float>(kWidth));
        const float y1 = std::clamp(std::max(a.y, b.y), 0.0f, static_cast<float>(kHeight));
        return OZRect(x0, y0, x1 - x0, y1 - y0);
    }
    // Both ends are truncated to whole pixels and the far one is left out: x 10.6 with width 5
    // covers columns 10 to 14.
    template <typename F> void ForEachPixel(const OZRect& rect, F f) const
    {
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
                f(x, y);
            }
        }
    }
    /// Pixels of the rectangle in the texture cache's missing-image magenta.
    int Placeholder(const OZRect& rect) const
    {
        // The comparison yields 0 or 1, which is added to the count. The tolerance also catches
        // magenta slightly changed by blending or filtering: {230, 30, 240} is 30 away and counts.
        // It looks at the last frame read, so Read() has to come first.
        int count = 0;
        ForEachPixel(rect, [&](int x, int y) { count += Distance(At(x, y), {255, 0, 255}) <= 40; });
        return count;
    }
    int Placeholder() const { return Placeholder(OZRect(0, 0, kWidth, kHeight)); }
    /// The pixels of the view's bounds that change when the view is hidden: what
    /// the view itself puts on screen. The read frame is the one with the view shown.
    std::vector<std::pair<RGB, RGB>> OwnPixels(OZView* view)
    {
        // Each pair is the colour with the view shown, then the colour without it. Nothing is
        // updated between the two reads, so animation cannot pass for the view's own drawing.
        // Changes of 24 or less are left out. The view gets its former hidden state back before
        // the second read, so a view that was hidden already, or is fully covered by another,
        // yields an empty list.
        std::vector<std::pair<RGB, RGB>> own;
        const OZRect rect = ScreenRect(view);
        const bool hidden = view->IsHidden();
        view->SetHidden(true);
        Read();
        const std::vector<uint8_t> without = mPixels;
        view->SetHidden(hidden);
        Read();
        ForEachPixel(rect, [&](int x, int y) {
            const RGB shown = At(x, y);
            const RGB under = At(without, x, y);
            if (Distance(shown, under) > 24) {
                own.emplace_back(shown, under);
            }
        });
        return own;
    }
    /// Relative luminance of an sRGB colour (0 black .. 1 white).
    static double Luminance(const RGB& c)
    {
        auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        // The channels are made linear before they are weighted, so middle grey is far below half:
        // 128 becomes about 0.216. The weights add up to 1, which makes white exactly 1.
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    }
    /// The contrast ratio (1 .. 21) that a tenth of the label's own pixels reach
    /// against what lies under them: its glyphs' cores (their rims are blends).
    double TextContrast(OZView* label)
    {
        // Taking the lighter over the darker makes the ratio the same for light text on dark and
        // dark text on light. The 0.05 keeps the divisor above zero and sets the upper end: white
        // on black is 1.05 / 0.05 = 21.
        std::vector<double> ratios;
        for (const auto& [shown, under] : OwnPixels(label)) {
            const double a = Luminance(shown);
            const double b = Luminance(under);
            ratios.push_back((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
        // A label that draws nothing gets the lowest possible ratio, so it fails a minimum
        // contrast check instead of indexing an empty list.
        if (ratios.empty()) {
            return 1.0;
        }
        // With 200 ratios sorted upwards this picks index 180, leaving about a tenth at or above
        // it. The index is below the size for any list that is not empty, a single ratio included.
        std::sort(ratios.begin(), ratios.end());
        return ratios[ratios.size() * 9 / 10];
    }
    /// The topmost screen controller of the screen layer.
    OZViewController* TopScreen() const { return Shown<OZViewController>(); }
    /// Shows the menu screen of the class and lets it come in.
    OZViewController* ShowScreen(const char* className)
    {
        // A function that returns a value cannot use ASSERT, so a failure is only recorded and the
        // result is whatever screen is on top, possibly null. Callers check it.
        EXPECT_TRUE(OZShowMenuScreen(className)) << className;
        Frames(40);
        return TopScreen();
    }
    // The frames after the dismissal give the screen time to leave before the next one is shown
    // and looked up as the topmost.
    void DismissTop()
    {
        OZViewController* top = TopScreen();
        ASSERT_NE(top, nullptr);
        top->Dismiss(nullptr);
        Frames(40);
    }
    // Starts from the title screen, since it taps that screen's play button. It waits until the
    // world screen is presented, the wipe is over and the pages have come to rest; a frame read
    // earlier could show the transition instead of the screen.
    void OpenWorldSelect()
    {
        gpZubblePlayer->SetDifficulty(2);
        Frame();
        Tap(TitleView("PlayButton"));
        ASSERT_TRUE(FramesUntil([] {
            return WorldScreen()->IsPresented() && !OZScreenWipe::IsActive() &&
                   WorldScreen()->GetPageView()->IsSettled();
        }));
        Frames(8);
    }
    // The world select must already be up: the level screen is opened through its method, not by a
    // tap on a world.
    void OpenLevelSelect()
    {
        WorldScreen()->ShowLevelScreen(gpWorldMgr->FindWorld(1), -1);
        Frames(40);
        ASSERT_NE(WorldScreen()->GetLevelScreen(), nullptr);
    }
    /// The zubble cell of a shown character select, or null.
    OZZubbleSelectCell* ZubbleCell(int id)
    {
        // Hidden cells and cells without a zubble are passed over, so the id is matched only
        // against cells in use. The character select must be on screen, because the lookup result
        // is used without a check.
        std::vector<OZZubbleSelectCell*> cells;
        Collect(Shown<OZZubbleSelectScreen>()->GetTable(), cells);
        for (OZZubbleSelectCell* cell : cells) {
            if (!cell->IsHidden() && cell->GetZubble() != nullptr && cell->GetZubble()->GetId() == id) {
                return cell;
            }
        }
        return nullptr;
    }
    static std::string Text(OZView* root, const char* name)
    {
        // The marker tells a missing label from one with empty text, and it shows up in the
        // message of a failed comparison.
        OZLabel* label = OZFindMenuView<OZLabel>(root, name);
        return label != nullptr ? std::string(label->GetText()) : std::string("(none)");
    }
    /// The colour in the middle of a view (a zubble icon's body there).
    RGB Middle(OZView* view)
    {
        const OZRect rect = ScreenRect(view);
        return At(static_cast<int>(rect.x + rect.width / 2), static_cast<int>(rect.y + rect.height / 2));
    }

    // The last frame read, overwritten by each Read(). A test that compares two moments has to
    // copy it first.
    std::vector<uint8_t> mPixels;
    OZView* mpCanvas = nullptr;
};

// The zubble icons' body colours (tools/make_menu_images).
const RGB kTobbBlue{77, 153, 242};
// The two colours are 165 apart in red and in blue, so with the tolerance of 40 used below no
// pixel can match both.
const RGB kFrellOrange{242, 115, 77};

TEST_F(OZMenuLooksTest, LevelCardsShowTheirPickupsInColourOrAsSilhouettes)
{
    // The first level keeps two of its three pickup records.
    const std::filesystem::path actors = mDir / "Data/Info/Actors.json";
    // The file is changed before Start(), so the game loads the edited data. Renaming the record
    // keeps the JSON well formed while the level no longer finds its third pickup. The 13
    // characters replaced are the eleven of the name and its two quotes.
    std::string text = oztest::ReadFile(actors.string());
    const size_t third = text.find("\"W1L1Pickup2\"");
    ASSERT_NE(third, std::string::npos);
    text.replace(third, 13, "\"W1L1Spare2\"");
    ASSERT_TRUE(oztest::WriteFile(actors.string(), text));
    Start();
    OZLevelInfo* first = gpLevelInfoMgr->FindInfo("W1Level1");
    ASSERT_NE(first, nullptr);
    // Pickups count from 0 and the card's views from 1, so this one belongs to Asset1. It is set
    // before the level select opens, so the card is filled with it collected.
    first->SetPickupCollected(0);
    OpenWorldSelect();
    OpenLevelSelect();
    OZView* cell = WorldScreen()->GetLevelScreen()->GetRootView()->FindChildByName("Level1");
    ASSERT_NE(cell, nullptr);
    Read();
    EXPECT_EQ(Placeholder(), 0);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "Asset" + std::to_string(i);
        OZImageView* asset = OZFindMenuView<OZImageView>(cell, name.c_str());
        ASSERT_NE(asset, nullptr);
        EXPECT_FALSE(asset->IsHidden());
        ASSERT_NE(asset->GetTexture(), nullptr);
        EXPECT_EQ(std::string(asset->GetTexture()->GetName()), "UI/AssetScreen/" + name);
    }
    // The collected first pickup is in its gold; the second is dark; the slot
    // without a pickup shows nothing.
    const std::vector<std::pair<RGB, RGB>> collected = OwnPixels(cell->FindChildByName("Asset1"));
    // Only pixels near the gold are counted, since shading and blended edges differ from it. More
    // than 20 are enough to show that the picture is in colour.
    const int gold = static_cast<int>(std::count_if(collected.begin(), collected.end(), [](const auto& p) {
        return Distance(p.first, {217, 178, 51}) <= 40;
    }));
    EXPECT_GT(gold, 20);
    const std::vector<std::pair<RGB, RGB>> dark = OwnPixels(cell->FindChildByName("Asset2"));
    // Checked before the loop, which would pass without comparing anything if the silhouette drew
    // nothing.
    EXPECT_GT(dark.size(), 20u);
    for (const auto& [shown, under] : dark) {
        EXPECT_LT(Luminance(shown), Luminance(under)) << "a silhouette darkens what is under it";
    }
    EXPECT_TRUE(cell->FindChildByName("Asset3")->IsHidden());

    // The second level's card, with all three, also shows them all.
    OZView* second = WorldScreen()->GetLevelScreen()->GetRootView()->FindChildByName("Level2");
    ASSERT_NE(second, nullptr);
    // The card was filled while the level select opened, before this unlock, so SetLevel is called
    // again to make it take up the new state.
    gpLevelInfoMgr->FindInfo("W1Level2")->Unlock();
    static_cast<OZLevelCell*>(second)->SetLevel(gpLevelInfoMgr->FindInfo("W1Level2"));
    Read();
    EXPECT_EQ(Placeholder(), 0);
    for (const char* name : {"Asset1", "Asset2", "Asset3"}) {
        EXPECT_FALSE(second->FindChildByName(name)->IsHidden()) << name;
        EXPECT_GT(OwnPixels(second->FindChildByName(name)).size(), 20u) << name;
    }
}

TEST_F(OZMenuLooksTest, NoScreenOfTheMenusShowsTheMissingImageColour)
{
    Start();
    Read();
    EXPECT_EQ(Placeholder(), 0) << "title";
    OpenWorldSelect();
    Read();
    EXPECT_EQ(Placeholder(), 0) << "world select";
    OpenLevelSelect();
    Read();
    EXPECT_EQ(Placeholder(), 0) << "level select";
    WorldScreen()->GetLevelScreen()->Dismiss(nullptr);
    Frames(40);

    // These totals guard the loop itself: if the sliders or scroll bars were no longer found, the
    // checks on them would be skipped silently.
    int sliders = 0;
    int scrollBars = 0;
    for (const char* screen :
         {"OZOptionsScreen", "OZZubbleSelectScreen", "OZAchievementsScreen", "OZStampScreen", "OZBonesScreen",
          "OZAssetScreen", "OZLangScreen", "OZInfoScreen", "OZDifficultyScreen"}) {
        SCOPED_TRACE(screen);
        OZViewController* shown = ShowScreen(screen);
        ASSERT_NE(shown, nullptr);
        Read();
        EXPECT_EQ(Placeholder(), 0);
        std::vector<OZSliderControl*> sliderViews;
        Collect(shown->GetRootView(), sliderViews);
        sliders += static_cast<int>(sliderViews.size());
        std::vector<OZScrollBar*> bars;
        Collect(shown->GetRootView(), bars);
        for (OZScrollBar* bar : bars) {
            if (!bar->IsHidden()) {
                ++scrollBars;
                // The handle draws: its own pixels are there, and none is magenta.
                EXPECT_GT(OwnPixels(bar->GetHandle()).size(), 20u);
                // OwnPixels has just read the frame again with the handle shown, so this looks at
                // the bar complete with its handle.
                EXPECT_EQ(Placeholder(ScreenRect(bar)), 0);
            }
        }
        DismissTop();
    }
    EXPECT_GE(sliders, 2) << "the options' volume sliders were looked at";
    EXPECT_GE(scrollBars, 1) << "a scroll bar was looked at";
}

TEST_F(OZMenuLooksTest, ThePauseScreenShowsItsSlidersAndNoDebugButton)
{
    Start();
    PlayFirstLevel();
    Tap(CurrentHUD()->GetRootView()->FindChildByName("PauseButton"));
    // The HUD and the pause screen are both tested for null at every frame, as the wait may begin
    // before the screen exists.
    ASSERT_TRUE(FramesUntil([] {
        OZLevelHUD* hud = CurrentHUD();
        return hud != nullptr && hud->GetPauseScreen() != nullptr && hud->GetPauseScreen()->IsPresented();
    }));
    Frames(60);
    OZViewController* pause = dynamic_cast<OZViewController*>(CurrentHUD()->GetPauseScreen());
    ASSERT_NE(pause, nullptr);
    Read();
    EXPECT_EQ(Placeholder(), 0);
    for (const char* name : {"SfxSlider", "MusicSlider"}) {
        SCOPED_TRACE(name);
        OZView* slider = pause->GetRootView()->FindChildByName(name);
        ASSERT_NE(slider, nullptr);
        EXPECT_GT(OwnPixels(slider).size(), 100u) << "its bar and knob draw";
    }
    // The debug button is there to be tapped, but draws nothing over the HUD.
    OZView* debug = pause->GetRootView()->FindChildByName("HiddenDebug");
    ASSERT_NE(debug, nullptr);
    // This has to hold for the next check to mean anything: a hidden view would also have no
    // pixels of its own.
    EXPECT_FALSE(debug->IsHidden());
    EXPECT_EQ(OwnPixels(debug).size(), 0u);
}

TEST_F(OZMenuLooksTest, TheCheckBoxShowsWhetherItIsTicked)
{
    Start();
    PlayFirstLevel();
    OZLevelSkipDialog* dialog = new OZLevelSkipDialog();
    dialog->Show();
    Frames(40);
    OZCheckBox* box = dialog->GetCheckBox();
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->IsHidden());
    ASSERT_FALSE(box->IsChecked());
    Read();
    EXPECT_EQ(Placeholder(), 0);
    const OZRect rect = ScreenRect(box);
    // A copy, because the reads after the tap overwrite mPixels.
    const std::vector<uint8_t> unticked = mPixels;
    EXPECT_GT(OwnPixels(box).size(), 100u) << "the empty box draws";
    Tap(box);
    Frames(4);
    ASSERT_TRUE(box->IsChecked());
    Read();
    EXPECT_EQ(Placeholder(), 0);
    int changed = 0;
    // Compares the same rectangle before and after the tap. For a box of 40 x 40, more than 160
    // pixels must change by more than 60 in some channel, so a slight shift in tint does not pass
    // as a tick.
    ForEachPixel(rect, [&](int x, int y) { changed += Distance(At(x, y), At(unticked, x, y)) > 60; });
    EXPECT_GT(changed, static_cast<int>(rect.width * rect.height / 10)) << "the tick is a shape of its own";
}

TEST_F(OZMenuLooksTest, TheZubbleButtonsShowTheZubbleJustChosen)
{
    Start();
    gpZubbleInfoMgr->FindInfo("Frell")->Unlock(false, true);
    OpenWorldSelect();
    // The same view is looked at again after the choice, so the existing button has to be
    // refreshed; a newly built one would not satisfy the test.
    OZView* button = WorldView("ZubbleButton");
    ASSERT_NE(button, nullptr);
    Read();
    EXPECT_EQ(Text(button, "Title"), "Tobb");
    EXPECT_LE(Distance(Middle(button->FindChildByName("Icon")), kTobbBlue), 40);

    // Frell chosen on the character select the button opens.
    Tap(button);
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZZubbleSelectScreen>() != nullptr; }));
    Frames(40);
    OZZubbleSelectCell* frell = ZubbleCell(1);
    ASSERT_NE(frell, nullptr);
    Tap(frell);
    // Nothing dismisses the character select here: the tap on the cell has to choose the zubble
    // and close the screen as well.
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZZubbleSelectScreen>() == nullptr; }));
    Frames(10);
    Read();
    EXPECT_EQ(Text(button, "Title"), "Frell") << "at once, not on the next visit";
    EXPECT_LE(Distance(Middle(button->FindChildByName("Icon")), kFrellOrange), 40);

    // The level preview's button shows Frell too.
    OpenLevelSelect();
    Tap(WorldScreen()->GetLevelScreen()->GetRootView()->FindChildByName("Level1"));
    ASSERT_TRUE(FramesUntil([] { return CurrentPreview() != nullptr && CurrentPreview()->IsPresented(); }));
    // Being presented is not enough, since the wipe may still be drawn over the preview.
    ASSERT_TRUE(FramesUntil([] { return !OZScreenWipe::IsActive(); }));
    Frames(10);
    OZView* preview = CurrentPreview()->GetRootView()->FindChildByName("ZubbleButton");
    ASSERT_NE(preview, nullptr);
    Read();
    EXPECT_EQ(Text(preview, "Title"), "Frell");
    EXPECT_LE(Distance(Middle(preview->FindChildByName("Icon")), kFrellOrange), 40);
}

TEST_F(OZMenuLooksTest, LockedZubblesShowWhatUnlocksThemAboveTheirSilhouettes)
{
    Start();
    OZZubbleSelectScreen* screen = new OZZubbleSelectScreen();
    screen->Show();
    Frames(40);
    // The two locked zubbles state their requirement in different labels, so each entry names the
    // one that must be showing.
    const struct {
        int mId;
        const char* mLabel;
    } locked[] = {{3, "LockedLabel"}, {4, "LockedLevelLabel"}};
    for (const auto& entry : locked) {
        SCOPED_TRACE(entry.mLabel);
        OZZubbleSelectCell* cell = ZubbleCell(entry.mId);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->GetZubble()->IsLocked());
        OZView* label = cell->FindChildByName(entry.mLabel);
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->IsHidden());
        EXPECT_FALSE(Text(cell, entry.mLabel).empty());
        Read();
        // Text and hidden flag alone would not reveal a label covered by the silhouette. In that
        // case hiding it changes no pixel and the count is 0.
        EXPECT_GT(OwnPixels(label).size(), 30u) << "the requirement is seen";
    }
}

TEST_F(OZMenuLooksTest, EveryLanguageButtonShowsTheLanguagesOwnName)
{
    Start();
    OZViewController* screen = ShowScreen("OZLangScreen");
    ASSERT_NE(dynamic_cast<OZLangScreen*>(screen), nullptr);
    for (int i = 1; i <= 10; ++i) {
        const std::string name = "LangButton" + std::to_string(i);
        OZView* button = screen->GetRootView()->FindChildByName(name.c_str());
        ASSERT_NE(button, nullptr) << name;
        OZLabel* label = OZFindMenuView<OZLabel>(button, "LangName");
        ASSERT_NE(label, nullptr) << name;
        SCOPED_TRACE(std::string(label->GetText()));
        EXPECT_FALSE(std::string(label->GetText()).empty());
        Read();
        // A text that is set may still draw nothing, so the glyphs are looked for in the pixels.
        // This is what the fonts copied in the constructor are needed for.
        EXPECT_GT(OwnPixels(label).size(), 40u) << "its glyphs are drawn";
    }
}

TEST_F(OZMenuLooksTest, AMetStampDiffersFromTheFailedStampInShape)
{
    Start();
    // Each objective's stamp beside the failed one, on white.
    mpCanvas = new OZView(OZRect(0.0f, 0.0f, kWidth, kHeight));
    mpCanvas->SetProperty(OZViewKey::BackgroundColor(), OZColor(255, 255, 255, 255));
    const float side = 64.0f;
    mpCanvas->AddChild(new OZImageView(OZRect(8.0f, 8.0f, side, side), OZString("UI/Stamps/Failed")));
    // The failed stamp is column 0 and the types are columns 1 to 14, each 64 wide with a gap of
    // 8. Type 1 starts at x = 80 and type 14 at 1016, so the window must be at least 1080 wide;
    // beyond its edge At would repeat the last column.
    for (int type = 1; type <= 14; ++type) {
        mpCanvas->AddChild(new OZImageView(OZRect(8.0f + 72.0f * type, 8.0f, side, side),
                                           OZString(OZLevelObjective::GetStampTextureName(type))));
    }
    mpGame->GetScreenLayerView()->AddChild(mpCanvas);
    Frames(2);
    Read();
    EXPECT_EQ(Placeholder(), 0);
    // Uses the same origin and 72 pixel step as the views above, so the two must change together.
    // Anything clearly off white counts as ink, whatever its colour.
    auto inked = [&](int column, int x, int y) {
        return Distance(At(8 + 72 * column + x, 8 + y), {255, 255, 255}) > 60;
    };
    for (int type = 1; type <= 14; ++type) {
        SCOPED_TRACE(OZLevelObjective::GetStampTextureName(type));
        int either = 0;
        int onlyOne = 0;
        for (int y = 0; y < static_cast<int>(side); ++y) {
            for (int x = 0; x < static_cast<int>(side); ++x) {
                const bool failed = inked(0, x, y);
                const bool met = inked(type, x, y);
                // either counts the pixels inked in at least one of the two stamps, onlyOne those
                // inked in exactly one. The same shape in another colour leaves onlyOne near 0 and
                // fails.
                either += failed || met;
                onlyOne += failed != met;
            }
        }
        ASSERT_GT(either, 0);
        // Multiplying avoids the rounding of an integer division: with 1000 inked pixels, at least
        // 201 must belong to one stamp only.
        EXPECT_GT(onlyOne * 5, either) << "at least a fifth of the ink lies in one stamp only";
    }
}

TEST_F(OZMenuLooksTest, TheHUDTimerStandsOutAsTheCoinCounterDoes)
{
    Start();
    PlayFirstLevel();
    Frames(2);
    // Set after the frames: play writes the seconds played at every update.
    CurrentHUD()->SetTimerText(42);
    OZView* timer = CurrentHUD()->GetRootView()->FindChildByName("TimerLabel");
    OZView* coins = CurrentHUD()->GetRootView()->FindChildByName("CoinLabel");
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(coins, nullptr);
    // TextContrast draws without updating, so the time set above stays on the label through both
    // of its reads.
    const double timerContrast = TextContrast(timer);
    const double coinContrast = TextContrast(coins);
    EXPECT_GE(coinContrast, 3.0);
    EXPECT_GE(timerContrast, 3.0);
    // With the coins at 10 the timer needs 8. The fixed minimum of 3 is the stricter limit until
    // the coins' contrast passes 3.75.
    EXPECT_GE(timerContrast, coinContrast * 0.8) << "timer " << timerContrast << ", coins " << coinContrast;
}

} // namespace
