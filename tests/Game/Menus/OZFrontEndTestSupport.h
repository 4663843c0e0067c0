#pragma once

// What the front end's tests run against: the game itself on a copy of the
// bundle's data (infos, views, styles, layouts, images, the two faces and the
// strings), in a hidden 1136 x 640 GL window on SDL's offscreen driver, driven
// frame by frame with a clock of 1/64 s steps and touched through the input
// manager as the platform's touches are.

#include "Code/App/OZGameModeMgr.h"
#include "Code/Input/OZInputEvent.h"
#include "Code/Input/OZInputMgr.h"
#include "Code/App/OZIURLOpener.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZLog.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Platform/OZWindowHost.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZView.h"
#include "Game/App/OZZubbleGame.h"
#include "Game/Level/OZWorldMgr.h"
#include "Game/Level/OZZubblePlayer.h"
#include "Game/Menus/OZMenuMode.h"
#include "Game/Menus/OZTitleMode.h"
#include "Game/Menus/OZTitleScreen.h"
#include "Game/Menus/OZWorldScreen.h"
#include "tests/App/OZGameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace oztest {

/// Keeps the URLs the game asks the desktop to open, opening none.
class URLRecorder : public OZIURLOpener {
public:
    bool Open(const OZString& url) override
    {
        mURLs.push_back(url);
        return true;
    }
    std::vector<std::string> mURLs;
};

class FrontEndTest : public GameTestEnv {
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    FrontEndTest()
    {
        namespace fs = std::filesystem;
        gPlatformSettings.mScreenWidth = static_cast<float>(kWidth);
        gPlatformSettings.mScreenHeight = static_cast<float>(kHeight);
        gPlatformSettings.mContentScale = 1.0f;
        gPlatformSettings.mResolutionScale = 1.0f;
        mBackends.mMakeWindowHost = [](OZInputMgr& input) -> std::unique_ptr<OZIWindowHost> {
            OZWindowHost::Options options;
            options.mWidth = kWidth;
            options.mHeight = kHeight;
            return std::make_unique<OZWindowHost>(input, options);
        };
        for (const char* part : {"Info", "UI", "Images"}) {
            fs::copy(std::string(OZ_TEST_DATA) + part, mDir / ("Data/" + std::string(part)),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        fs::create_directories(mDir / "Data/Fonts");
        for (const char* face : {"Vera.ttf", "Rockwell.otf"}) {
            fs::copy(std::string(OZ_TEST_DATA) + "Fonts/" + face, mDir / ("Data/Fonts/" + std::string(face)));
        }
        OZResetLogOnce();
    }
    ~FrontEndTest() override
    {
        if (mpGame != nullptr) {
            mpGame->Shutdown();
        }
    }

    /// Init, the loading poll, the load completion, then frames until the title is up.
    void Start()
    {
        // Made here, after the window settings above: the game makes its window when constructed.
        mpGame = std::make_unique<OZZubbleGame>();
        OZZubbleGame& game = *mpGame;
        game.Init();
        bool loaded = false;
        ASSERT_TRUE(Eventually([&] { return loaded; },
                               [&] {
                                   Step();
                                   loaded = game.UpdateLoading();
                               },
                               std::chrono::microseconds(0)));
        game.OnLoadComplete();
        // The title is up once the splash's wipe has uncovered it (the wipe takes the touches meanwhile).
        ASSERT_TRUE(FramesUntil(
            [] { return TitleScreen() != nullptr && TitleScreen()->IsPresented() && !OZScreenWipe::IsActive(); }));
    }
    /// One frame: the clock step and the update. The draw, nearly all of a
    /// frame's cost in the 1136 x 640 window, runs only where a test reads the
    /// window: DrawFrame before the read, or mDrawFrames for every frame.
    void Frame()
    {
        Step();
        mpGame->Update();
        if (mDrawFrames) {
            mpGame->Draw();
        }
        if (mRecord) {
            Record();
        }
    }
    /// Draws the game as it stands, as the platform's draw after the last update.
    void DrawFrame() { mpGame->Draw(); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    /// Frames until `done` (at most 10 s of frames); whether it came.
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 640; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    /// A tap at the middle of the view's frame, in screen pixels.
    void Tap(OZView* view)
    {
        ASSERT_NE(view, nullptr);
        // Through the transforms: pages sit in a scrolled content view and are scaled.
        const OZRect frame = view->GetFrame();
        const OZVector2 middle = view->ConvertToScreen(OZVector2(frame.width * 0.5f, frame.height * 0.5f), true);
        TapAt(static_cast<int>(middle.x), static_cast<int>(middle.y));
    }
    void TapAt(int x, int y)
    {
        ++mTouchId;
        gpInputMgr->HandleTouch(mTouchId, x, y, OZInputEvent::TouchBegan, 1);
        Frame();
        gpInputMgr->HandleTouch(mTouchId, x, y, OZInputEvent::TouchEnded, 1);
        Frame();
    }

    static OZTitleScreen* TitleScreen()
    {
        return OZTitleMode::GetInstance() != nullptr ? OZTitleMode::GetInstance()->GetTitleScreen() : nullptr;
    }
    static OZWorldScreen* WorldScreen() { return gpMenuMode != nullptr ? gpMenuMode->GetWorldScreen() : nullptr; }
    static OZView* TitleView(const char* name)
    {
        OZTitleScreen* title = TitleScreen();
        return title != nullptr && title->GetRootView() != nullptr ? title->GetRootView()->FindChildByName(name)
                                                                   : nullptr;
    }
    static OZView* WorldView(const char* name)
    {
        OZWorldScreen* world = WorldScreen();
        return world != nullptr && world->GetRootView() != nullptr ? world->GetRootView()->FindChildByName(name)
                                                                   : nullptr;
    }
    /// The menu's current child mode id; -1 outside the menus.
    int MenuChild() const
    {
        if (mpGame->GetGameMode(OZGameModeMgr::NoRequest) != gpMenuMode || gpMenuMode->GetChildMode() == nullptr) {
            return -1;
        }
        return gpMenuMode->GetChildMode()->GetId();
    }

    /// Appends to mOrder what is on screen whenever it changes.
    void Record()
    {
        // While the menus leave, their screens go out under the wipe: not a place of its own.
        if (gpMenuMode != nullptr && gpMenuMode->IsLeaving()) {
            return;
        }
        std::string now = "none";
        OZGameMode* top = mpGame->GetGameMode(OZGameModeMgr::NoRequest);
        if (top != nullptr && top->GetId() == 1) {
            now = "level";
        } else if (WorldScreen() != nullptr && WorldScreen()->IsPresented()) {
            now = WorldScreen()->GetLevelScreen() != nullptr ? "level select" : "world select";
        } else if (TitleScreen() != nullptr && TitleScreen()->IsPresented()) {
            now = "title";
        }
        if (mOrder.empty() || mOrder.back() != now) {
            mOrder.push_back(now);
        }
    }

    /// The topmost presented screen of class T in the game's screen layer, or null.
    template <typename T> T* Shown() const
    {
        const OZArray<OZView*>& views = mpGame->GetScreenLayerView()->GetChildren();
        for (size_t i = views.Size(); i > 0; --i) {
            if (T* screen = dynamic_cast<T*>(views[i - 1]->GetController())) {
                return screen;
            }
        }
        return nullptr;
    }
    /// The named view of a shown screen of class T, or null.
    template <typename T> OZView* ShownView(const char* name) const
    {
        T* screen = Shown<T>();
        return screen != nullptr && screen->GetRootView() != nullptr ? screen->GetRootView()->FindChildByName(name)
                                                                     : nullptr;
    }
    /// Counts the messages of one name posted while it lives.
    class MessageCount {
    public:
        explicit MessageCount(const OZHashKey& key) : mKey(key)
        {
            gpMessageMgr->AddListener(key, OZMakeCallback(this, &MessageCount::OnMessage));
        }
        ~MessageCount()
        {
            if (gpMessageMgr != nullptr) {
                gpMessageMgr->RemoveListener(mKey, this);
            }
        }
        MessageCount(const MessageCount&) = delete;
        MessageCount& operator=(const MessageCount&) = delete;
        int Count() const { return mCount; }

    private:
        void OnMessage(const OZCallbackData* /*data*/) { ++mCount; }
        OZHashKey mKey;
        int mCount = 0;
    };

    /// Every view of class T in the tree, depth first.
    template <typename T> static void Collect(OZView* view, std::vector<T*>& out)
    {
        if (view == nullptr) {
            return;
        }
        if (T* typed = dynamic_cast<T*>(view)) {
            out.push_back(typed);
        }
        for (OZView* child : view->GetChildren()) {
            Collect(child, out);
        }
    }

    std::unique_ptr<OZZubbleGame> mpGame;
    LogCapture mLog;
    uint64_t mTouchId = 100;
    bool mRecord = false;
    /// Set by a test that needs every frame drawn (the draw's own effects, not a read).
    bool mDrawFrames = false;
    std::vector<std::string> mOrder;
};

} // namespace oztest
