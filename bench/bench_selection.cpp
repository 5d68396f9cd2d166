// Several topics at once on large maps, through the headless driver, each
// to its finished frame: Strg+A on 100 000 topics, a style set on 10 000
// selected topics and its undo, the selection rectangle dragged over a fitted
// map of 10 000 topics, and "Alle ersetzen" of 10 000 hits. Maps: the
// realistic generator, 1440 × 900.
//
//   build/bench/bench_selection --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/selection.h"
#include "support/generated_maps.h"
#include "support/headless.h"

namespace {

constexpr ui::Modifiers kCtrl{.command = true};

struct Editor {
    support::Headless h{{1440, 900}};
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    explicit Editor(int topics) {
        a.doc = bench_maps::make_map(bench_maps::MapShape::Realistic, topics);
        a.doc.repair();
        a.sel.topic = a.sheet().root;
        h.move(a.view.canvas_rect.center());
        for (int i = 0; i < 3; ++i) frame();  // warm: fit, layout, galleys, glyphs
    }
    void frame() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    // An action lands at the end of its frame: the frame after it shows it.
    void finished_frame() {
        frame();
        frame();
    }
    // Every `step`-th topic of the sheet, `count` of them.
    [[nodiscard]] std::vector<model::TopicId> every(std::size_t step, std::size_t count) const {
        std::vector<model::TopicId> ids;
        std::size_t i = 0;
        for (const auto& entry : a.sheet().topics) {
            if (i++ % step == 0 && ids.size() < count) ids.push_back(entry.first);
        }
        return ids;
    }
};

// Strg+A on the whole map fitted to the window, from a single selected topic.
void BM_SelectAllToFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        app::select_only(e.a.sel, e.a.sheet().root);
        e.frame();
        state.ResumeTiming();
        e.h.key(ImGuiKey_A, kCtrl);
        e.finished_frame();
    }
    state.counters["selected"] = static_cast<double>(app::selection_size(e.a.sel));
}
BENCHMARK(BM_SelectAllToFrame)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);

// "Stil einfügen" on 10 000 selected topics of a 100 000-topic map, one way
// and back in turn: a fill colour (the boxes stay where they are), or shape
// and slant (the boxes change size and the map is laid out again); with
// `undo`, the undo of it is timed instead.
enum class StyleChange { Fill, Resize };
void BM_StyleOnSelected(benchmark::State& state, StyleChange change, bool undo) {
    Editor e(static_cast<int>(state.range(0)));
    const std::vector<model::TopicId> ids = e.every(10, 10000);
    app::select_set(e.a.sel, ids.front(), ids);
    e.finished_frame();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model::Topic style;
        const bool one_way = n++ % 2 == 0;
        switch (change) {
            case StyleChange::Fill:
                style.fill = one_way ? model::Rgb{0xE5, 0x48, 0x4D} : model::Rgb{0x30, 0xA4, 0x6C};
                break;
            case StyleChange::Resize:
                style.shape = one_way ? model::Shape::Pill : model::Shape::Rect;
                style.italic = one_way;
                break;
        }
        e.a.clip.style = style;
        if (undo) {
            e.a.actions.push_back(app::Act::make(app::ActKind::PasteStyle));
            e.finished_frame();
        }
        state.ResumeTiming();
        if (undo)
            e.h.key(ImGuiKey_Z, kCtrl);
        else
            e.a.actions.push_back(app::Act::make(app::ActKind::PasteStyle));
        e.finished_frame();
    }
    state.counters["selected"] = static_cast<double>(app::selection_size(e.a.sel));
}
BENCHMARK_CAPTURE(BM_StyleOnSelected, fill, StyleChange::Fill, false)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_StyleOnSelected, fill_undo, StyleChange::Fill, true)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_StyleOnSelected, resize, StyleChange::Resize, false)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_StyleOnSelected, resize_undo, StyleChange::Resize, true)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);

// Umschalt+drag from the canvas's corner over the fitted map, the far corner
// sweeping across it and back: one frame per pointer step.
void BM_SelectionRectangleFrame(benchmark::State& state) {
    Editor e(static_cast<int>(state.range(0)));
    const base::Rect canvas = e.a.view.canvas_rect;
    const base::Vec2 corner = canvas.min + base::Vec2{4.0f, 4.0f};
    e.h.move(corner);
    e.frame();
    e.h.press(corner, 0, 1, ui::Modifiers{.shift = true});
    e.frame();
    int n = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(n++ % 60) / 60.0f;
        const float s = t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
        e.h.move(corner + (canvas.max - corner) * (0.1f + 0.9f * s));
        e.frame();
    }
    state.counters["selected"] = static_cast<double>(app::selection_size(e.a.sel));
    state.counters["zoom"] = e.a.view.zoom;
}
BENCHMARK(BM_SelectionRectangleFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// "Alle ersetzen" of 10 000 hits in a 100 000-topic map, the word and its
// replacement swapping places each time: the replacement alone, and with its finished frame.
void BM_ReplaceAll(benchmark::State& state, bool with_frame) {
    Editor e(static_cast<int>(state.range(0)));
    const std::vector<model::TopicId> ids = e.every(10, 10000);
    for (const model::TopicId id : ids) e.a.sheet().get_mut(id)->text += " Zielwort";
    e.a.finder.shown = true;
    e.a.finder.replacing = true;
    e.finished_frame();
    const char* words[] = {"Zielwort", "Ersatzwort"};
    int n = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.a.finder.query = words[n % 2];
        e.a.finder.replacement = words[(n + 1) % 2];
        ++n;
        const std::vector<model::TopicId> found = e.a.search_hits();
        hits = found.size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(e.a.replace_in(found));
        if (with_frame) e.frame();
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(BM_ReplaceAll, replace, false)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_ReplaceAll, to_frame, true)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
