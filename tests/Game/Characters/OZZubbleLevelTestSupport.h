#pragma once

// What the tests of the real zubble in a played level share: the zubble
// creator that makes real zubbles, counts of chosen messages, a zubble held
// still in the air and the way into a level played from the scene "Test".

#include "Code/Core/OZCallback.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Data/OZTypedInfoMgr.h"
#include "Code/Scene/OZPhysicsObject.h"
#include "Game/Characters/OZZubbleActor.h"
#include "Game/Level/OZLevelInfo.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Level/OZLevelScene.h"
#include "Game/Level/OZZubblePlayer.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace oztest {

/// Counts the messages of chosen keys, one listener per key so that each
/// count knows its key.
class MessageCounts {
public:
    ~MessageCounts() { Clear(); }
    void Listen(std::initializer_list<OZHashKey> keys)
    {
        for (const OZHashKey& key : keys) {
            mCounters.push_back(std::make_unique<Counter>(key));
            gpMessageMgr->AddListener(key, OZMakeCallback(mCounters.back().get(), &Counter::OnMessage));
        }
    }
    /// The messages of `key` so far; -1 for a key not listened to.
    int Count(const OZHashKey& key) const
    {
        for (const auto& counter : mCounters) {
            if (counter->mKey == key) {
                return counter->mCount;
            }
        }
        return -1;
    }
    /// Stops listening; due before the message manager goes.
    void Clear()
    {
        for (auto& counter : mCounters) {
            if (gpMessageMgr != nullptr) {
                gpMessageMgr->RemoveListener(counter->mKey, counter.get());
            }
        }
        mCounters.clear();
    }

private:
    struct Counter {
        explicit Counter(const OZHashKey& key) : mKey(key) {}
        void OnMessage(const OZCallbackData* /*data*/) { ++mCount; }
        OZHashKey mKey;
        int mCount = 0;
    };
    std::vector<std::unique_ptr<Counter>> mCounters;
};

/// Keeps a zubble from falling out of the level: no gravity, at rest.
inline void HangZubble(OZZubbleActor* zubble)
{
    if (OZPhysicsObject* body = zubble->GetPhysicsObject()) {
        body->SetGravityScale(0.0f);
        body->SetLinearVelocity(OZVector2());
    }
}

/// A game played on the real engine with real zubbles.
class RealZubbleLevelTest : public LevelGameTestEnv {
protected:
    using LevelGameTestEnv::LevelGameTestEnv;
    static OZZubbleActor* MakeRealZubble(int playerIndex) { return new OZZubbleActor(playerIndex); }

    void TearDown() override
    {
        mCounts.Clear();
        LevelGameTestEnv::TearDown();
    }
    /// After Start: the level `levelName` at `difficulty`, played from the
    /// scene "Test" whose root has `sceneMembers`, in play, with the messages
    /// of `counted` counted. The level scene (also in mpScene), or null when it
    /// has no zubble.
    OZLevelScene* EnterTestLevel(const std::string& sceneMembers, const char* levelName, int difficulty,
                                 std::initializer_list<OZHashKey> counted)
    {
        // The chosen difficulty moves the menus on; their screens settle before
        // the level, so that no wipe stays over it.
        gpZubblePlayer->SetDifficulty(difficulty);
        EXPECT_TRUE(SettleScreens(mGame, [&] { Frames(1); }));
        Frames(2);
        // Written under the scene the bundle's level plays ("Test" while it had
        // none of its own).
        OZLevelInfo* level = gpLevelInfoMgr->FindInfo(levelName);
        WriteScene(level != nullptr && !level->GetSceneFileName().empty() ? std::string(level->GetSceneFileName())
                                                                          : std::string("Test"),
                   sceneMembers);
        gpLevelMode->SetLevel(level);
        EXPECT_TRUE(SwitchMode(mGame, OZLevelMode::kModeId, [&] { Frames(1); }));
        Frames(1);
        BeginPlay();
        mpScene = gpLevelMode->GetScene();
        if (mpScene == nullptr || mpScene->GetZubbleCount() == 0) {
            return nullptr;
        }
        mCounts.Listen(counted);
        return mpScene;
    }
    int Count(const OZHashKey& key) const { return mCounts.Count(key); }

    ScopedZubbleCreator mRealZubble{&MakeRealZubble};
    OZLevelScene* mpScene = nullptr;
    MessageCounts mCounts;
};

} // namespace oztest
