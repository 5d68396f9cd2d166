// Document core figures over generated maps: load + repair, save, peak memory
// while loading, deep copy.
//
// Run in Release with repetitions and read the medians:
//   build/bench/bench_document --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Shapes: broad (every topic a main topic), deep (one chain), realistic
// (3–7 children per topic, texts of a few words, some notes, markers, dates,
// labels, styles and relations).

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "io/load_any.h"
#include "io/native/native.h"

#include "support/counting_allocator.h"
#include "support/generated_maps.h"

namespace {

using bench_maps::make_map;
using bench_maps::MapShape;

std::filesystem::path bench_dir() {
    const auto dir = std::filesystem::temp_directory_path() / ("zm-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// One generated file per shape and size, written once.
std::filesystem::path map_file(MapShape shape, int topics) {
    const auto path = bench_dir() / ("map-" + std::to_string(int(shape)) + "-" + std::to_string(topics) + ".mindmap");
    if (!std::filesystem::exists(path)) {
        if (!io::save_doc(make_map(shape, topics), path)) std::abort();
    }
    return path;
}

void apply_sizes(benchmark::internal::Benchmark* b) {
    for (int shape : {int(MapShape::Broad), int(MapShape::Deep), int(MapShape::Realistic)})
        for (int topics : {1000, 10000, 100000}) b->Args({shape, topics});
    b->ArgNames({"shape", "topics"})->Unit(benchmark::kMillisecond);
}

//----- [SECTION] Benchmarks -----

// Read + parse + repair, as opening a file does. Counters: the file size and
// the peak of live bytes during the load as a multiple of it.
void BM_Load(benchmark::State& state) {
    const auto path = map_file(MapShape(state.range(0)), int(state.range(1)));
    const double file_bytes = double(std::filesystem::file_size(path));
    double peak_ratio = 0;
    for (auto _ : state) {
        const std::size_t before = g_live.load();
        g_peak.store(before);
        auto doc = io::load_any(path);
        if (!doc) state.SkipWithError(doc.error().c_str());
        peak_ratio = double(g_peak.load() - before) / file_bytes;
        benchmark::DoNotOptimize(doc);
    }
    state.counters["file_MB"] = file_bytes / 1e6;
    state.counters["peak_x_file"] = peak_ratio;
}
BENCHMARK(BM_Load)->Apply(apply_sizes);

void BM_Save(benchmark::State& state) {
    const model::Document doc = make_map(MapShape(state.range(0)), int(state.range(1)));
    const auto path = bench_dir() / "save.mindmap";
    for (auto _ : state) {
        auto saved = io::save_doc(doc, path);
        if (!saved) state.SkipWithError(saved.error().c_str());
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_Save)->Apply(apply_sizes);

// The cost of one undo snapshot today.
void BM_DeepCopy(benchmark::State& state) {
    const model::Document doc = make_map(MapShape(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        model::Document copy = doc;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DeepCopy)
    ->Args({int(MapShape::Realistic), 10000})
    ->Args({int(MapShape::Broad), 10000})
    ->ArgNames({"shape", "topics"})
    ->Unit(benchmark::kMicrosecond);

void BM_Repair(benchmark::State& state) {
    const model::Document doc = make_map(MapShape(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        model::Document copy = doc;
        state.ResumeTiming();
        copy.repair();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Repair)->Args({int(MapShape::Realistic), 100000})->ArgNames({"shape", "topics"})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(bench_dir(), ignored);
    return 0;
}
