// Key/value store throughput: the preference store writes batches of values and flushes after each batch.
#include "engine/platform/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

BENCHMARK_MAIN();
