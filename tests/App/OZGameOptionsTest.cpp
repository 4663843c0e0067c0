/*
 * Checks how a game reads, corrects, saves and applies its options: volumes, mutes, language,
 * announcements and quality tier. A test writes an options file or calls a setter, then looks at
 * the getters, the file read back, the number of saves and the messages delivered at Flush.
 * RecordingGame replaces the calls into sound, particles and fonts by lists, and a hook in the
 * safe-file code counts the saves. The fixture sets the platform settings and installs its own
 * file and message managers before a test uses the game, and puts the globals back afterwards.
 */
#include "Code/App/OZGame.h"
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLocalize.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Data/OZSafeFile.h"
#include "Code/Render/OZParticleEmitter.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

/// The game with its calls into the sound manager, the particle emitters and
/// the font manager recorded.
class RecordingGame : public OZGame {
public:
    using OZGame::mMusicMuted;
    using OZGame::mSoundMuted;

    // Loads nothing, so a content update can be followed without any game info files.
    void LoadGameInfos() override { mCalls.push_back("infos"); }

    // Each list keeps the values for one target in call order. The order between different
    // targets, such as effect before music, is only in mCalls.
    std::vector<float> mEffectVolumes;
    std::vector<float> mMusicVolumes;
    std::vector<int> mBudgetTiers;
    Log mCalls;

protected:
    void SetSoundMgrEffectVolume(float volume) override
    {
        mEffectVolumes.push_back(volume);
        mCalls.push_back("effect");
    }
    void SetSoundMgrMusicVolume(float volume) override
    {
        mMusicVolumes.push_back(volume);
        mCalls.push_back("music");
    }
    // Records the tier as it stands at the call, so the new tier must be stored before the budget
    // is applied.
    void ApplyParticleBudget() override { mBudgetTiers.push_back(mQualityTier); }
    // Logs the language still in force, which shows whether the fonts are cleared before or after
    // the switch.
    void ClearFonts() override { mCalls.push_back("clear fonts:" + GetLanguage()); }
    void LoadFontInit() override { mCalls.push_back("font init:" + GetStringsFolder()); }
};

/// Counts the deliveries of one message.
struct MessageCounter {
    void OnMessage(const OZCallbackData*) { ++mCount; }
    int mCount = 0;
};

/// A documents folder, a data folder with English and French string tables, the
/// file and message managers, and the game.
class OZGameOptionsTest : public ::testing::Test {
protected:
    OZGameOptionsTest()
    {
        mFiles.AddSearchPath(mData.Path());
        WriteTable("en", R"({"Play": "Play", "Quit": "Quit"})");
        WriteTable("fr", R"({"Play": "Jouer"})");
        mMessages.AddListener(OZMsg::LanguageChanged(), OZMakeCallback(&mLanguageChanged, &MessageCounter::OnMessage));
        mMessages.AddListener(OZMsg::DeviceQualityChanged(),
                              OZMakeCallback(&mQualityChanged, &MessageCounter::OnMessage));
        // Runs just before a written file takes its final name; returning true lets the save go
        // on. Only the options file itself is counted, so a backup or another file does not
        // disturb mSaves.
        OZSafeFile::SetBeforeRenameHook([this](const OZString& path) {
            if (path.EndsWith("Options.ozbin")) {
                ++mSaves;
            }
            return true;
        });
    }
    ~OZGameOptionsTest() override
    {
        // The hook is global and captures this, so it must go before the fixture does. The string
        // table is global too and would carry over into the next test.
        OZSafeFile::SetBeforeRenameHook(nullptr);
        OZLoadStringTable(OZString());
    }

    /// The settings the game reads, set before the game is made and put back after.
    struct Settings {
        explicit Settings(const std::string& documents)
        {
            gPlatformSettings.mDocumentsFolder = documents;
            gPlatformSettings.mLanguage = "en";
            gPlatformSettings.mQualityTier = 2;
        }
        ~Settings() { gPlatformSettings = mOld; }
        // The member initializer runs before the constructor's body, so this copy holds the
        // settings as they were before the three assignments.
        OZPlatformSettings mOld = gPlatformSettings;
    };

    void WriteTable(const std::string& language, const std::string& json)
    {
        ASSERT_TRUE(oztest::WriteFile(mData / ("Strings/" + language + "/StringTable.json"), json));
    }
    // The name to load by. Saves go to Options.ozbin beside it, and loading by this name finds
    // that binary form first.
    std::string OptionsPath() const { return mDocuments / "Options.json"; }
    /// The saved options, read back as the game reads them.
    Json::Value SavedOptions() const
    {
        Json::Value root;
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(mFiles.LoadJson(OptionsPath(), root));
        return root;
    }
    void WriteOptionsText(const std::string& json) { ASSERT_TRUE(oztest::WriteFile(OptionsPath(), json)); }

    // The order of these members matters: the settings need the documents path, and the game comes
    // last so that settings and managers are in place when it is built. Destruction runs
    // backwards, so the game goes while the managers still exist.
    oztest::TempDir mDocuments;
    Settings mSettings{mDocuments.Path()};
    oztest::TempDir mData;
    OZFileMgr mFiles;
    OZMessageMgr mMessages;
    oztest::ScopedGlobal<OZFileMgr> mSetFiles{gpFileMgr, &mFiles};
    oztest::ScopedGlobal<OZMessageMgr> mSetMessages{gpMessageMgr, &mMessages};
    MessageCounter mLanguageChanged;
    MessageCounter mQualityChanged;
    int mSaves = 0;
    RecordingGame mGame;
};

} // namespace

TEST_F(OZGameOptionsTest, FirstStartWritesEveryOptionKeyOnce)
{
    gPlatformSettings.mLanguage = "de"; // no German strings: English
    gPlatformSettings.mQualityTier = 1;
    // A second game, made after the settings were changed; the fixture's own game was built under
    // "en" and tier 2.
    RecordingGame game;
    game.LoadOptions();

    // One save for the whole load, not one for each option that was filled in.
    EXPECT_EQ(mSaves, 1);
    const Json::Value saved = SavedOptions();
    const std::vector<std::string> names = saved.getMemberNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Sound", "SoundMuted", "Music", "MusicMuted", "LanguageKey", "ShowAnnouncements",
                                     "Quality"}));
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(saved["Sound"].asFloat(), 1.0f);
    EXPECT_FALSE(saved["SoundMuted"].asBool());
    EXPECT_EQ(saved["Music"].asFloat(), 1.0f);
    EXPECT_FALSE(saved["MusicMuted"].asBool());
    EXPECT_EQ(saved["LanguageKey"].asString(), "en");
    EXPECT_TRUE(saved["ShowAnnouncements"].asBool());
    EXPECT_EQ(saved["Quality"].asInt(), 1);

    EXPECT_EQ(game.GetLanguage(), "en");
    EXPECT_EQ(game.GetStringsFolder(), "Strings/en/");
    EXPECT_EQ(OZLocalize("Quit"), "Quit");
    EXPECT_EQ(game.mBudgetTiers, (std::vector<int>{1}));
    // Nothing reaches the sound manager before it exists (ApplyVolumes does that later).
    EXPECT_TRUE(game.mEffectVolumes.empty());

    // "LanguageChanged" is queued: delivered once, at the flush.
    EXPECT_EQ(mLanguageChanged.mCount, 0);
    mMessages.Flush();
    EXPECT_EQ(mLanguageChanged.mCount, 1);
}

TEST_F(OZGameOptionsTest, SavedOptionsAreReadBack)
{
    // The volumes are binary fractions, which a float holds exactly, so they can be compared with
    // ==.
    WriteOptionsText(R"({"Sound": 0.25, "SoundMuted": true, "Music": 0.5, "MusicMuted": false,
                        "LanguageKey": "fr", "ShowAnnouncements": false, "Quality": 0})");
    mGame.LoadOptions();
    EXPECT_EQ(mGame.GetSoundVolume(), 0.25f);
    EXPECT_TRUE(mGame.IsSoundMuted());
    EXPECT_EQ(mGame.GetMusicVolume(), 0.5f);
    EXPECT_FALSE(mGame.IsMusicMuted());
    EXPECT_EQ(mGame.GetLanguage(), "fr");
    EXPECT_EQ(mGame.GetStringsFolder(), "Strings/fr/");
    EXPECT_FALSE(mGame.AreAnnouncementsShown());
    EXPECT_EQ(mGame.GetQualityTier(), 0);
    EXPECT_EQ(OZLocalize("Play"), "Jouer");
    EXPECT_EQ(mGame.mBudgetTiers, (std::vector<int>{0}));

    // Saved in the binary form, which wins over the text from now on.
    mGame.SetShowAnnouncements(true);
    mGame.SaveOptions();
    // The text file still says false for the announcements, so reading true here proves that the
    // binary form was used.
    RecordingGame again;
    again.LoadOptions();
    EXPECT_TRUE(again.AreAnnouncementsShown());
    EXPECT_EQ(again.GetSoundVolume(), 0.25f);
    EXPECT_EQ(again.GetLanguage(), "fr");
}

TEST_F(OZGameOptionsTest, VolumesFromTheFileAreClampedToZeroToOne)
{
    const struct {
        const char* mJson;
        float mVolume;
    } cases[] = {
        {"3.5", 1.0f},   {"-2", 0.0f}, {"0.75", 0.75f},
        {"1", 1.0f},     {"0", 0.0f},  {"\"loud\"", 1.0f}, // not a number: the reader's default
        {"null", 0.0f},                                    // null reads as 0
        {"1e300", 1.0f},                                   // beyond float range
    };
    // The same text is used for both volumes: "3.5" gives {"Sound": 3.5, "Music": 3.5}, and both
    // must come out as 1.
    for (const auto& c : cases) {
        WriteOptionsText(std::string("{\"Sound\": ") + c.mJson + ", \"Music\": " + c.mJson + "}");
        RecordingGame game;
        game.LoadOptions();
        EXPECT_EQ(game.GetSoundVolume(), c.mVolume) << c.mJson;
        EXPECT_EQ(game.GetMusicVolume(), c.mVolume) << c.mJson;
        // A binary file or backup left over from this case would be read in place of the next
        // case's text.
        mFiles.DeleteFile(mDocuments / "Options.ozbin");
        mFiles.DeleteFile(mDocuments / "Options.ozbin.bak");
    }
}

TEST_F(OZGameOptionsTest, UnreadableOptionsGiveDefaultsWithOneLogLine)
{
    const struct {
        const char* mName;
        const char* mFile;
        const char* mBytes;
    } cases[] = {
        {"array root", "Options.json", "[1, 2, 3]"},
        {"number root", "Options.json", "7"},
        {"broken text", "Options.json", "{\"Sound\": "},
        {"damaged binary", "Options.ozbin", "not the binary value format"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so the defaults saved by one case cannot hide the bad file
        // of the next.
        oztest::TempDir documents;
        gPlatformSettings.mDocumentsFolder = documents.Path();
        ASSERT_TRUE(oztest::WriteFile(documents / c.mFile, c.mBytes));
        RecordingGame game;
        // Both flags are moved away from their defaults first, to tell a reset from a value left
        // alone: the mute goes back to false, the announcements stay false.
        game.mSoundMuted = true;
        game.SetShowAnnouncements(false);
        {
            oztest::LogCapture log;
            game.LoadOptions();
            // Exactly one line: the bad file is neither passed over in silence nor reported once
            // per option.
            EXPECT_EQ(log.Lines().size(), 1u) << c.mName;
        }
        EXPECT_EQ(game.GetSoundVolume(), 1.0f) << c.mName;
        EXPECT_FALSE(game.IsSoundMuted()) << c.mName;
        EXPECT_EQ(game.GetLanguage(), "en") << c.mName;
        EXPECT_EQ(game.GetQualityTier(), 2) << c.mName;
        // The announcements flag keeps its value.
        EXPECT_FALSE(game.AreAnnouncementsShown()) << c.mName;
        // The defaults replace the bad file.
        Json::Value saved;
        ASSERT_TRUE(mFiles.LoadJson(documents / "Options.json", saved)) << c.mName;
        EXPECT_TRUE(saved.isObject()) << c.mName;
        EXPECT_EQ(saved["Quality"].asInt(), 2) << c.mName;
    }
}

TEST_F(OZGameOptionsTest, MemberOfTheWrongTypeIsLeftToTheReader)
{
    // Each member is judged by itself: a bad one falls back alone and the others still count,
    // unlike a file whose root is unusable.
    WriteOptionsText(R"({"Sound": "half", "SoundMuted": 1, "Music": true, "LanguageKey": 5, "Quality": 1.9,
                        "ShowAnnouncements": "no"})");
    mGame.LoadOptions();
    EXPECT_EQ(mGame.GetSoundVolume(), 1.0f); // a text is no number: the default
    EXPECT_TRUE(mGame.IsSoundMuted());       // a non-zero number is set
    EXPECT_EQ(mGame.GetMusicVolume(), 1.0f);
    EXPECT_EQ(mGame.GetLanguage(), "en"); // a number is no text: the device language
    EXPECT_EQ(mGame.GetQualityTier(), 1); // truncated
    // A text is no flag value, so the announcements stay shown, as on a first start.
    EXPECT_TRUE(mGame.AreAnnouncementsShown());
}

TEST_F(OZGameOptionsTest, LanguageSelection)
{
    WriteTable("de", R"({"Play": "Spielen"})");
    // The last two codes would lead to existing tables if they were simply joined to the path:
    // Strings/../Strings/fr is the French folder. "fr_CA" is looked up whole, so it ends in
    // English although "fr" has a table.
    const struct {
        const char* mCode;
        const char* mLanguage;
        const char* mFolder;
        const char* mPlay;
    } cases[] = {
        {"fr", "fr", "Strings/fr/", "Jouer"},
        {"de", "de", "Strings/de/", "Spielen"},
        // Lower-cased for the code, but the folder is looked up as given.
        {"FR", "en", "Strings/en/", "Play"},
        {"es", "en", "Strings/en/", "Play"},
        {"fr_CA", "en", "Strings/en/", "Play"},
        {"", "en", "Strings/en/", "Play"},
        // Not a plain folder name: never looked up.
        {"../Strings/fr", "en", "Strings/en/", "Play"},
        {"fr/../de", "en", "Strings/en/", "Play"},
    };
    for (const auto& c : cases) {
        // All cases share one game, so the counters start again for each.
        mSaves = 0;
        mLanguageChanged.mCount = 0;
        mGame.SetLanguage(c.mCode);
        EXPECT_EQ(mGame.GetLanguage(), c.mLanguage) << c.mCode;
        EXPECT_EQ(mGame.GetStringsFolder(), c.mFolder) << c.mCode;
        EXPECT_EQ(OZLocalize("Play"), c.mPlay) << c.mCode;
        // A code that falls back to English is saved once as well, like one that has its table.
        EXPECT_EQ(mSaves, 1) << c.mCode;
        mMessages.Flush();
        EXPECT_EQ(mLanguageChanged.mCount, 1) << c.mCode;
    }
    // The code is cut to two characters, UTF-8 aware.
    WriteTable("Ñu", R"({"Play": "N"})");
    // The first letter takes two bytes in UTF-8, so a cut after two bytes would lose the "u".
    mGame.SetLanguage("Ñu");
    EXPECT_EQ(mGame.GetLanguage(), "Ñu");
    // Cut and lower-cased this would be "de", which has a table, but the folder is looked up as
    // "DEU" and does not exist.
    mGame.SetLanguage("DEU");
    EXPECT_EQ(mGame.GetLanguage(), "en");
}

TEST_F(OZGameOptionsTest, ALanguageWithoutATableIsLoggedOnceAndShownInEnglish)
{
    // What was already logged is remembered across tests, and another test also asks for "es";
    // without the reset its line could be missing here. The reset at the end does the same for
    // later tests.
    OZResetLogOnce();
    oztest::LogCapture log;
    for (int time = 0; time < 3; ++time) {
        mGame.SetLanguage("es");
        EXPECT_EQ(mGame.GetLanguage(), "en");
        EXPECT_EQ(OZLocalize("Play"), "Play");
    }
    mGame.SetLanguage("fr");
    ASSERT_EQ(log.Lines().size(), 1u) << "once for es, none for fr, which has its table";
    EXPECT_TRUE(log.Contains("Strings/es/StringTable.json"));
    EXPECT_TRUE(log.Contains("the texts are in English"));
    OZResetLogOnce();
}

TEST_F(OZGameOptionsTest, WithoutAnyStringTableEveryTextShowsItsKey)
{
    oztest::TempDir empty;
    OZFileMgr files;
    files.AddSearchPath(empty.Path());
    // Declared after files, so the fixture's manager is back in the global before this one is
    // destroyed.
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    // Loads the French table by its full path first. If the failed change left it in place, "Play"
    // would still read "Jouer" below.
    OZLoadStringTable(mData / "Strings/fr/StringTable.json");
    {
        oztest::LogCapture log;
        mGame.SetLanguage("fr");
        // One line in all, although neither the French nor the English table can be found.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_EQ(mGame.GetLanguage(), "en");
    EXPECT_EQ(mGame.GetStringsFolder(), "Strings/en/");
    EXPECT_EQ(OZLocalize("Play"), "Play");
}

TEST_F(OZGameOptionsTest, SampleBundleHasTheEnglishTable)
{
    OZFileMgr files;
    files.AddSearchPath(OZ_TEST_DATA);
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    mGame.SetLanguage("en");
    // Key and text differ in case, so a missing table, which would show the key "Ok", fails here.
    EXPECT_EQ(OZLocalize("Ok"), "OK");
}

TEST_F(OZGameOptionsTest, SampleBundleHasATableForEveryLanguageTheLanguageScreenOffers)
{
    OZFileMgr files;
    files.AddSearchPath(OZ_TEST_DATA);
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    OZResetLogOnce();
    oztest::LogCapture log;
    const struct {
        const char* mCode;
        const char* mPlay; // "Play" in the language
    } cases[] = {
        {"en", "Play"}, {"es", "Jugar"},   {"it", "Gioca"},  {"fr", "Jouer"},  {"pt", "Jogar"},
        {"zh", "开始"}, {"de", "Spielen"}, {"ko", "플레이"}, {"ja", "プレイ"}, {"ru", "Играть"},
    };
    for (const auto& c : cases) {
        mGame.SetLanguage(c.mCode);
        // The language has to be checked too: a missing table would quietly give "en" and its
        // texts.
        EXPECT_EQ(mGame.GetLanguage(), c.mCode) << "its own table, not the English fallback";
        EXPECT_EQ(mGame.GetStringsFolder(), std::string("Strings/") + c.mCode + "/");
        EXPECT_EQ(OZLocalize("Play"), c.mPlay) << c.mCode;
    }
    EXPECT_TRUE(log.Lines().empty()) << "no table is missing";
    mGame.SetLanguage("en");
}

TEST_F(OZGameOptionsTest, VolumesReachTheSoundManagerUnlessMuted)
{
    mGame.LoadOptions();
    mGame.mSoundMuted = true;
    // Leaves out whatever the load itself saved, so the counts below belong to the setters.
    mSaves = 0;

    mGame.SetSoundVolume(0.5f);
    EXPECT_EQ(mGame.GetSoundVolume(), 0.5f);
    // While muted the sound manager gets 0, but the option keeps 0.5 and is saved as 0.5, so
    // unmuting can bring the old volume back.
    EXPECT_EQ(mGame.mEffectVolumes, (std::vector<float>{0.0f}));
    EXPECT_EQ(mSaves, 1);
    EXPECT_EQ(SavedOptions()["Sound"].asFloat(), 0.5f);

    mGame.SetMusicVolume(0.25f);
    // The two mutes are separate: muted sound does not silence the music.
    EXPECT_EQ(mGame.mMusicVolumes, (std::vector<float>{0.25f}));
    EXPECT_EQ(mSaves, 2);

    // Unmuted (through the file) and applied: effect first, then music; no save.
    mGame.mSoundMuted = false;
    mGame.mMusicMuted = true;
    mGame.mCalls.clear();
    mGame.ApplyVolumes();
    EXPECT_EQ(mGame.mCalls, (Log{"effect", "music"}));
    EXPECT_EQ(mGame.mEffectVolumes.back(), 0.5f);
    EXPECT_EQ(mGame.mMusicVolumes.back(), 0.0f);
    EXPECT_EQ(mGame.GetMusicVolume(), 0.25f);
    EXPECT_EQ(mSaves, 2);
}

TEST_F(OZGameOptionsTest, QualityTierIsSavedAnnouncedAndSetsTheParticleBudget)
{
    mGame.LoadOptions();
    // Delivers what the load queued before the counting starts.
    mMessages.Flush();
    mSaves = 0;
    mGame.mBudgetTiers.clear();
    // Tier 5 is kept and saved as given, not cut down to a highest known tier.
    for (int tier : {5, 0}) {
        mGame.SetQualityTier(tier);
        EXPECT_EQ(mGame.GetQualityTier(), tier);
        EXPECT_EQ(SavedOptions()["Quality"].asInt(), tier);
    }
    EXPECT_EQ(mSaves, 2);
    EXPECT_EQ(mGame.mBudgetTiers, (std::vector<int>{5, 0}));
    EXPECT_EQ(mQualityChanged.mCount, 0);
    mMessages.Flush();
    // Two changes before one flush arrive as two messages; they are not merged.
    EXPECT_EQ(mQualityChanged.mCount, 2);
}

TEST_F(OZGameOptionsTest, EachQualityTierGivesTheParticleBudgetOfItsTier)
{
    // The engine's own game: the tier reaches the emitters' budget.
    struct Restore {
        // The budget is shared by all emitters and outlives the game, so later tests need it set
        // back.
        ~Restore() { OZParticleEmitter::ApplyDeviceQuality(2); }
    } restore;
    WriteOptionsText(R"({"Quality": 0})");
    // A plain OZGame, because RecordingGame only notes the tier and would leave the real budget
    // alone.
    OZGame saved;
    saved.LoadOptions();
    EXPECT_EQ(OZParticleEmitter::GetParticleBudget(), 25u) << "the saved tier, at start";

    const struct {
        int mTier;
        unsigned mBudget;
    } cases[] = {{1, 50}, {2, 1000}, {0, 25}, {5, 1000}};
    for (const auto& c : cases) {
        saved.SetQualityTier(c.mTier);
        EXPECT_EQ(OZParticleEmitter::GetParticleBudget(), c.mBudget) << c.mTier;
    }
}

TEST_F(OZGameOptionsTest, ContentUpdateOfTheCurrentStringsReloadsThem)
{
    WriteTable("de", R"({"Play": "Spielen"})");
    mGame.SetLanguage("de");
    mMessages.Flush();
    mLanguageChanged.mCount = 0;
    // Changes the file only; the loaded table keeps "Spielen" until something reloads it.
    WriteTable("de", R"({"Play": "Los"})");

    // Neither the strings of another language nor a different file may cause a reload, a message
    // or a call to LoadGameInfos.
    mGame.OnContentUpdated("Strings/fr/StringTable.json");
    mGame.OnContentUpdated("Info/Game.json");
    mMessages.Flush();
    EXPECT_EQ(mLanguageChanged.mCount, 0);
    EXPECT_EQ(OZLocalize("Play"), "Spielen");
    EXPECT_TRUE(mGame.mCalls.empty());

    mGame.OnContentUpdated("Strings/de/StringTable.json");
    EXPECT_EQ(OZLocalize("Play"), "Los");
    // The game infos are loaded again along with the strings, but the fonts are left alone.
    EXPECT_EQ(mGame.mCalls, (Log{"infos"}));
    mMessages.Flush();
    EXPECT_EQ(mLanguageChanged.mCount, 1);
}

TEST_F(OZGameOptionsTest, LanguageChangeReloadsTheFonts)
{
    mGame.SetLanguage("en");
    mGame.ChangeLanguage("fr");
    // The old language in the first entry shows that the fonts are cleared before the switch; the
    // second entry has the new folder, so the font setup runs after it. SetLanguage alone added no
    // entry.
    EXPECT_EQ(mGame.mCalls, (Log{"clear fonts:en", "font init:Strings/fr/"}));
    EXPECT_EQ(OZLocalize("Play"), "Jouer");
}

TEST_F(OZGameOptionsTest, OptionsRoundTrip)
{
    // Every value differs from the fixture's defaults, so an option lost on the way would come
    // back as its default and break the comparison.
    WriteOptionsText(R"({"Sound": 0.125, "SoundMuted": true, "Music": 0.375, "MusicMuted": true,
                        "LanguageKey": "fr", "ShowAnnouncements": false, "Quality": 1})");
    mGame.LoadOptions();
    Json::Value written;
    mGame.WriteOptions(written);
    RecordingGame other;
    other.ReadOptions(written);
    Json::Value again;
    other.WriteOptions(again);
    EXPECT_EQ(written, again);
    // A key missing from both results would still compare equal, so two of the values are checked
    // directly.
    EXPECT_EQ(written["Music"].asFloat(), 0.375f);
    EXPECT_TRUE(written["MusicMuted"].asBool());
}

TEST_F(OZGameOptionsTest, AFailedSaveNamesTheFileReallyWritten)
{
    // Something that is not a file holds the name the options are saved under.
    ASSERT_EQ(mkdir((mDocuments / "Options.ozbin").c_str(), 0700), 0);
    oztest::LogCapture log;
    // Setting the tier saves the options, and this save cannot replace the folder that holds the
    // name.
    mGame.SetQualityTier(1);
    // The / binds tighter than the +, so the closing quote is joined on as part of the file name.
    EXPECT_TRUE(log.Contains("Options: could not save \"" + mDocuments / "Options.ozbin\""));
    EXPECT_FALSE(log.Contains("Options.json"));
}
