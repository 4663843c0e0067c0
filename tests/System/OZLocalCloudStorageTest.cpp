/*
 * Exercises the cloud store that keeps its documents in a local folder, using a temporary
 * directory as the container. A request is queued with a completion, and the completion runs when
 * Poll is called, so the tests issue requests, poll once and then look at the recorded results and
 * the files on disk. They also cover which paths the store accepts, how the two save modes differ,
 * what a signed-out account may do and where the default container lies.
 */
#include "Code/System/OZLocalCloudStorage.h"

#include "Code/Core/OZPlatformSettings.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

OZArray<unsigned char> Bytes(const std::string& text)
{
    OZArray<unsigned char> bytes;
    bytes.Items().assign(text.begin(), text.end());
    return bytes;
}

std::string Text(const OZArray<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Records what a completion delivered. The callbacks made below hold a reference to it, so it must
// stay alive until the Poll that runs them; calls shows whether a completion ran at all, or more
// than once.
struct Results {
    int calls = 0;
    bool ok = false;
    OZArray<OZString> paths;
    OZArray<unsigned char> contents;
};

OZCloudStorage::QueryDone QueryInto(Results& results)
{
    return [&results](bool ok, const OZArray<OZString>& paths) {
        ++results.calls;
        results.ok = ok;
        // The list is copied out, since the reference passed to the callback need not stay valid
        // after it returns.
        results.paths = paths;
    };
}

OZCloudStorage::OpenDone OpenInto(Results& results)
{
    return [&results](bool ok, const OZArray<unsigned char>& contents) {
        ++results.calls;
        results.ok = ok;
        results.contents = contents;
    };
}

OZCloudStorage::Done DoneInto(Results& results)
{
    return [&results](bool ok) {
        ++results.calls;
        results.ok = ok;
    };
}

} // namespace

TEST(OZLocalCloudStorage, CompletionsWaitForThePoll)
{
    oztest::TempDir dir;
    // The folder is given without a trailing slash, and GetContainerPath() + "Documents/Player"
    // below must still name Cloud/Documents/Player.
    OZLocalCloudStorage storage(dir / "Cloud");
    Results saved;
    storage.SaveDocument(storage.GetContainerPath() + "Documents/Player", Bytes("abc"),
                         OZCloudStorage::SaveMode::Create, DoneInto(saved));
    EXPECT_EQ(saved.calls, 0);
    EXPECT_EQ(storage.PendingCount(), 1u);
    storage.Poll();
    EXPECT_EQ(saved.calls, 1);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(oztest::ReadFile(dir / "Cloud/Documents/Player"), "abc");
}

TEST(OZLocalCloudStorage, QueriesByExactFileName)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "Cloud/Documents/Player", "x"));
    ASSERT_TRUE(oztest::WriteFile(dir / "Cloud/Documents/Player2", "x"));
    ASSERT_TRUE(oztest::WriteFile(dir / "Cloud/Documents/Folder/Player", "x"));
    OZLocalCloudStorage storage(dir / "Cloud/");

    struct Case {
        const char* name;
        size_t found;
    };
    // The name must equal that of a file directly in Documents: "Player" finds one although
    // Player2 and Folder/Player exist. "Folder" is a directory, and "../Documents/Player" would
    // resolve to a real file but is not a plain name.
    const Case cases[] = {{"Player", 1}, {"Play", 0}, {"Folder", 0}, {"../Documents/Player", 0}, {"", 0}};
    for (const Case& item : cases) {
        Results results;
        storage.QueryDocuments(item.name, QueryInto(results));
        storage.Poll();
        // Finding nothing is a successful query with an empty list, not a failure.
        EXPECT_TRUE(results.ok) << item.name;
        EXPECT_EQ(results.paths.Size(), item.found) << item.name;
    }
    Results results;
    storage.QueryDocuments("Player", QueryInto(results));
    storage.Poll();
    ASSERT_EQ(results.paths.Size(), 1u);
    EXPECT_EQ(results.paths[0], dir / "Cloud/Documents/Player");
}

TEST(OZLocalCloudStorage, CreateNeverReplacesAndOverwriteDoes)
{
    oztest::TempDir dir;
    OZLocalCloudStorage storage(dir / "Cloud/");
    OZString path = storage.GetContainerPath() + "Documents/Player";
    Results first, second, third, opened;
    storage.SaveDocument(path, Bytes("backup"), OZCloudStorage::SaveMode::Create, DoneInto(first));
    {
        oztest::LogCapture quiet;
        // The second Create carries different contents, so a wrong replacement would show in the
        // file check after the poll.
        storage.SaveDocument(path, Bytes(""), OZCloudStorage::SaveMode::Create, DoneInto(second));
    }
    storage.Poll();
    EXPECT_TRUE(first.ok);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(oztest::ReadFile(dir / "Cloud/Documents/Player"), "backup");

    storage.SaveDocument(path, Bytes("newer"), OZCloudStorage::SaveMode::Overwrite, DoneInto(third));
    // Queued behind the overwrite and completed by the same Poll, the open must already see
    // "newer".
    storage.OpenDocument(path, OpenInto(opened));
    storage.Poll();
    EXPECT_TRUE(third.ok);
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(Text(opened.contents), "newer");
}

TEST(OZLocalCloudStorage, RefusesPathsOutsideItsDocuments)
{
    oztest::TempDir dir;
    ASSERT_TRUE(oztest::WriteFile(dir / "elsewhere", "private"));
    OZLocalCloudStorage storage(dir / "Cloud/");
    Results opened, saved, missing;
    oztest::LogCapture quiet;
    storage.OpenDocument(dir / "elsewhere", OpenInto(opened));
    // This path begins with the documents folder but climbs two levels to the file written above,
    // so comparing the prefix alone would let it through.
    storage.SaveDocument(storage.GetContainerPath() + "Documents/../../elsewhere", Bytes("x"),
                         OZCloudStorage::SaveMode::Overwrite, DoneInto(saved));
    storage.OpenDocument(storage.GetContainerPath() + "Documents/Missing", OpenInto(missing));
    storage.Poll();
    EXPECT_FALSE(opened.ok);
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(oztest::ReadFile(dir / "elsewhere"), "private");
}

TEST(OZLocalCloudStorage, SignedOutStoreDoesNothing)
{
    oztest::TempDir dir;
    // The second argument starts the store signed out.
    OZLocalCloudStorage storage(dir / "Cloud/", false);
    EXPECT_FALSE(storage.IsAccountSignedIn());
    Results saved;
    oztest::LogCapture quiet;
    storage.SaveDocument(storage.GetContainerPath() + "Documents/Player", Bytes("x"), OZCloudStorage::SaveMode::Create,
                         DoneInto(saved));
    storage.Poll();
    EXPECT_FALSE(saved.ok);
    struct stat info;
    // stat must fail: a refused save may not even create the container folder.
    EXPECT_NE(::stat((dir / "Cloud").c_str(), &info), 0);
    storage.SetAccountSignedIn(true);
    EXPECT_TRUE(storage.IsAccountSignedIn());
}

TEST(OZLocalCloudStorage, DefaultContainerFollowsTheSettings)
{
    // The settings are global, so they are put back at the end. EXPECT rather than ASSERT keeps a
    // failed check from returning before that.
    OZPlatformSettings saved = gPlatformSettings;
    gPlatformSettings.mDocumentsFolder = "/docs/";
    // With no cloud folder set, the container is Cloud/ under the documents folder; a set one is
    // used as it is.
    gPlatformSettings.mCloudFolder.clear();
    EXPECT_EQ(OZLocalCloudStorage::DefaultContainer(), "/docs/Cloud/");
    gPlatformSettings.mCloudFolder = "/elsewhere/Cloud/";
    EXPECT_EQ(OZLocalCloudStorage::DefaultContainer(), "/elsewhere/Cloud/");
    gPlatformSettings = saved;
}
