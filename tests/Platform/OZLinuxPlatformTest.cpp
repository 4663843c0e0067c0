/*
 * Drives the static functions of OZLinuxPlatform that turn command line arguments and environment
 * variables into a language, folders, a quality tier and a screen size. The first tests take one
 * function at a time; the last three call FillSettings, which gathers the results in an
 * OZPlatformSettings and makes the user's folders on disk. The environment is state of the whole
 * process, so a test sets it through ScopedEnv objects that hold for their scope, and points the
 * folders it writes to into a TempDir. Where scopes are nested, the value set last is the one in
 * force.
 */
#include "Code/Platform/OZLinuxPlatform.h"

#include "Code/Core/OZPlatformSettings.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Clears every locale variable for the life of a test, so each case sets only
// what it means.
struct CleanLocale {
    oztest::ScopedEnv mLanguage{"LANGUAGE", nullptr};
    oztest::ScopedEnv mAll{"LC_ALL", nullptr};
    oztest::ScopedEnv mMessages{"LC_MESSAGES", nullptr};
    oztest::ScopedEnv mLang{"LANG", nullptr};
};

TEST(OZLinuxPlatformTest, LocaleNamesReduceToTwoLetters)
{
    // The name is cut at the territory, encoding or modifier and lowered, so PT_br gives pt. C and
    // POSIX name no language and count as English. A part that is not two letters long (fil, e) or
    // not made of letters (1x) gives an empty string, which sends the search on to the next
    // variable.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"fr", "fr"},      {"PT_br", "pt"}, {"en_GB@euro", "en"},
        {"C", "en"},           {"C.UTF-8", "en"}, {"POSIX", "en"}, {"sr@latin", "sr"},
        {"fil_PH", ""},        {"", ""},          {"1x_YY", ""},   {"e", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OZLinuxPlatform::LanguageFromLocaleName(c.first), c.second) << c.first;
    }
}

TEST(OZLinuxPlatformTest, LanguageVariablesInOrder)
{
    CleanLocale clean;
    EXPECT_EQ(OZLinuxPlatform::LanguageFromEnvironment(), "en");
    {
        // The variables are set from the weakest to the strongest and stay set, so a changed
        // answer shows that the new one outranks those before it: LANG, then LC_MESSAGES, LC_ALL
        // and LANGUAGE.
        oztest::ScopedEnv lang("LANG", "it_IT.UTF-8");
        EXPECT_EQ(OZLinuxPlatform::LanguageFromEnvironment(), "it");
        oztest::ScopedEnv messages("LC_MESSAGES", "es_ES");
        EXPECT_EQ(OZLinuxPlatform::LanguageFromEnvironment(), "es");
        // C is a usable value meaning English, so it hides the es_ES below it instead of being
        // skipped.
        oztest::ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(OZLinuxPlatform::LanguageFromEnvironment(), "en");
        // LANGUAGE is a list; its first entry speaks.
        oztest::ScopedEnv language("LANGUAGE", "ja_JP:de");
        EXPECT_EQ(OZLinuxPlatform::LanguageFromEnvironment(), "ja");
    }
    {
        // An empty or unusable value gives way to the next variable.
        oztest::ScopedEnv language("LANGUAGE", "");
        // fil_PH reduces to an empty string and is passed over just like the empty LANGUAGE;
        // LC_MESSAGES is unset, so LANG decides.
        oztest::ScopedEnv all("LC_ALL", "fil_PH");
        oztest::ScopedEnv lang("LANG", "nl_NL");
        EXPECT_EQ(OZLinuxPlatform::LanguageFromEnvironment(), "nl");
    }
}

TEST(OZLinuxPlatformTest, DataFolderFlagThenEnvironment)
{
    oztest::TempDir dir;
    ASSERT_EQ(mkdir((dir / "flag").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "env").c_str(), 0700), 0);
    const std::string flag = dir / "flag";
    const std::string joined = "--data=" + (dir / "flag/");
    const char* separate[] = {"game", "--data", flag.c_str()};
    const char* equals[] = {"game", joined.c_str()};
    const char* none[] = {"game", "--frames", "3"};

    // The variable is set before the flags are tried, so the first two results also show that a
    // flag outranks it.
    oztest::ScopedEnv env("OZ_DATA_DIR", (dir / "env").c_str());
    EXPECT_EQ(OZLinuxPlatform::FindDataFolder(3, separate), dir / "flag/");
    EXPECT_EQ(OZLinuxPlatform::FindDataFolder(2, equals), dir / "flag/");
    EXPECT_EQ(OZLinuxPlatform::FindDataFolder(3, none), dir / "env/");

    // A missing folder that was asked for is kept, and said so by its check.
    oztest::ScopedEnv missing("OZ_DATA_DIR", (dir / "nowhere").c_str());
    oztest::LogCapture log;
    // The folder does not exist, yet its path comes back with the slash added and without a log
    // line; whether it can be used is a separate question, put to DataFolderFault.
    EXPECT_EQ(OZLinuxPlatform::FindDataFolder(3, none), dir / "nowhere/");
    EXPECT_TRUE(log.Lines().empty()) << "the host says it once, as it refuses the start";
    EXPECT_NE(OZLinuxPlatform::DataFolderFault(dir / "nowhere/").find("nowhere"), std::string::npos);
}

// DataFolderFault returns an empty string for a usable folder and otherwise one sentence saying
// what is wrong.
TEST(OZLinuxPlatformTest, ADataFolderIsAReadableFolderWithSomethingInIt)
{
    oztest::TempDir dir;
    ASSERT_EQ(mkdir((dir / "empty").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "full").c_str(), 0700), 0);
    ASSERT_TRUE(oztest::WriteFile(dir / "full/Info.json", "{}"));
    ASSERT_TRUE(oztest::WriteFile(dir / "plain", "a file"));
    const struct {
        std::string folder;
        const char* fault; // empty: none
    } cases[] = {
        {dir / "full/", ""},
        {dir / "empty/", "is empty"},
        {dir / "nowhere/", "does not exist"},
        {dir / "plain", "is a file, not a folder"},
        {"", "does not exist"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.folder);
        const std::string fault = OZLinuxPlatform::DataFolderFault(entry.folder);
        // Searching for an empty text succeeds in whatever string is given, so the row without a
        // fault needs an exact comparison of its own.
        if (entry.fault[0] == '\0') {
            EXPECT_EQ(fault, "");
            continue;
        }
        EXPECT_NE(fault.find(entry.fault), std::string::npos) << fault;
        EXPECT_EQ(fault.rfind("The data folder ", 0), 0u) << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos);
    }
}

TEST(OZLinuxPlatformTest, DataFolderFallsBackBesideTheBuild)
{
    // Neither a flag nor the variable is given, so the search goes by the place of the test
    // executable, and which of the two answers comes out depends on the folders around it.
    oztest::ScopedEnv env("OZ_DATA_DIR", nullptr);
    const char* none[] = {"game"};
    oztest::LogCapture log;
    OZString folder = OZLinuxPlatform::FindDataFolder(1, none);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // Either a Data/ folder above the test executable or the share folder beside it.
    EXPECT_TRUE(folder.EndsWith("/Data/") || folder.EndsWith("/share/zubble/")) << folder;
}

TEST(OZLinuxPlatformTest, UserFoldersFollowXdgAndHome)
{
    oztest::TempDir dir;
    oztest::ScopedEnv home("HOME", dir.Path().c_str());
    {
        oztest::ScopedEnv data("XDG_DATA_HOME", nullptr);
        oztest::ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(OZLinuxPlatform::DocumentsFolder(), dir / ".local/share/zubble/");
        EXPECT_EQ(OZLinuxPlatform::CachesFolder(), dir / ".cache/zubble/");
    }
    {
        // Relative XDG values are not valid and are ignored.
        oztest::ScopedEnv data("XDG_DATA_HOME", "relative/data");
        oztest::ScopedEnv cache("XDG_CACHE_HOME", (dir / "c").c_str());
        // One variable is refused and the other taken, so they are judged separately: data falls
        // back to HOME while the caches follow the absolute path.
        EXPECT_EQ(OZLinuxPlatform::DocumentsFolder(), dir / ".local/share/zubble/");
        EXPECT_EQ(OZLinuxPlatform::CachesFolder(), dir / "c/zubble/");
    }
}

// CreatePrivateFolder makes missing parents as well and gives them the same mode 0700, open to the
// owner alone.
TEST(OZLinuxPlatformTest, PrivateFoldersAreMadeWithParents)
{
    oztest::TempDir dir;
    const std::string deep = dir / "a/b/c/";
    ASSERT_TRUE(OZLinuxPlatform::CreatePrivateFolder(deep));
    for (const char* part : {"a", "a/b", "a/b/c"}) {
        struct stat info;
        ASSERT_EQ(stat((dir / part).c_str(), &info), 0) << part;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << part;
    }
    // Existing folders are fine.
    EXPECT_TRUE(OZLinuxPlatform::CreatePrivateFolder(deep));

    // A file in the way fails with one log line naming the folder.
    ASSERT_TRUE(oztest::WriteFile(dir / "file", "x"));
    oztest::LogCapture log;
    // First a parent on the path is a file, then the last part itself is; neither may pass for an
    // existing folder.
    EXPECT_FALSE(OZLinuxPlatform::CreatePrivateFolder(dir / "file/sub/"));
    EXPECT_FALSE(OZLinuxPlatform::CreatePrivateFolder(dir / "file/"));
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains(dir / "file"));
}

// A result of -1 stands for no usable request; FillSettings, run without one in a later test, ends
// at tier 2.
TEST(OZLinuxPlatformTest, QualityTierFromFlagOrEnvironment)
{
    const char* flag[] = {"game", "--tier", "0"};
    const char* none[] = {"game"};
    const char* bad[] = {"game", "--tier=7"};
    {
        oztest::ScopedEnv env("OZ_QUALITY_TIER", nullptr);
        EXPECT_EQ(OZLinuxPlatform::RequestedQualityTier(1, none), -1);
        EXPECT_EQ(OZLinuxPlatform::RequestedQualityTier(3, flag), 0);
    }
    oztest::ScopedEnv env("OZ_QUALITY_TIER", "1");
    EXPECT_EQ(OZLinuxPlatform::RequestedQualityTier(1, none), 1);
    // The flag's 0 beats the 1 in the environment; 0 is a real tier and must not be taken for a
    // missing value.
    EXPECT_EQ(OZLinuxPlatform::RequestedQualityTier(3, flag), 0);
    oztest::LogCapture log;
    // A refused flag does not fall back to the variable: the 1 is still set, yet the result is -1
    // and the log names the 7.
    EXPECT_EQ(OZLinuxPlatform::RequestedQualityTier(2, bad), -1);
    EXPECT_TRUE(log.Contains("7"));
}

TEST(OZLinuxPlatformTest, ScreenSizeText)
{
    // The start values differ from the sizes parsed, so a parser that wrote to its outputs before
    // failing would be noticed.
    float w = 1;
    float h = 2;
    EXPECT_TRUE(OZLinuxPlatform::ParseScreenSize("800x600", w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // Refused are a missing side, a zero or negative one, trailing text and a wrong separator.
    // 99999x10 has the right form and still fails, so the numbers are held to a range too.
    for (const char* bad : {"", "800", "800x", "x600", "0x600", "-5x600", "800x600x", "800y600", "99999x10"}) {
        w = 1;
        h = 2;
        EXPECT_FALSE(OZLinuxPlatform::ParseScreenSize(bad, w, h)) << bad;
        EXPECT_EQ(w, 1);
        EXPECT_EQ(h, 2);
    }
}

TEST(OZLinuxPlatformTest, FillSettingsOnTheDesktop)
{
    oztest::TempDir dir;
    CleanLocale clean;
    oztest::ScopedEnv lang("LANG", "de_AT.UTF-8");
    oztest::ScopedEnv data("XDG_DATA_HOME", (dir / "share").c_str());
    oztest::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").c_str());
    oztest::ScopedEnv tier("OZ_QUALITY_TIER", nullptr);
    const std::string dataFolder = dir.Path();
    const char* argv[] = {"game", "--data", dataFolder.c_str(), "--size", "2208x1242", "--tier=1"};

    OZPlatformSettings settings;
    ASSERT_TRUE(OZLinuxPlatform::FillSettings(settings, 6, argv));
    EXPECT_EQ(settings.mDeviceClass, -1);
    EXPECT_EQ(settings.mQualityTier, 1);
    EXPECT_TRUE(settings.mMeshVertexBuffers);
    EXPECT_EQ(settings.mLanguage, "de");
    EXPECT_EQ(settings.mScreenWidth, 2208);
    EXPECT_EQ(settings.mScreenHeight, 1242);
    EXPECT_EQ(settings.mScreenScale, 1);
    EXPECT_TRUE(settings.mLandscape);
    EXPECT_EQ(settings.mResolutionScale, 2);
    // The height gives this factor: 1242 / 640 = 1.940625, with 640 the default height. The width
    // would give 2208 / 1136, about 1.944.
    EXPECT_FLOAT_EQ(settings.mContentScale, 1.940625f);
    // The folder name goes with the resolution scale: 200 for the scale of 2 here, 100 for the
    // default screen in the next test.
    EXPECT_EQ(settings.mResolutionFolder, "200");
    EXPECT_EQ(settings.mDataFolder, dir.Path());
    EXPECT_EQ(settings.mDocumentsFolder, dir / "share/zubble/");
    EXPECT_EQ(settings.mCachesFolder, dir / "cache/zubble/");
    struct stat info;
    ASSERT_EQ(stat(settings.mDocumentsFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(settings.mCachesFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(OZLinuxPlatformTest, FillSettingsDefaultsAndFolderFailure)
{
    oztest::TempDir dir;
    CleanLocale clean;
    oztest::ScopedEnv tier("OZ_QUALITY_TIER", nullptr);
    // A file stands where the data home should be, so zubble/ cannot be made below it and the
    // documents folder fails.
    ASSERT_TRUE(oztest::WriteFile(dir / "blocked", "not a folder"));
    oztest::ScopedEnv data("XDG_DATA_HOME", (dir / "blocked").c_str());
    oztest::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").c_str());
    oztest::ScopedEnv env("OZ_DATA_DIR", dir.Path().c_str());
    const char* argv[] = {"game"};

    OZPlatformSettings settings;
    oztest::LogCapture log;
    EXPECT_FALSE(OZLinuxPlatform::FillSettings(settings, 1, argv));
    EXPECT_TRUE(log.Contains("blocked"));
    // Asked for, the fault comes back as one sentence and is not logged.
    log.Clear();
    OZString fault;
    OZPlatformSettings again;
    // Given a place for the fault, FillSettings leaves the reporting to its caller; logging it as
    // well would show it twice.
    EXPECT_FALSE(OZLinuxPlatform::FillSettings(again, 1, argv, &fault));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_NE(fault.find("blocked"), std::string::npos) << fault;
    // These values come from the first, failed call: the settings are filled in even though it
    // returned false.
    EXPECT_EQ(settings.mLanguage, "en");
    EXPECT_EQ(settings.mQualityTier, 2);
    EXPECT_EQ(settings.mScreenWidth, 1136);
    EXPECT_EQ(settings.mScreenHeight, 640);
    EXPECT_EQ(settings.mResolutionFolder, "100");
    // The caches folder is still made.
    EXPECT_EQ(settings.mCachesFolder, dir / "cache/zubble/");
    struct stat info;
    EXPECT_EQ(stat(settings.mCachesFolder.c_str(), &info), 0);
}

} // namespace

TEST(OZLinuxPlatformTest, AnalyticsSettingsComeFromTheEnvironmentAndTheFileOption)
{
    oztest::TempDir dir;
    oztest::ScopedEnv data("XDG_DATA_HOME", (dir / "share").c_str());
    oztest::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").c_str());
    oztest::ScopedEnv key("OZ_ANALYTICS_KEY", "ABCDEFGHIJ0123456789");
    oztest::ScopedEnv file("OZ_ANALYTICS_FILE", "/from/env.jsonl");
    {
        const char* argv[] = {"game"};
        OZPlatformSettings settings;
        ASSERT_TRUE(OZLinuxPlatform::FillSettings(settings, 1, argv));
        EXPECT_EQ(settings.mAnalyticsKey, "ABCDEFGHIJ0123456789");
        EXPECT_EQ(settings.mAnalyticsFile, "/from/env.jsonl");
    }
    {
        const char* argv[] = {"game", "--analytics-file", "/from/flag.jsonl"};
        OZPlatformSettings settings;
        ASSERT_TRUE(OZLinuxPlatform::FillSettings(settings, 3, argv));
        EXPECT_EQ(settings.mAnalyticsFile, "/from/flag.jsonl");
    }
    oztest::ScopedEnv noKey("OZ_ANALYTICS_KEY", nullptr);
    oztest::ScopedEnv noFile("OZ_ANALYTICS_FILE", nullptr);
    const char* argv[] = {"game"};
    OZPlatformSettings settings;
    ASSERT_TRUE(OZLinuxPlatform::FillSettings(settings, 1, argv));
    EXPECT_TRUE(settings.mAnalyticsKey.empty());
    EXPECT_TRUE(settings.mAnalyticsFile.empty());
}
