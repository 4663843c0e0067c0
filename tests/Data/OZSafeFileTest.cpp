/*
 * Checks on real files that a save swaps new bytes in through a temporary file, keeps the old
 * bytes under ".bak", and refuses a target that is not a regular file. Each fixture test starts
 * with Save.ozbin holding "old" in Saves/ and with Outside.ozbin beside that folder. Planted links
 * point at the outside file, so its unchanged bytes show that nothing was written through them.
 * The last test touches no disk and pins down the form of temporary names, on which the counts in
 * the other tests rest.
 */
#include "Code/Data/OZSafeFile.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

bool Save(const std::string& path, const std::string& bytes)
{
    return OZSafeFile::Write(path, bytes.data(), bytes.size());
}

// Gives an empty list when the folder cannot be opened, so a count of zero alone does not prove
// that the folder was there.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (dir != nullptr) {
        closedir(dir);
    }
    return names;
}

// Goes by the form of the name and not by the kind of entry, so a link with a fitting name is
// counted too.
size_t TempCount(const std::string& path, const std::string& folder)
{
    size_t count = 0;
    for (const std::string& name : Names(folder)) {
        count += OZSafeFile::IsTempNameOf(path, name) ? 1 : 0;
    }
    return count;
}

// Uses lstat so that a link is reported as a link and not as what it points to. A result of 0
// stands for a name that holds nothing.
mode_t KindOf(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

class OZSafeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = mDir / "Saves/";
        mOutside = mDir / "Outside.ozbin";
        ASSERT_TRUE(oztest::WriteFile(mOutside, "outside"));
        ASSERT_TRUE(oztest::WriteFile(mFolder + "Save.ozbin", "old"));
    }

    oztest::TempDir mDir;
    std::string mFolder;
    std::string mOutside;
    oztest::LogCapture mLog;
};

} // namespace

TEST_F(OZSafeFileTest, ASaveReplacesTheFileKeepsTheOldOneAndLeavesNoTemporary)
{
    const std::string path = mFolder + "Save.ozbin";
    ASSERT_TRUE(Save(path, "new"));
    EXPECT_EQ(oztest::ReadFile(path), "new");
    EXPECT_EQ(oztest::ReadFile(path + ".bak"), "old");
    EXPECT_EQ(TempCount(path, mFolder), 0u);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask leaves only the permission bits: the owner may read and write, group and others get
    // nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(mLog.Lines().empty());
}

TEST_F(OZSafeFileTest, ALinkAtTheTemporaryNameIsNeverFollowed)
{
    // The name saves used to write through, planted as a link to a file outside.
    const std::string path = mFolder + "Save.ozbin";
    ASSERT_EQ(symlink(mOutside.c_str(), (path + ".tmp").c_str()), 0);
    ASSERT_TRUE(Save(path, "new"));
    EXPECT_EQ(oztest::ReadFile(mOutside), "outside");
    EXPECT_EQ(KindOf(path), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(oztest::ReadFile(path), "new");
    // The link survives the save: its name lacks the leading dot and the six characters, so it
    // does not count as a leftover temporary.
    EXPECT_EQ(KindOf(path + ".tmp"), static_cast<mode_t>(S_IFLNK));

    // The temporary file is made exclusively: a name that holds a link, a
    // dangling link or a file is refused, never opened.
    ASSERT_EQ(symlink((mDir / "Nowhere").c_str(), (mFolder + "Dangling").c_str()), 0);
    for (const std::string& name : {path + ".tmp", mFolder + "Dangling", path}) {
        const int fd = OZSafeFile::CreateExclusive(name);
        EXPECT_EQ(fd, -1) << name;
        EXPECT_EQ(errno, EEXIST) << name;
        if (fd >= 0) {
            close(fd);
        }
    }
    // A plain creating open would follow the dangling link and make its target, so the target must
    // still be absent.
    EXPECT_EQ(KindOf(mDir / "Nowhere"), 0u);
    EXPECT_EQ(oztest::ReadFile(mOutside), "outside");
    // The same call works on a free name, which ties the refusals above to the names being taken.
    const int fd = OZSafeFile::CreateExclusive(mFolder + "Fresh");
    ASSERT_GE(fd, 0);
    close(fd);
}

TEST_F(OZSafeFileTest, ATargetThatIsNotARegularFileIsRefused)
{
    const std::string link = mFolder + "Link.ozbin";
    ASSERT_EQ(symlink(mOutside.c_str(), link.c_str()), 0);
    const std::string folder = mFolder + "Folder.ozbin";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(oztest::WriteFile(folder + "/Inside", "inside"));
    const std::string fifo = mFolder + "Fifo.ozbin";
    // A plain open of a FIFO for reading waits for a writer, so a save that opened its target
    // before checking the kind could hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        std::string path;
        mode_t kind;
        const char* said;
    } cases[] = {
        {link, S_IFLNK, "a link"},
        {folder, S_IFDIR, "a folder"},
        {fifo, S_IFIFO, "not a regular file"},
    };
    for (const auto& c : cases) {
        mLog.Clear();
        EXPECT_FALSE(Save(c.path, "new")) << c.path;
        EXPECT_TRUE(mLog.Contains(c.said)) << c.path;
        // A refusal leaves the target as it was, with neither a backup nor a temporary beside it.
        EXPECT_EQ(KindOf(c.path), c.kind) << c.path;
        EXPECT_EQ(KindOf(c.path + ".bak"), 0u) << c.path;
        EXPECT_EQ(TempCount(c.path, mFolder), 0u) << c.path;
    }
    EXPECT_EQ(oztest::ReadFile(mOutside), "outside");
    EXPECT_EQ(oztest::ReadFile(folder + "/Inside"), "inside");
}

TEST_F(OZSafeFileTest, TemporariesOfCutOffSavesGoWithTheNextSaveButNotThoseInUse)
{
    const std::string path = mFolder + "Save.ozbin";
    // Returning false stops the save after its temporary is written but before the rename, which
    // leaves the folder as a crash at that point would.
    OZSafeFile::BeforeRenameHook old = OZSafeFile::SetBeforeRenameHook([](const OZString&) { return false; });
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Save(path, "cut off"));
    }
    OZSafeFile::SetBeforeRenameHook(old);
    // Each save cleared the one before it: they never pile up.
    EXPECT_EQ(TempCount(path, mFolder), 1u);
    EXPECT_EQ(oztest::ReadFile(path), "old");

    // One of the right form still locked by a live save (of another process, say).
    const std::string live = mFolder + ".Save.ozbin.LIVE01.tmp";
    const int fd = OZSafeFile::CreateExclusive(live);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so even a save in this same process that
    // opens the file anew meets it as a foreign lock.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    // A link of the same form is not ours to remove.
    ASSERT_EQ(symlink(mOutside.c_str(), (mFolder + ".Save.ozbin.LINK01.tmp").c_str()), 0);
    // Another path's temporary stays too.
    ASSERT_TRUE(oztest::WriteFile(mFolder + ".Other.ozbin.ABCDEF.tmp", "other"));

    ASSERT_TRUE(Save(path, "new"));
    EXPECT_EQ(oztest::ReadFile(path), "new");
    // The two are the locked LIVE01 file and the LINK01 link. The cut-off leftover is gone, and
    // the save's own temporary became the target.
    EXPECT_EQ(TempCount(path, mFolder), 2u);
    EXPECT_EQ(KindOf(live), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(KindOf(mFolder + ".Save.ozbin.LINK01.tmp"), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(oztest::ReadFile(mFolder + ".Other.ozbin.ABCDEF.tmp"), "other");
    // Closing the only descriptor drops the lock, so the next save may remove the file.
    close(fd);

    ASSERT_TRUE(Save(path, "newer"));
    EXPECT_EQ(KindOf(live), 0u);
    EXPECT_EQ(oztest::ReadFile(mOutside), "outside");
}

// The form is a dot, the file name, a dot, six characters and ".tmp"; the folder part of the path
// plays no role. Five or seven characters fail. For "/d/Save", what follows ".Save." is
// "ozbin.a1B2c3", twelve characters, so one path does not claim the temporaries of a longer name.
TEST(OZSafeFile, TemporaryNames)
{
    const struct {
        const char* path;
        const char* name;
        bool matches;
    } cases[] = {
        {"/d/Save.ozbin", ".Save.ozbin.a1B2c3.tmp", true},   {"Save.ozbin", ".Save.ozbin.a1B2c3.tmp", true},
        {"/d/Save.ozbin", "Save.ozbin.tmp", false},          {"/d/Save.ozbin", ".Save.ozbin.a1B2c.tmp", false},
        {"/d/Save.ozbin", ".Save.ozbin.a1B2c3d.tmp", false}, {"/d/Save", ".Save.ozbin.a1B2c3.tmp", false},
        {"/d/Save.ozbin", ".Save.ozbin.a1B2c3.tmpx", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OZSafeFile::IsTempNameOf(c.path, c.name), c.matches) << c.path << " " << c.name;
    }
}
