#pragma once

// Rails, pipes and the other attaching kinds in a level scene played on the
// real engine with the player's own zubble: its areas, its Box2D body and its
// use behaviour, so that grabbing, riding and leaving run as in a level.

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Actors/OZSwitchCode.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Core/OZGameNames.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oztest {

/// Notes the subjects of the messages it hears.
class SubjectLog {
public:
    void OnMessage(const OZCallbackData* data) { mSubjects.push_back(data != nullptr ? data->mpSender : nullptr); }
    std::vector<void*> mSubjects;
};

/// The player's zubble as the level makes it; the test can start a power-up.
class PlayerZubble : public OZZubbleActor {
public:
    using OZZubbleActor::OZZubbleActor;
    void SetPowerUpTime(int powerUp, float seconds) { mPowerUpTimers[powerUp] = seconds; }
};

/// Notes the codes of "SwitchTriggered" in the order they arrive.
class CodeLog {
public:
    void OnCode(const OZCallbackData* data)
    {
        const OZString* code = OZSwitchCode::CodeOf(data);
        mCodes.push_back(code != nullptr ? std::string(*code) : std::string("<none>"));
    }
    std::vector<std::string> mCodes;
};

class RealZubbleLevelTest : public LevelGameTestEnv {
protected:
    static OZZubbleActor* MakeZubble(int playerIndex) { return new PlayerZubble(playerIndex); }

    /// Starts the game, writes the scene with the given root children (and
    /// further root keys, each followed by a comma) and plays it; the level
    /// scene, or null.
    OZLevelScene* Play(const std::string& children, const std::string& rootKeys = "")
    {
        Start();
        Listen(OZGameMsg::BeginRail(), mBegins);
        Listen(OZGameMsg::EndRail(), mEnds);
        Listen(OZGameMsg::ReportToPosition(), mReports);
        gpMessageMgr->AddListener(OZGameMsg::SwitchTriggered(), OZMakeCallback(&mCodes, &CodeLog::OnCode));
        if (mDifficulty >= 0) {
            gpZubblePlayer->SetDifficulty(mDifficulty);
        }
        WriteScene("Rails", rootKeys + "\"Children\": [" + children + "]");
        OZLevelScene* scene = PlayScene("Rails");
        if (scene != nullptr) {
            BeginPlay();
        }
        return scene;
    }
    OZLevelScene* Scene() const { return gpLevelMode != nullptr ? gpLevelMode->GetScene() : nullptr; }
    template <typename T> T* Find(const char* path) const
    {
        return Scene() != nullptr ? dynamic_cast<T*>(Scene()->FindActorByPath(path)) : nullptr;
    }
    PlayerZubble* Zubble(size_t index = 0) const
    {
        return Scene() != nullptr ? static_cast<PlayerZubble*>(Scene()->GetZubble(index)) : nullptr;
    }
    /// Puts the zubble and its body at the point, flying with the velocity.
    static void Throw(OZZubbleActor* zubble, const OZVector2& point, const OZVector2& velocity)
    {
        zubble->SetBehaviorByKey(OZZubbleBhvName::Fly());
        OZPhysicsObject* body = zubble->GetPhysicsObject();
        body->SetPosition(point);
        body->SetLinearVelocity(velocity);
        zubble->SetWorldPosition(point);
        zubble->ApplyTransform(false);
    }
    /// Frames until the condition holds (at most `limit`); whether it held.
    template <typename F> bool FramesUntil(F condition, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            Frames(1);
        }
        return condition();
    }
    void Listen(const OZHashKey& key, SubjectLog& log)
    {
        gpMessageMgr->AddListener(key, OZMakeCallback(&log, &SubjectLog::OnMessage));
    }
    static bool IsUsing(OZZubbleActor* zubble, OZActor* actor)
    {
        return zubble->IsInBehavior(OZZubbleBhvName::Use()) && zubble->GetUsedActor() == actor;
    }

    ScopedZubbleCreator mRealZubbles{&RealZubbleLevelTest::MakeZubble};
    /// Alive until the game has shut down in TearDown.
    SubjectLog mBegins;
    SubjectLog mEnds;
    SubjectLog mReports;
    CodeLog mCodes;
    /// The player's difficulty for the scene, when set.
    int mDifficulty = -1;
};

inline void ExpectNear(const OZVector2& actual, const OZVector2& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

} // namespace oztest
