// Loading and saving one sizeable JSON document in the binary value format
// against JSON text, through the file manager; prints how many times faster the
// binary form is. In memory, decoding the binary bytes is set beside parsing the
// text and beside a deep copy of the same Json::Value tree, the limit of any
// load (decode/copy is printed).
#include "Code/Core/OZFileMgr.h"
#include "Code/Core/OZLog.h"
#include "Code/Data/OZBinaryJson.h"

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// A save-like document of a few hundred KB: nested objects, arrays, numbers and
// texts, many of them repeated names.
Json::Value MakeDocument()
{
    Json::Value root;
    root["Version"] = 3;
    root["Name"] = "Benchmark document";
    Json::Value& levels = root["Levels"];
    for (int i = 0; i < 2000; ++i) {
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

// Keeps every run's mean real time by name, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations > 0) {
                mTimes[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }
    double Time(const std::string& name) const
    {
        auto it = mTimes.find(name);
        return it == mTimes.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> mTimes;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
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

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&reporter](const char* slow, const char* fast) {
        const double fastTime = reporter.Time(fast);
        return fastTime > 0 ? reporter.Time(slow) / fastTime : 0.0;
    };
    printf("load: .ozbin is %.2fx as fast as parsing .json\n", ratio("BM_LoadText", "BM_LoadBinary"));
    printf("in memory: decoding is %.2fx as fast as parsing\n", ratio("BM_ParseMemory", "BM_DecodeMemory"));
    printf("in memory: decoding costs %.2fx a deep copy of the same tree (decode/copy)\n",
           ratio("BM_DecodeMemory", "BM_CopyTree"));
    printf("save: .ozbin is %.2fx as fast as writing .json\n", ratio("BM_SaveText", "BM_SaveBinary"));
    benchmark::Shutdown();
    return 0;
}
