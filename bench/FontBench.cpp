// Drawing 2,000 glyphs of cached text at three sizes against FreeType's own glyph
// cache (FTC_SBitCache) looking up the same glyphs of the same face, in the same
// run. Warm: every glyph is cached on both sides; cold: the font (ours) or the
// cache manager (FreeType's) starts empty and rasterises what the text needs. A
// warm glyph (layout with kerning, the glyph lookup and the quad handed to a
// render delegate, as a label draws) must cost at most 1.5x a cache lookup.
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZRect.h"
#include "Code/System/OZGLContext.h"
#include "Code/Render/OZFont.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZIFontRenderDelegate.h"
#include "Code/Render/OZRenderer.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MODULE_H

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Length of the text in characters. The fixture cuts its text to exactly this, and the per-glyph
// figures divide a whole pass by it.
constexpr int kGlyphs = 2000;
// Must hold the same sizes as the Arg() lists of the registered benchmarks, since main builds
// names such as "BM_FontWarm/12" from them to find the times.
const int kSizes[] = {12, 24, 48};
constexpr double kLimit = 1.5;

/// Does what a label does with each glyph: keeps its rectangles.
class LabelDelegate : public OZIFontRenderDelegate {
public:
    // Summing the coordinates gives the timed loops a result to pass to DoNotOptimize, so the
    // glyph work cannot be dropped as unused.
    void RenderGlyph(OZTextureAtlas* page, const OZRect& rect, const OZRect& uv) override
    {
        mSum += rect.x + rect.width + uv.x;
        mPage = page;
    }
    float mSum = 0.0f;
    OZTextureAtlas* mPage = nullptr;
};

// FreeType's cache manager reads memory it never wrote (FreeType 2.12's
// FTC_Manager_New); where that memory is not zero, every lookup renders its
// glyph again. The peer's library therefore allocates zeroed memory.
void* ZeroedAlloc(FT_Memory, long size)
{
    return calloc(1, static_cast<size_t>(size));
}

void ZeroedFree(FT_Memory, void* block)
{
    free(block);
}

// realloc leaves the added bytes undefined, so only the tail is cleared: growing from 100 to 160
// bytes zeroes bytes 100 to 159. On failure the old block stays valid and null is returned, as
// FreeType expects of its allocator.
void* ZeroedRealloc(FT_Memory, long oldSize, long newSize, void* block)
{
    void* grown = realloc(block, static_cast<size_t>(newSize));
    if (grown != nullptr && newSize > oldSize) {
        memset(static_cast<char*>(grown) + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    }
    return grown;
}

FT_MemoryRec_ gZeroedMemory = {nullptr, ZeroedAlloc, ZeroedFree, ZeroedRealloc};

// Called by the cache manager when it needs a face it does not hold. The id is the address of the
// string with the font's bytes; FreeType reads from that memory without copying it, so the string
// must stay alive and unchanged as long as the face is open.
FT_Error RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face)
{
    const std::string* bytes = static_cast<const std::string*>(id);
    return FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes->data()),
                              static_cast<FT_Long>(bytes->size()), 0, face);
}

// State shared by the benchmarks: the engine's font manager on one side, FreeType's cache manager
// on the other, both fed from the same bytes and the same text. The engine's globals point at
// members of this object, so it has to outlive any use of them.
struct Fixture {
    Fixture()
    {
        ozbench::UseHeadlessGL();
        ozbench::PrintLog(OZLogLevel::Info);
        mFileMgr.AddSearchPath(OZ_BENCH_DATA);
        gpFileMgr = &mFileMgr;
        gpMessageMgr = &mMessages;
        mpContext = OZGLContext::Create(64, 64);
        if (mpContext) {
            gpGLContext = mpContext.get();
            mpRenderer = ozbench::CreateRenderer();
        } else {
            fprintf(stderr, "no GL context: the glyph pages pack without textures\n");
        }
        gpFontMgr = &mFonts;
        // Has to be read before the character lookups below, which make the cache manager open the
        // face from these bytes.
        mVera = ReadAll(std::string(OZ_BENCH_DATA) + "Fonts/Vera.ttf");

        // 2,000 code points of running text, with kerning pairs.
        const std::string line = "The quick brown fox jumps over the lazy dog. AV To Wy LT 0123456789! ";
        while (mText.size() < kGlyphs) {
            mText += line;
        }
        // The line has 69 characters, so 29 copies give 2,001 and this drops the last one.
        mText.resize(kGlyphs);

        // FT_New_Library is used because it accepts a custom allocator, which FT_Init_FreeType
        // does not. It starts without modules, so the font drivers and renderers must be added
        // before a face can be opened.
        FT_New_Library(&gZeroedMemory, &mLibrary);
        FT_Add_Default_Modules(mLibrary);
        FT_Set_Default_Properties(mLibrary);
        // The zeros select FreeType's default limits for open faces and sizes; the cache may hold
        // 8 MiB of glyph data.
        FTC_Manager_New(mLibrary, 0, 0, 8 << 20, RequestFace, nullptr, &mCacheMgr);
        FTC_SBitCache_New(mCacheMgr, &mSBits);
        FTC_CMapCache_New(mCacheMgr, &mCMaps);
        for (char c : mText) {
            // Glyph indices are resolved once here, so the FreeType loops time the bitmap lookup
            // without a character map lookup. The text is plain ASCII, so one byte is one
            // character.
            mIndices.push_back(FTC_CMapCache_Lookup(mCMaps, FaceId(), 0, static_cast<unsigned char>(c)));
        }
    }
    // Order matters: the cache manager's faces belong to the library, so it goes first, and the
    // fonts are cleared while the renderer and the GL context still exist.
    ~Fixture()
    {
        FTC_Manager_Done(mCacheMgr);
        FT_Done_Library(mLibrary);
        mFonts.Clear();
        gpFontMgr = nullptr;
        mpRenderer.reset();
        mpContext.reset();
    }

    // Returns an empty string when the file cannot be opened.
    static std::string ReadAll(const std::string& path)
    {
        std::string bytes;
        if (FILE* file = fopen(path.c_str(), "rb")) {
            char buffer[65536];
            size_t count = 0;
            while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0) {
                bytes.append(buffer, count);
            }
            fclose(file);
        }
        return bytes;
    }
    // The address serves both as the cache's key for the face and as the pointer RequestFace casts
    // back, so each lookup must use this same value.
    FTC_FaceID FaceId() { return static_cast<FTC_FaceID>(&mVera); }
    FTC_ImageTypeRec ImageType(int size)
    {
        FTC_ImageTypeRec type;
        type.face_id = FaceId();
        // A width of 0 makes FreeType use the height for both directions.
        type.width = 0;
        type.height = static_cast<FT_UInt>(size);
        type.flags = FT_LOAD_DEFAULT | FT_LOAD_RENDER;
        return type;
    }
    /// An empty manager with the face's bytes filed (no file read in the timing).
    void ResetFonts()
    {
        mFonts.Clear();
        mFonts.SetScale(1.0f);
        mFonts.AddFontBytes("Vera", reinterpret_cast<const unsigned char*>(mVera.data()), mVera.size());
    }

    OZFileMgr mFileMgr;
    OZMessageMgr mMessages;
    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZRenderer> mpRenderer;
    OZFontMgr mFonts;
    std::string mVera;
    OZString mText;
    FT_Library mLibrary = nullptr;
    FTC_Manager mCacheMgr = nullptr;
    FTC_SBitCache mSBits = nullptr;
    FTC_CMapCache mCMaps = nullptr;
    std::vector<FT_UInt> mIndices;
};

Fixture& GetFixture()
{
    // Never deleted, so the fixture lasts until the process ends and no GL or FreeType teardown
    // runs among the static destructors.
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_FontWarm(benchmark::State& state)
{
    Fixture& f = GetFixture();
    f.ResetFonts();
    OZFont* font = f.mFonts.GetFont("Vera", nullptr, static_cast<float>(state.range(0)));
    LabelDelegate delegate;
    // This first draw rasterises the glyphs and the upload after it clears the pending ones, so
    // the timed passes find them cached.
    font->DrawString(f.mText, OZVector2(0, 0), 0, &delegate);
    OZFont::UploadPendingGlyphs();
    for (auto _ : state) {
        font->DrawString(f.mText, OZVector2(0, 0), 0, &delegate);
    }
    benchmark::DoNotOptimize(delegate.mSum);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_FTCWarm(benchmark::State& state)
{
    Fixture& f = GetFixture();
    FTC_ImageTypeRec type = f.ImageType(static_cast<int>(state.range(0)));
    FTC_SBit sbit = nullptr;
    // Fills the cache for this size before timing; repeated characters in the text are hits
    // already.
    for (FT_UInt index : f.mIndices) {
        FTC_SBitCache_Lookup(f.mSBits, &type, index, &sbit, nullptr);
    }
    int sum = 0;
    for (auto _ : state) {
        for (FT_UInt index : f.mIndices) {
            // No node is requested, so the cache keeps no reference for the caller and a later
            // lookup may flush the bitmap. It is therefore read at once and not kept.
            FTC_SBitCache_Lookup(f.mSBits, &type, index, &sbit, nullptr);
            sum += sbit->xadvance;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_FontCold(benchmark::State& state)
{
    Fixture& f = GetFixture();
    LabelDelegate delegate;
    for (auto _ : state) {
        // Inside the loop on purpose: each pass pays for emptying the manager, filing the bytes,
        // creating the font, rasterising and uploading.
        f.ResetFonts();
        OZFont* font = f.mFonts.GetFont("Vera", nullptr, static_cast<float>(state.range(0)));
        font->DrawString(f.mText, OZVector2(0, 0), 0, &delegate);
        OZFont::UploadPendingGlyphs();
    }
    benchmark::DoNotOptimize(delegate.mSum);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_FTCCold(benchmark::State& state)
{
    Fixture& f = GetFixture();
    FTC_ImageTypeRec type = f.ImageType(static_cast<int>(state.range(0)));
    FTC_SBit sbit = nullptr;
    int sum = 0;
    for (auto _ : state) {
        // Drops the faces and sizes along with the glyphs, so each pass also opens the face again
        // through RequestFace, from memory.
        FTC_Manager_Reset(f.mCacheMgr);
        for (FT_UInt index : f.mIndices) {
            FTC_SBitCache_Lookup(f.mSBits, &type, index, &sbit, nullptr);
            sum += sbit->xadvance;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

/// Warm glyphs, ours and FreeType's cache lookups, timed in turns (20 passes
/// over the text each, 40 rounds) so that the machine's load falls on both
/// alike: the median of the rounds' ratios, ours / FreeType's.
double InterleavedWarmRatio(int size)
{
    using Clock = std::chrono::steady_clock;
    Fixture& f = GetFixture();
    f.ResetFonts();
    OZFont* font = f.mFonts.GetFont("Vera", nullptr, static_cast<float>(size));
    LabelDelegate delegate;
    font->DrawString(f.mText, OZVector2(0, 0), 0, &delegate);
    OZFont::UploadPendingGlyphs();
    FTC_ImageTypeRec type = f.ImageType(size);
    FTC_SBit sbit = nullptr;
    for (FT_UInt index : f.mIndices) {
        FTC_SBitCache_Lookup(f.mSBits, &type, index, &sbit, nullptr);
    }
    int sum = 0;
    std::vector<double> ratios;
    for (int round = 0; round < 40; ++round) {
        const Clock::time_point start = Clock::now();
        for (int pass = 0; pass < 20; ++pass) {
            font->DrawString(f.mText, OZVector2(0, 0), 0, &delegate);
        }
        // One reading ends our half and starts FreeType's, so no time falls between them. Each
        // half handles 20 x 2,000 = 40,000 glyphs, which makes the ratio of the times the ratio
        // per glyph.
        const Clock::time_point middle = Clock::now();
        for (int pass = 0; pass < 20; ++pass) {
            for (FT_UInt index : f.mIndices) {
                FTC_SBitCache_Lookup(f.mSBits, &type, index, &sbit, nullptr);
                sum += sbit->xadvance;
            }
        }
        const Clock::time_point end = Clock::now();
        ratios.push_back(std::chrono::duration<double>(middle - start).count() /
                         std::chrono::duration<double>(end - middle).count());
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(delegate.mSum);
    std::sort(ratios.begin(), ratios.end());
    // With 40 rounds this is the 21st smallest ratio, the upper of the two middle ones; a few
    // disturbed rounds hardly move it.
    return ratios[ratios.size() / 2];
}

BENCHMARK(BM_FontWarm)->Arg(12)->Arg(24)->Arg(48);
BENCHMARK(BM_FTCWarm)->Arg(12)->Arg(24)->Arg(48);
BENCHMARK(BM_FontCold)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FTCCold)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    // Builds the fixture before the first benchmark runs, so font loading and GL setup fall
    // outside the timings.
    GetFixture();
    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool within = true;
    for (int size : kSizes) {
        const std::string arg = "/" + std::to_string(size);
        // Seconds per pass to nanoseconds per glyph: a pass of 50 microseconds is 25 ns.
        const double warm = reporter.Time("BM_FontWarm" + arg) / kGlyphs * 1e9;
        const double lookup = reporter.Time("BM_FTCWarm" + arg) / kGlyphs * 1e9;
        const double cold = reporter.Time("BM_FontCold" + arg) / kGlyphs * 1e9;
        const double coldLookup = reporter.Time("BM_FTCCold" + arg) / kGlyphs * 1e9;
        // The separate figures are only printed for information, and left out when either time is
        // not positive.
        if (warm > 0 && lookup > 0) {
            printf("size %2d, separate runs: warm glyph %.1f ns, FTC_SBitCache lookup %.1f ns: ratio %.2f\n", size,
                   warm, lookup, warm / lookup);
        }
        if (cold > 0 && coldLookup > 0) {
            printf("size %2d, separate runs: cold glyph %.1f ns, cold FTC_SBitCache lookup %.1f ns: ratio %.2f\n", size,
                   cold, coldLookup, cold / coldLookup);
        }
        // The limit holds for the ratio measured in turns.
        const double ratio = InterleavedWarmRatio(size);
        // Once false it stays false, but the remaining sizes are still measured and printed. A
        // ratio of exactly 1.5 passes.
        within = within && ratio <= kLimit;
        printf("size %2d, in turns: a warm glyph costs %.2fx an FTC_SBitCache lookup (limit %.1f)%s\n", size, ratio,
               kLimit, ratio <= kLimit ? "" : "  OVER THE LIMIT");
    }
    benchmark::Shutdown();
    return ozbench::ExitStatus(reporter, within);
}
