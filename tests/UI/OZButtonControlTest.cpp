/*
 * Sends touches and back key events to OZButtonControl and related buttons and checks the control
 * events, states, colours and sounds that result. The base fixture puts one button into a root
 * view and gives it a listener per event id, all writing to mEvents, so a test can compare whole
 * event sequences in order. Attaching the button already records a state change, which is why
 * tests clear mEvents or filter it. Derived fixtures add a panel that is deleted during its own
 * button's click, and a sound manager that plays into a loopback device.
 */
#include "Code/UI/OZButtonControl.h"

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallbackTable.h"
#include "Code/Core/OZNames.h"
#include "Code/System/OZAudioDevice.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZBackgroundView.h"
#include "Code/UI/OZImageButton.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "tests/Scene/OZSoundTestEnv.h"
#include "tests/UI/OZUITestSupport.h"

#include <vector>

namespace {

using oztest::UITest;

/// Records the id each listener was registered for.
class IdListener {
public:
    // The vector is held by reference, so listeners given the same one build a single log in
    // firing order. It must outlive every listener that writes to it.
    IdListener(std::vector<int>& ids, int id) : mIds(ids), mId(id) {}
    void OnEvent(const OZCallbackData*) { mIds.push_back(mId); }
    std::vector<int>& mIds;
    int mId;
};

class OZButtonControlTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        mGame.mpRootView = MakeRoot();
        mpButton = new OZButtonControl(OZRect(100, 100, 100, 40), OZStyleName::Default());
        // Registers one listener per id from 0 up to and including StateChanged. An id above
        // StateChanged would go unheard by these tests.
        for (int id = 0; id <= OZControlEvent::StateChanged; ++id) {
            mListeners.emplace_back(new IdListener(mEvents, id));
            mpButton->AddEventCallback(new OZTypedCallback<IdListener>(mListeners.back().get(), &IdListener::OnEvent),
                                       id);
        }
        // Added after the listeners are registered, since attaching sends StateChanged and it
        // would otherwise be missed. Each test therefore starts with one entry in mEvents.
        mGame.mpRootView->AddChild(mpButton);
    }
    void TearDown() override
    {
        // mGame is a member and is destroyed after TearDown, so its destructor finds a null root
        // view instead of the one used by the test.
        mGame.mpRootView = nullptr;
        UITest::TearDown();
    }
    /// The events heard, without the state changes.
    std::vector<int> TouchEvents() const
    {
        std::vector<int> touches;
        for (int id : mEvents) {
            if (id != OZControlEvent::StateChanged) {
                touches.push_back(id);
            }
        }
        return touches;
    }
    // Counts since mEvents was last cleared, so a test that checks twice without clearing sees a
    // running total.
    int Clicks() const
    {
        int clicks = 0;
        for (int id : mEvents) {
            clicks += id == OZControlEvent::TouchUpInside ? 1 : 0;
        }
        return clicks;
    }

    // The using-declaration makes mpRootView accessible, so the fixture can install its own root
    // view.
    struct TestGame : OZGame {
        using OZGame::mpRootView;
    } mGame;
    OZButtonControl* mpButton = nullptr;
    std::vector<int> mEvents;
    // The callbacks hold plain pointers to these listeners. As fixture members they last beyond
    // TearDown, so the button can still send events while it is being taken down.
    std::vector<std::unique_ptr<IdListener>> mListeners;
};

TEST_F(OZButtonControlTest, EachAttachSendsOneStateChange)
{
    EXPECT_EQ(mEvents, (std::vector<int>{OZControlEvent::StateChanged}));
    EXPECT_EQ(mpButton->GetState(), OZControl::Normal);
    // The log is emptied before the detach, so the single entry expected below covers both calls:
    // detaching adds no state change of its own.
    mEvents.clear();
    mpButton->Detach();
    mpButton->Attach();
    EXPECT_EQ(mEvents, (std::vector<int>{OZControlEvent::StateChanged}));
}

// The button covers x 100 to 200 and y 100 to 140, and accepts touches a little beyond that. A
// start at x 91 is 9 units out and counts; x 89 is 11 out and is ignored. In the last case y 150
// and x 210 are exactly 10 past the bottom and right edges and still count as inside. A drag to y
// 145 is thus DragInside, while x 250 is DragOutside. The button keeps following a touch that has
// left it, so coming back before the release gives a click.
TEST_F(OZButtonControlTest, TouchTable)
{
    using E = OZControlEvent;
    struct Step {
        int action;
        int x;
        int y;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> events;
        int pressedAfterFirst;
    };
    const int B = OZInputEvent::TouchBegan;
    const int M = OZInputEvent::TouchMoved;
    const int N = OZInputEvent::TouchEnded;
    const Case cases[] = {
        {"9 units outside is inside the margin", {{B, 91, 120}, {N, 91, 120}}, {E::TouchDown, E::TouchUpInside}, 1},
        {"11 units outside is not", {{B, 89, 120}, {N, 89, 120}}, {}, 0},
        {"out and ended outside",
         {{B, 150, 120}, {M, 150, 145}, {M, 250, 120}, {N, 250, 120}},
         {E::TouchDown, E::DragInside, E::DragOutside, E::TouchUpOutside},
         1},
        {"out and back in",
         {{B, 150, 120}, {M, 300, 300}, {M, 150, 120}, {N, 150, 120}},
         {E::TouchDown, E::DragOutside, E::DragInside, E::TouchUpInside},
         1},
        {"bottom edge plus margin", {{B, 200, 150}, {N, 210, 150}}, {E::TouchDown, E::TouchUpInside}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mEvents.clear();
        int pressed = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Touch(3, c.steps[i].x, c.steps[i].y, c.steps[i].action);
            if (i == 0) {
                pressed = mpButton->GetState() == OZControl::Pressed ? 1 : 0;
            }
            // The last step is left out because it ends the touch. An empty event list means the
            // first touch was refused, so the button was never pressed.
            if (i + 1 < c.steps.size() && !TouchEvents().empty()) {
                // Pressed until the end of the touch.
                EXPECT_EQ(mpButton->GetState(), OZControl::Pressed);
            }
        }
        EXPECT_EQ(TouchEvents(), c.events);
        EXPECT_EQ(pressed, c.pressedAfterFirst);
        EXPECT_EQ(mpButton->GetState(), OZControl::Normal);
        // Holds for the refused touch too: no case may leave the button as first responder, or it
        // would receive the next touch.
        EXPECT_EQ(mpInputMgr->GetFirstResponder(), nullptr);
    }
}

TEST_F(OZButtonControlTest, ASelectedButtonKeepsItsLookAndStillClicks)
{
    mpButton->SetSelected(true);
    mEvents.clear();
    Touch(1, 150, 120, OZInputEvent::TouchBegan);
    // Selected takes precedence over Pressed: the touch is tracked and its events are sent, but
    // the state does not change.
    EXPECT_EQ(mpButton->GetState(), OZControl::Selected);
    Touch(1, 150, 120, OZInputEvent::TouchEnded);
    EXPECT_EQ(mpButton->GetState(), OZControl::Selected);
    EXPECT_EQ(TouchEvents(), (std::vector<int>{OZControlEvent::TouchDown, OZControlEvent::TouchUpInside}));
}

TEST_F(OZButtonControlTest, ADisabledButtonRefusesTouchesAndTheBackKey)
{
    // The flag is set so that the back key is refused because of the disabled state, not because
    // the button ignores that key anyway.
    mpButton->SetProperty(OZStyleKey::HandleHardwareBack(), true);
    mpButton->SetDisabled(true);
    EXPECT_FALSE(mpButton->IsEnabled(false));
    mEvents.clear();
    Tap(150, 120);
    mpInputMgr->SendBackEvent();
    EXPECT_TRUE(TouchEvents().empty());
    // SetSelected (false) enables it again.
    mpButton->SetSelected(false);
    EXPECT_EQ(mpButton->GetState(), OZControl::Normal);
    Tap(150, 120);
    EXPECT_EQ(Clicks(), 1);
}

// Adds one condition at a time: no flag, then the flag with alpha 0, then alpha 0.01. The click
// count stays at 0 until the last, so any alpha above zero that small is enough.
TEST_F(OZButtonControlTest, TheBackKeyNeedsTheFlagAndSomeAlpha)
{
    mpInputMgr->SendBackEvent();
    EXPECT_EQ(Clicks(), 0);
    mpButton->SetProperty(OZStyleKey::HandleHardwareBack(), true);
    mpButton->SetAlpha(0.0f);
    mpInputMgr->SendBackEvent();
    EXPECT_EQ(Clicks(), 0);
    mpButton->SetAlpha(0.01f);
    mpInputMgr->SendBackEvent();
    EXPECT_EQ(Clicks(), 1);
    // The back buttons answer without the flag.
    OZBackButton* back = new OZBackButton();
    std::vector<int> ids;
    IdListener listener(ids, 1);
    back->AddEventCallback(new OZTypedCallback<IdListener>(&listener, &IdListener::OnEvent),
                           OZControlEvent::TouchUpInside);
    mGame.mpRootView->AddChild(back);
    back->SetAlpha(0.0f);
    OZInputEvent event;
    event.mType = OZInputEvent::BackPressed;
    // Handed directly to the back button, because mpButton answers the back key as well by now.
    // The return value tells whether the event was taken.
    EXPECT_FALSE(back->HandleInputEvent(&event));
    back->SetAlpha(0.01f);
    EXPECT_TRUE(back->HandleInputEvent(&event));
    EXPECT_EQ(ids, (std::vector<int>{1}));
}

TEST_F(OZButtonControlTest, ACancelledTouchReturnsThePressedButtonToNormal)
{
    Touch(1, 150, 120, OZInputEvent::TouchBegan);
    ASSERT_EQ(mpButton->GetState(), OZControl::Pressed);
    // Taking the first responder away is what cancels the touch here. The button has to leave
    // Pressed without receiving a TouchEnded.
    mpInputMgr->SetFirstResponder(nullptr);
    EXPECT_EQ(mpButton->GetState(), OZControl::Normal);
    Touch(1, 150, 120, OZInputEvent::TouchEnded);
}

// With no style and no image, the state shows only in the image view's colour: 255 per channel
// when normal, 190 when pressed and 90 when disabled, with alpha kept at 255. The touch at (10,
// 10) is well away from mpButton.
TEST_F(OZButtonControlTest, AnImageButtonIsTintedWithTheStateColourWithoutLayers)
{
    OZImageButton* button = new OZImageButton(OZRect(0, 0, 50, 50), nullptr);
    mGame.mpRootView->AddChild(button);
    EXPECT_EQ(button->GetStyleName(), OZStyleName::None());
    EXPECT_EQ(button->GetImageView()->GetColor(), OZColor(255, 255, 255, 255));
    Touch(1, 10, 10, OZInputEvent::TouchBegan);
    EXPECT_EQ(button->GetImageView()->GetColor(), OZColor(190, 190, 190, 255));
    Touch(1, 10, 10, OZInputEvent::TouchEnded);
    button->SetDisabled(true);
    EXPECT_EQ(button->GetImageView()->GetColor(), OZColor(90, 90, 90, 255));
}

TEST_F(OZButtonControlTest, ATextButtonPlacesItsLabelInsideItself)
{
    OZTextButton* button = new OZTextButton(OZRect(0, 0, 200, 60), "Go", OZStyleName::Default());
    mGame.mpRootView->AddChild(button);
    // The label is inset by a tenth of each dimension: 20 of 200 on the left and right leaves 160,
    // and 6 of 60 at the top and bottom leaves 48.
    EXPECT_EQ(button->GetLabel()->GetFrame(), OZRect(20, 6, 160, 48));
    EXPECT_EQ(button->GetLabel()->GetStyleName(), OZStyleName::Button());
}

class ControlDeletionTest : public OZButtonControlTest {
public:
    // Both handlers are public because the test bodies, which are subclasses, name them through
    // ControlDeletionTest when forming member pointers. Protected access would not allow that.
    void DeferDelete(const OZCallbackData*) { OZView::DeleteTree(mpPanel); }
    void DeleteNow(const OZCallbackData*) { delete mpPanel; }

protected:
    // The inner button covers 10 to 60 both ways, so a touch at (20, 20) hits it and misses
    // mpButton. Each call overwrites both pointers, so the previous panel must be gone or already
    // handed over for deletion.
    void AddPanelButton()
    {
        mpPanel = new OZView(OZRect(0, 0, 300, 300));
        mpInner = new OZButtonControl(OZRect(10, 10, 50, 50), OZStyleName::Default());
        mpPanel->AddChild(mpInner);
        mGame.mpRootView->AddChild(mpPanel);
    }
    OZView* mpPanel = nullptr;
    OZButtonControl* mpInner = nullptr;
};

TEST_F(ControlDeletionTest, ATreeDeletedFromItsOwnButtonsClickGoesAfterTheEvent)
{
    AddPanelButton();
    mpInner->AddEventCallback(OZMakeCallback(this, &ControlDeletionTest::DeferDelete), OZControlEvent::TouchUpInside);
    std::vector<int> ids;
    IdListener later(ids, 1);
    mpInner->AddEventCallback(new OZTypedCallback<IdListener>(&later, &IdListener::OnEvent),
                              OZControlEvent::TouchUpInside);
    Touch(1, 20, 20, OZInputEvent::TouchBegan);
    Touch(1, 20, 20, OZInputEvent::TouchEnded);
    // The listener after the deleting one still heard the click; the tree left
    // the screen at once and waits for the next update to be deleted.
    EXPECT_EQ(ids, (std::vector<int>{1}));
    EXPECT_EQ(mGame.mpRootView->GetChildren().Size(), 1u);
    // mpInner may still be read here because the tree is detached but not yet deleted. After
    // DeletePendingTrees both pointers are stale until AddPanelButton sets them again.
    EXPECT_FALSE(mpInner->IsAttached());
    EXPECT_EQ(mpInputMgr->GetFirstResponder(), nullptr);
    EXPECT_EQ(OZView::GetPendingDeletionCount(), 1u);
    OZView::DeletePendingTrees();
    EXPECT_EQ(OZView::GetPendingDeletionCount(), 0u);
    // Outside an event, the deletion is at once.
    AddPanelButton();
    OZView::DeleteTree(mpPanel);
    EXPECT_EQ(mGame.mpRootView->GetChildren().Size(), 1u);
}

TEST_F(ControlDeletionTest, AButtonDeletedOutrightByAListenerTouchesNothingOfItselfAfterwards)
{
    AddPanelButton();
    mpInner->AddEventCallback(OZMakeCallback(this, &ControlDeletionTest::DeleteNow), OZControlEvent::TouchUpInside);
    std::vector<int> ids;
    IdListener later(ids, 1);
    mpInner->AddEventCallback(new OZTypedCallback<IdListener>(&later, &IdListener::OnEvent),
                              OZControlEvent::TouchUpInside);
    Touch(1, 20, 20, OZInputEvent::TouchBegan);
    // The button must hold the touch first, otherwise the TouchEnded sent to it below would not be
    // the end of a press.
    ASSERT_EQ(mpInputMgr->GetFirstResponder(), mpInner);
    // Straight to the button (the input manager would walk on past it): its
    // table outlives the firing and the button stops touching itself.
    OZInputEvent end = oztest::TouchEvent(OZInputEvent::TouchEnded, 20, 20);
    // False although the click was delivered: the button no longer exists when the call returns,
    // so it does not claim the event.
    EXPECT_FALSE(mpInner->HandleInputEvent(&end));
    EXPECT_EQ(ids, (std::vector<int>{1}));
    EXPECT_EQ(mGame.mpRootView->GetChildren().Size(), 1u);
    EXPECT_EQ(mpInputMgr->GetFirstResponder(), nullptr);
    // The same touch now ends through the input manager, which must not reach the deleted button.
    Touch(1, 20, 20, OZInputEvent::TouchEnded);
}

/// The button sound through the sound manager on OpenAL's loopback device.
class ButtonSoundTest : public OZButtonControlTest {
protected:
    void SetUp() override
    {
        oztest::UseTestOpenALConfig();
        OZButtonControlTest::SetUp();
        // The button asks for "Click", which this table maps to the file "Beep". Both files are in
        // place before the sound manager is constructed.
        PutFile("Info/Sounds.json", R"({"Click": {"File": ["Beep"]}})");
        PutFile("Audio/SD/Sounds/Beep.caf", oztest::ReadFile(oztest::SoundFixtures() + "Audio/SD/Sounds/Beep.caf"));
        mpSoundMgr.reset(new OZSoundMgr());
        gpSoundMgr = mpSoundMgr.get();
        std::unique_ptr<OZAudioDevice> device = OZAudioDevice::OpenLoopback(oztest::kTestSampleRate, 2);
        ASSERT_NE(device, nullptr);
        // The plain pointer is taken before the move, because the unique_ptr is handed to the
        // sound manager just below. It is used later to render what was played.
        mpDevice = device.get();
        ASSERT_TRUE(mpSoundMgr->SetDevice(std::move(device)));
        mpSoundMgr->Resume();
        ASSERT_TRUE(mpSoundMgr->IsActive());
    }
    void TearDown() override
    {
        // The manager goes first, and mpDevice must not be used after that. The global then gets
        // back the value it had before the test.
        mpSoundMgr.reset();
        gpSoundMgr = mpOldSoundMgr;
        OZButtonControlTest::TearDown();
    }
    std::unique_ptr<OZSoundMgr> mpSoundMgr;
    // Initialized when the fixture is constructed, before SetUp replaces the global, so it holds
    // the earlier manager.
    OZSoundMgr* mpOldSoundMgr = gpSoundMgr;
    OZAudioDevice* mpDevice = nullptr;
};

TEST_F(ButtonSoundTest, AClickPlaysTheButtonSoundOnce)
{
    mpButton->SetProperty(OZStyleKey::ButtonSound(), OZString("Click"));
    // The baseline for both checks: a release outside must leave the count as it was, and one
    // click must take exactly one source. A sound started twice would give free - 2.
    const int free = mpSoundMgr->GetFreeSourceCount();
    // A release outside plays nothing.
    Touch(1, 150, 120, OZInputEvent::TouchBegan);
    Touch(1, 400, 400, OZInputEvent::TouchEnded);
    EXPECT_EQ(mpSoundMgr->GetFreeSourceCount(), free);
    EXPECT_TRUE(oztest::IsSilent(mpDevice->Render(4410)));
    Tap(150, 120);
    EXPECT_EQ(mpSoundMgr->GetFreeSourceCount(), free - 1);
    // A taken source alone does not prove that anything is heard; the peak shows that the sound
    // reached the device's output.
    EXPECT_GT(oztest::Peak(mpDevice->Render(4410)), 8000);
}

} // namespace
