// Loading and saving one sizeable JSON document in the binary value format
// against JSON text, through the file manager; prints how many times faster the
// binary form is. In memory, decoding the binary bytes is set beside parsing the
// text and beside a deep copy of the same Json::Value tree, the limit of any
// load (decode/copy is printed).
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"
#include "bench/OZBenchSupport.h"

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLevels = 4000;

// A save-like document of about 750 KB in the binary form (1.6 MB of styled
// text): nested objects, arrays, numbers and texts, many of them repeated names.
Json::Value MakeDocument()
{
    Json::Value root;
    root["Version"] = 3;
    root["Name"] = "Benchmark document";
    Json::Value& levels = root["Levels"];
    for (int i = 0; i < kLevels; ++i) {
        Json::Value level;
        level["Id"] = i;
        level["Name"] = "Level " + std::to_string(i);
        level["World"] = "World" + std::to_string(i / 100);
        level["Score"] = i * 1.5;
        level["Unlocked"] = (i % 3) != 0;
        Json::Value& stats = level["Stats"];
        stats["Coins"] = i * 7;
        stats["Stars"] = i % 4;
        stats["BestTime"] = 30.25 + i;
        stats["Attempts"] = Json::UInt(4000000000u - static_cast<unsigned>(i));
        for (int b = 0; b < 8; ++b) {
            level["Flags"].append((i * 31 + b) & 0xFF);
        }
        level["Tags"].append("bonus");
        level["Tags"].append(i % 2 == 0 ? "even" : "odd");
        levels.append(level);
    }
    return root;
}

struct Files {
    Files()
    {
        char pattern[] = "/tmp/oz_value_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
        document = MakeDocument();
        manager.SaveJson(folder + "Binary.json", document, 1);
        manager.SaveJson(folder + "Text.json", document, 0);
    }
    ~Files()
    {
        for (const char* name : {"Binary.ozbin", "Binary.ozbin.bak", "Text.json", "Text.json.bak", "Save.ozbin",
                                 "Save.ozbin.bak", "Save.json", "Save.json.bak"}) {
            unlink((folder + name).c_str());
        }
        rmdir(folder.c_str());
    }

    OZFileMgr manager;
    std::string folder;
    Json::Value document;
};

Files& GetFiles()
{
    static Files files;
    return files;
}

void BM_LoadBinary(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        Json::Value root;
        if (!files.manager.LoadJson(files.folder + "Binary.json", root)) {
            state.SkipWithError("binary load failed");
        }
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

void BM_LoadText(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        Json::Value root;
        if (!files.manager.LoadJson(files.folder + "Text.json", root)) {
            state.SkipWithError("text load failed");
        }
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

// The same without the file system: the format alone against the text parser.
void BM_DecodeMemory(benchmark::State& state)
{
    std::string bytes;
    OZBinaryJson::Encode(GetFiles().document, bytes);
    for (auto _ : state) {
        Json::Value root;
        OZBinaryJson::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), root);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_DecodeMemory)->Unit(benchmark::kMillisecond);

// The floor of any load of this tree: building the same Json::Value tree by a
// deep copy of it (every value, member and text made once).
void BM_CopyTree(benchmark::State& state)
{
    const Json::Value& document = GetFiles().document;
    for (auto _ : state) {
        Json::Value root(document);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond);

// Three ways to the same tree, in turn within each iteration (the order
// rotating every time) so that all see the same load of the machine: decoding
// the binary bytes, the deep copy (the floor of any load), and parsing the text.
// Each is timed with the destruction of its tree, as in the other benchmarks;
// the counters are the ratios of the totals.
void BM_DecodeBesideCopyAndParse(benchmark::State& state)
{
    const Json::Value& document = GetFiles().document;
    std::string bytes;
    OZBinaryJson::Encode(document, bytes);
    const std::string text = document.toStyledString();
    using Clock = std::chrono::steady_clock;
    double totals[3] = {0, 0, 0};
    int first = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int pass = 0; pass < 3; ++pass) {
            const int way = (first + pass) % 3;
            const Clock::time_point start = Clock::now();
            if (way == 0) {
                Json::Value decoded;
                OZBinaryJson::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded);
                benchmark::DoNotOptimize(decoded);
            } else if (way == 1) {
                Json::Value copied(document);
                benchmark::DoNotOptimize(copied);
            } else {
                Json::Value parsed;
                Json::Reader reader;
                reader.parse(text.data(), text.data() + text.size(), parsed, false);
                benchmark::DoNotOptimize(parsed);
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            totals[way] += seconds;
            iteration += seconds;
        }
        state.SetIterationTime(iteration);
        first = (first + 1) % 3;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = 1000.0 * totals[0] / n;
    state.counters["copy_ms"] = 1000.0 * totals[1] / n;
    state.counters["parse_ms"] = 1000.0 * totals[2] / n;
    state.counters["decode/copy"] = totals[1] > 0 ? totals[0] / totals[1] : 0.0;
    state.counters["parse/decode"] = totals[0] > 0 ? totals[2] / totals[0] : 0.0;
}
BENCHMARK(BM_DecodeBesideCopyAndParse)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);

void BM_ParseMemory(benchmark::State& state)
{
    const std::string text = GetFiles().document.toStyledString();
    for (auto _ : state) {
        Json::Value root;
        Json::Reader reader;
        reader.parse(text.data(), text.data() + text.size(), root, false);
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_ParseMemory)->Unit(benchmark::kMillisecond);

void BM_SaveBinary(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        files.manager.SaveJson(files.folder + "Save.json", files.document, 1);
    }
}
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);

void BM_SaveText(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        files.manager.SaveJson(files.folder + "Save.json", files.document, 0);
    }
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!ozbench::Initialize(&argc, argv)) {
        return 1;
    }
    Files& files = GetFiles();
    auto size = [&files](const char* name) {
        FILE* file = fopen((files.folder + name).c_str(), "rb");
        long length = 0;
        if (file != nullptr) {
            fseek(file, 0, SEEK_END);
            length = ftell(file);
            fclose(file);
        }
        return length;
    };
    printf("document: %ld bytes as .ozbin, %ld bytes as styled .json\n", size("Binary.ozbin"), size("Text.json"));

    ozbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("load: .ozbin is %.2fx as fast as parsing .json\n", reporter.Ratio("BM_LoadText", "BM_LoadBinary"));
    printf("in memory: decoding is %.2fx as fast as parsing\n", reporter.Ratio("BM_ParseMemory", "BM_DecodeMemory"));
    printf("in memory, taking turns: decoding costs %.2fx a deep copy of the same tree (decode/copy), and is "
           "%.2fx as fast as parsing the text\n",
           reporter.Counter("decode/copy"), reporter.Counter("parse/decode"));
    printf("save: .ozbin is %.2fx as fast as writing .json\n", reporter.Ratio("BM_SaveText", "BM_SaveBinary"));
    benchmark::Shutdown();
    return ozbench::ExitStatus(reporter);
}
