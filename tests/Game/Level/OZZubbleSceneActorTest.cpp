/*
 * Writes a scene with the given members on its root, plays it and compares what the root, the
 * scene and the play mode then answer. The JSON members go through Root, which returns the root of
 * the scene being played, so a test reads it before leaving the level. A test that plays several
 * scenes goes back to the world select and runs a few frames between them. State that must be in
 * place while a scene loads, such as the message listener and the player's difficulty, is set
 * before Root is called.
 */
#include "Code/Core/OZMessageMgr.h"
#include "Game/Core/OZGameEnums.h"
#include "Game/Core/OZGameNames.h"
#include "Game/Level/OZLevelPlayMode.h"
#include "Game/Level/OZZubbleSceneActor.h"
#include "tests/Game/OZLevelGameTestEnv.h"

#include <gtest/gtest.h>

#include <string>

// The level's root actor read from scene files and asked for the setting of
// points.

namespace {

class OZZubbleSceneActorTest : public oztest::LevelGameTestEnv {
protected:
    // `members` is the inside of a JSON object without its braces; an empty string leaves the
    // schema's defaults. Null when the scene did not play.
    OZZubbleSceneActor* Root(const std::string& members)
    {
        WriteScene("Root", members);
        OZLevelScene* scene = PlayScene("Root");
        return scene != nullptr ? scene->GetLevelRoot() : nullptr;
    }
};

TEST_F(OZZubbleSceneActorTest, PointsInsideTheAlternativeRectanglesTakeTheOtherSetting)
{
    Start();
    const struct {
        const char* mDefault;
        int mOther;
    } defaults[] = {
        {"Outside", OZLevelSetting::Inside}, {"Inside", OZLevelSetting::Outside}, {"All", OZLevelSetting::Outside}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.mDefault);
        OZZubbleSceneActor* root = Root(std::string("\"DefaultSetting\": \"") + d.mDefault +
                                        "\", \"AltSettingBounds\": [[0, 0, 4, 2], [2, 1, 4, 4], [10, 10, 1, 1]]");
        ASSERT_NE(root, nullptr);
        const int byDefault = root->GetDefaultSetting();
        ASSERT_EQ(root->GetAltSettingBounds().Size(), 3u);
        // The rectangles are x, y, width, height: the second covers x 2 to 6 and y 1 to 5, so (6,
        // 5) is its far corner. (3, 1.5) lies in two rectangles and must not switch back to the
        // default.
        const struct {
            OZVector2 mPoint;
            bool mInside;
        } points[] = {
            {{1, 1}, true},         {{0, 0}, true},       {{4, 2}, true},         {{6, 5}, true}, // edges count
            {{3, 1.5f}, true}, // both rectangles: still inside
            {{4.01f, 0.5f}, false}, {{-0.01f, 1}, false}, {{10.5f, 10.5f}, true}, {{20, 5}, false},
        };
        for (const auto& p : points) {
            EXPECT_EQ(root->GetSettingAt(p.mPoint), p.mInside ? d.mOther : byDefault)
                << p.mPoint.x << ", " << p.mPoint.y;
        }
        // (1, 1) lies in the first rectangle, so the scene must answer with the other setting, as
        // the root does.
        EXPECT_EQ(gpLevelMode->GetScene()->IsInsideAt(OZVector2(1, 1)), d.mOther == OZLevelSetting::Inside);
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }

    OZZubbleSceneActor* plain = Root("\"DefaultSetting\": \"Inside\"");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetAltSettingBounds().IsEmpty());
    EXPECT_EQ(plain->GetSettingAt(OZVector2(1, 1)), OZLevelSetting::Inside) << "no rectangles: the default everywhere";
}

TEST_F(OZZubbleSceneActorTest, TheRootHandsItsSettingsToTheSceneAndThePlayMode)
{
    Start();
    int changes = 0;
    struct Counter {
        int* mpCount;
        void Count(const OZCallbackData*) { ++*mpCount; }
    } counter{&changes};
    // Listening starts before the scene is played, so a change posted while it loads is counted.
    gpMessageMgr->AddListener(OZGameMsg::LevelSettingChanged(), OZMakeCallback(&counter, &Counter::Count));

    OZZubbleSceneActor* root = Root("\"StartingSetting\": \"Outside\", \"FreezeTimerAtStart\": true,"
                                    "\"UseShadowReceivers\": true, \"DefaultCamBhv\": \"Multi\", \"Layer\": 3");
    ASSERT_NE(root, nullptr);
    OZLevelScene* scene = gpLevelMode->GetScene();
    EXPECT_EQ(scene->GetSetting(), OZLevelSetting::Outside);
    EXPECT_TRUE(scene->GetUseShadowReceivers());
    EXPECT_TRUE(gpLevelPlayMode->IsTimerFrozen());
    EXPECT_EQ(root->GetDefaultCamBhv(), OZCamBhv::Multi);
    EXPECT_EQ(root->GetLayer(), 3);
    EXPECT_EQ(changes, 1) << "the scene starts Inside";
    BeginPlay();
    const float time = gpLevelMode->GetLevelTime();
    Frames(4);
    // Compared exactly: a frozen timer adds nothing, so not even rounding may differ.
    EXPECT_EQ(gpLevelMode->GetLevelTime(), time) << "the timer waits";
    EXPECT_EQ(scene->GetCamBhv(), OZCamBhv::Multi);
    gpMenuMode->ReturnToWorldSelect();
    Frames(3);

    // Drops whatever leaving the level may have posted; only the next scene counts.
    changes = 0;
    Root("\"StartingSetting\": \"Inside\"");
    Frames(1);
    EXPECT_EQ(changes, 0) << "the same setting posts nothing";
    EXPECT_FALSE(gpLevelPlayMode->IsTimerFrozen());
    gpMessageMgr->RemoveListener(OZGameMsg::LevelSettingChanged(), &counter);
}

TEST_F(OZZubbleSceneActorTest, OnCasualThePlayerMayAlwaysRespawn)
{
    Start();
    const struct {
        int mDifficulty;
        bool mAllowed;
    } cases[] = {{OZDifficulty::Casual, true}, {OZDifficulty::Normal, false}, {OZDifficulty::Hardcore, false}};
    for (const auto& c : cases) {
        gpZubblePlayer->SetDifficulty(c.mDifficulty);
        OZZubbleSceneActor* root = Root("\"AllowRespawn\": false");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetAllowRespawn(), c.mAllowed) << c.mDifficulty;
        gpMenuMode->ReturnToWorldSelect();
        Frames(3);
    }
    // The loop ends on Hardcore. Normal keeps Casual's override out, so the true below can only
    // come from the default.
    gpZubblePlayer->SetDifficulty(OZDifficulty::Normal);
    OZZubbleSceneActor* root = Root("");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetAllowRespawn()) << "the schema's default";
    EXPECT_EQ(root->GetDefaultCamBhv(), OZCamBhv::Chase);
}

} // namespace
