// The options on the running game: opened from the title, the sliders dragged
// and the switches tapped through the input manager with the options file
// read back, the relabelling after a language change, the progress reset and
// the cloud backup and restore of the player's saves over an in-memory cloud.

#include "Code/App/OZGame.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZCloudMgr.h"
#include "Code/System/OZFakeCloudStorage.h"
#include "Code/Render/OZTexture.h"
#include "Code/Scene/OZSoundMgr.h"
#include "Code/UI/OZAlertDialog.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZLoadingScreen.h"
#include "Code/UI/OZSliderControl.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZViewMgr.h"
#include "Game/Level/OZZubbleInfoMgr.h"
#include "Game/Menus/OZLangScreen.h"
#include "Game/Menus/OZMenuScreens.h"
#include "Game/Menus/OZOptionsScreen.h"
#include "Game/Menus/OZPlayerCell.h"
#include "tests/Game/Menus/OZFrontEndTestSupport.h"

#include <json/json.h>

#include <cctype>

namespace {

// Runs the options screen inside a whole game whose cloud is the in-memory mCloud, handed over
// through mBackends before Start() builds the game. A test sets the state it needs, calls Open(),
// acts through taps or drags, and compares up to three places: the game's own values, the texts on
// the screen and the options file as read again from disk. Questions and results come as alerts,
// so each must be dismissed with Answer() before the next button is tapped. The destructor ends
// the game while the cloud object still exists.
class OZOptionsScreenTest : public oztest::FrontEndTest {
protected:
    OZOptionsScreenTest()
    {
        // The backends keep a plain pointer, so mCloud has to outlive the game. It is already
        // constructed here, as members are built before the constructor's body runs.
        mBackends.mpCloudStorage = &mCloud;
        std::filesystem::copy(std::string(OZ_TEST_DATA) + "Audio", mDir / "Data/Audio",
                              std::filesystem::copy_options::recursive);
    }
    OZView* View(const char* name) const { return ShownView<OZOptionsScreen>(name); }
    // Tries the button first because its text sits in an inner label. A view that is missing or of
    // another type gives "(none)", since dynamic_cast turns null into null, and the test then
    // fails on a comparison instead of crashing.
    std::string Text(const char* name) const
    {
        OZView* view = View(name);
        if (auto* button = dynamic_cast<OZTextButton*>(view)) {
            return button->GetLabel()->GetText();
        }
        auto* label = dynamic_cast<OZLabel*>(view);
        return label != nullptr ? std::string(label->GetText()) : std::string("(none)");
    }
    // Needs Start() first. A failed ASSERT leaves only this helper, not the calling test, so later
    // failures in a test can stem from the screen never having come up.
    void Open()
    {
        Tap(TitleView("OptionsButton"));
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZOptionsScreen>() != nullptr; }));
        Frames(30);
    }
    // Reads the file anew at each call, so a check sees what was really saved and not what the
    // game holds in memory. A key that is absent reads as null, which jsoncpp converts to 0 or
    // false.
    Json::Value Options() const
    {
        Json::Value options;
        gpFileMgr->LoadJson(gPlatformSettings.mDocumentsFolder + OZGame::kOptionsFileName, options);
        return options;
    }
    /// Presses the alert's button of the index (0 "Ok", 1 "Cancel") through a tap.
    void Answer(int index)
    {
        // Waits for the alert itself, so a caller may answer straight after the tap that raises
        // it. The frames that follow run before the button is pressed.
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZAlertDialog>() != nullptr; }));
        Frames(20);
        OZView* buttons = ShownView<OZAlertDialog>("Buttons");
        ASSERT_NE(buttons, nullptr);
        // Checked before the subscript below, so that an alert with fewer buttons fails the test
        // here.
        ASSERT_GT(buttons->GetChildren().Size(), static_cast<size_t>(index));
        Tap(buttons->GetChildren()[static_cast<size_t>(index)]);
        Frames(4);
    }
    // Compares in capitals whatever case the label holds, so a failed lookup comes back as
    // "(NONE)". The detour through unsigned char is needed because toupper is undefined for
    // negative char values.
    std::string AlertTitle() const
    {
        // The dialog's title style writes capitals.
        auto* label = dynamic_cast<OZLabel*>(ShownView<OZAlertDialog>("Title"));
        std::string text = label != nullptr ? std::string(label->GetText()) : std::string("(none)");
        for (char& c : text) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return text;
    }
    /// A drag on the slider from one share of its width to another.
    void Drag(OZView* slider, float from, float to)
    {
        const OZRect frame = slider->GetFrame();
        // Turns a share of the width, at half the height, into a screen point. The share is not
        // clamped: -0.5 gives a point half a width to the left of the slider, which the music test
        // uses to pull past the end.
        auto at = [&](float share) {
            return slider->ConvertToScreen(OZVector2(frame.width * share, frame.height * 0.5f), true);
        };
        // A new id for each drag keeps it apart from the touches before it.
        ++mTouchId;
        OZVector2 p = at(from);
        gpInputMgr->HandleTouch(mTouchId, static_cast<int>(p.x), static_cast<int>(p.y), OZInputEvent::TouchBegan, 1);
        Frame();
        // Four equal steps, the last exactly on the target: from 0.9 to 0.3 the moves go to 0.75,
        // 0.6, 0.45 and 0.3. Each gets its own frame, so the screen can handle one before the next
        // arrives.
        for (int i = 1; i <= 4; ++i) {
            p = at(from + (to - from) * static_cast<float>(i) / 4.0f);
            gpInputMgr->HandleTouch(mTouchId, static_cast<int>(p.x), static_cast<int>(p.y), OZInputEvent::TouchMoved,
                                    1);
            Frame();
            // Notes the saved effect volume after each move, also when the music slider is the one
            // dragged. Entries are only ever appended, four per drag.
            mVolumes.push_back(Options()["Sound"].asFloat());
        }
        gpInputMgr->HandleTouch(mTouchId, static_cast<int>(p.x), static_cast<int>(p.y), OZInputEvent::TouchEnded, 1);
        Frame();
    }

    /// The game goes first: it talks to the cloud storage while it shuts down.
    ~OZOptionsScreenTest() override
    {
        // This body runs before mCloud is destroyed and before the base class is torn down. Left
        // to the base destructor, the shutdown would reach a cloud that no longer exists. The
        // reset leaves the base class an empty pointer.
        if (mpGame != nullptr) {
            mpGame->Shutdown();
            mpGame.reset();
        }
    }

    OZFakeCloudStorage mCloud;
    std::vector<float> mVolumes;
};

TEST_F(OZOptionsScreenTest, TheScreenShowsTheSettingsAndHidesTheQualityAndGamesButtons)
{
    Start();
    // Set before the screen opens, so the sliders have to take their values from the game. Both
    // numbers are exact in binary, which lets the checks below compare floats for equality.
    gpGame->SetSoundVolume(0.25f);
    gpGame->SetMusicVolume(0.75f);
    Open();
    EXPECT_TRUE(Shown<OZOptionsScreen>()->IsModal());
    EXPECT_EQ(dynamic_cast<OZSliderControl*>(View("SfxSlider"))->GetValue(), 0.25f);
    EXPECT_EQ(dynamic_cast<OZSliderControl*>(View("MusicSlider"))->GetValue(), 0.75f);
    EXPECT_EQ(Text("AnnouncementButton"), "On");
    EXPECT_EQ(Text("BuildLabel"), "1");
    EXPECT_EQ(Text("VersionLabel"), "v" + std::string(gpGame->GetAppVersion()));
    EXPECT_TRUE(View("GPlusButton")->IsHidden());
    EXPECT_TRUE(View("QualityButton")->IsHidden());
    // Built from whatever tier the game started with; the hidden button still carries its text.
    EXPECT_EQ(Text("QualityButton"), "Graphics: " + std::string(OZLocalize(gpGame->GetQualityTier() == 0   ? "LOW"
                                                                           : gpGame->GetQualityTier() == 1 ? "MEDIUM"
                                                                                                           : "HIGH")));
    auto* flag = dynamic_cast<OZImageView*>(View("FlagImage"));
    ASSERT_NE(flag->GetTexture(), nullptr);
    EXPECT_EQ(flag->GetTexture()->GetName(), "Flags/en");

    // The quality text follows the tier while the screen is up.
    const struct {
        // The tier values and the words expected for them; the loop gives each change two frames
        // before it reads the text.
        int tier;
        const char* word;
    } tiers[] = {{0, "Low"}, {1, "Medium"}, {2, "High"}};
    for (const auto& entry : tiers) {
        gpGame->SetQualityTier(entry.tier);
        Frames(2);
        EXPECT_EQ(Text("QualityButton"), std::string("Graphics: ") + entry.word);
    }
}

TEST_F(OZOptionsScreenTest, TheEffectSliderSavesAsItMovesAndPlaysTheSampleOnRelease)
{
    Start();
    Open();
    // The last move ends at a share of 0.3. The bounds below are wide because the share of the
    // frame need not equal the slider's value exactly.
    Drag(View("SfxSlider"), 0.9f, 0.3f);
    const float volume = gpGame->GetSoundVolume();
    EXPECT_LT(volume, 0.5f);
    EXPECT_GT(volume, 0.1f);
    EXPECT_EQ(gpSoundMgr->GetEffectVolume(), volume);
    // Must come before any further drag, which would add four more entries. The first and last
    // entries differ only if the file was written during the drag and not just at its end.
    ASSERT_EQ(mVolumes.size(), 4u);
    EXPECT_GT(mVolumes[0], mVolumes[3]) << "saved on every move";
    EXPECT_EQ(mVolumes[3], volume);

    // Music to 0 and back up.
    Drag(View("MusicSlider"), 0.5f, -0.5f);
    EXPECT_EQ(gpGame->GetMusicVolume(), 0.0f);
    EXPECT_EQ(gpSoundMgr->GetMusicVolume(), 0.0f);
    EXPECT_EQ(Options()["Music"].asFloat(), 0.0f);
    Drag(View("MusicSlider"), 0.0f, 0.5f);
    EXPECT_GT(gpGame->GetMusicVolume(), 0.3f);
    EXPECT_EQ(gpSoundMgr->GetMusicVolume(), gpGame->GetMusicVolume());
}

TEST_F(OZOptionsScreenTest, TheAnnouncementSwitchTogglesAndIsSaved)
{
    Start();
    Open();
    // Starts from "On", so the first tap switches off. Three taps show that the switch goes both
    // ways and works again after a full round.
    for (bool expected : {false, true, false}) {
        Tap(View("AnnouncementButton"));
        EXPECT_EQ(gpGame->AreAnnouncementsShown(), expected);
        EXPECT_EQ(Text("AnnouncementButton"), expected ? "On" : "Off");
        EXPECT_EQ(Options()["ShowAnnouncements"].asBool(), expected);
    }
}

TEST_F(OZOptionsScreenTest, ALanguageChangeRelabelsEveryText)
{
    // The German table is in place before the game starts. "Quality:Button" holds a "%s" that the
    // tier's word fills.
    oztest::WriteFile(mDir / "Data/Strings/de/StringTable.json",
                      R"({"RESETPROGRESS": "Zurücksetzen", "CloudSave": "Sichern", "CloudLoad": "Laden",
                          "LangLabel": "Sprache", "AnnouncementText": "Meldungen", "OPTIONS": "Optionen",
                          "SFXVOL": "Effekte", "MUSICVOL": "Musik", "ON": "An", "OFF": "Aus",
                          "Quality:Button": "Grafik: %s", "HIGH": "Hoch", "MEDIUM": "Mittel", "LOW": "Niedrig"})");
    Start();
    // Switched off beforehand, so the button has to show the word for "OFF": "Aus" and not "An".
    gpGame->SetShowAnnouncements(false);
    Open();
    // Through the options' own language button and the language screen.
    Tap(View("LanguageButton"));
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZLangScreen>() != nullptr; }));
    Frames(30);
    // Which language this button stands for is settled by the assertion that follows; without it,
    // every text below would fail with no hint at the cause.
    Tap(ShownView<OZLangScreen>("LangButton7"));
    Frames(4);
    ASSERT_EQ(gpGame->GetLanguage(), "de");
    // Views and the German text each must show once the language has changed under the open
    // screen.
    const struct {
        const char* view;
        const char* text;
    } cases[] = {
        {"ResetButton", "Zurücksetzen"},
        {"UploadButton", "Sichern"},
        {"DownloadButton", "Laden"},
        {"LanguageLabel", "Sprache"},
        {"AnnouncementLabel", "Meldungen"},
        {"Title", "Optionen"},
        {"SfxLabel", "Effekte"},
        {"MusicLabel", "Musik"},
        {"AnnouncementButton", "Aus"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Text(entry.view), entry.text) << entry.view;
        // A relabelled view must also still hang in the view tree, not merely hold the new text.
        EXPECT_NE(View(entry.view)->GetParent(), nullptr) << entry.view;
    }
    // Checks only the beginning, as the word after it depends on the tier. rfind with position 0
    // looks at the start alone, so 0 means "begins with".
    EXPECT_EQ(Text("QualityButton").rfind("Grafik: ", 0), 0u) << Text("QualityButton");
    EXPECT_EQ(dynamic_cast<OZImageView*>(View("FlagImage"))->GetTexture()->GetName(), "Flags/de");
}

TEST_F(OZOptionsScreenTest, ResetAsksFirstAndOkStartsTheProgressAndTheCollectionAnew)
{
    Start();
    // Stored without "DifficultyChanged", which would take the title on to the world select.
    gpZubblePlayer->SetStat("Difficulty", 3);
    // Values other than those of a fresh start, in both the player's stats and the collection, so
    // that a reset of only one of them would show.
    gpZubblePlayer->SetStat("Coins", 40);
    gpZubbleInfoMgr->SetChestGamePlays(5);
    gpZubbleInfoMgr->Save();
    Open();
    Tap(View("ResetButton"));
    EXPECT_EQ(AlertTitle(), "RESET PROGRESS?");
    // Button 1 cancels. The values are checked before the second tap, as the confirmed reset would
    // hide a change made too early.
    Answer(1);
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 3) << "Cancel changes nothing";
    EXPECT_EQ(gpZubbleInfoMgr->GetChestGamePlays(), 5);

    Tap(View("ResetButton"));
    Answer(0);
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 0);
    EXPECT_EQ(gpZubblePlayer->GetStat("Coins", 0), 0);
    EXPECT_EQ(gpZubbleInfoMgr->GetChestGamePlays(), 0) << "the collection starts anew";
    // A fresh collection is not empty: one zubble counts as unlocked.
    EXPECT_EQ(gpZubbleInfoMgr->CountUnlocked(), 1);
}

TEST_F(OZOptionsScreenTest, BackupThenRestoreBringsTheSavedProgressBack)
{
    Start();
    // The values that go into the backup. They differ from the later 3 and 99, so the final checks
    // can tell a restore from a value left alone.
    gpZubblePlayer->SetStat("Difficulty", 1);
    gpZubblePlayer->SetStat("Coins", 12);
    Open();
    Tap(View("UploadButton"));
    EXPECT_EQ(AlertTitle(), "BACK UP?");
    Answer(0);
    // -1 means that no cloud operation is pending. The result alert is looked at only after that,
    // since before it the title could still be that of the question.
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZOptionsScreen>()->GetPendingCloudOperation() == -1; }));
    EXPECT_EQ(AlertTitle(), "BACKED UP");
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
    ASSERT_TRUE(mCloud.mDocuments.Contains(mCloud.DocumentPath("Player")));
    // Closes the result alert, so that the tap on the download button does not meet it.
    Answer(0);

    // Changed here, then restored from the cloud.
    gpZubblePlayer->SetStat("Difficulty", 3);
    gpZubblePlayer->SetStat("Coins", 99);
    Tap(View("DownloadButton"));
    EXPECT_EQ(AlertTitle(), "RESTORE?");
    Answer(0);
    ASSERT_TRUE(FramesUntil([&] { return Shown<OZOptionsScreen>()->GetPendingCloudOperation() == -1; }));
    EXPECT_EQ(AlertTitle(), "RESTORED");
    // The restore writes only files: the profile in memory shows them once read again.
    EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 1) << "read again from the restored files";
    EXPECT_EQ(gpZubblePlayer->GetStat("Coins", 0), 12);
    EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
}

TEST_F(OZOptionsScreenTest, AFailedCloudOperationShowsItsErrorAndKeepsTheLocalSaves)
{
    // The first two cases make the cloud refuse to open or be queried; the last lets it answer but
    // with a document that cannot be read. The corrupt case comes last because its junk stays in
    // the cloud.
    const struct {
        const char* button;
        const char* error;
        bool failOpen;
        bool corrupt;
    } cases[] = {
        {"DownloadButton", "RESTORE FAILED", true, false},
        {"UploadButton", "BACKUP FAILED", true, false},
        {"DownloadButton", "RESTORE FAILED", false, true},
    };
    Start();
    gpZubblePlayer->SetStat("Difficulty", 2);
    gpZubblePlayer->SetStat("Coins", 7);
    Open();
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.button);
        // Both flags are set in every round, so the refusal of the earlier cases does not carry
        // over into the corrupt one.
        mCloud.mFailOpen = entry.failOpen;
        mCloud.mFailQuery = entry.failOpen;
        if (entry.corrupt) {
            OZArray<unsigned char> junk;
            for (unsigned char c : std::string("not a cloud document")) {
                junk.Append(c);
            }
            mCloud.mDocuments.Set(mCloud.DocumentPath("Player"), junk);
        }
        Tap(View(entry.button));
        Answer(0);
        ASSERT_TRUE(FramesUntil([&] { return Shown<OZOptionsScreen>()->GetPendingCloudOperation() == -1; }));
        EXPECT_EQ(AlertTitle(), entry.error);
        EXPECT_EQ(OZLoadingScreen::GetCurrent(), nullptr);
        // Closes the error alert before the next round taps a button.
        Answer(0);
        EXPECT_EQ(gpZubblePlayer->GetDifficulty(), 2);
        EXPECT_EQ(gpZubblePlayer->GetStat("Coins", 0), 7);
        // A second player object for the same slot shows what is stored, apart from the values
        // gpZubblePlayer holds in memory.
        OZZubblePlayer reread(gpZubblePlayer->GetSlot());
        EXPECT_EQ(reread.GetStat("Coins", 0), 7) << "the files are untouched";
    }
}

TEST_F(OZOptionsScreenTest, ALateCloudReportAfterTheScreenLeftReachesNobody)
{
    Start();
    Open();
    // The screen registers itself as the cloud manager's delegate while it is up and has to
    // withdraw when it closes. A pointer left behind would send later reports to a screen that has
    // gone.
    EXPECT_EQ(gpCloudMgr->mpDelegate, Shown<OZOptionsScreen>());
    Tap(View("CloseButton"));
    Frames(4);
    EXPECT_EQ(Shown<OZOptionsScreen>(), nullptr);
    EXPECT_EQ(gpCloudMgr->mpDelegate, nullptr);
    // Starts an operation with nobody listening; if a report still reached the screen, an alert
    // would appear.
    gpCloudMgr->LoadDocument("Player");
    Frames(4);
    EXPECT_EQ(Shown<OZAlertDialog>(), nullptr);
}

TEST_F(OZOptionsScreenTest, PlayerCellsShowTheirSlotsSelectAndDelete)
{
    Start();
    // Builds the slots view outside any screen. The test owns it and takes it down itself at the
    // end.
    OZView* slots = gpViewMgr->CreateView("PlayerSlots");
    ASSERT_NE(slots, nullptr);
    mpGame->GetScreenLayerView()->AddChild(slots);
    Frames(2);
    OZPlayerCell* cells[3] = {};
    for (int i = 0; i < 3; ++i) {
        OZString name;
        // The view names count from 1 and the slot indexes from 0, so "Player1" is slot 0.
        name.Format("Player%d", i + 1);
        cells[i] = OZFindMenuView<OZPlayerCell>(slots, name.c_str());
        ASSERT_NE(cells[i], nullptr) << name;
        EXPECT_EQ(cells[i]->GetSlotIndex(), i);
        EXPECT_EQ(dynamic_cast<OZLabel*>(cells[i]->FindChildByName("SlotLabel"))->GetText(),
                  "Player " + std::to_string(i + 1));
    }
    // Slot 0 is played and saved; slot 2 never was.
    gpZubblePlayer->SetStat("Coins", 3);
    // The stat changed behind the cells' back, so they are refreshed by hand before their labels
    // are read.
    cells[0]->Refresh();
    cells[2]->Refresh();
    EXPECT_FALSE(cells[0]->FindChildByName("SlotLabel")->IsHidden());
    EXPECT_FALSE(cells[0]->FindChildByName("DeleteButton")->IsHidden());
    EXPECT_TRUE(cells[0]->FindChildByName("NewLabel")->IsHidden());
    EXPECT_TRUE(cells[2]->FindChildByName("SlotLabel")->IsHidden());
    EXPECT_TRUE(cells[2]->FindChildByName("DeleteButton")->IsHidden());
    EXPECT_FALSE(cells[2]->FindChildByName("NewLabel")->IsHidden());

    // Selecting slot 3 makes it current and tells the containing screen.
    int changes = 0;
    // Holds a pointer to the counter on the stack. The cells are deleted at the end of the test,
    // before the listener and the counter go out of scope.
    struct Listener {
        void On(const OZCallbackData*) { ++*count; }
        int* count;
    } listener{&changes};
    cells[2]->AddEventCallback(OZMakeCallback(&listener, &Listener::On), OZControlEvent::ValueChanged);
    Tap(cells[2]->FindChildByName("SelectButton"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(gpZubblePlayer->GetSlot(), 2);
    // The global player pointer has to move to the selected slot's object, not just report its
    // number.
    EXPECT_EQ(gpZubblePlayer, gpZubbleGame->GetPlayer(2));

    // Deleting slot 1 with "Yes": its progress goes and it shows as new.
    Tap(cells[0]->FindChildByName("DeleteButton"));
    // Here button 1 confirms, unlike in the reset alert, where 0 does.
    Answer(1);
    // Asks for slot 0 by index because the current player is slot 2 by now.
    EXPECT_EQ(gpZubbleGame->GetPlayer(0)->GetStat("Coins", 0), 0);
    EXPECT_TRUE(cells[0]->FindChildByName("DeleteButton")->IsHidden());
    EXPECT_FALSE(cells[0]->FindChildByName("NewLabel")->IsHidden());
    // Detached first, so that the screen layer keeps no pointer to the deleted view.
    slots->RemoveFromParent();
    delete slots;
}

} // namespace
