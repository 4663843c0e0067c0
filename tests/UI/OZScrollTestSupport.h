#pragma once

// What the scroll, table and page tests run against: the UI test services, a
// game object whose root view (the screen's size, attached) receives the
// touches, and frames that tick the hand-moved clock and post "UpdateUI" as the
// game does once per update.

#include "Code/App/OZGame.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "tests/UI/OZUITestSupport.h"

#include <cmath>

namespace oztest {

template <typename Base> class ScrollFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped()) {
            return;
        }
        mGame.mpRootView = this->MakeRoot();
    }
    void TearDown() override
    {
        mGame.mpRootView = nullptr;
        Base::TearDown();
    }

    /// One update as the game runs it: the clock moves by `seconds` (binary-exact
    /// steps; at most 0.1 counts), "UpdateUI" is delivered, then the view
    /// animations step (and the trees deleted meanwhile go).
    void Frame(double seconds)
    {
        this->Step(seconds);
        gpMessageMgr->PostMessage(OZMsg::UpdateUI(), nullptr, OZMessageMgr::Immediate);
        OZViewAnimation::UpdateAll();
    }
    void Frames(int count, double seconds)
    {
        for (int i = 0; i < count; ++i) {
            Frame(seconds);
        }
    }
    OZView* Root() const { return mGame.mpRootView; }

    struct TestGame : OZGame {
        using OZGame::mpRootView;
    } mGame;
};

using ScrollTest = ScrollFixture<UITest>;

inline bool Finite(const OZVector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace oztest
