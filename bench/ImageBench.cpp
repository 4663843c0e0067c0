// Decoding a 1024 x 1024 PNG against reading the same converted pixels from the
// decoded-pixel cache (what a second start of the game does).
#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Render/OZPNGImageDecoder.h"

#include <benchmark/benchmark.h>
#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Makes a temporary folder with one generated PNG in it and points the engine's file manager and
// caches folder there, so both benchmarks work on files of their own.
struct Fixture {
    Fixture()
    {
        // Must be a writable array, because mkdtemp replaces the six X characters in place.
        char folder[] = "/tmp/oz_image_bench_XXXXXX";
        mFolder = std::string(mkdtemp(folder)) + "/";
        gpFileMgr = &mFileMgr;
        gPlatformSettings.mCachesFolder = mFolder + "Caches/";
        // An opaque picture with some detail, so that it compresses like artwork.
        std::vector<unsigned char> rgb(1024 * 1024 * 3);
        for (unsigned y = 0; y < 1024; ++y) {
            for (unsigned x = 0; x < 1024; ++x) {
                unsigned char* p = &rgb[(y * 1024 + x) * 3];
                // The casts keep the low 8 bits, so the patterns wrap: at x = 300, y = 100 the
                // pixel is 72, 212, 88 (from 328, 468 and 600).
                p[0] = static_cast<unsigned char>(x ^ y);
                p[1] = static_cast<unsigned char>((x * y) >> 6);
                p[2] = static_cast<unsigned char>(x + 3 * y);
            }
        }
        mPath = mFolder + "Bench.png";
        lodepng_encode24_file(mPath.c_str(), rgb.data(), 1024, 1024);
        mpDecoder = new OZPNGImageDecoder();
    }
    // rmdir removes only empty folders, so the cached pixels and the picture go first, then the
    // folders from the innermost outwards. The file manager stays set until the decoder is gone.
    ~Fixture()
    {
        mpDecoder->ClearPixelCache();
        delete mpDecoder;
        remove(mPath.c_str());
        rmdir((mFolder + "Caches/PNGPixelData").c_str());
        rmdir((mFolder + "Caches").c_str());
        rmdir(mFolder.c_str());
        gpFileMgr = nullptr;
    }

    std::string mFolder;
    std::string mPath;
    OZFileMgr mFileMgr;
    OZPNGImageDecoder* mpDecoder = nullptr;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_DecodePNG(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const unsigned hash = 0;
    for (auto _ : state) {
        unsigned w = 0;
        unsigned h = 0;
        int format = -1;
        unsigned char* pixels = f.mpDecoder->DecodeFile(f.mPath, &w, &h, &format, &hash);
        benchmark::DoNotOptimize(pixels);
        // The caller owns the returned buffer and releases it with free, inside the timed part in
        // both benchmarks.
        free(pixels);
    }
}
BENCHMARK(BM_DecodePNG)->Unit(benchmark::kMillisecond);

void BM_ReadPixelCache(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const unsigned hash = 12345;
    unsigned w = 0;
    unsigned h = 0;
    int format = -1;
    // An untimed call with the same path and hash as the loop, so the cache is filled before the
    // first timed read.
    free(f.mpDecoder->DecodeFile(f.mPath, &w, &h, &format, &hash));
    for (auto _ : state) {
        unsigned char* pixels = f.mpDecoder->DecodeFile(f.mPath, &w, &h, &format, &hash);
        benchmark::DoNotOptimize(pixels);
        free(pixels);
    }
}
BENCHMARK(BM_ReadPixelCache)->Unit(benchmark::kMillisecond);

} // namespace
