// Key/value store throughput: the preference store writes batches of values and flushes after each batch.
// Downloaded documents: a cross-promotion descriptor of 1 MiB with 50,000 members, and a 10 MB nesting bomb,
// with the most memory the refusal held beyond what the program held before.
#include "engine/platform/ContentBundle.h"
#include "engine/platform/Json.h"
#include "engine/platform/KeyValueStore.h"
#include "game/services/network/CrossPromoController.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

// Every allocation of the program is counted, so a benchmark can read the peak its work reached.
namespace {
std::atomic<std::size_t> gHeapBytes{0};
std::atomic<std::size_t> gHeapPeak{0};
void CountAllocation(void* p) {
    const std::size_t now = gHeapBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t peak = gHeapPeak.load();
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    CountAllocation(p);
    return p;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // this operator new takes its memory from malloc
#endif
void operator delete(void* p) noexcept {
    if (!p) return;
    gHeapBytes.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The library's temporary buffers take memory through the nothrow form: it pairs with the delete above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p) CountAllocation(p);
    return p;
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
}

// 10,000 text writes (an envelope-sized JSON value each) with a flush every 100 writes.
void BM_KeyValueStore_10000WritesFlushEvery100(benchmark::State& state) {
    const auto folder = MakeFolder();
    auto store = engine::KeyValueStore::Open(folder / "bench.sqlite");
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const std::string value = R"({"$content":{"Weapon/Pistol/G71":1,"Currency/Money":700},"$type":"Dictionary"})";
    std::int64_t round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            store->SetString("key" + std::to_string((i * 7919 + round) % 2000), value);
            if (i % 100 == 99) {
                store->Flush();
            }
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    store.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeyValueStore_10000WritesFlushEvery100)->Unit(benchmark::kMillisecond);

} // namespace


namespace {

// A descriptor of about 1 MiB whose remote configuration has 50,000 members (within the download's cap).
std::string ManyMemberDescriptor() {
    std::string text = R"({"Version": 7, "AppsAndroid": [{"title": "App", "icon": "http://127.0.0.1/i/0", "Id": "com.maker.one"}], "RemoteAndroid": {)";
    for (int i = 0; i < 50000; ++i) {
        text += (i ? ", \"" : "\"") + std::string("Value") + std::to_string(100000 + i) + "\": " + std::to_string(i);
    }
    return text + "}}";
}

void BM_Descriptor_1MiB_50000Members(benchmark::State& state) {
    const std::string text = ManyMemberDescriptor();
    for (auto _ : state) {
        auto read = Zumbra::Trevisk::SelfCrossPromo::CrossPromoController::ReadDescriptor(text, "com.maker.velk");
        if (!read.descriptor || read.remote.Size() != 50000) state.SkipWithError("the descriptor did not parse");
        benchmark::DoNotOptimize(read);
    }
    state.counters["MiB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_Descriptor_1MiB_50000Members)->Unit(benchmark::kMillisecond);

// 10 MB of opening brackets, as a document and as a downloaded bundle; peak_extra_MB is the most memory the
// refusal held beyond what was held before it began.
template <class Refuse> void RunNestingBomb(benchmark::State& state, const std::string& bomb, Refuse refuse) {
    double peakExtra = 0.0;
    for (auto _ : state) {
        const std::size_t before = gHeapBytes.load();
        gHeapPeak.store(before);
        if (refuse(bomb)) state.SkipWithError("the bomb was accepted");
        peakExtra = std::max(peakExtra, static_cast<double>(gHeapPeak.load() - before) / 1.0e6);
    }
    state.counters["file_MB"] = static_cast<double>(bomb.size()) / 1.0e6;
    state.counters["peak_extra_MB"] = peakExtra;
}

void BM_NestingBomb_10MB_Document(benchmark::State& state) {
    const std::string bomb(10u * 1000 * 1000, '[');
    RunNestingBomb(state, bomb, [](const std::string& text) { return engine::JsonNode::Parse(text).has_value(); });
}
BENCHMARK(BM_NestingBomb_10MB_Document)->Unit(benchmark::kMillisecond);

void BM_NestingBomb_10MB_Bundle(benchmark::State& state) {
    const std::string bomb = R"({"format": "velk-bundle", "version": 1, "entries": [{"path": "A.asset.json", "data": {"a": )" +
                             std::string(10u * 1000 * 1000, '[');
    RunNestingBomb(state, bomb, [](const std::string& text) { return engine::ContentBundle::Check(text); });
}
BENCHMARK(BM_NestingBomb_10MB_Bundle)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
