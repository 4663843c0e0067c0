// A screen of about 500 views (rows of a coloured row view, a label, an image
// and a styled text button) on GL ES 2.0 through SDL's offscreen driver:
//   BM_UILayout  lays the whole screen out again (detach and attach: styles,
//                layout, draw objects), as a screen does when it is presented;
//   BM_UIRelayoutRow  moves one row (its frame changes, so it is rebuilt);
//   BM_UIDraw    one UI frame: numbering, sorting and drawing every batch, then
//                a one-pixel read so the GL has finished.
// Each reports the views, the batches and the draw calls (glDrawElements) of a
// frame, counted by the GL call counter.
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZColor.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZMessageMgr.h"
#include "Code/Core/OZNames.h"
#include "Code/Core/OZObject.h"
#include "Code/Data/OZEnumRegistry.h"
#include "Code/Data/OZInfoSchema.h"
#include "Code/Data/OZTypedFactory.h"
#include "Code/System/OZGLContext.h"
#include "Code/Registration/OZRegisterEngineClasses.h"
#include "Code/Registration/OZRegisterEnums.h"
#include "Code/Registration/OZRegisterValueTypes.h"
#include "Code/Render/OZFontMgr.h"
#include "Code/Render/OZGLCallCounter.h"
#include "Code/Render/OZRenderer.h"
#include "Code/Render/OZTextureCache.h"
#include "Code/UI/OZImageView.h"
#include "Code/UI/OZLabel.h"
#include "Code/UI/OZTextButton.h"
#include "Code/UI/OZUIDrawMgr.h"
#include "Code/UI/OZUIStyle.h"
#include "Code/UI/OZUIStyleMgr.h"
#include "Code/UI/OZView.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>
#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// The three benchmarks time work on one shared screen, built by the first of them to ask for it
// and then kept for the whole process. The engine's managers are reached through global pointers,
// so the fixture fills these step by step before it creates any view. Without a GL context the
// root view stays null, and each benchmark tests for that before touching anything else. A
// benchmark runs its timed loop first and then draws one extra, untimed frame for the counters. As
// the tree is shared, each one leaves it attached and in its original layout for the next.
constexpr int kWidth = 960;
constexpr int kHeight = 640;
// Rows share the height evenly: 640 / 62 gives about 10.3 pixels each, so row 31 starts at y =
// 320.
constexpr int kRows = 62;

// Counts the view itself and, by recursion, everything below it; a view without children gives 1.
int CountViews(const OZView* view)
{
    int count = 1;
    for (const OZView* child : view->GetChildren()) {
        count += CountViews(child);
    }
    return count;
}

struct Fixture {
    // The order matters: files and settings come first, then the context, the renderer and the
    // managers, and the views last. Each global is set as soon as its object exists, so later
    // steps can reach the earlier ones.
    Fixture()
    {
        ozbench::UseHeadlessGL();
        ozbench::PrintLog(OZLogLevel::Info);
        // Images of the screen, written to a folder of its own.
        char pattern[] = "/tmp/ozbench-ui-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        // If it fails, the images go straight under /tmp/.
        const char* made = mkdtemp(pattern);
        mFolder = made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
        // The folder must exist before the images are written, as lodepng does not create
        // directories.
        mkdir((mFolder + "Images").c_str(), 0700);
        WritePng("Images/white.png", 255, 255, 255);
        WritePng("Images/missing.png", 255, 0, 255);
        WritePng("Images/Icon.png", 40, 160, 90);

        gPlatformSettings.mScreenWidth = kWidth;
        gPlatformSettings.mScreenHeight = kHeight;
        gPlatformSettings.mContentScale = 1.0f;
        gPlatformSettings.mResolutionScale = 1.0f;
        gPlatformSettings.mCachesFolder = mFolder + "Caches/";
        mFileMgr.AddSearchPath(mFolder);
        mFileMgr.AddSearchPath(OZ_BENCH_DATA);
        gpFileMgr = &mFileMgr;
        gpMessageMgr = &mMessages;
        mpContext = OZGLContext::Create(kWidth, kHeight);
        if (!mpContext) {
            fprintf(stderr, "no GL context: nothing to draw with\n");
            // Leaves mpRoot null, which is how the benchmarks recognise a fixture they cannot use.
            return;
        }
        gpGLContext = mpContext.get();
        mpRenderer = ozbench::CreateRenderer();
        mpSchemas.reset(new OZInfoSchemaRegistry());
        gpInfoSchemaRegistry = mpSchemas.get();
        OZRegisterEngineEnums(mEnums);
        gpEnumRegistry = &mEnums;
        OZRegisterValueTypes(mValueTypes);
        gpValueTypeFactory = &mValueTypes;
        mpTextures.reset(new OZTextureCache());
        gpTextureCache = mpTextures.get();
        mpFonts.reset(new OZFontMgr());
        gpFontMgr = mpFonts.get();
        mpFonts->LoadFontInit();
        mpStyles.reset(new OZUIStyleMgr());
        gpUIStyleMgr = mpStyles.get();
        // Registered under the default style name, the one that the labels and buttons below are
        // created with.
        mpStyles->AddStyle(new OZUIStyle("System"), OZStyleName::Default());
        const OZRect screen(0, 0, kWidth, kHeight);
        mpDraw.reset(new OZUIDrawMgr(screen, screen, nullptr));
        gpUIDrawMgr = mpDraw.get();

        mpRoot.reset(new OZView(screen));
        const float rowHeight = static_cast<float>(kHeight) / kRows;
        for (int r = 0; r < kRows; ++r) {
            OZView* row = new OZView(OZRect(0, r * rowHeight, kWidth, rowHeight));
            // Red cycles through seven shades, from 20 for row 0 to 140 for row 6, and is back at
            // 20 for row 7.
            row->SetProperty(OZViewKey::BackgroundColor(), OZColor(20 + r % 7 * 20, 30, 60, 255));
            OZString text;
            text.Format("Row %d", r);
            OZLabel* label = new OZLabel(OZRect(10, 0, 300, 1), text, OZStyleName::Default());
            label->SetProperty(OZStyleKey::FontSize(), 12);
            row->AddChild(label);
            row->AddChild(new OZImageView(OZRect(320, 1, rowHeight - 2, rowHeight - 2), "Icon"));
            row->AddChild(new OZTextButton(OZRect(400, 1, 200, rowHeight - 2), "Go", OZStyleName::Default()));
            mpRoot->AddChild(row);
        }
        // Attached only once all rows are in place, so the tree is complete when it is first laid
        // out.
        mpRoot->Attach();
        mpDraw->SetNumberingRoot(mpRoot.get());
        // Counted after attaching, so child views added by then are included.
        mViews = CountViews(mpRoot.get());
    }

    void WritePng(const std::string& relative, unsigned char r, unsigned char g, unsigned char b)
    {
        std::vector<unsigned char> pixels;
        // 16 opaque RGBA pixels of one colour, which make the 4 x 4 image encoded below.
        for (int i = 0; i < 16; ++i) {
            pixels.insert(pixels.end(), {r, g, b, 255});
        }
        lodepng::encode(mFolder + relative, pixels, 4, 4);
    }

    /// One UI frame, finished by the GL.
    void Frame()
    {
        // Glyphs still waiting from layout go to their texture before the batches that sample it
        // are drawn.
        mpFonts->UploadPendingGlyphs();
        mpDraw->Draw();
        unsigned char pixel[4];
        // Reading a pixel back makes the GL complete the drawing, so a timed frame includes its
        // rendering and not just the issuing of commands.
        mpRenderer->ReadPixels(0, 0, 1, 1, pixel);
        OZObject::ProcessDeferredReleases();
    }

    void Report(benchmark::State& state)
    {
        // Resetting just before a single frame makes draw_calls a per-frame figure, whatever
        // number of iterations ran before.
        OZGLCallCounter::Reset();
        Frame();
        state.counters["views"] = mViews;
        state.counters["batches"] = static_cast<double>(mpDraw->GetBatches().Size());
        state.counters["draw_calls"] = OZGLCallCounter::Get(OZGLCall::DrawElements);
    }

    std::string mFolder;
    OZFileMgr mFileMgr;
    OZMessageMgr mMessages;
    OZEnumRegistry mEnums;
    OZTypedFactory<void> mValueTypes{OZHashKey::Null};
    std::unique_ptr<OZGLContext> mpContext;
    std::unique_ptr<OZRenderer> mpRenderer;
    std::unique_ptr<OZInfoSchemaRegistry> mpSchemas;
    std::unique_ptr<OZTextureCache> mpTextures;
    std::unique_ptr<OZFontMgr> mpFonts;
    std::unique_ptr<OZUIStyleMgr> mpStyles;
    std::unique_ptr<OZUIDrawMgr> mpDraw;
    // Declared after the managers, so it would be destroyed before them.
    std::unique_ptr<OZView> mpRoot;
    int mViews = 0;
};

Fixture& GetFixture()
{
    // Allocated and never deleted, so the global pointers into it stay valid until the process
    // ends. It is built during the first benchmark call, ahead of the timed loop.
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void BM_UILayout(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (!f.mpRoot) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        f.mpRoot->Detach();
        f.mpRoot->Attach();
        // Releases deferred by the rebuild are processed within the iteration, so their cost is
        // measured and they do not pile up.
        OZObject::ProcessDeferredReleases();
    }
    f.Report(state);
}

void BM_UIRelayoutRow(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (!f.mpRoot) {
        state.SkipWithError("no GL context");
        return;
    }
    // Row 31, in the middle of the screen.
    OZView* row = f.mpRoot->GetChildren()[kRows / 2];
    const OZRect frame = row->GetStoredFrame();
    int step = 0;
    for (auto _ : state) {
        OZRect moved = frame;
        // Alternates between x = 5 (odd steps) and x = 2 (even steps). The stored x is 0, so every
        // call, the first included, passes a frame that differs from the current one.
        moved.x = static_cast<float>(++step % 2 * 3 + 2);
        row->SetFrame(moved);
        OZObject::ProcessDeferredReleases();
    }
    // Puts the row back, so that the reported frame and later benchmarks see the original screen.
    row->SetFrame(frame);
    f.Report(state);
}

void BM_UIDraw(benchmark::State& state)
{
    Fixture& f = GetFixture();
    if (!f.mpRoot) {
        state.SkipWithError("no GL context");
        return;
    }
    // One frame outside the timing takes the first-time work, such as glyph uploads left over from
    // layout.
    f.Frame();
    for (auto _ : state) {
        f.Frame();
    }
    f.Report(state);
}

} // namespace

BENCHMARK(BM_UILayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UIRelayoutRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIDraw)->Unit(benchmark::kMillisecond);
