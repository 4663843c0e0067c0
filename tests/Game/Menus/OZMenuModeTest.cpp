// The menu mode's entries and exits on the running game: its child modes, the
// child it enters next, and the menus' music track.

#include "Code/Scene/OZMusicTrack.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Game/Level/OZLevelMode.h"
#include "Game/Menus/OZDownloadMode.h"
#include "Game/Menus/OZMapMode.h"
#include "Game/Menus/OZWinZubblesMode.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

namespace {

class OZMenuModeTest : public oztest::FrontEndTest {
protected:
    OZMenuModeTest()
    {
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
    }
    bool InLevel() const { return mpGame->GetGameMode(OZGameModeMgr::NoRequest) == gpLevelMode; }
    void SwitchTo(int mode)
    {
        mpGame->SetGameMode(mode);
        ASSERT_TRUE(FramesUntil([&] {
            OZGameMode* current = mpGame->GetGameMode(OZGameModeMgr::NoRequest);
            return current != nullptr && current->GetId() == mode && current->GetState() == OZGameMode::Active;
        }));
    }
};

TEST_F(OZMenuModeTest, TheFiveChildrenAreFiledUnderTheirIds)
{
    Start();
    OZGameModeMgr* children = gpMenuMode->GetChildMgr();
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->GetModeCount(), 5u);
    EXPECT_EQ(children->FindMode(OZMenuMode::Title), OZTitleMode::GetInstance());
    EXPECT_NE(dynamic_cast<OZMapMode*>(children->FindMode(OZMenuMode::TestMap)), nullptr);
    EXPECT_NE(dynamic_cast<OZDownloadMode*>(children->FindMode(OZMenuMode::Download)), nullptr);
    EXPECT_NE(dynamic_cast<OZWinZubblesMode*>(children->FindMode(OZMenuMode::ChestGame)), nullptr);
    EXPECT_EQ(children->FindMode(OZMenuMode::WorldSelect)->GetScreen(), gpMenuMode->GetWorldScreen());
    EXPECT_EQ(OZTitleMode::GetInstance()->GetScreen(), TitleScreen());
    EXPECT_EQ(OZMenuMode::GetInstance(), gpMenuMode);
    EXPECT_EQ(MenuChild(), OZMenuMode::Title);
    EXPECT_EQ(gpMenuMode->GetPreviousChildMode(), OZMenuMode::kNoChildMode) << "nothing was current before the title";
    gpMenuMode->ReturnToPreviousChildMode();
    Frames(4);
    EXPECT_EQ(MenuChild(), OZMenuMode::Title) << "no previous child: nothing";

    // The test map and the content download enter with their screens up.
    for (int child : {OZMenuMode::TestMap, OZMenuMode::Download, OZMenuMode::TestMap}) {
        gpMenuMode->SetChildMode(child);
        ASSERT_TRUE(FramesUntil([&] {
            OZGameMode* mode = children->FindMode(child);
            return MenuChild() == child && mode->GetScreen() != nullptr && mode->GetScreen()->IsPresented();
        }));
    }
    gpMenuMode->SetChildMode(OZMenuMode::Title);
    ASSERT_TRUE(FramesUntil([] { return TitleScreen()->IsPresented(); }));
}

TEST_F(OZMenuModeTest, TheUITrackStartsOnceAndGoesOnAcrossReentries)
{
    Start();
    ASSERT_NE(gpSoundMgr, nullptr);
    OZMusicTrack* track = gpSoundMgr->GetMusic();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetName(), "UI");

    // Into a level and back with the track still the menus' (a level plays
    // its own music on entry; this one is given the menus' track): the same
    // track goes on.
    SwitchTo(OZLevelMode::kModeId);
    gpSoundMgr->PlayMusic("UI", true);
    track = gpSoundMgr->GetMusic();
    ASSERT_NE(track, nullptr);
    SwitchTo(OZMenuMode::kModeId);
    EXPECT_EQ(gpSoundMgr->GetMusic(), track) << "not started again";

    // A level that plays its own music: back in the menus, "UI" again.
    SwitchTo(OZLevelMode::kModeId);
    gpSoundMgr->PlayMusic("W1Theme", true);
    ASSERT_EQ(gpSoundMgr->GetMusic()->GetName(), "W1Theme");
    SwitchTo(OZMenuMode::kModeId);
    ASSERT_NE(gpSoundMgr->GetMusic(), nullptr);
    EXPECT_EQ(gpSoundMgr->GetMusic()->GetName(), "UI");
}

TEST_F(OZMenuModeTest, TheChildToEnterIsSetBeforeAndResetByEveryExit)
{
    Start();
    SwitchTo(OZLevelMode::kModeId);
    gpMenuMode->SetChildModeToEnter(OZMenuMode::WorldSelect);
    SwitchTo(OZMenuMode::kModeId);
    ASSERT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::WorldSelect; }));
    EXPECT_EQ(gpMenuMode->GetChildModeToEnter(), OZMenuMode::WorldSelect) << "kept until the exit";
    EXPECT_EQ(gpMenuMode->GetPreviousChildMode(), OZMenuMode::Title) << "the title was current before";

    SwitchTo(OZLevelMode::kModeId);
    EXPECT_EQ(gpMenuMode->GetChildModeToEnter(), OZMenuMode::Title);
    SwitchTo(OZMenuMode::kModeId);
    EXPECT_TRUE(FramesUntil([&] { return MenuChild() == OZMenuMode::Title; }));

    // The hand-overs of level play only store their numbers.
    gpMenuMode->SetUnlockedWorld(9);
    gpMenuMode->SetUnlockedLevel(909);
    EXPECT_EQ(gpMenuMode->GetUnlockedWorld(), 9);
    EXPECT_EQ(gpMenuMode->GetUnlockedLevel(), 909);
    EXPECT_EQ(WorldScreen()->mUnlockedWorld, 9);
    EXPECT_EQ(WorldScreen()->mUnlockedLevel, 909);
}

} // namespace
