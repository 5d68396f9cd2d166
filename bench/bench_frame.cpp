// Whole frames of the editor on large maps, through the headless driver:
// a keystroke to the end of the repainted frame (one that moves the
// selection, one that types into a topic), and the frame that starts an
// autosave.
//
//   build/bench/bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "support/generated_maps.h"
#include "support/headless.h"

namespace {

struct Editor {
    support::Headless h;
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    explicit Editor(int topics) {
        a.doc = bench_maps::make_map(bench_maps::MapShape::Realistic, topics);
        a.doc.repair();
        a.selection = a.sheet().root;
        for (int i = 0; i < 3; ++i) frame();  // warm: layout, galleys, glyphs
    }
    void frame() { h.frame([&](ui::Frame& f) { a.update(f); }); }
};

// A key press (arrow down: move the selection) to the end of the frame that shows it.
void BM_KeystrokeToFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        e.h.key(ImGuiKey_DownArrow);
        e.frame();
    }
}
BENCHMARK(BM_KeystrokeToFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A letter typed into a topic's text: the document changes, so the frame
// lays the map out again (only the edited topic is measured anew). Counter:
// the length the text reached, to show that every letter landed.
void BM_TypingToFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    const model::TopicId id = e.a.map_layout.order.back();
    e.a.selection = id;
    e.h.type("T");  // starts editing, the letter replacing the text
    for (int i = 0; i < 3; ++i) e.frame();
    for (auto _ : state) {
        e.h.type("e");
        e.frame();
    }
    state.counters["chars"] = static_cast<double>(e.a.sheet().get(id)->text.size());
}
BENCHMARK(BM_TypingToFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// What the autosave costs the frame in which it falls due (the file itself is
// written by the writer thread); the synchronous write is shown beside it.
void BM_AutosaveInFrame(benchmark::State& state) {
    support::Headless h;
    app::App a{h.text, h.services, std::nullopt, ui::FontDefinitions{}};
    a.doc = bench_maps::make_map(bench_maps::MapShape::Realistic, static_cast<int>(state.range(0)));
    a.doc.repair();
    const bool force = state.range(1) != 0;
    h.frame([&](ui::Frame& f) {
        for (auto _ : state) {
            state.PauseTiming();
            a.autosave_writer.wait_idle();
            a.checkpoint();
            a.sheet().get_mut(a.sheet().root)->text = "Wurzel " + std::to_string(a.revision);
            a.autosave_time = f.input.time - 3.0;  // past the two-second rule
            state.ResumeTiming();
            a.autosave(force, f);
        }
    });
    a.autosave_writer.wait_idle();
    state.SetLabel(force ? "forced (written before returning)" : "from a snapshot on the writer thread");
}
BENCHMARK(BM_AutosaveInFrame)->Args({100000, 0})->Args({100000, 1})->ArgNames({"topics", "forced"})->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
