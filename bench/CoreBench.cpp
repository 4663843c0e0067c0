// Hot paths of the engine foundation: building hash keys, looking values up by
// key and delivering messages.
#include "Code/Core/OZCallback.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"
#include "Code/Core/OZMessageMgr.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times building a key from a string that is already known: the key made before the loop has
// registered the name, so no timed pass pays for a first registration.
void BM_HashKeyFromText(benchmark::State& state)
{
    // An already interned name: the cost of every key built at run time.
    const OZString name("CameraTransformModified");
    OZHashKey warm(name);
    for (auto _ : state) {
        OZHashKey key(name);
        benchmark::DoNotOptimize(key);
    }
}
BENCHMARK(BM_HashKeyFromText);

// Hashes the same 23 characters as BM_HashKeyFromText but builds no key, so the gap between the
// two times shows what a key costs beyond the bare hash.
void BM_HashBytesOnly(benchmark::State& state)
{
    const std::string name("CameraTransformModified");
    for (auto _ : state) {
        benchmark::DoNotOptimize(OZHashBytes(name.data(), name.size()));
    }
}
BENCHMARK(BM_HashBytesOnly);

void BM_DictionaryLookupByKey(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    OZDictionary<OZHashKey, int> dictionary;
    std::vector<OZHashKey> keys;
    // Keys are built and stored before timing starts, so the loop below measures the lookup alone
    // and each lookup hits.
    for (int i = 0; i < count; ++i) {
        keys.emplace_back("BenchKey" + std::to_string(i));
        dictionary.Set(keys.back(), i);
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dictionary.FindValue(keys[next]));
        // Steps through the keys in turn with a compare, not a remainder, which keeps a division
        // out of the timed loop: with 16 keys, 15 is followed by 0.
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_DictionaryLookupByKey)->Arg(16)->Arg(256)->Arg(4096);

struct Listener {
    int mHeard = 0;
    void OnMessage(const OZCallbackData*) { ++mHeard; }
};

void BM_ImmediateDelivery(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    OZMessageMgr mgr;
    // Sized in full before the callbacks are made, because they are built from the addresses of
    // these elements; growing the vector later would move the listeners.
    std::vector<Listener> listeners(static_cast<size_t>(count));
    const OZHashKey key("BenchMessage");
    for (Listener& listener : listeners) {
        mgr.AddListener(key, OZMakeCallback(&listener, &Listener::OnMessage));
    }
    for (auto _ : state) {
        mgr.PostMessage(key, nullptr, OZMessageMgr::Immediate);
    }
    // One post reaches every listener, so a pass counts as that many items: with 256 listeners the
    // reported rate is per callback, not per post.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ImmediateDelivery)->Arg(1)->Arg(16)->Arg(256);

void BM_QueuedFlush(benchmark::State& state)
{
    OZMessageMgr mgr;
    Listener listener;
    const OZHashKey key("BenchQueued");
    mgr.AddListener(key, OZMakeCallback(&listener, &Listener::OnMessage));
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            // Each post allocates its own data object, so the time per message covers that
            // allocation as well as queueing and delivery.
            mgr.PostMessage(key, new OZMessageData);
        }
        mgr.Flush();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_QueuedFlush);

} // namespace
