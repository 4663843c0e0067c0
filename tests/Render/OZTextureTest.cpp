/*
 * Makes textures from image files, PVR files, raw pixels and worker jobs in a GL context, then
 * checks their entries, formats and UV rectangles and reads back texels or the drawn screen. A
 * test usually puts a fixture image under a name of its choice and asks OZTexture::CreateWithName
 * for it, which goes through the cache that mpCache owns and gpTextureCache points to. Textures
 * from CreateWithName are given up by OZObject::ProcessDeferredReleases unless a test retains
 * them. Those made with new, or retained in the job listener, need a Release of their own.
 */
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZWorkerThread.h"
#include "Code/Render/OZImageDecoder.h"
#include "Code/Render/OZPixelTextureRegistry.h"
#include "Code/Render/OZTexture.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/Render/OZTextureCacheInfo.h"
#include "Code/Render/OZTextureRequest.h"

#include <chrono>
#include <thread>

#include "tests/Render/OZTextureGLSupport.h"

namespace {

using oztest::Near;
using oztest::RGBA8;

// Adds a listener for pixel jobs to the GL fixture. It remembers the last job only, so a retained
// texture must be released before the next RunJob overwrites mLoaded.
class OZTextureTest : public oztest::TextureGLTest {
public:
    // Completion of a pixel job: keeps (and retains, when asked) the texture.
    void OnLoaded(const OZCallbackData* data)
    {
        const auto* job = static_cast<const OZTextureRequest*>(data->mpSender);
        mLoaded = job->GetTexture();
        // The GL name is copied while the texture is certainly alive, so a test can ask GL about
        // it after the texture has gone.
        mLoadedName = mLoaded != nullptr ? mLoaded->GetHandle() : 0;
        if (mLoaded != nullptr && mRetain) {
            mLoaded->Retain();
        }
        ++mCompleted;
    }

protected:
    void RunJob(OZWorkerThread& worker, const char* name)
    {
        // Counting from the present value lets one test run several jobs one after another on the
        // same worker.
        const unsigned before = mCompleted;
        worker.AddJob(new OZTexturePixelDataLoadRequest(
            name, new OZTypedCallback<OZTextureTest>(this, &OZTextureTest::OnLoaded)));
        // The limit of 30000 rounds ends the wait for a job that never completes, and the
        // assertion below then reports it.
        for (int i = 0; i < 30000 && mCompleted == before; ++i) {
            worker.ProcessCompletedJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(mCompleted, before + 1);
    }

    OZTexture* mLoaded = nullptr;
    unsigned mLoadedName = 0;
    unsigned mCompleted = 0;
    bool mRetain = true;
};

// The corner colours of the test images, as red, green, blue and alpha bytes.
const RGBA8 kRed = {255, 0, 0, 255};
const RGBA8 kGreen = {0, 255, 0, 255};
const RGBA8 kBlue = {0, 0, 255, 255};
const RGBA8 kWhite = {255, 255, 255, 255};

TEST_F(OZTextureTest, AnImageThatIsNotAPowerOfTwoLiesInTheCornerOfAZeroTexture)
{
    PutImage("Images/Rect.png", "rect100x60.png");
    OZTexture* texture = OZTexture::CreateWithName("Rect");
    EXPECT_EQ(texture->GetWidth(), 128u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    // 100 x 60 is padded to 128 x 64, so the image ends at u = 100 / 128 = 0.78125 and v = 60 / 64
    // = 0.9375. The content size gives the unpadded pixels back.
    EXPECT_EQ(texture->GetUVRect(), OZRect(0.0f, 0.0f, 0.78125f, 0.9375f));
    EXPECT_EQ(texture->GetContentSize(), OZSize(100.0f, 60.0f));
    EXPECT_EQ(static_cast<int>(texture->GetFormat()), 3);
    EXPECT_EQ(texture->GetName(), "Rect");
    ASSERT_NE(texture->GetHandle(), OZTextureCacheInfo::kNoTexture);

    const std::vector<unsigned char> texels = ReadTexture(texture->GetHandle(), 128, 64);
    auto at = [&](unsigned x, unsigned y) {
        // Four bytes a texel in rows of 128, packed with red in the lowest byte: opaque blue reads
        // as 0xFFFF0000.
        const unsigned char* p = &texels[(y * 128 + x) * 4];
        return static_cast<unsigned>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
    };
    // Row 0 (v = 0) is the image's bottom row: blue then white; the image's top
    // row, red then green, is row 59, just under the UV rectangle's top.
    EXPECT_TRUE(Near(at(0, 0), kBlue, 0));
    EXPECT_TRUE(Near(at(99, 0), kWhite, 0));
    EXPECT_TRUE(Near(at(0, 59), kRed, 0));
    EXPECT_TRUE(Near(at(99, 59), kGreen, 0));
    // Everything outside the image is zero.
    for (unsigned y = 0; y < 64; ++y) {
        for (unsigned x = 0; x < 128; ++x) {
            // The padding is the strip right of column 99 and the one above row 59. Its alpha must
            // be zero too, since the whole packed texel is compared.
            if (x >= 100 || y >= 60) {
                ASSERT_EQ(at(x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(OZTextureTest, APowerOfTwoImageKeepsTheWholeTexture)
{
    PutImage("Images/Quadrants.png", "quadrants.png");
    OZTexture* texture = OZTexture::CreateWithName("Quadrants");
    EXPECT_EQ(texture->GetWidth(), 64u);
    // 64 is already a power of two, so nothing is padded and the UV rectangle is the whole
    // texture.
    EXPECT_EQ(texture->GetUVRect(), OZRect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(texture->GetContentSize(), OZSize(64.0f, 64.0f));
}

TEST_F(OZTextureTest, APNGInImagesWinsOverAJPEGInTheResolutionFolder)
{
    PutImage("100/Images/Hero.jpg", "quadrants.jpg");
    PutImage("Images/Hero.png", "rect100x60.png");
    // Asked for with the JPEG's extension on purpose: the extension in the name does not decide
    // which file is used.
    OZTexture* texture = OZTexture::CreateWithName("Hero.jpg");
    ASSERT_NE(texture->GetEntry(), nullptr);
    EXPECT_TRUE(texture->GetEntry()->GetPath().EndsWith("Images/Hero.png"));
    // The check above would also accept a path in the resolution folder, because that ends in
    // Images/Hero.png as well. This one rules it out.
    EXPECT_FALSE(texture->GetEntry()->GetPath().EndsWith("100/Images/Hero.png"));
    EXPECT_EQ(texture->GetHeight(), 64u);
    EXPECT_EQ(static_cast<int>(texture->GetFormat()), 3);
}

TEST_F(OZTextureTest, TexturesOfOneNameShareTheirEntry)
{
    PutImage("Images/Hero.png", "quadrants.png");
    OZTexture* first = OZTexture::CreateWithName("Hero");
    OZTexture* second = OZTexture::CreateWithName("Hero.png");
    // The extension is not part of what identifies an entry, so "Hero" and "Hero.png" meet in one,
    // and each texture holds one count on it.
    ASSERT_EQ(first->GetEntry(), second->GetEntry());
    EXPECT_EQ(first->GetEntry()->GetRefCount(), 2);
    EXPECT_TRUE(first->mFromCache);
    // Kept as a plain number, because both textures and their entry are gone by the time it is
    // checked again.
    const unsigned name = first->GetHandle();
    EXPECT_TRUE(glIsTexture(name));
    // Nothing retained the two textures, so this drops them. With them go the entry's last counts,
    // and the entry leaves the cache and takes its GL texture along.
    OZObject::ProcessDeferredReleases();
    EXPECT_EQ(mpCache->Find("Hero"), nullptr);
    EXPECT_FALSE(glIsTexture(name));
}

// A name no file supplies is said once however often it is asked for; without
// the placeholder's own file that is said too, and missing names draw nothing.
TEST_F(OZTextureTest, AMissingImageIsLoggedOncePerName)
{
    oztest::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        OZTexture* texture = OZTexture::CreateWithName("NoSuchImage");
        EXPECT_EQ(texture->GetName(), "missing");
    }
    OZObject::ProcessDeferredReleases();
    // Two requests, one line: the second request for a name already reported adds nothing. That
    // line has to name the image and mention the placeholder.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("NoSuchImage"), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("placeholder"), std::string::npos);

    // A bundle without missing.png: only the test's own folder, without it.
    mpCache.reset();
    // Deleted from disk only after the old cache, which had loaded it, is gone. The call returns 0
    // on success, and without that success the rest would still find a placeholder.
    ASSERT_EQ(remove((mTemp / "Data/Images/missing.png").c_str()), 0);
    OZFileMgr files;
    files.AddSearchPath(mTemp / "Data/");
    // The replacement file manager knows just the temporary folder, so no other search path can
    // supply missing.png.
    oztest::ScopedGlobal<OZFileMgr> setFiles(gpFileMgr, &files);
    log.Clear();
    mpCache.reset(new OZTextureCache());
    // The global still held the address of the destroyed cache, so it has to follow the new one
    // before CreateWithName is called.
    gpTextureCache = mpCache.get();
    EXPECT_EQ(mpCache->GetDefault(), nullptr);
    for (int i = 0; i < 2; ++i) {
        OZTexture* texture = OZTexture::CreateWithName("AlsoMissing");
        // With no placeholder to fall back on, a texture for an unknown name has no entry at all.
        // Code that uses GetEntry must be ready for null.
        EXPECT_EQ(texture->GetEntry(), nullptr);
    }
    OZObject::ProcessDeferredReleases();
    // One line for the absent placeholder and one for "AlsoMissing", which was asked for twice.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("The image missing has no"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("AlsoMissing"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("nothing is drawn"), std::string::npos);
    // Destroyed here, while the local file manager is still alive and installed.
    mpCache.reset();
}

TEST_F(OZTextureTest, ANameWithoutFileGivesTheMissingTexture)
{
    OZTextureCacheInfo* missing = mpCache->GetDefault();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetName(), "missing");
    // Taken as a starting value because the placeholder already has holders of its own. Only the
    // change of one up and one down matters.
    const int count = missing->GetRefCount();
    OZTexture* texture = OZTexture::CreateWithName("NoSuchImage");
    EXPECT_EQ(texture->GetEntry(), missing);
    EXPECT_EQ(missing->GetRefCount(), count + 1);
    // The texture reports the name of the entry it ended up with, not the one it was asked for.
    EXPECT_EQ(texture->GetName(), "missing");
    OZObject::ProcessDeferredReleases();
    EXPECT_EQ(missing->GetRefCount(), count);

    // Files that no decoder or PVR reader accepts fall back the same way.
    PutImage("Images/Broken.png", "garbage.png");
    // The same name is given a bad file of each kind. Both must be tried and both named in the log
    // before the placeholder is used.
    PutImage("Textures/Broken.pvr", "bgra8888_26.pvr");
    oztest::LogCapture log;
    OZTexture* broken = OZTexture::CreateWithName("Broken");
    EXPECT_EQ(broken->GetEntry(), missing);
    EXPECT_TRUE(log.Contains("Broken.png"));
    EXPECT_TRUE(log.Contains("Broken.pvr"));
}

TEST_F(OZTextureTest, EachPNGColourTypeBecomesATextureOfItsFormat)
{
    // The format follows from the image's channels, not from how they are stored. Grey gives 1 and
    // grey with alpha 2; colour gives 6 and colour with alpha 3. A palette counts as colour, with
    // or without alpha, and 1-bit grey and 16-bit RGB end up like their 8-bit kinds.
    const struct {
        const char* fixture;
        int format;
    } cases[] = {
        {"grey.png", 1},    {"grey_alpha.png", 2},    {"rgb.png", 6},   {"rgba.png", 3},
        {"palette.png", 6}, {"palette_alpha.png", 3}, {"grey1.png", 1}, {"rgb16.png", 6},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case needs a name of its own (Kind0, Kind1 and so on), because a repeated name
        // would return the entry of an earlier case.
        const std::string name = "Kind" + std::to_string(i++);
        PutImage("Images/" + name + ".png", c.fixture);
        OZTexture* texture = OZTexture::CreateWithName(name);
        EXPECT_EQ(static_cast<int>(texture->GetFormat()), c.format) << c.fixture;
        EXPECT_TRUE(glIsTexture(texture->GetHandle())) << c.fixture;
    }
}

TEST_F(OZTextureTest, TexturesFromPixelsAreRegisteredUntilReleased)
{
    // Compared as a difference, so pixel textures that are alive before the test do not disturb
    // it.
    const size_t before = OZPixelTextureRegistry::GetCount();
    const unsigned char pixels[3 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    OZTexture* texture = new OZTexture();
    // Three texels in a row are padded to a width of 4, which puts the right edge at u = 3 / 4 =
    // 0.75. The height of 1 is a power of two already and stays.
    texture->InitWithPixels(3, 1, OZTextureFormat::RGBA8888, "Strip", pixels);
    EXPECT_FALSE(texture->mFromCache);
    EXPECT_TRUE(texture->mClampS);
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetHeight(), 1u);
    EXPECT_EQ(texture->GetUVRect(), OZRect(0.0f, 0.0f, 0.75f, 1.0f));
    const unsigned name = texture->GetHandle();
    // Textures made from pixels are looked up by GL name in this registry instead of by image name
    // in the cache.
    EXPECT_EQ(OZPixelTextureRegistry::Find(name), texture->GetEntry());
    EXPECT_EQ(OZPixelTextureRegistry::GetCount(), before + 1);
    const std::vector<unsigned char> texels = ReadTexture(name, 4, 1);
    // Three red texels as given, then the padding texel, zero in all four channels.
    EXPECT_EQ(std::vector<unsigned char>(texels.begin(), texels.begin() + 16),
              (std::vector<unsigned char>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0}));
    // This was the only count, so registry entry and GL texture go at once, with no deferred
    // release to wait for.
    texture->Release();
    EXPECT_EQ(OZPixelTextureRegistry::Find(name), nullptr);
    EXPECT_EQ(OZPixelTextureRegistry::GetCount(), before);
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(OZTextureTest, AContextResetRemakesPixelAndCachedTextures)
{
    PutImage("Images/Hero.png", "quadrants.png");
    OZTexture* cached = OZTexture::CreateWithName("Hero");
    // The test's own count, which keeps the texture whatever happens to the one CreateWithName
    // leaves to the deferred release.
    cached->Retain();
    OZTexture* fromPixels = new OZTexture();
    // Null pixels are allowed and give a texture of the stated size and format without contents.
    fromPixels->InitWithPixels(16, 16, OZTextureFormat::Alpha8, "Glyphs", nullptr);
    // The entry must be the same object after the reset, since textures keep pointing to it. Its
    // GL texture is what gets made anew.
    OZTextureCacheInfo* pixelEntry = fromPixels->GetEntry();

    mpHarness->Renderer().ResetContext();
    EXPECT_EQ(fromPixels->GetEntry(), pixelEntry);
    // Looked up by the name the entry holds now: if the registry were not kept in step with a new
    // name, this would not find it. The old name is not compared, as GL may hand out the same
    // number again.
    EXPECT_EQ(OZPixelTextureRegistry::Find(pixelEntry->mTexture), pixelEntry);
    EXPECT_EQ(pixelEntry->mWidth, 16u);
    EXPECT_EQ(static_cast<int>(pixelEntry->mFormat), 0);
    EXPECT_TRUE(glIsTexture(pixelEntry->mTexture));
    // The cached entry loaded its file again.
    EXPECT_TRUE(cached->GetEntry()->IsLoaded());
    EXPECT_TRUE(glIsTexture(cached->GetHandle()));
    // Texel 0 is the image's bottom left: blue.
    const std::vector<unsigned char> texels = ReadTexture(cached->GetHandle(), 64, 64);
    // Red is 0 and blue 255. The picture itself is back, not merely a texture of the right size.
    EXPECT_EQ(texels[0], 0);
    EXPECT_EQ(texels[2], 255);
    cached->Release();
    fromPixels->Release();
}

TEST_F(OZTextureTest, BindAppliesTheTexturesOwnWrapFlags)
{
    PutImage("Images/Hero.png", "quadrants.png");
    OZTexture* texture = OZTexture::CreateWithName("Hero");
    OZTextureCacheInfo* entry = texture->GetEntry();
    ASSERT_TRUE(entry->mClampS);
    // Clamping differs per axis so that a mix-up of S and T would show. The flags belong to the
    // texture, while the entry may be shared with others of the same name, so they are applied at
    // each bind.
    texture->SetClamp(false, true);
    texture->Bind();
    EXPECT_FALSE(entry->mClampS);
    EXPECT_TRUE(entry->mClampT);
    GLint wrapS = 0;
    GLint wrapT = 0;
    // GL answers for the texture bound to the active unit, so these reads depend on Bind having
    // really bound this one.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    // The state table has to agree with GL about the bound texture and carry its format as well.
    EXPECT_EQ(mpHarness->States().GetState(OZRenderState::Texture0), entry->mTexture);
    EXPECT_EQ(mpHarness->States().GetState(OZRenderState::TextureFormat0), 3u);
}

TEST_F(OZTextureTest, PVRFilesLoadWithTheirFormat)
{
    // Several file variants lead to one format: the two PVRTC 2-bit files give 8, and the 4-bit
    // ones, the v3 file among them, give 7. The file with mipmaps gets the same format as the one
    // without.
    const struct {
        const char* fixture;
        int format;
    } cases[] = {
        {"pvrtc2_12.pvr", 8}, {"pvrtc4_13.pvr", 7}, {"rgba4444_16.pvr", 4},   {"rgba8888_18.pvr", 3},
        {"rgb565_19.pvr", 6}, {"rgb888_21.pvr", 5}, {"pvrtc2_24.pvr", 8},     {"pvrtc4_25.pvr", 7},
        {"a8_27.pvr", 0},     {"v3_pvrtc4.pvr", 7}, {"rgba8888_mips.pvr", 3},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "Pvr" + std::to_string(i++);
        PutImage("Textures/" + name + ".pvr", c.fixture);
        OZTexture* texture = OZTexture::CreateWithName(name);
        // A rejected file would give the placeholder, which has a valid GL texture too. Ruling
        // that out first keeps the glIsTexture check below meaningful.
        ASSERT_NE(texture->GetEntry(), mpCache->GetDefault()) << c.fixture;
        EXPECT_EQ(static_cast<int>(texture->GetFormat()), c.format) << c.fixture;
        EXPECT_TRUE(glIsTexture(texture->GetHandle())) << c.fixture;
        EXPECT_EQ(texture->GetUVRect(), OZRect(0.0f, 0.0f, 1.0f, 1.0f)) << c.fixture;
    }
}

TEST_F(OZTextureTest, APixelJobCompletesWithATextureOnTheMainThread)
{
    PutImage("Images/Rect.png", "rect100x60.png");
    // Local to the test, so the worker is destroyed before the fixture that its jobs call back
    // into.
    OZWorkerThread worker;
    RunJob(worker, "Rect");
    ASSERT_NE(mLoaded, nullptr);
    EXPECT_EQ(mLoaded->GetWidth(), 128u);
    EXPECT_EQ(mLoaded->GetHeight(), 64u);
    EXPECT_EQ(mLoaded->GetContentSize(), OZSize(100.0f, 60.0f));
    EXPECT_TRUE(glIsTexture(mLoaded->GetHandle()));
    // A job's texture is registered like one made from pixels, with an entry found by its GL name.
    EXPECT_EQ(OZPixelTextureRegistry::Find(mLoaded->GetHandle()), mLoaded->GetEntry());
    // Texel 0 is the image's bottom left, as for a texture of the cache.
    const std::vector<unsigned char> texels = ReadTexture(mLoaded->GetHandle(), 128, 64);
    EXPECT_EQ(std::vector<unsigned char>(texels.begin(), texels.begin() + 4),
              (std::vector<unsigned char>{0, 0, 255, 255}));
    // Gives back the count OnLoaded took, before the next job replaces mLoaded.
    mLoaded->Release();

    // A name without file completes with no texture.
    RunJob(worker, "Nowhere");
    EXPECT_EQ(mLoaded, nullptr);

    // A listener that does not retain the texture leaves none alive.
    mRetain = false;
    // Read after the first texture was released, so the job below must leave the count just as it
    // is here.
    const size_t registered = OZPixelTextureRegistry::GetCount();
    RunJob(worker, "Rect");
    // Proves that the callback did see a live texture; without it the next check would also pass
    // if none had been made. mLoaded itself must not be used from here on.
    EXPECT_NE(mLoadedName, 0u);
    EXPECT_FALSE(glIsTexture(mLoadedName));
    EXPECT_EQ(OZPixelTextureRegistry::GetCount(), registered);
}

// One picture through every path: red top left, green top right, blue bottom
// left, white bottom right, drawn with the UV rectangle's top (high v) at the top
// of the quad. PVR files hold their rows either way round and say which.
TEST_F(OZTextureTest, EveryPathDrawsTheSameWayUp)
{
    // The tolerance is for JPEG, whose lossy compression shifts the colours a little; every other
    // path must match exactly. Q7 also shows that drawing by the UV rectangle leaves the zero
    // padding out.
    const struct {
        const char* file;
        const char* fixture;
        int tolerance;
    } cases[] = {
        {"Images/Q0.png", "quadrants.png", 0},
        {"Images/Q1.jpg", "quadrants.jpg", 16},
        {"Textures/Q2.pvr", "quadrants.pvr", 0},
        {"Textures/Q3.pvr", "quadrants_2bpp.pvr", 0},
        {"Textures/Q4.pvr", "rgba8888_18.pvr", 0},
        {"Textures/Q5.pvr", "rgb565_19.pvr", 0},
        {"Textures/Q6.pvr", "rgba4444_16.pvr", 0},
        {"Images/Q7.png", "rect100x60.png", 0},
        {"Textures/Q8.pvr", "quadrants_upward.pvr", 0},
        {"Textures/Q9.pvr", "quadrants_upward_pvrtc4.pvr", 0},
        {"Textures/Q10.pvr", "v3_rgba8888_upward.pvr", 0},
        {"Textures/Q11.pvr", "v3_rgba8888_downward.pvr", 0},
        {"Textures/Q12.pvr", "rgb888_21.pvr", 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        PutImage(c.file, c.fixture);
        // The name is built from the counter alone, so the table's rows must stay in the order of
        // their Q numbers.
        OZTexture* texture = OZTexture::CreateWithName("Q" + std::to_string(i++));
        ASSERT_NE(texture->GetEntry(), mpCache->GetDefault()) << c.fixture;
        mpHarness->ClearScreen(0);
        DrawTexture(*texture, 0, 0, kScreen, kScreen);
        mpHarness->ReadScreen();
        // One sample in each quarter of the picture, with y counted from the top. A flipped path
        // would swap red with blue and green with white.
        EXPECT_TRUE(Near(mpHarness->Pixel(32, 32), kRed, c.tolerance)) << c.fixture;
        EXPECT_TRUE(Near(mpHarness->Pixel(96, 32), kGreen, c.tolerance)) << c.fixture;
        EXPECT_TRUE(Near(mpHarness->Pixel(32, 96), kBlue, c.tolerance)) << c.fixture;
        EXPECT_TRUE(Near(mpHarness->Pixel(96, 96), kWhite, c.tolerance)) << c.fixture;
    }
}

} // namespace

namespace {

TEST_F(OZTextureTest, TheGLTextureLimitBoundsTheDecoders)
{
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // The limit must come from the GL in use, so it is compared with what GL reports and not with
    // a constant.
    EXPECT_EQ(OZImageDecoder::GetMaxTextureSide(), static_cast<unsigned>(maxSide));
}

TEST_F(OZTextureTest, MemoryUsageCountsEveryTextureByFormat)
{
    PutImage("Images/Rect.png", "rect100x60.png");
    PutImage("Images/Rgb.png", "rgb.png");
    // Neither texture is retained. They are alive for the count below because no deferred release
    // runs in between.
    OZTexture* rect = OZTexture::CreateWithName("Rect");
    OZTexture* rgb = OZTexture::CreateWithName("Rgb");
    OZTexture* glyphs = new OZTexture();
    // Made from pixels and so not an entry of the cache, yet it has to appear in the cache's sums.
    glyphs->InitWithPixels(256, 256, OZTextureFormat::Alpha8, "Glyphs", nullptr);
    const auto buckets = mpCache->ComputeMemoryUsage();
    // "Rect" is the one RGBA texture; "missing" is an RGB image.
    const OZTextureCache::TexBucket rgba = buckets.Get(3, OZTextureCache::TexBucket());
    EXPECT_EQ(rgba.mCount, 1u);
    // Bytes are those of the padded texture: 128 x 64 x 4 = 32768. Padding is the part outside the
    // image: (8192 - 6000) x 4 = 8768.
    EXPECT_EQ(rgba.mBytes, 128u * 64u * 4u);
    EXPECT_EQ(rgba.mPaddingBytes, (128u * 64u - 100u * 60u) * 4u);
    const OZTextureCache::TexBucket rgb565 = buckets.Get(6, OZTextureCache::TexBucket());
    EXPECT_EQ(rgb565.mCount, 2u); // "Rgb" (4 x 2) and "missing" (2 x 2)
    // Two bytes a texel: (8 + 4) x 2 = 24.
    EXPECT_EQ(rgb565.mBytes, (4u * 2u + 2u * 2u) * 2u);
    const OZTextureCache::TexBucket alpha = buckets.Get(0, OZTextureCache::TexBucket());
    // Lower bounds only, so other alpha textures that are alive do not fail the test; this one
    // alone brings 65536 bytes.
    EXPECT_GE(alpha.mCount, 1u);
    EXPECT_GE(alpha.mBytes, 256u * 256u);
    glyphs->Release();
    (void)rect;
    (void)rgb;
}

} // namespace
