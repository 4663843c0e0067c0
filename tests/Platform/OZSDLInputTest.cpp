/*
 * Feeds hand-built SDL events through OZSDLInput and compares what comes out as lines of text.
 * Send translates an event into actions and applies them to a real OZInputMgr and
 * OZTextInputBridge; the first responder, the text field and the life-cycle kinds write to one
 * shared log, so the order between them is checked too. Translation reads the state of the window
 * from mView, a snapshot that does not follow the bridge or the host by itself: a test must set
 * mActive and mTextEntryActive when the state they stand for changes.
 */
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/Input/OZResponder.h"
#include "Code/Input/OZTextInputListener.h"
#include "Code/Platform/OZSDLInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Hand-built SDL events.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 state = SDL_BUTTON_LMASK, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.state = state;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 0, SDL_TouchID device = 1)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    // SDL gives finger positions as fractions of the window, 0 to 1, where mouse positions are in
    // points; 0.5 across the 100 wide view is point 50.
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Window(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Text(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

OZArray<OZSDLInputAction> Translate(const SDL_Event& event, const OZSDLInputView& view)
{
    OZArray<OZSDLInputAction> actions;
    OZSDLInput::Translate(event, view, actions);
    return actions;
}

/// A window of 100 x 50 points at scale 2.
OZSDLInputView View()
{
    OZSDLInputView view;
    view.mWidth = 100.0f;
    view.mHeight = 50.0f;
    view.mScale = 2.0f;
    return view;
}

/// Writes what reaches it: "began 21,40 v1".
class TouchLog : public OZResponder {
public:
    explicit TouchLog(Log& log) : mLog(log) {}
    bool CanBecomeFirstResponder() override { return true; }
    bool OnTouchBegan(OZInputEvent* event) override { return Note("began", event); }
    bool OnTouchMoved(OZInputEvent* event) override { return Note("moved", event); }
    bool OnTouchEnded(OZInputEvent* event) override { return Note("ended", event); }
    bool OnBackPressed(OZInputEvent* event) override { return Note("back", event); }
    bool OnKeyDown(OZInputEvent* event) override { return Note("down", event); }
    bool OnKeyUp(OZInputEvent* event) override { return Note("up", event); }
    bool OnScroll(OZInputEvent* event) override { return Note("scroll", event); }

    // Builds the line by comparing event kinds, so it leans on their order in OZInputEvent:
    // touches come first, up to TouchEnded, and the kinds from KeyDown on carry a number. A back
    // press gets its bare name. Adding or moving a kind there can change the texts the tests
    // expect.
    bool Note(const char* what, OZInputEvent* event)
    {
        std::string line = what;
        if (event->mType <= OZInputEvent::TouchEnded || event->mType == OZInputEvent::Scroll) {
            line += " " + std::to_string(event->mX) + "," + std::to_string(event->mY);
        }
        if (event->mType <= OZInputEvent::TouchEnded) {
            line += " v" + std::to_string(event->mTouchValue);
        }
        if (event->mType >= OZInputEvent::KeyDown) {
            line += " " + std::to_string(event->mIntValue1);
        }
        if (event->mType == OZInputEvent::Scroll) {
            line += " " + std::to_string(event->mIntValue2);
        }
        mLog.push_back(line);
        return true;
    }

    Log& mLog;
};

/// The input manager with a first responder that logs; events are translated
/// and applied as the host does.
class OZSDLInputTest : public ::testing::Test {
protected:
    OZSDLInputTest() { EXPECT_TRUE(mInput.SetFirstResponder(&mResponder)); }
    // Members are destroyed in reverse order, so mResponder goes before mInput; without this the
    // manager would be left pointing at a dead responder.
    ~OZSDLInputTest() override { mInput.SetFirstResponder(nullptr); }

    /// Translates and applies; the life-cycle kinds are logged as the host would act.
    void Send(const SDL_Event& event)
    {
        OZArray<OZSDLInputAction> actions;
        OZSDLInput::Translate(event, mView, actions);
        for (const OZSDLInputAction& action : actions) {
            // Apply returns false for what it leaves to the host, namely losing or gaining the
            // active state and quitting; the last branch takes whatever is left as a quit.
            if (!OZSDLInput::Apply(action, mInput, &mBridge)) {
                mLog.push_back(action.mKind == OZSDLInputAction::ResignActive   ? "resign active"
                               : action.mKind == OZSDLInputAction::BecomeActive ? "become active"
                                                                                : "quit");
            }
        }
    }

    Log mLog;
    OZSDLInputView mView = View();
    OZInputMgr mInput;
    TouchLog mResponder{mLog};
    OZTextInputBridge mBridge;
};

} // namespace

TEST_F(OZSDLInputTest, FingerPointsArriveAsTruncatedPixels)
{
    // (10.6, 20.4) points on a screen of scale 2: (21.2, 40.8) pixels, so (21, 40).
    Send(Finger(SDL_FINGERDOWN, 10.6f / 100.0f, 20.4f / 50.0f));
    EXPECT_EQ(mLog, (Log{"began 21,40 v1"}));
    EXPECT_EQ(OZSDLInput::PointsToPixels(10.6f, 2.0f), 21);
    EXPECT_EQ(OZSDLInput::PointsToPixels(20.4f, 2.0f), 40);
    // Toward zero on both sides of the origin (a drag that left the window).
    EXPECT_EQ(OZSDLInput::PointsToPixels(-0.75f, 1.0f), 0);
    // Rounding down would give -2 here, and -1 for the line above.
    EXPECT_EQ(OZSDLInput::PointsToPixels(-1.5f, 1.0f), -1);
}

TEST_F(OZSDLInputTest, MouseAndFingerMakeTheSameTouches)
{
    // The same drag, once with the left button and once with a finger.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 5));
    Send(MouseMotion(30, 5));
    Send(MouseMotion(30, 20));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 30, 20));
    const Log mouse = mLog;
    mLog.clear();
    // The same places in finger terms: 0.1 of 100 points is 10, at scale 2 pixel 20, and 0.1 of 50
    // points is 5, pixel 10, as for the button press at (10, 5).
    Send(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 3));
    Send(Finger(SDL_FINGERMOTION, 0.3f, 0.1f, 3));
    Send(Finger(SDL_FINGERMOTION, 0.3f, 0.4f, 3));
    Send(Finger(SDL_FINGERUP, 0.3f, 0.4f, 3));
    EXPECT_EQ(mouse, (Log{"began 20,10 v1", "moved 60,10 v1", "moved 60,40 v1", "ended 60,40 v1"}));
    EXPECT_EQ(mLog, mouse);
    EXPECT_EQ(mInput.GetTouchCount(), 0u);
}

TEST_F(OZSDLInputTest, SyntheticDuplicatesAndOtherButtonsAreDropped)
{
    // SDL can report one press twice, as a mouse event and as a touch. Were both let through, a
    // single tap would start two touches.
    const SDL_Event ignored[] = {
        // Mouse events SDL makes from touches.
        MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        MouseMotion(2, 2, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID),
        MouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        // Touches SDL makes from the mouse.
        Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID),
        Finger(SDL_FINGERUP, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID),
        // Other buttons, and moves without the left button.
        MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
        MouseMotion(3, 3, 0),
        MouseMotion(3, 3, SDL_BUTTON_RMASK),
    };
    for (const SDL_Event& event : ignored) {
        EXPECT_TRUE(Translate(event, mView).IsEmpty()) << event.type;
    }
}

TEST_F(OZSDLInputTest, FingersOfTwoDevicesStayApart)
{
    // A finger number tells fingers apart within one device, so the touch id has to mix in both:
    // finger 0 of device 1 is not finger 0 of device 2.
    const uint64_t a = OZSDLInput::FingerTouchId(1, 0);
    const uint64_t b = OZSDLInput::FingerTouchId(2, 0);
    const uint64_t c = OZSDLInput::FingerTouchId(1, 1);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // SDL's ids are signed 64-bit values, so negative ones are tried too; none of these may land
    // on the ids kept for the mouse and for synthetic touches.
    for (uint64_t id : {a, b, c, OZSDLInput::FingerTouchId(-5, -1)}) {
        EXPECT_NE(id, OZSDLInput::kMouseTouchId);
        EXPECT_NE(id, OZInputEvent::SyntheticTouchId);
    }
    // Two fingers at once are two touches.
    Send(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 0));
    Send(Finger(SDL_FINGERDOWN, 0.2f, 0.2f, 1));
    EXPECT_EQ(mInput.GetTouchCount(), 2u);
}

TEST_F(OZSDLInputTest, FocusLostDuringADragEndsTheTouch)
{
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 4));
    Send(MouseMotion(12, 10));
    mLog.clear();
    Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    // Fingers first: their ids lie below the mouse's.
    EXPECT_EQ(mLog, (Log{"ended 100,50 v1", "ended 24,20 v1", "resign active"}));
    EXPECT_EQ(mInput.GetTouchCount(), 0u);

    // Resigning and becoming active once per change.
    mView.mActive = false;
    mLog.clear();
    Send(Window(SDL_WINDOWEVENT_MINIMIZED));
    Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    mView.mActive = true;
    Send(Window(SDL_WINDOWEVENT_RESTORED));
    Send(Window(SDL_WINDOWEVENT_CLOSE));
    EXPECT_EQ(mLog, (Log{"become active", "quit"}));
    // The late button-up of the ended drag is an unknown touch now.
    mLog.clear();
    Send(MouseButton(SDL_MOUSEBUTTONUP, 12, 10));
    EXPECT_TRUE(mLog.empty());
}

TEST_F(OZSDLInputTest, KeysEscapeAndWheel)
{
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_T));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_T, 1)); // held: no second press
    Send(Key(SDL_KEYUP, SDL_SCANCODE_T));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_N));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_F12)); // no code: dropped
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    Send(Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.mouseX = 10;
    wheel.wheel.mouseY = 15;
    Send(wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Send(wheel);
    // Escape goes back on the press and its release adds nothing, while N logs a release without a
    // press before it. The wheel point (10, 15) becomes pixel (20, 30), and SDL_MOUSEWHEEL_FLIPPED
    // turns the -1 into 1.
    EXPECT_EQ(mLog, (Log{"down 17", "up 17", "up 45", "back", "scroll 20,30 -1 0", "scroll 20,30 1 0"}));

    // The A key has the code 0, so a key without a code needs -1 to be told apart from it.
    const struct {
        SDL_Scancode mScancode;
        int mCode;
    } codes[] = {{SDL_SCANCODE_X, 7},  {SDL_SCANCODE_C, 8},  {SDL_SCANCODE_B, 11},  {SDL_SCANCODE_Q, 12},
                 {SDL_SCANCODE_R, 15}, {SDL_SCANCODE_T, 17}, {SDL_SCANCODE_N, 45},  {SDL_SCANCODE_BACKSPACE, 51},
                 {SDL_SCANCODE_A, 0},  {SDL_SCANCODE_1, 18}, {SDL_SCANCODE_F12, -1}};
    for (const auto& c : codes) {
        EXPECT_EQ(OZSDLInput::KeyCodeForScancode(c.mScancode), c.mCode) << c.mScancode;
    }
}

namespace {

/// A text field that logs what the bridge hands it.
class FieldLog : public OZTextInputListener {
public:
    explicit FieldLog(Log& log) : mLog(log) {}
    void InsertText(const OZString& text) override { mLog.push_back("insert " + text); }
    void DeleteBackward() override { mLog.push_back("delete"); }
    void EndEditing() override { mLog.push_back("end"); }
    void ReturnPressed() override { mLog.push_back("return"); }
    Log& mLog;
};

} // namespace

TEST_F(OZSDLInputTest, TypedTextFeedsTheTextListener)
{
    FieldLog field(mLog);
    Log keyboard;
    mBridge.SetKeyboardHook([&](bool shown) { keyboard.push_back(shown ? "shown" : "hidden"); });
    mBridge.BeginTextEntry(&field, OZTextInputBridge::SendReturnKey);
    EXPECT_EQ(mBridge.GetReturnKeyType(), OZTextInputBridge::SendReturnKey);
    // Taken over by hand, since translation asks the view, not the bridge, whether an entry is
    // open.
    mView.mTextEntryActive = mBridge.IsActive();

    Send(Text("Zu"));
    Send(Text("ß"));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_T)); // typed as text, not a game key
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    // The T key leaves no line, as its letter would come in a text event. Return logs twice: the
    // field hears the key, then the entry ends by itself and the bridge becomes inactive.
    EXPECT_EQ(mLog, (Log{"insert Zu", "insert ß", "delete", "return", "end"}));
    EXPECT_FALSE(mBridge.IsActive());
    EXPECT_EQ(keyboard, (Log{"shown", "hidden"}));

    // Escape puts the keyboard away instead of going back.
    mBridge.BeginTextEntry(&field, 7);
    EXPECT_EQ(mBridge.GetReturnKeyType(), OZTextInputBridge::DefaultReturnKey);
    mLog.clear();
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    // There is no back line: while an entry is open, Escape ends it and does not reach the
    // responder.
    EXPECT_EQ(mLog, (Log{"end"}));
    mView.mTextEntryActive = mBridge.IsActive();
    // Without an open entry typed text reaches nobody, and Escape is the back key again.
    mLog.clear();
    Send(Text("x"));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(mLog, (Log{"back"}));
}
