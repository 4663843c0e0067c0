// The character button of layouts on the running game: player 0's zubble in its
// icon and bent title, refreshed by "PlayerZubbleChanged", and its idle wobble,
// pushed back by a press through the input manager.

#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZViewAnimation.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZZubbleInfo.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZZubbleButton.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

// The fixture writes a small layout into the test's data folder, builds it through the view
// manager and hangs it on the running game's screen layer, so the button gets frames, messages and
// touches from the game itself. One test changes the players' choices on the level mode and reads
// the title back; the other counts frames and watches the content view's animation together with
// the wobble timer. Start has to come before Make, which uses the game and the view manager.
class OZZubbleButtonTest : public oztest::FrontEndTest {
protected:
    OZZubbleButtonTest()
    {
        // Written in the constructor so that the layout is on disk before a test calls Start. Its
        // top key is the name Make asks the view manager for.
        oztest::WriteFile(mDir / "Data/Info/Views/TestZubbleButton.json", R"({
            "TestZubbleButton": {"Class": "OZView", "LayoutFrame": [0, 0, 568, 320], "Children": [
                {"Key": "Zubble", "Class": "OZZubbleButton", "LayoutFrame": [200, 100, 100, 100],
                 "LayoutParentSize": [568, 320], "Children": [
                    {"Key": "Icon", "Class": "OZImageView", "LayoutFrame": [0, 0, 100, 80], "LayoutParentSize": [100, 100]},
                    {"Key": "Title", "Class": "OZLabel", "Style": "Button", "LayoutFrame": [0, 80, 100, 20],
                     "LayoutParentSize": [100, 100]}]}]}})");
    }
    OZZubbleButton* Make()
    {
        mpRoot = gpViewMgr->CreateView("TestZubbleButton");
        // EXPECT and a plain return, because a fatal ASSERT cannot be used in a function that
        // returns a value. The tests check Make's result for null themselves.
        EXPECT_NE(mpRoot, nullptr);
        if (mpRoot == nullptr) {
            return nullptr;
        }
        mpGame->GetScreenLayerView()->AddChild(mpRoot);
        Frame();
        return OZFindMenuView<OZZubbleButton>(mpRoot, "Zubble");
    }
    std::string Title(OZZubbleButton* button) const
    {
        return std::string(OZFindMenuView<OZLabel>(button, "Title")->GetText());
    }
    ~OZZubbleButtonTest() override
    {
        // The fixture deletes the tree itself. mpRoot is still null when Make was not reached or
        // got no view.
        if (mpRoot != nullptr) {
            OZView::DeleteTree(mpRoot);
        }
    }
    OZView* mpRoot = nullptr;
};

TEST_F(OZZubbleButtonTest, ItShowsPlayerOnesZubbleAndFollowsTheChoice)
{
    Start();
    OZZubbleButton* button = Make();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Title(button), "Tobb");
    EXPECT_NE(OZFindMenuView<OZImageView>(button, "Icon")->GetTexture(), nullptr);
    ASSERT_NE(button->GetContentViewIfMade(), nullptr) << "the children went into the content view";

    gpLevelMode->SetPlayerZubble(0, static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(2)));
    Frames(2);
    EXPECT_EQ(Title(button), "Gim");
    gpLevelMode->SetPlayerZubble(1, static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(3)));
    Frames(2);
    EXPECT_EQ(Title(button), "Gim") << "player 2's choice is not this button's";

    // Detached, it no longer listens.
    mpRoot->RemoveFromParent();
    // Id 0 differs from id 2, which the title shows, so a button that still listened would change
    // its text here.
    gpLevelMode->SetPlayerZubble(0, static_cast<OZZubbleInfo*>(gpZubbleInfoMgr->FindInfoById(0)));
    Frames(2);
    EXPECT_EQ(Title(button), "Gim");
    mpGame->GetScreenLayerView()->AddChild(mpRoot);
}

TEST_F(OZZubbleButtonTest, ItWobblesAtRestAndAPressPutsTheNextWobbleOff)
{
    Start();
    OZZubbleButton* button = Make();
    ASSERT_NE(button, nullptr);
    OZView* content = button->GetContentViewIfMade();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetCurrentAnimation(), nullptr);
    Frames(66); // past the first second
    ASSERT_NE(content->GetCurrentAnimation(), nullptr) << "the first wobble";
    // The timer now counts towards the second wobble, so a range is checked and not one value.
    EXPECT_GE(button->GetWobbleTimer(), 2.9f);
    EXPECT_LE(button->GetWobbleTimer(), 5.0f);

    const OZRect frame = button->GetFrame();
    // Half the frame's size is the middle in the button's own coordinates; HandleTouch needs it as
    // a screen position.
    const OZVector2 middle = button->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
    gpInputMgr->HandleTouch(5, static_cast<int>(middle.x), static_cast<int>(middle.y), OZInputEvent::TouchBegan, 1);
    Frame();
    EXPECT_EQ(button->GetState(), OZControl::Pressed);
    EXPECT_FLOAT_EQ(button->GetWobbleTimer(), OZZubbleButton::kWobbleAfterPress);
    EXPECT_EQ(content->GetCurrentAnimation(), nullptr) << "the running wobble stopped";
    Frames(64);
    EXPECT_FLOAT_EQ(button->GetWobbleTimer(), OZZubbleButton::kWobbleAfterPress) << "no count while pressed";
    // The same touch id as the press, 5, so that this ends that touch and the count can go on.
    gpInputMgr->HandleTouch(5, 0, 0, OZInputEvent::TouchEnded, 1);
    Frames(64);
    EXPECT_LT(button->GetWobbleTimer(), OZZubbleButton::kWobbleAfterPress);
    EXPECT_GT(button->GetWobbleTimer(), 4.0f);
}

} // namespace
