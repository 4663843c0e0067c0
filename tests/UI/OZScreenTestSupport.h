#pragma once

// What screen tests run against: the UI test services, a "Default" style set, the
// UI scheduler, and a game object whose root views (the layers screens are
// presented into) exist without the rest of its start-up. The game goes before the
// UI services (its views give their quads back to the draw manager).

#include "Code/App/OZGame.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZNames.h"
#include "Code/UI/OZScreenWipe.h"
#include "Code/UI/OZUIScheduler.h"
#include "Code/UI/OZUIStyle.h"
#include "tests/UI/OZUITestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace oztest {

/// A game with its root views and nothing else of its start-up.
class UIGame : public OZGame {
public:
    UIGame() { CreateRootViews(); }
    using OZGame::mpRootView;
};

/// A callback running a function (the test's log lines, say).
class FunctionCallback : public OZCallback {
public:
    explicit FunctionCallback(std::function<void(const OZCallbackData*)> function) : mFunction(std::move(function)) {}
    void Invoke(const OZCallbackData* data) override { mFunction(data); }

private:
    std::function<void(const OZCallbackData*)> mFunction;
};

inline OZCallback* Call(std::function<void(const OZCallbackData*)> function)
{
    return new FunctionCallback(std::move(function));
}

/// A callback that appends a line to a log.
inline OZCallback* LogLine(std::vector<std::string>& log, std::string line)
{
    return Call([&log, line](const OZCallbackData*) { log.push_back(line); });
}

class ScreenTest : public UITest {
protected:
    explicit ScreenTest(bool gl = false, int width = 640, int height = 480) : UITest(gl, width, height) {}

    void SetUp() override
    {
        UITest::SetUp();
        if (IsSkipped()) {
            return;
        }
        mpStyleMgr->AddStyle(new OZUIStyle("System"), OZStyleName::Default());
        mpScheduler.reset(new OZUIScheduler());
        gpUIScheduler = mpScheduler.get();
        mpGame.reset(new UIGame());
        OZScreenWipe::ResetFocusPoint();
    }

    void TearDown() override
    {
        // Screens the scheduler still holds, then the game's tree and the wipe.
        mpScheduler.reset();
        gpUIScheduler = nullptr;
        mpGame.reset();
        OZScreenWipe::DeleteCurrent();
        UITest::TearDown();
    }

    /// One frame of the UI: "UpdateUI", the view animations, the scheduler.
    void Frame(double seconds)
    {
        Step(seconds);
        gpMessageMgr->PostMessage(OZMsg::UpdateUI(), nullptr, OZMessageMgr::Immediate);
        OZViewAnimation::UpdateAll();
        mpScheduler->Update();
    }
    /// Frames of `step` seconds until `seconds` have passed.
    void Frames(double seconds, double step = 1.0 / 64.0)
    {
        for (double t = 0.0; t < seconds; t += step) {
            Frame(step);
        }
    }

    OZView* ScreenLayer() const { return mpGame->GetScreenLayerView(); }
    OZView* Overlay() const { return mpGame->GetOverlayLayerView(); }

    std::unique_ptr<OZUIScheduler> mpScheduler;
    std::unique_ptr<UIGame> mpGame;
};

} // namespace oztest
