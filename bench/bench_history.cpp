// Undo history on a large map: a checkpoint, undo and redo, and the memory
// that 200 steps of one-topic edits add to the document.
//
//   build/bench/bench_history --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "support/counting_allocator.h"
#include "support/generated_maps.h"
#include "support/headless.h"

namespace {

struct Bench {
    support::Headless h;
    app::App a{h.text, h.services, std::nullopt, ui::FontDefinitions{}};
    explicit Bench(int topics) {
        a.doc = bench_maps::make_map(bench_maps::MapShape::Realistic, topics);
        a.doc.repair();
    }
    // A one-topic edit, as a panel writes it back after its checkpoint.
    void edit(int i) {
        model::Sheet& s = a.sheet();
        s.get_mut(1 + static_cast<model::TopicId>(i * 7919) % s.topics.size())->text = "geändert " + std::to_string(i);
    }
};

void BM_Checkpoint(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        b.a.checkpoint();
        state.PauseTiming();
        b.edit(i++);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Checkpoint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_UndoRedo(benchmark::State& state) {
    Bench b(100000);
    b.h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        b.a.checkpoint();
        b.edit(1);
        for (auto _ : state) {
            b.a.run(app::Act::make(app::ActKind::Undo), f);
            b.a.run(app::Act::make(app::ActKind::Redo), f);
        }
    });
    state.SetLabel("one undo plus one redo per iteration, repair included");
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

// Bytes the history adds: 200 checkpoints, each followed by a one-topic edit.
void BM_HistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        Bench b(100000);
        const std::size_t before = g_live.load();
        for (int i = 0; i < 200; ++i) {
            b.a.checkpoint();
            b.edit(i);
        }
        state.counters["history_MB"] = static_cast<double>(g_live.load() - before) / 1e6;
        state.counters["document_MB"] = static_cast<double>(before) / 1e6;
    }
}
BENCHMARK(BM_HistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
