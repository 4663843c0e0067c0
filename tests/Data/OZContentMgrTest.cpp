/*
 * Checks how downloaded content is described and managed, using real files in temporary folders.
 * The fixture swaps in its own file manager and caches folder, so a content manager built in a
 * test works under a fresh directory and puts its folder into that file manager's search paths.
 * The manifest tests parse, filter, order and save file lists; the manager tests then load such a
 * manifest from disk and may empty the folder first, so the built-in version has to be set before
 * the load. The last tests drive handler notification and the reaping of background work.
 */
#include "Code/Data/OZContentMgr.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZThread.h"
#include "Code/Data/OZContentManifest.h"
#include "Code/Data/OZIUpdatedContentHandler.h"
#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using oztest::ParseJsonText;

/// A file manager over a bundle folder, the caches folder of the platform
/// settings pointed at a fresh folder, and no content manager.
class OZContentMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are saved before being replaced and put back in TearDown, which runs before
        // the fixture's members are destroyed, so none of them is left pointing at the dead
        // mFileMgr.
        mOldFileMgr = gpFileMgr;
        mOldContent = gpContentMgr;
        mOldCaches = gPlatformSettings.mCachesFolder;
        gpFileMgr = &mFileMgr;
        gpContentMgr = nullptr;
        gPlatformSettings.mCachesFolder = mCaches.Path();
        mFileMgr.AddSearchPath(mBundle.Path());
    }
    void TearDown() override
    {
        gPlatformSettings.mCachesFolder = mOldCaches;
        gpContentMgr = mOldContent;
        gpFileMgr = mOldFileMgr;
    }

    // Ends in a slash, so tests append file names directly; the manager's own folder string is
    // compared with it exactly.
    std::string ContentFolder() const { return mCaches / "DownloadedContent/"; }

    oztest::TempDir mBundle;
    oztest::TempDir mCaches;
    OZFileMgr mFileMgr;

private:
    OZFileMgr* mOldFileMgr = nullptr;
    OZContentMgr* mOldContent = nullptr;
    std::string mOldCaches;
};

TEST_F(OZContentMgrTest, ManifestRoundTripOrdersFilesByPathHash)
{
    // Four entries but three distinct paths: the image appears twice with different sums, and the
    // strings file has no sum, which has to read as an empty one.
    const char* text = R"({"manifest_url": "https://example.org/m.json", "version": 7,
        "files": [{"path": "Info/Actors.json", "md5": "aa"}, {"path": "Images/a.png", "md5": "bb"},
                  {"path": "Strings/en/Strings.json"}, {"path": "Images/a.png", "md5": "cc"}]})";
    OZContentManifest read("folder/");
    read.FromJson(ParseJsonText(text));
    EXPECT_EQ(read.GetUrl(), "https://example.org/m.json");
    EXPECT_EQ(read.GetVersion(), 7u);
    ASSERT_EQ(read.GetFiles().Size(), 3u);
    ASSERT_NE(read.FindFile("Images/a.png"), nullptr);
    EXPECT_EQ(read.FindFile("Images/a.png")->mMd5, "cc"); // the later entry wins
    EXPECT_EQ(read.FindFile("Strings/en/Strings.json")->mMd5, "");

    oztest::TempDir dir;
    ASSERT_TRUE(read.Save(dir / "manifest.json"));
    Json::Value saved = ParseJsonText(oztest::ReadFile(dir / "manifest.json"));
    EXPECT_EQ(saved["manifest_version"], Json::Value(1));
    EXPECT_EQ(saved["version"].asUInt(), 7u);
    // Entries in ascending order of the hash of their path.
    std::vector<uint32_t> hashes;
    // The hash covers the path's bytes without a terminator. Recomputing it from the saved paths
    // checks the order without fixing any hash value in the test.
    for (const Json::Value& file : saved["files"]) {
        std::string path = file["path"].asString();
        hashes.push_back(OZHashBytes(path.data(), path.size()));
    }
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_TRUE(std::is_sorted(hashes.begin(), hashes.end()));

    OZContentManifest again("folder/");
    again.FromJson(saved);
    EXPECT_EQ(again.GetUrl(), read.GetUrl());
    EXPECT_EQ(again.GetVersion(), read.GetVersion());
    Json::Value resaved;
    again.ToJson(resaved);
    // Styled text keeps array order, so this fails if a second save lists the same files in
    // another order.
    EXPECT_EQ(resaved.toStyledString(), saved.toStyledString());
}

TEST_F(OZContentMgrTest, ManifestPathsStayInsideTheFolder)
{
    struct Case {
        const char* path;
        bool safe;
    };
    // Two dots are refused as a whole path component, not as part of a name: "a..b/c.json" passes
    // while "Info/.." fails, although that one resolves to the folder itself. Backslash forms are
    // refused too, even where the platform does not treat them as separators.
    const Case cases[] = {
        {"Info/Actors.json", true}, {"a..b/c.json", true},   {"..", false},
        {"../x.json", false},       {"Info/../../x", false}, {"/etc/passwd", false},
        {"\\share\\x", false},      {"Info\\..\\x", false},  {"", false},
        {"Info/..", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OZContentManifest::IsSafePath(c.path), c.safe) << c.path;
    }
    // The explicit length keeps the zero byte and the "b" in the string; a plain literal would end
    // at "a" and test an ordinary name.
    EXPECT_FALSE(OZContentManifest::IsSafePath(OZString("a\0b", 3)));

    oztest::LogCapture log;
    OZContentManifest manifest("folder/");
    // Five entries, one usable: a path that climbs out, a good one, a path that is a number, and
    // two entries that are not objects. A bad entry is dropped by itself and does not stop the
    // rest from being read.
    manifest.FromJson(ParseJsonText(R"({"files": [{"path": "../../escape", "md5": "x"}, {"path": "ok.json"},
        {"path": 5}, 7, "text"]})"));
    ASSERT_EQ(manifest.GetFiles().Size(), 1u);
    EXPECT_NE(manifest.FindFile("ok.json"), nullptr);
    EXPECT_TRUE(log.Contains("../../escape"));
    EXPECT_FALSE(manifest.AddFile("/abs", "x"));
}

TEST_F(OZContentMgrTest, OddManifestsReadAsDefaults)
{
    // Wrong types at three levels: the root is an array, then the file list is an object, then the
    // URL is a number and the version negative. The reader has to fall back without raising a type
    // error from the JSON library.
    const char* documents[] = {R"([1])", R"({"version": "x", "files": {}})", R"({"version": -1, "manifest_url": 3})"};
    for (const char* text : documents) {
        OZContentManifest manifest("folder/");
        manifest.FromJson(ParseJsonText(text));
        EXPECT_TRUE(manifest.GetFiles().IsEmpty()) << text;
        EXPECT_EQ(manifest.GetUrl(), "") << text;
    }
}

TEST_F(OZContentMgrTest, ContentFolderComesFirstAndIsCreatedForTheManifest)
{
    ASSERT_TRUE(oztest::WriteFile(mBundle / "Info/Game.json", "{}"));
    OZContentMgr content;
    EXPECT_EQ(content.GetContentFolder(), ContentFolder());
    ASSERT_FALSE(mFileMgr.GetSearchPaths().IsEmpty());
    EXPECT_EQ(mFileMgr.GetSearchPaths()[0], ContentFolder());

    OZString found;
    ASSERT_TRUE(mFileMgr.FindFile("Info/Game.json", found));
    EXPECT_EQ(found, mBundle / "Info/Game.json");
    // The same relative path now exists in both folders. The second lookup has to notice a file
    // written after the first one, so an earlier answer must not be reused.
    ASSERT_TRUE(oztest::WriteFile(ContentFolder() + "Info/Game.json", "{}"));
    ASSERT_TRUE(mFileMgr.FindFile("Info/Game.json", found));
    EXPECT_EQ(found, ContentFolder() + "Info/Game.json");
}

TEST_F(OZContentMgrTest, MissingManifestIsMadeAndSaved)
{
    OZContentMgr content;
    struct stat info;
    // Constructing the manager leaves the disk alone; the folder appears with the first
    // LoadManifest.
    ASSERT_NE(stat(ContentFolder().c_str(), &info), 0);
    content.LoadManifest();
    ASSERT_NE(content.GetManifest(), nullptr);
    EXPECT_EQ(content.GetManifest()->GetVersion(), 0u);
    // Both sides are parsed, so key order and spacing do not matter, only the members and their
    // values.
    EXPECT_EQ(ParseJsonText(oztest::ReadFile(ContentFolder() + "manifest.json")),
              ParseJsonText(R"({"manifest_url": "", "manifest_version": 1, "version": 0, "files": []})"));
}

TEST_F(OZContentMgrTest, OldManifestEmptiesTheFolderWithoutFollowingLinks)
{
    const std::string folder = ContentFolder();
    ASSERT_TRUE(oztest::WriteFile(folder + "manifest.json", R"({"version": 3, "files": [{"path": "a.json"}]})"));
    ASSERT_TRUE(oztest::WriteFile(folder + "a.json", "{}"));
    ASSERT_TRUE(oztest::WriteFile(folder + "Sub/Deep/b.json", "{}"));
    // Links to a folder and a file outside: the links go, what they point to stays.
    oztest::TempDir outside;
    ASSERT_TRUE(oztest::WriteFile(outside / "keep/precious.json", "{}"));
    ASSERT_TRUE(oztest::WriteFile(outside / "alone.json", "{}"));
    ASSERT_EQ(symlink((outside / "keep").c_str(), (folder + "link").c_str()), 0);
    ASSERT_EQ(symlink((outside / "alone.json").c_str(), (folder + "alone.json").c_str()), 0);

    struct Case {
        uint32_t builtIn;
        bool emptied;
        uint32_t version;
    };
    // The cases share one folder and run in this order on purpose. Stored version 3 is kept for
    // built-in 0 and for the equal 3, and only a greater built-in version, 4, empties the folder,
    // so that case has to come last.
    const Case cases[] = {{0, false, 3}, {3, false, 3}, {4, true, 4}};
    oztest::LogCapture log;
    for (const Case& c : cases) {
        // A new manager for every case makes LoadManifest start from what is on disk.
        OZContentMgr content;
        content.SetBuiltInVersion(c.builtIn);
        content.LoadManifest();
        ASSERT_NE(content.GetManifest(), nullptr);
        EXPECT_EQ(content.GetManifest()->GetVersion(), c.version) << c.builtIn;
        EXPECT_EQ(access((folder + "a.json").c_str(), F_OK) != 0, c.emptied) << c.builtIn;
        EXPECT_EQ(access((folder + "Sub/Deep/b.json").c_str(), F_OK) != 0, c.emptied) << c.builtIn;
        EXPECT_EQ(content.GetManifest()->GetFiles().IsEmpty(), c.emptied) << c.builtIn;
    }
    struct stat info;
    // lstat looks at the link itself. A check that follows links would also fail on a link left
    // behind with its target deleted, and would take that for success.
    EXPECT_NE(lstat((folder + "link").c_str(), &info), 0);
    EXPECT_NE(lstat((folder + "alone.json").c_str(), &info), 0);
    EXPECT_EQ(access((outside / "keep/precious.json").c_str(), F_OK), 0);
    EXPECT_EQ(access((outside / "alone.json").c_str(), F_OK), 0);
    // The replacement manifest was saved.
    EXPECT_EQ(ParseJsonText(oztest::ReadFile(folder + "manifest.json"))["version"].asUInt(), 4u);
}

// Notes every path it is told and can remove another handler from inside the call, which changes
// the manager's list while a notification is walking it.
class RecordingHandler : public OZIUpdatedContentHandler {
public:
    void OnContentUpdated(const OZString& path) override
    {
        mPaths.push_back(path);
        if (mpRemoveOnCall != nullptr) {
            gpContentMgr->RemoveHandler(mpRemoveOnCall);
        }
    }
    std::vector<std::string> mPaths;
    OZIUpdatedContentHandler* mpRemoveOnCall = nullptr;
};

TEST_F(OZContentMgrTest, HandlersAreToldInOrderAndCanBeRemoved)
{
    OZContentMgr content;
    // The handler's removal goes through the global, so it has to be the same manager that sends
    // the notification.
    gpContentMgr = &content;
    RecordingHandler first;
    RecordingHandler second;
    RecordingHandler third;
    content.AddHandler(&first);
    content.AddHandler(&second);
    content.AddHandler(&third);
    content.AddHandler(&second); // no duplicate check

    content.NotifyContentUpdated("Info/A.json");
    // One call for each of its two registrations.
    EXPECT_EQ(second.mPaths.size(), 2u);
    // Removing takes every registration; a handler removed during a notification
    // before its turn is not told.
    first.mpRemoveOnCall = &third;
    content.RemoveHandler(&second);
    // The list is now first, third. The call to first removes third before its turn, so third
    // keeps just the path from the first round and one registration remains.
    content.NotifyContentUpdated("Info/B.json");
    EXPECT_EQ(first.mPaths, (std::vector<std::string>{"Info/A.json", "Info/B.json"}));
    EXPECT_EQ(second.mPaths.size(), 2u);
    EXPECT_EQ(third.mPaths, (std::vector<std::string>{"Info/A.json"}));
    EXPECT_EQ(content.GetHandlers().Size(), 1u);
    // By now this handler has no registration left, so the call covers removing one that is not in
    // the list.
    content.RemoveHandler(&second);
}

class CompletionCounter {
public:
    void Done(const OZCallbackData*) { ++mCalls; }
    int mCalls = 0;
};

TEST_F(OZContentMgrTest, UpdateReapsFinishedBackgroundWork)
{
    OZContentMgr content;
    CompletionCounter counter;
    // In these two states Update must neither run the completion nor change the state. Each
    // SetCompletion that follows replaces one that has not run, and the final count shows that a
    // replaced completion is not called.
    for (int state : {1, 3}) {
        content.SetCompletion(new OZTypedCallback<CompletionCounter>(&counter, &CompletionCounter::Done));
        content.SetState(state);
        content.Update();
        EXPECT_EQ(counter.mCalls, 0);
        EXPECT_EQ(content.GetState(), state);
    }
    for (int state : {2, 4}) {
        content.SetCompletion(new OZTypedCallback<CompletionCounter>(&counter, &CompletionCounter::Done));
        // The thread is given the same counter, so if its callback ran as well the total would go
        // past 2.
        content.SetThread(new OZThread(new OZTypedCallback<CompletionCounter>(&counter, &CompletionCounter::Done)));
        content.SetState(state);
        content.Update();
        EXPECT_EQ(content.GetState(), 0);
        // The state is back at 0, so a second Update must not run the completion again: two
        // states, two calls.
        content.Update();
    }
    EXPECT_EQ(counter.mCalls, 2);
    // A completion never run is deleted with the manager (checked by the leak checker).
    content.SetCompletion(new OZTypedCallback<CompletionCounter>(&counter, &CompletionCounter::Done));
}

} // namespace
