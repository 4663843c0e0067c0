/*
 * Checks a cache that finds a named file in an ordered list of locations, loads it into an entry
 * and counts the references to that entry. Acquire adds a reference and Release gives one back; at
 * zero the entry is deleted, or kept for Purge if the cache is set to keep loaded entries. The
 * test entry counts its constructions, loads and unloads, so a test can tell a reused entry from a
 * reloaded one. The fixture supplies a temporary directory and puts its own file manager in the
 * global pointer for each test.
 */
#include "Code/Core/OZResourceCache.h"

#include "tests/support/OZTestUtils.h"

#include <gtest/gtest.h>

namespace {

// An entry that reads its file; a file holding "fail" does not load.
class TextEntry : public OZCacheInfo {
public:
    TextEntry() { ++sAlive; }
    ~TextEntry() override { --sAlive; }
    // Failure is reported through IsLoaded and not by a return value. The cache must have set
    // mPath before it calls this.
    void Load() override
    {
        ++sLoads;
        mText = oztest::ReadFile(mPath);
        mLoaded = mText != "fail";
    }
    void Unload() override
    {
        ++sUnloads;
        mText.clear();
    }
    bool IsLoaded() const override { return mLoaded; }

    std::string mText;
    bool mLoaded = false;

    // Static because the cache creates and deletes the entries itself, and a failed entry is never
    // handed to the test.
    static int sAlive;
    static int sLoads;
    static int sUnloads;
};
int TextEntry::sAlive = 0;
int TextEntry::sLoads = 0;
int TextEntry::sUnloads = 0;

// Search locations in the texture cache's order, for the resolution folder "100".
class ImageCache : public OZResourceCache<TextEntry> {
public:
    // The pair given to the base is the first location, and each AddSearchInfo puts another behind
    // it, so the order of these calls is the order of the search.
    ImageCache() : OZResourceCache<TextEntry>("png", "100/Images/")
    {
        AddSearchInfo("png", "Images/");
        AddSearchInfo("jpg", "100/Images/");
        AddSearchInfo("jpg", "Images/");
        AddSearchInfo("pvr", "100/Textures/");
        AddSearchInfo("pvr", "Textures/");
    }
};

class OZResourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counters outlive a test, so each test has to start them again from zero.
        TextEntry::sAlive = TextEntry::sLoads = TextEntry::sUnloads = 0;
        mFileMgr.AddSearchPath(mDir.Path());
        // The caches are not passed a file manager, so the global one is replaced here and put
        // back in TearDown.
        mOldFileMgr = gpFileMgr;
        gpFileMgr = &mFileMgr;
    }
    void TearDown() override
    {
        // The caches are locals of the test body and are already destroyed at this point, so a
        // live entry is a leak.
        gpFileMgr = mOldFileMgr;
        EXPECT_EQ(TextEntry::sAlive, 0) << "an entry outlived its cache";
    }
    void Write(const std::string& relative, const std::string& text)
    {
        ASSERT_TRUE(oztest::WriteFile(mDir / relative, text));
    }

    oztest::TempDir mDir;
    OZFileMgr mFileMgr;
    OZFileMgr* mOldFileMgr = nullptr;
};

TEST_F(OZResourceCacheTest, SearchLocationsInOrder)
{
    Write("100/Images/both.png", "res png");
    Write("Images/both.png", "png");
    Write("Images/plain.png", "png");
    Write("Images/plain.jpg", "jpg");
    Write("Images/photo.jpg", "jpg");
    Write("Textures/photo.pvr", "pvr");
    Write("Textures/only.pvr", "pvr");
    Write("100/Textures/only.pvr", "res pvr");
    const std::pair<const char*, const char*> cases[] = {
        {"both", "100/Images/both.png"},
        {"plain", "Images/plain.png"},
        // PVR only after every PNG and JPEG location.
        {"photo", "Images/photo.jpg"},
        {"only", "100/Textures/only.pvr"},
    };
    ImageCache cache;
    for (const auto& c : cases) {
        TextEntry* entry = cache.Acquire(c.first);
        ASSERT_NE(entry, nullptr) << c.first;
        EXPECT_EQ(entry->mPath, mDir / c.second);
        EXPECT_EQ(entry->mName, c.first);
        EXPECT_EQ(entry->mHash, OZHashName(c.first));
        EXPECT_EQ(entry->mRefCount, 1);
        // Gives back the only reference, so the entry is gone before the next name is looked up.
        cache.Release(entry);
    }
    // One load for each of the four names: locations without the file cost no load.
    EXPECT_EQ(TextEntry::sLoads, 4);
}

TEST_F(OZResourceCacheTest, NameWithAndWithoutExtensionShareOneEntry)
{
    Write("Anims/Hero.json", "{}");
    OZResourceCache<TextEntry> cache("json", "Anims/");
    // The extension is cut off before the lookup, so both spellings lead to the name "Hero" and
    // the second call only adds a reference.
    TextEntry* first = cache.Acquire("Hero.json");
    TextEntry* second = cache.Acquire("Hero");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->mRefCount, 2);
    EXPECT_EQ(first->mName, "Hero");
    EXPECT_EQ(TextEntry::sLoads, 1);
    EXPECT_EQ(cache.Find("Hero"), first);

    cache.Release(first);
    EXPECT_EQ(TextEntry::sAlive, 1);
    cache.Release(second);
    EXPECT_EQ(TextEntry::sAlive, 0);
    EXPECT_EQ(TextEntry::sUnloads, 1);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST_F(OZResourceCacheTest, MissingNamesGiveTheDefaultOrNull)
{
    Write("Images/missing.png", "checker");
    ImageCache textures;
    // The reference from Acquire passes to the cache: the count stays 1, and the test must not
    // release it.
    textures.SetDefault(textures.Acquire("missing"));
    ASSERT_NE(textures.GetDefault(), nullptr);
    EXPECT_EQ(textures.GetDefault()->mRefCount, 1);

    TextEntry* entry = textures.Acquire("NoSuchImage");
    // A name without a file gets the default entry with a reference of its own, which the caller
    // releases like any other.
    EXPECT_EQ(entry, textures.GetDefault());
    EXPECT_EQ(entry->mRefCount, 2);
    EXPECT_EQ(textures.Acquire("missing"), entry);
    EXPECT_EQ(entry->mRefCount, 3);
    textures.Release(entry);
    textures.Release(entry);
    // Only the cache's own reference is left.
    EXPECT_EQ(entry->mRefCount, 1);

    OZResourceCache<TextEntry> anims("json", "Anims/");
    EXPECT_EQ(anims.Acquire("NoSuchAnim"), nullptr);
    // An empty folder registers no location, so there is nowhere to search.
    OZResourceCache<TextEntry> nowhere("json", "");
    EXPECT_TRUE(nowhere.GetSearchInfos().IsEmpty());
    EXPECT_EQ(nowhere.Acquire("anything"), nullptr);
}

TEST_F(OZResourceCacheTest, FailedLoadTriesTheNextLocation)
{
    Write("100/Images/broken.png", "fail");
    Write("Images/broken.png", "fail");
    Write("Images/broken.jpg", "good");
    ImageCache cache;
    TextEntry* entry = cache.Acquire("broken");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mPath, mDir / "Images/broken.jpg");
    // The two PNG files were read and failed, and the JPEG was the third load.
    EXPECT_EQ(TextEntry::sLoads, 3);
    // Each failed entry was unloaded and deleted at once.
    EXPECT_EQ(TextEntry::sUnloads, 2);
    EXPECT_EQ(TextEntry::sAlive, 1);
    // The last reference goes here, so the next Acquire cannot reuse the entry and has to read the
    // files again.
    cache.Release(entry);

    // Every location fails: nothing is filed.
    Write("Images/broken.jpg", "fail");
    EXPECT_EQ(cache.Acquire("broken"), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST_F(OZResourceCacheTest, KeepLoadedEntriesWaitForPurge)
{
    Write("Audio/SD/Sounds/Pop.caf", "pcm");
    Write("Audio/SD/Sounds/Bang.caf", "pcm");
    OZResourceCache<TextEntry> sounds("caf", "Audio/SD/Sounds/");
    sounds.SetKeepLoaded(true);

    TextEntry* pop = sounds.Acquire("Pop");
    TextEntry* bang = sounds.Acquire("Bang");
    sounds.Release(pop);
    // This read is possible only because the cache keeps loaded entries; otherwise the release
    // would have deleted the object.
    EXPECT_EQ(pop->mRefCount, 0);
    EXPECT_EQ(sounds.GetEntryCount(), 2u);
    // The unused entry is handed out again without a third load.
    EXPECT_EQ(sounds.Acquire("Pop"), pop);
    EXPECT_EQ(TextEntry::sLoads, 2);
    sounds.Release(pop);

    // Only unused entries go.
    sounds.Purge();
    EXPECT_EQ(sounds.Find("Pop"), nullptr);
    EXPECT_EQ(sounds.Find("Bang"), bang);
    EXPECT_EQ(TextEntry::sAlive, 1);
    // Purge deleted the entry, so it is loaded anew, which makes three loads.
    TextEntry* again = sounds.Acquire("Pop");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextEntry::sLoads, 3);
    // Leaves the entry filed with a count of 0; the cache's destructor frees it.
    sounds.Release(again);
    sounds.Release(bang);
}

TEST_F(OZResourceCacheTest, OverReleaseIsRefused)
{
    Write("Sounds/Pop.caf", "pcm");
    OZResourceCache<TextEntry> sounds("caf", "Sounds/");
    // Needed so that the entry still exists after its last release and its count can be read.
    sounds.SetKeepLoaded(true);
    TextEntry* pop = sounds.Acquire("Pop");
    sounds.Release(pop);
    oztest::LogCapture log;
    // The count stays at 0 and does not go to -1, and the log names the entry.
    sounds.Release(pop);
    EXPECT_EQ(pop->mRefCount, 0);
    EXPECT_TRUE(log.Contains("Pop"));
    // Releasing null does nothing and logs nothing: the line count below stays at 1.
    sounds.Release(nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(OZResourceCacheTest, ReleaseRemovesOnlyItsOwnIndexEntry)
{
    Write("Images/missing.png", "checker");
    ImageCache cache;
    // A default made by hand under a name that a file also supplies.
    TextEntry* standIn = new TextEntry();
    // The entry is made the default but never filed in the index, so Acquire below still finds and
    // loads the file of that name.
    standIn->mName = "missing";
    cache.SetDefault(standIn);
    TextEntry* filed = cache.Acquire("missing");
    ASSERT_NE(filed, nullptr);
    ASSERT_NE(filed, standIn);

    // The stand-in's last reference goes: the filed entry of its name stays.
    cache.SetDefault(nullptr);
    // Removing by name alone would have taken this entry out of the index although it is still in
    // use.
    EXPECT_EQ(cache.Find("missing"), filed);
    EXPECT_EQ(cache.Acquire("missing.png"), filed);
    EXPECT_EQ(filed->mRefCount, 2);
    cache.Release(filed);
    cache.Release(filed);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST_F(OZResourceCacheTest, DestructorFreesEntriesAndDefault)
{
    Write("Images/a.png", "a");
    Write("Images/missing.png", "m");
    {
        ImageCache cache;
        cache.SetDefault(cache.Acquire("missing"));
        // The pointer is dropped on purpose: the destructor has to free entries that still have
        // references.
        cache.Acquire("a");
        cache.Acquire("nothing");
        // "missing" and "a". The name "nothing" only added a reference to the default.
        EXPECT_EQ(TextEntry::sAlive, 2);
    }
    EXPECT_EQ(TextEntry::sAlive, 0);
    EXPECT_EQ(TextEntry::sUnloads, 2);
}

} // namespace
