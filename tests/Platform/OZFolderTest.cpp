/*
 * Exercises a folder handle on real temporary folders: which names it takes, how it treats
 * symbolic links, and when a write may replace a file. A folder is opened first and then addressed
 * by plain names inside it, so no name can lead out of it. Results are read back with the test
 * helpers and not through the folder, which keeps a fault in its reading from hiding one in its
 * writing.
 */
#include "Code/Platform/OZFolder.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // The last name needs its length of 3: built from the literal alone, the string would stop at
    // the null and be "a", a plain name.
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
    // Both spellings are tried because a trailing slash makes the system follow a link during
    // lookup, which would hide that the last part is one.
    EXPECT_FALSE(folder.Open(dir / "link/"));
    EXPECT_FALSE(folder.Open(dir / "link"));
    EXPECT_FALSE(folder.Open(dir / "missing/"));
    // The second argument asks for a missing folder to be made; without it, "missing/" above is
    // refused.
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
    EXPECT_FALSE(folder.ReadFile("link.ozbin", bytes));
    EXPECT_FALSE(folder.WriteNewFile("link.ozbin", Bytes("garbage")));
    // Removing takes away the link itself. The file it points to must still hold "secret"
    // afterwards, which also proves that the refused write did not reach it.
    EXPECT_TRUE(folder.Remove("link.ozbin"));
    EXPECT_EQ(oztest::ReadFile(dir / "outside"), "secret");
}

TEST(OZFolder, WritesNewFilesOnlyUnderFreeNames)
{
    oztest::TempDir dir;
    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir.Path()));
    EXPECT_TRUE(folder.WriteNewFile("a.ozbin", Bytes("one")));
    // A taken name is refused and the first contents stay: "one" is read back below, not "two".
    EXPECT_FALSE(folder.WriteNewFile("a.ozbin", Bytes("two")));
    EXPECT_FALSE(folder.WriteNewFile("../escape", Bytes("x")));
    EXPECT_EQ(oztest::ReadFile(dir / "a.ozbin"), "one");
    EXPECT_EQ(::access((dir.Path() + "../escape").c_str(), F_OK), -1);
}

TEST(OZFolder, AtomicWritesReplaceOrKeepAsAsked)
{
    oztest::TempDir dir;
    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir.Path()));
    EXPECT_TRUE(folder.WriteAtomically("doc", Bytes("first"), false));
    // The last argument says whether an existing file may be replaced. With false, "second" is
    // refused and "first" stays; with true, "third" takes its place.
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
    // "c" lies inside Sub and must not be listed: only the folder's direct entries count.
    ASSERT_TRUE(oztest::WriteFile(dir / "Sub/c", "1"));
    ASSERT_EQ(::symlink((dir / "a").c_str(), (dir / "l").c_str()), 0);
    OZFolder folder;
    ASSERT_TRUE(folder.Open(dir.Path()));
    OZArray<OZString> files;
    OZArray<OZString> folders;
    OZArray<OZString> links;
    folder.List(files, OZFolder::Kind::File);
    folder.List(folders, OZFolder::Kind::Folder);
    folder.List(links, OZFolder::Kind::Link);
    // "b" was written before "a", so this order comes from sorting and not from creation.
    EXPECT_EQ(files, OZArray<OZString>({"a", "b"}));
    EXPECT_EQ(folders, OZArray<OZString>({"Sub"}));
    // "l" points to a file but counts as a link, so it is missing from the files above.
    EXPECT_EQ(links, OZArray<OZString>({"l"}));
}
