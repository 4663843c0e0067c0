// Nothing is read, written or removed through a symbolic link placed below the
// save folder (a player folder, the cloud folder), for saves, loads, resets and
// backups alike; the save folder itself may be a link and keeps working.

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"
#include "Code/Data/OZCloudMgr.h"
#include "Code/Data/OZPlayerInfo.h"
#include "Code/System/OZLocalCloudStorage.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// Every entry under a root: files with their bytes, links with their targets,
/// folders with nothing.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        if (it->is_symlink()) {
            tree[relative] = "link:" + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            tree[relative] = "folder";
        } else {
            tree[relative] = "file:" + oztest::ReadFile(it->path().string());
        }
    }
    return tree;
}

std::string SaveFile(const std::string& name)
{
    Json::Value root;
    root["StatDict"]["Coins"] = 99;
    root["Name"] = name;
    std::string bytes;
    EXPECT_TRUE(OZBinaryJson::Encode(root, bytes));
    return bytes;
}

size_t LinesWith(const oztest::LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const std::string& line : log.Lines()) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

class Recorder : public OZCloudMgr::Delegate {
public:
    void CloudOperationFinished(int operation, bool success) override { mResults.push_back({operation, success}); }
    std::vector<std::pair<int, bool>> mResults;
};

/// A save folder "Saves/" beside an outside folder holding a person's files.
class SaveFolderLinksTest : public ::testing::Test {
protected:
    SaveFolderLinksTest() : mSavedSettings(gPlatformSettings)
    {
        OZResetLogOnce();
        mSaves = mDir / "Saves/";
        mOutside = mDir / "Outside";
        oztest::WriteFile(mOutside + "/letter.txt", "Dear friend,\nsee you soon.\n");
        oztest::WriteFile(mOutside + "/photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
        // A profile the game must not take for the player's.
        oztest::WriteFile(mOutside + "/PlayerData.ozbin", SaveFile("outside"));
        ::mkdir(mSaves.c_str(), 0700);
        gPlatformSettings.mDocumentsFolder = mSaves;
        gPlatformSettings.mCloudFolder.clear();
        gpFileMgr = &mFiles;
    }
    ~SaveFolderLinksTest() override
    {
        gpFileMgr = nullptr;
        gPlatformSettings = mSavedSettings;
    }

    void LinkToOutside(const std::string& name)
    {
        ASSERT_EQ(::symlink(mOutside.c_str(), (mSaves + name).c_str()), 0) << name;
    }

    /// Runs one cloud operation over the local cloud folder of the settings.
    std::vector<std::pair<int, bool>> RunCloud(const std::function<void(OZCloudMgr&)>& step)
    {
        Recorder delegate;
        OZLocalCloudStorage storage(OZLocalCloudStorage::DefaultContainer());
        OZCloudMgr mgr(&storage);
        mgr.mpDelegate = &delegate;
        mgr.LoadDocument("Player");
        for (int i = 0; i < 10; ++i) {
            mgr.Update();
        }
        if (!delegate.mResults.empty() && delegate.mResults.back().second) {
            step(mgr);
            for (int i = 0; i < 10; ++i) {
                mgr.Update();
            }
        }
        return delegate.mResults;
    }

    oztest::TempDir mDir;
    OZPlatformSettings mSavedSettings;
    OZFileMgr mFiles;
    std::string mSaves;
    std::string mOutside;
    oztest::LogCapture mLog;
};

} // namespace

TEST_F(SaveFolderLinksTest, APlayerFolderThatIsALinkIsRefusedForLoadsSavesResetsAndBackups)
{
    LinkToOutside("Player0");
    const auto before = Snapshot(mOutside);
    const std::string link = "\"" + mSaves + "Player0\" is a symbolic link";

    OZPlayerInfo profile(0);
    EXPECT_FALSE(profile.IsSaved()) << "the outside profile was read";
    EXPECT_EQ(profile.GetStat("Coins", -1), -1);
    // The files of the game's other loads there are refused by the same line.
    Json::Value level;
    EXPECT_FALSE(mFiles.LoadJson(mSaves + "Player0/PlayerData", level));
    EXPECT_FALSE(mFiles.LoadJson(mSaves + "Player0/Level1", level));
    EXPECT_EQ(LinesWith(mLog, link), 1u) << "load";

    const struct {
        const char* what;
        std::function<void()> run;
    } operations[] = {
        // Every refused save of the file is the same refusal: one line for all.
        {"save",
         [&profile]() {
             profile.SetStat("Coins", 5);
             profile.SetFlag("Achievement", 3);
             profile.Reset();
         }},
        {"reset", [&profile]() { profile.DeleteFiles(); }},
        {"backup",
         [this]() {
             OZArray<unsigned char> document;
             EXPECT_FALSE(OZCloudMgr::BuildDocument(mSaves + "Player0/", document));
         }},
        {"restore",
         [this]() {
             // A good backup of the real folder, offered to the linked one.
             oztest::WriteFile(mDir / "Real/PlayerData.ozbin", SaveFile("backup"));
             OZArray<unsigned char> document;
             ASSERT_TRUE(OZCloudMgr::BuildDocument(mDir / "Real/", document));
             mLog.Clear();
             EXPECT_FALSE(OZCloudMgr::RestoreDocument(document, mSaves + "Player0/"));
         }},
    };
    for (const auto& operation : operations) {
        mLog.Clear();
        operation.run();
        EXPECT_EQ(Snapshot(mOutside), before) << operation.what;
        EXPECT_EQ(LinesWith(mLog, link), 1u) << operation.what;
    }
    EXPECT_EQ(oztest::ReadFile(mOutside + "/letter.txt"), "Dear friend,\nsee you soon.\n");

    // A link deeper down, below a real player folder, is refused the same way.
    ASSERT_EQ(::mkdir((mSaves + "Player1").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(mOutside.c_str(), (mSaves + "Player1/Sub").c_str()), 0);
    Json::Value root;
    root["A"] = 1;
    EXPECT_FALSE(mFiles.SaveJson(mSaves + "Player1/Sub/Level1", root, 1));
    EXPECT_FALSE(mFiles.LoadJson(mSaves + "Player1/Sub/PlayerData", root));
    EXPECT_FALSE(mFiles.SaveJson(mSaves + "Player1/../Player0/Level1", root, 1));
    EXPECT_EQ(Snapshot(mOutside), before);
}

TEST_F(SaveFolderLinksTest, ACloudFolderThatIsALinkTakesNoBackup)
{
    oztest::WriteFile(mSaves + "Player0/PlayerData.ozbin", SaveFile("profile"));
    for (const char* layout : {"Cloud", "Cloud/Documents"}) {
        SCOPED_TRACE(layout);
        fs::remove_all(mSaves + "Cloud");
        if (std::string(layout) == "Cloud/Documents") {
            ASSERT_EQ(::mkdir((mSaves + "Cloud").c_str(), 0700), 0);
        }
        LinkToOutside(layout);
        const auto before = Snapshot(mOutside);
        mLog.Clear();

        // The open fails (its lookup has no answer), so nothing is made or stored.
        const auto results = RunCloud([this](OZCloudMgr& mgr) { mgr.Upload(mSaves + "Player0/"); });
        const std::vector<std::pair<int, bool>> failedOpen = {{OZCloudMgr::kLoadDocument, false}};
        EXPECT_EQ(results, failedOpen);
        EXPECT_EQ(LinesWith(mLog, "is a symbolic link"), 1u);

        // Asked directly, the store writes nothing either.
        OZLocalCloudStorage storage(OZLocalCloudStorage::DefaultContainer());
        bool saved = true;
        storage.SaveDocument(storage.GetContainerPath() + "Documents/Player", OZArray<unsigned char>(),
                             OZCloudStorage::SaveMode::Create, [&saved](bool ok) { saved = ok; });
        storage.Poll();
        EXPECT_FALSE(saved);
        EXPECT_EQ(Snapshot(mOutside), before);
    }
}

TEST_F(SaveFolderLinksTest, ASaveFolderThatIsItselfALinkWorks)
{
    // The save folder put on another disk on purpose: the settings name a link.
    ASSERT_EQ(::mkdir((mDir / "Disk").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((mDir / "Disk").c_str(), (mDir / "SavesLink").c_str()), 0);
    gPlatformSettings.mDocumentsFolder = mDir / "SavesLink/";
    {
        OZPlayerInfo profile(0);
        profile.SetStat("Coins", 5);
    }
    EXPECT_TRUE(fs::is_regular_file(mDir / "Disk/Player0/PlayerData.ozbin"));
    OZPlayerInfo profile(0);
    EXPECT_TRUE(profile.IsSaved());
    EXPECT_EQ(profile.GetStat("Coins", 0), 5);

    const auto results = RunCloud([this](OZCloudMgr& mgr) { mgr.Upload(mDir / "SavesLink/Player0/"); });
    const std::vector<std::pair<int, bool>> uploaded = {{OZCloudMgr::kLoadDocument, true}, {OZCloudMgr::kUpload, true}};
    EXPECT_EQ(results, uploaded);
    EXPECT_TRUE(fs::is_regular_file(mDir / "Disk/Cloud/Documents/Player"));

    profile.DeleteFiles();
    EXPECT_FALSE(fs::exists(mDir / "Disk/Player0/PlayerData.ozbin"));
    EXPECT_EQ(LinesWith(mLog, "symbolic link"), 0u);
}
