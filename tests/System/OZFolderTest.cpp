/*
 * Checks file access that is confined to one opened folder, on real files, links and folders in a
 * temporary directory. A folder is opened first and then addressed by plain names, so that neither
 * a path nor a symbolic link can lead out of it. The later tests cover atomic writes: they go
 * through temporary files whose names carry a process id, and a write clears away those left by
 * processes that are gone.
 */
#include "Code/System/OZFolder.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Copies the characters without a terminating zero, so the files hold exactly the text.
OZArray<unsigned char> Bytes(const std::string& text)
{
    OZArray<unsigned char> bytes;
    bytes.Items().assign(text.begin(), text.end());
    return bytes;
}

} // namespace

TEST(OZFolder, AcceptsOnlyPlainNames)
{
    struct Case {
        std::string name;
        bool plain;
    };
    // A plain name is a single path component other than "." and "..". The last case passes its
    // length of 3 to keep the zero byte inside; without it the string would end after "a" and
    // count as plain.
    const Case cases[] = {
        {"PlayerData.ozbin", true},
        {"ozbin", true},
        {".hidden", true},
        {"a b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/abs", false},
        {"../x", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(OZFolder::IsPlainName(item.name), item.plain) << item.name;
    }
}

TEST(OZFolder, RefusesAFolderThatIsALink)
{
    oztest::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    OZFolder folder;
    EXPECT_TRUE(folder.Open(dir / "real/"));
    // Both spellings matter: with a trailing slash the system resolves the link itself, even when
    // asked not to follow one.
    EXPECT_FALSE(folder.Open(dir / "link/"));
    EXPECT_FALSE(folder.Open(dir / "link"));
    EXPECT_FALSE(folder.Open(dir / "missing/"));
    // The flag creates the folder if it is missing; the call before, without it, fails for the
    // same reason.
    EXPECT_TRUE(folder.Open(dir / "made/", true));
    EXPECT_EQ(folder.Path(), dir / "made/");
}

TEST(OZFolder, NeverReadsOrWritesThroughALink)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "outside", "secret"));
    ASSERT_EQ(::mkdir((dir / "in").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "in/link.ozbin").c_str()), 0);

    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir / "in"));
    EXPECT_EQ(folder.GetKind("link.ozbin"), OZFolder::Kind::Link);
    OZArray<unsigned char> bytes;
    // Following the link would read or overwrite the file outside the folder.
    EXPECT_FALSE(folder.ReadFile("link.ozbin", bytes));
    EXPECT_FALSE(folder.WriteNewFile("link.ozbin", Bytes("garbage")));
    // Removing takes away the link itself, not the file it points to, as the next check shows.
    EXPECT_TRUE(folder.Remove("link.ozbin"));
    EXPECT_EQ(oztest::ReadFile(dir / "outside"), "secret");
}

TEST(OZFolder, WritesNewFilesOnlyUnderFreeNames)
{
    oztest::TempDir dir;
    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir.Path()));
    EXPECT_TRUE(folder.WriteNewFile("a.ozbin", Bytes("one")));
    EXPECT_FALSE(folder.WriteNewFile("a.ozbin", Bytes("two")));
    EXPECT_FALSE(folder.WriteNewFile("../escape", Bytes("x")));
    EXPECT_EQ(oztest::ReadFile(dir / "a.ozbin"), "one");
    // The name went up one level, so this looks beside the temporary folder for a file that must
    // not exist.
    EXPECT_EQ(::access((dir.Path() + "../escape").c_str(), F_OK), -1);
}

TEST(OZFolder, AtomicWritesReplaceOrKeepAsAsked)
{
    oztest::TempDir dir;
    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir.Path()));
    EXPECT_TRUE(folder.WriteAtomically("doc", Bytes("first"), false));
    // The last argument says whether an existing file may be replaced. When it may not, the write
    // fails and the old content stays.
    EXPECT_FALSE(folder.WriteAtomically("doc", Bytes("second"), false));
    EXPECT_EQ(oztest::ReadFile(dir / "doc"), "first");
    EXPECT_TRUE(folder.WriteAtomically("doc", Bytes("third"), true));
    EXPECT_EQ(oztest::ReadFile(dir / "doc"), "third");

    // No temporary file is left behind, hidden or not.
    OZArray<OZString> names;
    folder.List(names, OZFolder::Kind::File);
    EXPECT_EQ(names, OZArray<OZString>({"doc"}));
}

TEST(OZFolder, ListsEachKindInNameOrder)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "b", "1"));
    ASSERT_TRUE(oztest::WriteFile(dir / "a", "1"));
    // Writing this file also makes the folder Sub. The file in it must not be listed, since a
    // listing does not go into sub-folders.
    ASSERT_TRUE(oztest::WriteFile(dir / "Sub/c", "1"));
    // A link to a regular file is listed as a link and not as a file.
    ASSERT_EQ(::symlink((dir / "a").c_str(), (dir / "l").c_str()), 0);
    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir.Path()));
    OZArray<OZString> files;
    OZArray<OZString> folders;
    OZArray<OZString> links;
    folder.List(files, OZFolder::Kind::File);
    folder.List(folders, OZFolder::Kind::Folder);
    folder.List(links, OZFolder::Kind::Link);
    EXPECT_EQ(files, OZArray<OZString>({"a", "b"}));
    EXPECT_EQ(folders, OZArray<OZString>({"Sub"}));
    EXPECT_EQ(links, OZArray<OZString>({"l"}));
}

TEST(OZFolder, EntersSubFoldersWithoutFollowingLinks)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "real/inner/file", "1"));
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "real/inner").c_str(), (dir / "real/innerLink").c_str()), 0);

    OZFolder folder;
    // Here the opened path itself may be a link, unlike with Open. The path is kept as it was
    // given, not resolved.
    ASSERT_TRUE(folder.OpenThroughLinks(dir / "link/"));
    EXPECT_EQ(folder.Path(), dir / "link/");
    // Below the opened folder links are refused again. This and the next two failures must leave
    // the folder where it was.
    EXPECT_FALSE(folder.Enter("innerLink"));
    EXPECT_EQ(folder.GetKind("innerLink"), OZFolder::Kind::Link);
    EXPECT_FALSE(folder.Enter("file-less"));
    EXPECT_FALSE(folder.Enter(".."));
    EXPECT_EQ(folder.Path(), dir / "link/");
    ASSERT_TRUE(folder.Enter("inner"));
    EXPECT_EQ(folder.Path(), dir / "link/inner/");
    EXPECT_EQ(folder.GetKind("file"), OZFolder::Kind::File);
    EXPECT_FALSE(folder.Enter("file"));
    ASSERT_TRUE(folder.Enter("made", true));
    EXPECT_EQ(folder.Path(), dir / "link/inner/made/");
    struct stat info;
    // Looking through the real path shows that the new folder was made inside the link's target.
    ASSERT_EQ(::lstat((dir / "real/inner/made").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(OZFolder, TemporaryNamesNameTheirProcess)
{
    // An owner of 0 means the name is not a temporary of this document. Numbers are decimal
    // without sign or leading zeros, and the process id must be positive and fit its type. The
    // second number may be 0 and goes up to 4294967295; 4294967296, one more than 32 bits hold, is
    // refused.
    const struct {
        const char* temp;
        int owner;
    } cases[] = {
        {".Player.123.0.tmp", 123},      {".Player.123.45.tmp", 123}, {".Player.1.4294967295.tmp", 1},
        {".Player.0.1.tmp", 0},          {".Player.0123.1.tmp", 0},   {".Player.123.01.tmp", 0},
        {".Player.-3.1.tmp", 0},         {".Player.123.tmp", 0},      {".Player..1.tmp", 0},
        {".Player.12a.1.tmp", 0},        {".Player.123.1.tmpx", 0},   {"Player.123.1.tmp", 0},
        {".Other.123.1.tmp", 0},         {".Player.123.1.2.tmp", 0},  {".Player.99999999999.1.tmp", 0},
        {".Player.1.4294967296.tmp", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OZFolder::TempNameOwner("Player", c.temp), c.owner) << c.temp;
    }
    EXPECT_EQ(OZFolder::TempNameFor("Player", 123, 45), ".Player.123.45.tmp");
    EXPECT_EQ(OZFolder::TempNameOwner("Player", OZFolder::TempNameFor("Player", 77, 0)), 77);
}

TEST(OZFolder, AtomicWritesRemoveOnlyTheTemporariesOfGoneProcesses)
{
    // A process that has ended and been reaped: its id answers ESRCH.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        ::_exit(0);
    }
    // Until it is reaped, an ended child is a zombie whose id still exists, and the signal 0
    // below, which only tests for existence, would succeed.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    ASSERT_EQ(::kill(gone, 0), -1);
    ASSERT_EQ(errno, ESRCH);

    oztest::TempDir dir;
    // Two leftovers with different counters, so removing just the first one found is not enough.
    const std::vector<std::string> stale = {OZFolder::TempNameFor("Player", gone, 7),
                                            OZFolder::TempNameFor("Player", gone, 8)};
    // Deleting one of these would destroy the unfinished write of a running process or a file that
    // is no temporary of this document.
    const std::vector<std::string> kept = {
        // Live processes: the parent of this test and this test itself.
        OZFolder::TempNameFor("Player", ::getppid(), 1),
        OZFolder::TempNameFor("Player", ::getpid(), 99),
        // Not of the exact form for this document.
        OZFolder::TempNameFor("Other", gone, 7),
        "." + OZFolder::TempNameFor("Player", gone, 7),
        OZFolder::TempNameFor("Player", gone, 7) + ".keep",
        ".Player.0" + std::to_string(gone) + ".7.tmp",
        "Player.txt",
    };
    for (const std::string& name : stale) {
        ASSERT_TRUE(oztest::WriteFile(dir / name, "cut off"));
    }
    for (const std::string& name : kept) {
        ASSERT_TRUE(oztest::WriteFile(dir / name, "someone's"));
    }
    // Of the form, but not a regular file: left alone.
    const std::string linkName = OZFolder::TempNameFor("Player", gone, 9);
    const std::string folderName = OZFolder::TempNameFor("Player", gone, 10);
    // The target is one of the kept files, so following the link would also show in their
    // contents.
    ASSERT_EQ(::symlink((dir / "Player.txt").c_str(), (dir / linkName).c_str()), 0);
    ASSERT_EQ(::mkdir((dir / folderName).c_str(), 0700), 0);

    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir.Path()));
    // This one write does both jobs: it stores the document and removes the stale temporaries.
    ASSERT_TRUE(folder.WriteAtomically("Player", Bytes("backup"), true));
    EXPECT_EQ(oztest::ReadFile(dir / "Player"), "backup");
    for (const std::string& name : stale) {
        EXPECT_EQ(::access((dir / name).c_str(), F_OK), -1) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(oztest::ReadFile(dir / name), "someone's") << name;
    }
    EXPECT_EQ(folder.GetKind(linkName), OZFolder::Kind::Link);
    EXPECT_EQ(folder.GetKind(folderName), OZFolder::Kind::Folder);
}
