/*
 * Runs cloud backups of a save folder from opening the document through upload and restore,
 * against a fake storage and, in one test, the local cloud folder. A document must be open before
 * an upload or restore can succeed; the manager's updates then drive the storage, and the recorder
 * keeps each result reported to it. The backup is an archive within an archive: the inner one maps
 * file names to bytes, the outer one carries the inner bytes and their CRC-32. Tests of refused
 * restores compare snapshots of the tree to show that nothing on disk has changed.
 */
#include "Code/Data/OZCloudMgr.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Data/OZBinaryJson.h"
#include "Code/System/OZFakeCloudStorage.h"
#include "Code/System/OZKeyedArchive.h"
#include "Code/System/OZLocalCloudStorage.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// A save file in the binary value format holding {"Name": text}.
std::string SaveFile(const std::string& text)
{
    Json::Value root;
    root["Name"] = text;
    std::string bytes;
    EXPECT_TRUE(OZBinaryJson::Encode(root, bytes));
    return bytes;
}

OZArray<unsigned char> Bytes(const std::string& text)
{
    OZArray<unsigned char> bytes;
    bytes.Items().assign(text.begin(), text.end());
    return bytes;
}

/// Every entry under a root: files with their bytes, links with their targets,
/// folders with nothing; the test compares whole trees with it.
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string relative = fs::relative(it->path(), root).string();
        // Links are tested first: is_directory follows a link, so a link to a folder would
        // otherwise be recorded as a plain folder.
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

/// The document for a dictionary of files, with a correct checksum unless told.
OZArray<unsigned char> Document(const std::map<std::string, std::string>& files, bool goodChecksum = true)
{
    OZKeyedArchive inner;
    for (const auto& file : files) {
        inner.SetBytes(file.first, Bytes(file.second));
    }
    OZArray<unsigned char> data;
    inner.Encode(data);
    OZKeyedArchive outer;
    uint32_t crc = static_cast<uint32_t>(crc32(0, data.Data(), static_cast<uInt>(data.Size())));
    // Flipping the lowest bit gives a checksum that is sure to be wrong while the rest of the
    // document stays well formed.
    outer.SetUnsigned("checksum", goodChecksum ? crc : crc ^ 1u);
    outer.SetBytes("data", data);
    OZArray<unsigned char> document;
    outer.Encode(document);
    return document;
}

// Keeps the results in order of arrival, so a result reported twice shows up as well as a missing
// one.
class Recorder : public OZCloudMgr::Delegate {
public:
    void CloudOperationFinished(int operation, bool success) override { mResults.push_back({operation, success}); }
    std::vector<std::pair<int, bool>> mResults;
};

class CloudMgrTest : public ::testing::Test {
protected:
    CloudMgrTest()
    {
        mpMgr = std::make_unique<OZCloudMgr>(&mStorage);
        mpMgr->mpDelegate = &mDelegate;
        mFolder = mDir / "Player1/";
        oztest::WriteFile(mDir / "Outside/Victim.ozbin", SaveFile("outside"));
        oztest::WriteFile(mFolder + "PlayerData.ozbin", SaveFile("profile"));
        oztest::WriteFile(mFolder + "Level1.ozbin", SaveFile("level 1"));
        // This bare name counts as a save file too, unlike the text file and the one in the
        // sub-folder, which are not backed up.
        oztest::WriteFile(mFolder + "ozbin", SaveFile("bare suffix"));
        oztest::WriteFile(mFolder + "Notes.txt", "not a save");
        oztest::WriteFile(mFolder + "Sub/Inner.ozbin", SaveFile("sub-folder"));
    }
    // Members go in reverse order, which would end the log capture before the manager. The
    // explicit reset destroys the manager first, while the log, the delegate and the storage it
    // points to still exist.
    ~CloudMgrTest() override { mpMgr.reset(); }

    // Updates the manager until the storage has nothing pending, at most 20 times so that a
    // request that is never answered fails a check instead of hanging. Opens and stores need this;
    // Restore gives its result within the call.
    void Settle()
    {
        for (int i = 0; i < 20 && mStorage.PendingCount() > 0; ++i) {
            mpMgr->Update();
        }
    }

    /// Opens "Player" and returns whether operation 0 succeeded.
    bool Open()
    {
        mDelegate.mResults.clear();
        mpMgr->LoadDocument("Player");
        Settle();
        std::vector<std::pair<int, bool>> opened = {{OZCloudMgr::kLoadDocument, true}};
        return mDelegate.mResults == opened;
    }

    /// Stores a document as the cloud's "Player" and opens it.
    void OpenWith(const OZArray<unsigned char>& document)
    {
        mStorage.mDocuments.Set(mStorage.DocumentPath("Player"), document);
        ASSERT_TRUE(Open());
    }

    /// The one result the last operation gave.
    std::pair<int, bool> Result()
    {
        // Tests clear the list before the operation they look at, otherwise the result of the open
        // would be counted. With no result, the -1 matches no operation, so the check fails rather
        // than reading the end of an empty list.
        EXPECT_EQ(mDelegate.mResults.size(), 1u);
        return mDelegate.mResults.empty() ? std::make_pair(-1, false) : mDelegate.mResults.back();
    }

    oztest::TempDir mDir;
    std::string mFolder;
    OZFakeCloudStorage mStorage;
    Recorder mDelegate;
    std::unique_ptr<OZCloudMgr> mpMgr;
    oztest::LogCapture mLog;
};

} // namespace

TEST_F(CloudMgrTest, UploadThenRestoreBringsTheSaveFilesBack)
{
    ASSERT_TRUE(Open());
    mDelegate.mResults.clear();
    mpMgr->Upload(mFolder);
    Settle();
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kUpload), true));

    // The stored document: {"checksum", "data"} with the folder's save files only.
    OZKeyedArchive outer;
    ASSERT_TRUE(outer.Decode(mStorage.mDocuments.Get(mStorage.DocumentPath("Player"))));
    EXPECT_EQ(outer.Size(), 2u);
    uint64_t checksum = 0;
    ASSERT_TRUE(outer.GetUnsigned("checksum", checksum));
    const OZArray<unsigned char>* data = outer.FindBytes("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(checksum, crc32(0, data->Data(), static_cast<uInt>(data->Size())));
    OZKeyedArchive files;
    ASSERT_TRUE(files.Decode(*data));
    std::vector<std::string> names;
    for (const auto& entry : files) {
        names.push_back(entry.first);
    }
    EXPECT_EQ(names, std::vector<std::string>({"Level1.ozbin", "PlayerData.ozbin", "ozbin"}));
    EXPECT_EQ(*files.FindBytes("ozbin"), Bytes(SaveFile("bare suffix")));

    // Local changes after the backup.
    oztest::WriteFile(mFolder + "PlayerData.ozbin", SaveFile("changed"));
    ::unlink((mFolder + "Level1.ozbin").c_str());
    oztest::WriteFile(mFolder + "Extra.ozbin", SaveFile("extra"));
    oztest::WriteFile(mFolder + ".hidden", "kept");

    mDelegate.mResults.clear();
    mpMgr->Restore(mFolder);
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), true));
    // Extra.ozbin and Notes.txt are gone: a restore removes visible files that the backup does not
    // hold, while the hidden file and the sub-folder stay. The deleted Level1.ozbin is back and
    // the changed profile has its old contents.
    std::map<std::string, std::string> expected = {
        {".hidden", "file:kept"},
        {"Level1.ozbin", "file:" + SaveFile("level 1")},
        {"PlayerData.ozbin", "file:" + SaveFile("profile")},
        {"Sub", "folder"},
        {"Sub/Inner.ozbin", "file:" + SaveFile("sub-folder")},
        {"ozbin", "file:" + SaveFile("bare suffix")},
    };
    EXPECT_EQ(Snapshot(mFolder), expected);
}

TEST_F(CloudMgrTest, NoAccountFailsTheOpenOnceWithoutAQuery)
{
    mStorage.mSignedIn = false;
    mpMgr->LoadDocument("Player");
    Settle();
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kLoadDocument), false));
    EXPECT_EQ(mStorage.mQueries, 0);

    mDelegate.mResults.clear();
    mpMgr->Upload(mFolder);
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kUpload), false));
    mDelegate.mResults.clear();
    mpMgr->Restore(mFolder);
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), false));
}

TEST_F(CloudMgrTest, UploadWithNothingGoodToSaveFailsAndKeepsTheOldBackup)
{
    OZArray<unsigned char> previous = Document({{"PlayerData.ozbin", SaveFile("previous")}});
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
    };
    // One damaged file refuses the whole upload, even beside a good one, so the old backup is not
    // replaced by an incomplete one. A backslash is a plain character in Linux file names, so such
    // a file can exist on disk, but a restore would refuse its name.
    const Case cases[] = {
        {"no files", {}},
        {"no save files", {{"Notes.txt", "x"}, {"Sub/Inner.ozbin", SaveFile("sub")}}},
        {"only empty save files", {{"Empty.ozbin", ""}}},
        {"a damaged save file", {{"Good.ozbin", SaveFile("good")}, {"Bad.ozbin", "not a save file"}}},
        {"a truncated save file", {{"Cut.ozbin", SaveFile("cut").substr(0, 12)}}},
        {"a name no restore accepts", {{"a\\b.ozbin", SaveFile("x")}}},
    };
    for (const Case& item : cases) {
        oztest::TempDir dir;
        for (const auto& file : item.files) {
            oztest::WriteFile(dir / file.first, file.second);
        }
        OpenWith(previous);
        mDelegate.mResults.clear();
        mpMgr->Upload(dir.Path());
        Settle();
        EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kUpload), false)) << item.what;
        EXPECT_EQ(mStorage.mDocuments.Get(mStorage.DocumentPath("Player")), previous) << item.what;
        // Counted since the fixture was built, so it stays 0 over all cases: the upload is refused
        // before the storage is asked to write.
        EXPECT_EQ(mStorage.mOverwrites, 0) << item.what;
    }
}

TEST_F(CloudMgrTest, UploadOfAnUnreadableFileFails)
{
    ASSERT_EQ(::chmod((mFolder + "Level1.ozbin").c_str(), 0), 0);
    ASSERT_TRUE(Open());
    mDelegate.mResults.clear();
    {
        // The superuser reads every file; for the upload this thread checks
        // access as an ordinary user, who may enter the folders but not read the file.
        ASSERT_EQ(::chmod(mDir.Path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(mFolder.c_str(), 0755), 0);
        const bool root = ::geteuid() == 0;
        if (root) {
            ::setfsuid(65534);
        }
        // Only the Upload call runs under the other identity, so the file has to be read within
        // it. setfsuid leaves the effective user as it is, which lets the test switch back to 0
        // afterwards.
        mpMgr->Upload(mFolder);
        if (root) {
            ::setfsuid(0);
        }
    }
    Settle();
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kUpload), false));
    EXPECT_TRUE(mLog.Contains("Level1.ozbin"));
}

TEST_F(CloudMgrTest, UploadSkipsLinks)
{
    // The target is a valid save file and the link has a valid name, so being a link is the one
    // reason to leave it out.
    ASSERT_EQ(::symlink((mDir / "Outside/Victim.ozbin").c_str(), (mFolder + "Link.ozbin").c_str()), 0);
    OZArray<unsigned char> document;
    ASSERT_TRUE(OZCloudMgr::BuildDocument(mFolder, document));
    OZKeyedArchive outer, files;
    ASSERT_TRUE(outer.Decode(document));
    ASSERT_TRUE(files.Decode(*outer.FindBytes("data")));
    EXPECT_FALSE(files.Contains("Link.ozbin"));
    EXPECT_TRUE(files.Contains("PlayerData.ozbin"));
}

TEST_F(CloudMgrTest, BadDocumentsLeaveTheFolderAsItWas)
{
    OZArray<unsigned char> good = Document({{"PlayerData.ozbin", SaveFile("cloud")}});
    OZArray<unsigned char> truncated = good;
    truncated.Resize(good.Size() - 3);
    OZKeyedArchive noChecksum;
    noChecksum.SetBytes("data", Bytes("x"));
    OZKeyedArchive bytesChecksum;
    bytesChecksum.SetBytes("checksum", Bytes("1234"));
    bytesChecksum.SetBytes("data", Bytes("x"));
    OZKeyedArchive wideChecksum;
    // Its low 32 bits are 0, and the CRC-32 of no bytes is 0 as well. A reader that cut the number
    // to 32 bits would find a match, so the width has to be checked first.
    wideChecksum.SetUnsigned("checksum", 0x100000000ull);
    wideChecksum.SetBytes("data", OZArray<unsigned char>());
    auto encode = [](const OZKeyedArchive& archive) {
        OZArray<unsigned char> bytes;
        archive.Encode(bytes);
        return bytes;
    };

    struct Case {
        const char* what;
        OZArray<unsigned char> document;
    };
    // The cases with two files put a good one beside the bad one, so the whole document has to be
    // checked before the first file is written. For the name with NUL the length 8 is given, since
    // the literal alone would end after the a.
    const Case cases[] = {
        {"bad checksum", Document({{"PlayerData.ozbin", SaveFile("cloud")}}, false)},
        {"truncated document", truncated},
        {"not an archive", Bytes("garbage garbage garbage")},
        {"no checksum", encode(noChecksum)},
        {"checksum stored as bytes", encode(bytesChecksum)},
        {"checksum wider than 32 bits", encode(wideChecksum)},
        {"no files", Document({})},
        {"inner data not an archive",
         [] {
             OZKeyedArchive outer;
             OZArray<unsigned char> data = Bytes("plain bytes");
             // The checksum is right here, so the refusal has to come from decoding the inner
             // data.
             outer.SetUnsigned("checksum", crc32(0, data.Data(), static_cast<uInt>(data.Size())));
             outer.SetBytes("data", data);
             OZArray<unsigned char> bytes;
             outer.Encode(bytes);
             return bytes;
         }()},
        {"parent folder name",
         Document({{"PlayerData.ozbin", SaveFile("a")}, {"../Outside/Victim.ozbin", SaveFile("b")}})},
        {"name with a slash", Document({{"Sub/Inner.ozbin", SaveFile("b")}})},
        {"absolute name", Document({{"/tmp/x.ozbin", SaveFile("b")}})},
        {"name with a backslash", Document({{"..\\x.ozbin", SaveFile("b")}})},
        {"dot", Document({{".", SaveFile("b")}})},
        {"dot dot", Document({{"..", SaveFile("b")}})},
        {"empty name", Document({{"", SaveFile("b")}})},
        {"name with NUL", Document({{std::string("a\0.ozbin", 8), SaveFile("b")}})},
        {"hidden name", Document({{".PlayerData.ozbin.restore", SaveFile("b")}})},
        {"not a save file name", Document({{"Notes.txt", "replaced"}})},
        {"damaged save file", Document({{"PlayerData.ozbin", SaveFile("a")}, {"Level1.ozbin", "garbage"}})},
        {"empty save file", Document({{"PlayerData.ozbin", ""}})},
    };
    // Taken of the parent folder, not just the save folder, so a write that escapes to Outside
    // would show, as would a temporary left behind.
    const std::map<std::string, std::string> before = Snapshot(mDir.Path());
    for (const Case& item : cases) {
        OpenWith(item.document);
        mDelegate.mResults.clear();
        mpMgr->Restore(mFolder);
        EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), false)) << item.what;
        EXPECT_EQ(Snapshot(mDir.Path()), before) << item.what;
    }
}

TEST_F(CloudMgrTest, RestoreNeverWritesThroughALinkOrOverAFolder)
{
    ASSERT_EQ(::symlink((mDir / "Outside/Victim.ozbin").c_str(), (mFolder + "Link.ozbin").c_str()), 0);
    ASSERT_EQ(::mkdir((mFolder + "Dir.ozbin").c_str(), 0700), 0);
    const std::map<std::string, std::string> before = Snapshot(mDir.Path());
    for (const char* name : {"Link.ozbin", "Dir.ozbin"}) {
        // The good file comes with it to show that one refused target stops the whole restore, not
        // just its own file.
        OpenWith(Document({{"PlayerData.ozbin", SaveFile("cloud")}, {name, SaveFile("through")}}));
        mDelegate.mResults.clear();
        mpMgr->Restore(mFolder);
        EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), false)) << name;
        EXPECT_EQ(Snapshot(mDir.Path()), before) << name;
    }
}

TEST_F(CloudMgrTest, RestoreIntoALinkedFolderFails)
{
    ASSERT_EQ(::symlink((mDir / "Outside").c_str(), (mDir / "Linked").c_str()), 0);
    const std::map<std::string, std::string> before = Snapshot(mDir.Path());
    EXPECT_FALSE(OZCloudMgr::RestoreDocument(Document({{"Victim.ozbin", SaveFile("x")}}), mDir / "Linked/"));
    EXPECT_EQ(Snapshot(mDir.Path()), before);
}

TEST_F(CloudMgrTest, AFailureWhileWritingRemovesEveryTemporary)
{
    // Something that is not a file holds the scratch name of the second file, so
    // the first file's temporary is already written when the restore gives up.
    ASSERT_EQ(::mkdir((mFolder + ".PlayerData.ozbin.restore").c_str(), 0700), 0);
    const std::map<std::string, std::string> before = Snapshot(mDir.Path());
    // Level1.ozbin sorts before PlayerData.ozbin, so its temporary is the one to clean up when the
    // second name turns out to be blocked.
    OpenWith(Document({{"Level1.ozbin", SaveFile("cloud 1")}, {"PlayerData.ozbin", SaveFile("cloud")}}));
    mDelegate.mResults.clear();
    mpMgr->Restore(mFolder);
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), false));
    EXPECT_EQ(Snapshot(mDir.Path()), before);
}

TEST_F(CloudMgrTest, LeftoversOfAnInterruptedRestoreAreCleared)
{
    oztest::WriteFile(mFolder + ".PlayerData.ozbin.restore", "half written");
    oztest::WriteFile(mFolder + ".PlayerData.ozbin.previous", "old");
    EXPECT_TRUE(OZCloudMgr::RestoreDocument(Document({{"PlayerData.ozbin", SaveFile("cloud")}}), mFolder));
    // Both scratch files are gone although other hidden files are kept, and so are the save files
    // and notes the document does not name.
    std::map<std::string, std::string> expected = {
        {"PlayerData.ozbin", "file:" + SaveFile("cloud")},
        {"Sub", "folder"},
        {"Sub/Inner.ozbin", "file:" + SaveFile("sub-folder")},
    };
    EXPECT_EQ(Snapshot(mFolder), expected);
}

TEST_F(CloudMgrTest, RestoreWithoutDataFails)
{
    const std::map<std::string, std::string> before = Snapshot(mDir.Path());
    // First no document is open at all; further down one is open but empty. Both have to fail
    // without touching the folder.
    mpMgr->Restore(mFolder);
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), false));

    // A freshly created document holds nothing.
    ASSERT_TRUE(Open());
    mDelegate.mResults.clear();
    mpMgr->Restore(mFolder);
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), false));
    EXPECT_EQ(Snapshot(mDir.Path()), before);
}

TEST_F(CloudMgrTest, FailedStoreOfTheBackupIsReported)
{
    ASSERT_TRUE(Open());
    mStorage.mFailOverwrite = true;
    mDelegate.mResults.clear();
    mpMgr->Upload(mFolder);
    // No result yet: the files were good, so the outcome depends on the storage and arrives with
    // the updates.
    EXPECT_TRUE(mDelegate.mResults.empty());
    Settle();
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kUpload), false));
}

TEST_F(CloudMgrTest, ResultsWithoutADelegateAreDropped)
{
    mpMgr->mpDelegate = nullptr;
    mpMgr->LoadDocument("Player");
    Settle();
    mpMgr->Upload(mFolder);
    Settle();
    mpMgr->Restore(mFolder);
    EXPECT_TRUE(mDelegate.mResults.empty());
}

TEST(OZCloudMgrFiles, ReadFileDataTellsEmptyFromUnreadable)
{
    oztest::TempDir dir;
    oztest::WriteFile(dir / "empty.ozbin", "");
    oztest::WriteFile(dir / "full.ozbin", "abc");
    // Stale contents show that a failed read empties the output, too. An empty result alone says
    // nothing; the return value tells a missing file from an empty one.
    OZArray<unsigned char> bytes = Bytes("stale");
    EXPECT_FALSE(OZCloudMgr::ReadFileData(dir / "missing.ozbin", bytes));
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_TRUE(OZCloudMgr::ReadFileData(dir / "empty.ozbin", bytes));
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_TRUE(OZCloudMgr::ReadFileData(dir / "full.ozbin", bytes));
    EXPECT_EQ(bytes, Bytes("abc"));
}

TEST(OZCloudMgrFiles, BackupNames)
{
    struct Case {
        std::string name;
        bool accepted;
    };
    // The suffix is compared with case. A leading dot is refused, so .ozbin fails although the
    // bare ozbin passes; names with separators fail because a backup name must stay within its
    // folder.
    const Case cases[] = {
        {"PlayerData.ozbin", true},
        {"ozbin", true},
        {"Level 1.ozbin", true},
        {"x.OZBIN", false},
        {"PlayerData", false},
        {"ozbi", false},
        {".ozbin", false},
        {"a/b.ozbin", false},
        {"a\\b.ozbin", false},
        {"..", false},
        {"", false},
        {std::string("a\0.ozbin", 8), false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(OZCloudMgr::IsBackupName(item.name), item.accepted) << item.name;
    }
}

TEST(OZCloudMgrSetUp, OverTheLocalCloudFolderABackupRestoresInTheNextRun)
{
    oztest::TempDir dir;
    oztest::LogCapture quiet;
    // The settings are global, so they are put back at the end; the checks in between are EXPECT,
    // which do not leave the test early.
    OZPlatformSettings saved = gPlatformSettings;
    gPlatformSettings.mCloudFolder = dir / "Cloud/";
    gPlatformSettings.mCloudSignedIn = true;
    oztest::WriteFile(dir / "Player1/PlayerData.ozbin", SaveFile("local"));
    Recorder delegate;
    // The storage the Linux host picks: the local folder of the settings.
    auto run = [&delegate](std::function<void(OZCloudMgr&)> step) {
        // Each run builds its own storage and manager, so the second one knows only what the first
        // left on disk. The storage is declared first and so outlives the manager that points to
        // it.
        OZLocalCloudStorage storage(OZLocalCloudStorage::DefaultContainer(), gPlatformSettings.mCloudSignedIn);
        OZCloudMgr mgr(&storage);
        mgr.mpDelegate = &delegate;
        mgr.LoadDocument("Player");
        // These rounds finish the open before the step asks for anything; the ones after the step
        // finish its storing.
        for (int i = 0; i < 10; ++i) {
            mgr.Update();
        }
        step(mgr);
        for (int i = 0; i < 10; ++i) {
            mgr.Update();
        }
    };

    // A backup through one manager, a restore through the next, as across two runs.
    run([&dir](OZCloudMgr& mgr) { mgr.Upload(dir / "Player1/"); });
    EXPECT_TRUE(fs::is_regular_file(dir / "Cloud/Documents/Player"));
    oztest::WriteFile(dir / "Player1/PlayerData.ozbin", SaveFile("changed"));
    run([&dir](OZCloudMgr& mgr) { mgr.Restore(dir / "Player1/"); });
    EXPECT_EQ(oztest::ReadFile(dir / "Player1/PlayerData.ozbin"), SaveFile("local"));
    // The numbers are the operations in order: open and upload in the first run, open and restore
    // in the second.
    std::vector<std::pair<int, bool>> expected = {{0, true}, {2, true}, {0, true}, {1, true}};
    EXPECT_EQ(delegate.mResults, expected);

    // Signed out: the open fails.
    gPlatformSettings.mCloudSignedIn = false;
    delegate.mResults.clear();
    run([](OZCloudMgr&) {});
    std::vector<std::pair<int, bool>> signedOut = {{0, false}};
    EXPECT_EQ(delegate.mResults, signedOut);
    gPlatformSettings = saved;
}

TEST_F(CloudMgrTest, ABackupHoldingAReferenceBombIsRefusedBeforeItIsBuilt)
{
    // A save file of 1 MB whose one text is referenced 1,500 times (it would
    // build 1.5 GB), beside a good one.
    const std::string text(size_t(1) << 20, 'x');
    const uint32_t id = OZBinaryJson::TextId(text.data(), text.size());
    // Appends the number with its lowest byte first: 1500, or 0x5DC, becomes DC 05 00 00.
    auto u32 = [](std::string& bytes, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    // The length is given because the bytes start with NUL and the string would otherwise be
    // empty.
    std::string bomb("\x00\x00\x80\x3F", 4);
    u32(bomb, 0);
    bomb.push_back('\x01');
    u32(bomb, 1500);
    // Each entry takes five bytes, one mark and the text's id, so 1,500 of them cost 7,500 bytes
    // here but a full copy of the text each when built.
    for (int i = 0; i < 1500; ++i) {
        bomb.push_back('\x06');
        u32(bomb, id);
    }
    const uint32_t table = static_cast<uint32_t>(bomb.size());
    for (int i = 0; i < 4; ++i) {
        // Writes the table offset, known only now, over the four zero bytes at 4 to 7. It is 4 + 4
        // + 1 + 4 + 7,500 = 7,513.
        bomb[4 + i] = static_cast<char>(table >> (8 * i));
    }
    // The table holds one text: its id, its length with the closing NUL (1,048,577), then the text
    // itself.
    u32(bomb, 1);
    u32(bomb, id);
    u32(bomb, static_cast<uint32_t>(text.size() + 1));
    bomb += text;
    bomb.push_back('\0');
    size_t built = 0;
    Json::Value root;
    ASSERT_FALSE(
        OZBinaryJson::Decode(reinterpret_cast<const unsigned char*>(bomb.data()), bomb.size(), root, nullptr, &built));
    // Decoding has to stop before the limit is passed; failing only after building everything
    // would leave built above it.
    EXPECT_LE(built, OZBinaryJson::kMaxDecodedBytes);

    const std::map<std::string, std::string> before = Snapshot(mDir.Path());
    OpenWith(Document({{"PlayerData.ozbin", SaveFile("cloud")}, {"Level1.ozbin", bomb}}));
    // Drops lines from the steps above, so that the one line counted below is the restore's.
    mLog.Clear();
    mDelegate.mResults.clear();
    mpMgr->Restore(mFolder);
    EXPECT_EQ(Result(), std::make_pair(int(OZCloudMgr::kRestore), false));
    EXPECT_EQ(Snapshot(mDir.Path()), before);
    ASSERT_EQ(mLog.Lines().size(), 1u);
    EXPECT_TRUE(mLog.Contains("Level1.ozbin"));
    EXPECT_TRUE(mLog.Contains("decoded size past the limit"));
}
