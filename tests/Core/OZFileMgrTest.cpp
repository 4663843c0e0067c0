/*
 * Runs file lookup, reading, listing, folder creation and deletion against real folders on disk.
 * Each test gets its own pair of temporary folders and a manager whose search list starts empty.
 * Only FindFile depends on the search paths; the other calls are given full paths. Results of
 * listing are sorted before comparison, because the file system promises no order.
 */
#include "Code/Core/OZFileMgr.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Copies the items into standard strings in byte order, so that expected lists can be written down
// in a fixed order.
std::vector<std::string> Sorted(const OZArray<OZString>& items)
{
    std::vector<std::string> out(items.begin(), items.end());
    std::sort(out.begin(), out.end());
    return out;
}

class OZFileMgrTest : public ::testing::Test {
protected:
    oztest::TempDir mBundle;
    oztest::TempDir mDocuments;
    OZFileMgr mMgr;
};

TEST_F(OZFileMgrTest, FindFileSearchesTheFoldersInOrder)
{
    // The same relative name exists in both folders with different owners, so the returned path
    // shows which folder was searched first.
    oztest::WriteFile(mBundle / "Info/Both.json", "bundle");
    oztest::WriteFile(mDocuments / "Info/Both.json", "documents");
    oztest::WriteFile(mDocuments / "Info/Saved.json", "documents");
    mMgr.AddSearchPath(mBundle.Path());
    mMgr.AddSearchPath(mDocuments.Path());

    OZString path;
    EXPECT_TRUE(mMgr.FindFile("Info/Both.json", path));
    EXPECT_EQ(path, mBundle / "Info/Both.json");
    EXPECT_TRUE(mMgr.FindFile("Info/Saved.json", path));
    EXPECT_EQ(path, mDocuments / "Info/Saved.json");
    // Folders are found too.
    EXPECT_TRUE(mMgr.FindFile("Info", path));

    // A miss clears the path even when it held a value.
    EXPECT_FALSE(mMgr.FindFile("Info/Missing.json", path));
    EXPECT_EQ(path, "");

    // A folder put first wins over the others.
    mMgr.AddSearchPathFirst(mDocuments.Path());
    EXPECT_TRUE(mMgr.FindFile("Info/Both.json", path));
    EXPECT_EQ(path, mDocuments / "Info/Both.json");
    // Putting the documents folder first did not remove its earlier entry, so it is now listed
    // twice.
    ASSERT_EQ(mMgr.GetSearchPaths().Size(), 3u);

    OZFileMgr empty;
    empty.AddSearchPathFirst(mBundle.Path());
    EXPECT_EQ(empty.GetSearchPaths().Size(), 1u);
}

TEST_F(OZFileMgrTest, ReadFileGivesAllBytesOrNothing)
{
    // The length is given explicitly because the zero byte would otherwise end the string after
    // one character. The zero and 0xff show that the content is handled as raw bytes, not text.
    const std::string bytes("a\0b\xff\n", 5);
    oztest::WriteFile(mBundle / "data.bin", bytes);
    oztest::WriteFile(mBundle / "empty.bin", "");
    OZArray<unsigned char> read;
    mMgr.ReadFile(read, mBundle / "data.bin");
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"empty file", mBundle / "empty.bin"},
        {"missing file", mBundle / "missing.bin"},
        {"folder", mBundle.Path()},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        read.Append(7); // whatever the array held before is replaced
        mMgr.ReadFile(read, c.path);
        // An empty file and a failed read both leave an empty array, so a caller cannot tell them
        // apart from the result.
        EXPECT_TRUE(read.IsEmpty()) << c.name;
    }
}

TEST_F(OZFileMgrTest, ListingSkipsDotFilesAndDescendsOnlyWhenRecursive)
{
    const std::string folder = mBundle / "Levels";
    oztest::WriteFile(folder + "/.hidden", "x");
    oztest::WriteFile(folder + "/Plain.json", "x");
    oztest::WriteFile(folder + "/Sub/Inner.json", "x");
    oztest::WriteFile(folder + "/Sub/.DS_Store", "x");
    // The file name has no leading dot but its folder does, so this entry shows that dot folders
    // are not entered in a recursive listing.
    oztest::WriteFile(folder + "/.git/config", "x");

    struct Case {
        bool recursive;
        std::vector<std::string> paths;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {false, {folder + "/Plain.json"}, {"Plain.json"}},
        {true, {folder + "/Plain.json", folder + "/Sub/Inner.json"}, {"Plain.json", "Sub/Inner.json"}},
    };
    for (const Case& c : cases) {
        OZArray<OZString> paths;
        mMgr.ListFiles(paths, folder, c.recursive);
        // The plain listing gives just Plain.json: Sub is left out, as folders are not reported
        // themselves.
        EXPECT_EQ(Sorted(paths), c.paths) << "recursive " << c.recursive;

        // Names are relative to the listed folder, so folder + "/" + name opens
        // each of them; the array is appended to, not cleared.
        OZArray<OZString> names;
        names.Append("kept");
        // The trailing slash is deliberate: names must come out the same with or without it, with
        // no leading slash and no lost first letter.
        mMgr.ListFileNames(names, folder + "/", c.recursive);
        ASSERT_EQ(names[0], "kept");
        names.Erase(0);
        EXPECT_EQ(Sorted(names), c.names) << "recursive " << c.recursive;
        for (const OZString& name : names) {
            EXPECT_TRUE(mMgr.FileExists(folder + "/" + name)) << name;
        }
    }

    OZArray<OZString> none;
    // A folder that does not exist is listed as empty.
    mMgr.ListFiles(none, mBundle / "NoSuchFolder", true);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(OZFileMgrTest, ListingAndDeletingNeverFollowSymbolicLinks)
{
    // A link is neither a regular file nor a folder: a link back to the folder
    // must not make the listing go round, and a link to a folder elsewhere must
    // not let a recursive delete remove what lies there.
    const std::string folder = mDocuments / "Saves";
    oztest::WriteFile(folder + "/One.json", "1");
    oztest::WriteFile(mDocuments / "Keep/Precious.json", "keep");
    // The target "." is resolved from the folder holding the link, so Loop leads back to Saves.
    // The assertion stops the test if a link cannot be made, as the remaining checks would then
    // prove nothing.
    ASSERT_EQ(symlink(".", (folder + "/Loop").c_str()), 0);
    ASSERT_EQ(symlink((mDocuments / "Keep").c_str(), (folder + "/Outside").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/One.json").c_str(), (folder + "/Alias.json").c_str()), 0);

    OZArray<OZString> paths;
    mMgr.ListFiles(paths, folder, true);
    EXPECT_EQ(Sorted(paths), std::vector<std::string>{folder + "/One.json"});
    OZArray<OZString> names;
    mMgr.ListFileNames(names, folder, true);
    // Alias.json is left out as well, although it leads to a regular file: what counts is the
    // entry itself, not its target.
    EXPECT_EQ(Sorted(names), std::vector<std::string>{"One.json"});

    mMgr.DeleteFolderFiles(folder, true);
    EXPECT_FALSE(mMgr.FileExists(folder + "/One.json"));
    // The recursive delete met the link Outside but did not go through it.
    EXPECT_TRUE(mMgr.FileExists(mDocuments / "Keep/Precious.json"));
}

TEST_F(OZFileMgrTest, CreateDirectoryMakesParentsAndLogsFailures)
{
    const std::string deep = mDocuments / "a/b/c/";
    // Three missing levels are made in one call, and the trailing slash is accepted.
    EXPECT_TRUE(mMgr.CreateDirectory(deep));
    EXPECT_TRUE(mMgr.FileExists(deep));
    EXPECT_TRUE(mMgr.CreateDirectory(deep)); // existing: not an error

    // A regular file stands where a parent folder would be needed, so the creation below cannot
    // succeed.
    oztest::WriteFile(mDocuments / "file", "x");
    oztest::LogCapture log;
    EXPECT_FALSE(mMgr.CreateDirectory(mDocuments / "file/sub"));
    EXPECT_TRUE(log.Contains("file/sub"));
}

TEST_F(OZFileMgrTest, DeleteFileAndFolderFiles)
{
    oztest::WriteFile(mDocuments / "Saves/One.json", "1");
    oztest::WriteFile(mDocuments / "Saves/Deep/Two.json", "2");
    EXPECT_TRUE(mMgr.DeleteFile(mDocuments / "Saves/One.json"));
    // Deleting a file that is already gone reports false.
    EXPECT_FALSE(mMgr.DeleteFile(mDocuments / "Saves/One.json"));
    EXPECT_FALSE(mMgr.DeleteFile(mDocuments / "Saves")); // a folder is not a file

    // Written again because the first part of the test deleted it.
    oztest::WriteFile(mDocuments / "Saves/One.json", "1");
    mMgr.DeleteFolderFiles(mDocuments / "Saves", false);
    EXPECT_FALSE(mMgr.FileExists(mDocuments / "Saves/One.json"));
    EXPECT_TRUE(mMgr.FileExists(mDocuments / "Saves/Deep/Two.json"));
    mMgr.DeleteFolderFiles(mDocuments / "Saves", true);
    EXPECT_FALSE(mMgr.FileExists(mDocuments / "Saves/Deep/Two.json"));
    EXPECT_TRUE(mMgr.FileExists(mDocuments / "Saves/Deep")); // folders stay
}

} // namespace
