/*
 * Checks which file a texture name leads to and how the decoded pixels kept on disk are written,
 * dropped and cleared. The fixture builds a data folder in a temporary place, and each test puts
 * files there and asks a fresh cache about them. A name without folder or extension is the link
 * between the parts: the search turns it into a path, its hash names the pixel cache file of each
 * decoder, and a content update is traced back from a path to it. The platform settings and the
 * global content manager are set up before the cache that is to use them is built.
 */
#include "Code/Data/OZContentMgr.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCache.h"

#include "tests/Render/OZImageTestSupport.h"

#include <sys/stat.h>

namespace {

using oztest::ImageFixture;

// Where the cache looks for a name and which decoder it uses. No GL here: entries
// need a renderer to load, so only the file search and the pixel caches are seen.
class OZTextureCacheSearchTest : public oztest::ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        mOldRenderer = gpRenderer;
        gpRenderer = nullptr;
        mFileMgr.AddSearchPath(mTemp / "Data/");
    }
    void TearDown() override
    {
        gpRenderer = mOldRenderer;
        ImageTest::TearDown();
    }
    // The ASSERT ends only this helper, not the calling test, so after a failed write the test
    // goes on and its later checks fail too.
    void Put(const std::string& relative, const std::string& fixture)
    {
        ASSERT_TRUE(oztest::WriteFile(mTemp / ("Data/" + relative), oztest::ReadFile(ImageFixture(fixture))));
    }
    // Returns the path relative to the data folder, or "-" when nothing is found. It also checks
    // that the path is filled in exactly when the search reports success.
    std::string Find(const OZTextureCache& cache, const std::string& name)
    {
        OZString path;
        const bool found = cache.FindImageFile(name, path);
        EXPECT_EQ(found, !path.empty());
        return found ? path.substr((mTemp / "Data/").size()) : std::string("-");
    }

    OZRenderer* mOldRenderer = nullptr;
};

TEST_F(OZTextureCacheSearchTest, SearchLocationsInOrder)
{
    OZTextureCache cache;
    const char* const expected[][2] = {
        {"png", "100/Images/"}, {"png", "Images/"},       {"jpg", "100/Images/"},
        {"jpg", "Images/"},     {"pvr", "100/Textures/"}, {"pvr", "Textures/"},
    };
    // Must be an ASSERT: the loop below indexes six entries.
    ASSERT_EQ(cache.GetSearchInfos().Size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(cache.GetSearchInfos()[i]->mExtension, expected[i][0]);
        EXPECT_EQ(cache.GetSearchInfos()[i]->mFolder, expected[i][1]);
    }
    EXPECT_TRUE(cache.IsLocking());
    EXPECT_NE(cache.FindImageDecoder("png"), nullptr);
    EXPECT_NE(cache.FindImageDecoder("jpg"), nullptr);
    // PVR files are searched for, as the last two locations show, but no image decoder is
    // registered for them.
    EXPECT_EQ(cache.FindImageDecoder("pvr"), nullptr);
    EXPECT_EQ(cache.FindImageDecoder("jpeg"), nullptr);
}

TEST_F(OZTextureCacheSearchTest, ExtensionsBeforeFolders)
{
    // The 200 folder is not the current resolution folder, so this PNG must stay unseen although
    // PNG comes first.
    Put("200/Images/Hero.png", "rgb.png");
    Put("100/Textures/Hero.pvr", "rgba8888_18.pvr");
    OZTextureCache cache;
    // Files are added from the weakest match to the strongest, and the same cache must give the
    // new answer each time. A search result remembered from an earlier call would break this.
    EXPECT_EQ(Find(cache, "Hero"), "100/Textures/Hero.pvr");
    Put("Images/Hero.jpg", "quadrants.jpg");
    EXPECT_EQ(Find(cache, "Hero"), "Images/Hero.jpg");
    Put("100/Images/Hero.jpg", "quadrants.jpg");
    EXPECT_EQ(Find(cache, "Hero"), "100/Images/Hero.jpg");
    // A PNG in the plain folder wins over a JPEG in the resolution folder.
    Put("Images/Hero.png", "rgb.png");
    EXPECT_EQ(Find(cache, "Hero"), "Images/Hero.png");
    Put("100/Images/Hero.png", "rgb.png");
    EXPECT_EQ(Find(cache, "Hero"), "100/Images/Hero.png");
    // The extension given is ignored; unknown names find nothing.
    EXPECT_EQ(Find(cache, "Hero.pvr"), "100/Images/Hero.png");
    EXPECT_EQ(Find(cache, "Villain"), "-");
}

TEST_F(OZTextureCacheSearchTest, TheResolutionFolderFollowsTheSettings)
{
    gPlatformSettings.mResolutionFolder = "200";
    // By extension this PNG would win, but with the folder set to 200 nothing under 100 is
    // searched.
    Put("100/Images/Hero.png", "rgb.png");
    Put("200/Images/Hero.jpg", "quadrants.jpg");
    OZTextureCache cache;
    EXPECT_EQ(Find(cache, "Hero"), "200/Images/Hero.jpg");
}

TEST_F(OZTextureCacheSearchTest, DecodeOnlyFillsThePixelCacheAndFilesNothing)
{
    Put("Images/Sky.png", "rect100x60.png");
    Put("Images/Photo.jpg", "quadrants.jpg");
    OZTextureCache cache;
    // The default is a texture: without GL there is none.
    EXPECT_EQ(cache.GetDefault(), nullptr);
    cache.SetDecodeOnly(true);
    for (const char* name : {"Sky", "Photo"}) {
        // Null is the expected result here, not a sign of failure: what the decoding did shows
        // only in the pixel cache files checked below.
        EXPECT_EQ(cache.Acquire(name), nullptr) << name;
    }
    cache.SetDecodeOnly(false);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // Sky is RGBA below 512 texels: not cached; the photo is RGB 565: cached.
    const OZImageDecoder* png = cache.FindImageDecoder("png");
    const OZImageDecoder* jpg = cache.FindImageDecoder("jpg");
    EXPECT_FALSE(mFileMgr.FileExists(png->GetPixelCachePath(OZHashName("Sky"))));
    EXPECT_TRUE(mFileMgr.FileExists(jpg->GetPixelCachePath(OZHashName("Photo"))));
}

TEST_F(OZTextureCacheSearchTest, ContentUpdatesDropTheDecodedPixels)
{
    OZTextureCache cache;
    const OZImageDecoder* png = cache.FindImageDecoder("png");
    const OZImageDecoder* jpg = cache.FindImageDecoder("jpg");
    for (const char* name : {"Hero", "UI/Button", "Other"}) {
        // The content does not matter, as only the existence of the files is checked. Both
        // decoders get a file for every name, so a deletion that reaches too far would show.
        ASSERT_TRUE(oztest::WriteFile(png->GetPixelCachePath(OZHashName(name)), "x"));
        ASSERT_TRUE(oztest::WriteFile(jpg->GetPixelCachePath(OZHashName(name)), "x"));
    }
    cache.OnContentUpdated("Images/Hero.png");
    // The resolution folder, the image folder and the extension are stripped, but the subfolder
    // belongs to the name: this leads to "UI/Button".
    cache.OnContentUpdated("100/Images/UI/Button.png");
    // Neither of these two updates may touch Other: pvr has no decoder, and the folder "Other/" is
    // not a search location.
    cache.OnContentUpdated("Textures/Other.pvr");
    cache.OnContentUpdated("Other/Other.png");
    EXPECT_FALSE(mFileMgr.FileExists(png->GetPixelCachePath(OZHashName("Hero"))));
    EXPECT_FALSE(mFileMgr.FileExists(png->GetPixelCachePath(OZHashName("UI/Button"))));
    EXPECT_TRUE(mFileMgr.FileExists(png->GetPixelCachePath(OZHashName("Other"))));
    // The extension picks the decoder, so the PNG update leaves the JPEG pixels of the same name
    // alone until Hero.jpg itself is updated.
    EXPECT_TRUE(mFileMgr.FileExists(jpg->GetPixelCachePath(OZHashName("Hero"))));
    cache.OnContentUpdated("Images/Hero.jpg");
    EXPECT_FALSE(mFileMgr.FileExists(jpg->GetPixelCachePath(OZHashName("Hero"))));

    // Three files are still there at this point: Other from the PNG decoder, UI/Button and Other
    // from the JPEG one.
    cache.ClearPixelDataCaches();
    OZArray<OZString> left;
    mFileMgr.ListFiles(left, png->GetCacheFolder(), false);
    mFileMgr.ListFiles(left, jpg->GetCacheFolder(), false);
    EXPECT_TRUE(left.IsEmpty());
}

TEST_F(OZTextureCacheSearchTest, TheCacheHearsOfUpdatedContentWhileItLives)
{
    OZContentMgr contentMgr;
    // Restores the global pointer even when an ASSERT leaves the test. Declared after contentMgr,
    // it is destroyed first, so gpContentMgr never points to a dead manager.
    struct Installed {
        OZContentMgr* mpOld;
        explicit Installed(OZContentMgr* mgr) : mpOld(gpContentMgr) { gpContentMgr = mgr; }
        ~Installed() { gpContentMgr = mpOld; }
    } installed(&contentMgr);
    std::string heroCache;
    {
        // Built after the manager is installed, since the cache registers itself as a handler
        // there; the inner scope ends its life before the last checks.
        OZTextureCache cache;
        ASSERT_EQ(contentMgr.GetHandlers().Size(), 1u);
        heroCache = cache.FindImageDecoder("png")->GetPixelCachePath(OZHashName("Hero"));
        ASSERT_TRUE(oztest::WriteFile(heroCache, "x"));
        contentMgr.NotifyContentUpdated("Images/Hero.png");
        EXPECT_FALSE(mFileMgr.FileExists(heroCache));
    }
    // A deleted cache is never told again.
    EXPECT_TRUE(contentMgr.GetHandlers().IsEmpty());
    // With a handler left behind, this call would reach a destroyed object.
    contentMgr.NotifyContentUpdated("Images/Hero.png");
}

} // namespace
