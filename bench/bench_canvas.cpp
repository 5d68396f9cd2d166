// Whole canvas frames of the App on the headless driver (layout, painting,
// hit areas, and Dear ImGui's own frame around them) in a 1440 × 900 window,
// for generated realistic maps: fitted to the window, and zoomed in so that a
// screen's worth of topics is visible. The pointer rests over the map, so
// hover and hit testing do their work. An unchanged map keeps its layout from
// frame to frame; the edited variant lays it out in every frame. Counters: topics laid out, topics on
// the canvas, zoom.
//     build/bench/bench_canvas --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/app.h"
#include "layout/map_layout.h"
#include "support/generated_maps.h"
#include "support/headless.h"

namespace {

struct Canvas {
    support::Headless h{{1440, 900}};
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    explicit Canvas(int topics) {
        a.doc = bench_maps::make_map(bench_maps::MapShape::Realistic, topics);
        a.doc.repair();
    }
    void frame() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    [[nodiscard]] std::size_t on_canvas() const {
        std::size_t n = 0;
        for (const layout::Geom& g : a.view.map_layout.geoms) n += g.rect.intersects(a.view.canvas_rect) ? 1 : 0;
        return n;
    }
};

void run(benchmark::State& state, Canvas& c) {
    c.h.move(c.a.view.canvas_rect.center() + base::Vec2{37.0f, 21.0f});
    for (int i = 0; i < 3; ++i) c.frame();  // warm: text cache, layout storage
    for (auto _ : state) c.frame();
    state.counters["topics"] = static_cast<double>(c.a.view.map_layout.order.size());
    state.counters["on_canvas"] = static_cast<double>(c.on_canvas());
    state.counters["zoom"] = c.a.view.zoom;
}

// The map fitted to the window, as after opening it.
void BM_CanvasFitted(benchmark::State& state) {
    Canvas c(static_cast<int>(state.range(0)));
    c.a.view.fit = true;
    c.a.view.fit_limit = 1.0f;
    c.frame();
    run(state, c);
}

// Zoomed in on a dense part of the map: about a screen's worth of topics
// (some 200) on the canvas.
void BM_CanvasZoomedIn(benchmark::State& state) {
    Canvas c(static_cast<int>(state.range(0)));
    c.a.view.fit = false;
    c.a.view.zoom = 0.3f;
    c.frame();
    // Centre the topic whose surroundings come closest to 200 topics on the canvas.
    const layout::MapLayout& ml = c.a.view.map_layout;
    const base::Rect view = c.a.view.canvas_rect;
    base::Vec2 best_shift;
    std::size_t best = 0;
    for (std::size_t i = 0; i < ml.geoms.size(); i += std::max<std::size_t>(1, ml.geoms.size() / 400)) {
        const base::Vec2 shift = view.center() - ml.geoms[i].rect.center();
        std::size_t n = 0;
        for (const layout::Geom& g : ml.geoms) n += g.rect.translate(shift).intersects(view) ? 1 : 0;
        const auto off = [](std::size_t v) { return v > 200 ? v - 200 : 200 - v; };
        if (best == 0 || off(n) < off(best)) {
            best = n;
            best_shift = shift;
        }
    }
    c.a.view.pan += best_shift;
    c.frame();
    run(state, c);
}

// Zoomed in as above, but every frame follows a change to one topic's text
// (what typing does), so the map is laid out again in each of them.
void BM_CanvasZoomedInEdited(benchmark::State& state) {
    Canvas c(static_cast<int>(state.range(0)));
    c.a.view.fit = false;
    c.a.view.zoom = 0.3f;
    c.frame();
    const model::TopicId id = c.a.view.map_layout.order.back();
    c.h.move(c.a.view.canvas_rect.center() + base::Vec2{37.0f, 21.0f});
    for (int i = 0; i < 3; ++i) c.frame();
    int n = 0;
    for (auto _ : state) {
        c.a.sheet().get_mut(id)->text = (++n % 2) ? "Geändert" : "Wieder geändert";
        c.frame();
    }
    state.counters["topics"] = static_cast<double>(c.a.view.map_layout.order.size());
}

// The layout alone, at the zoom of the zoomed-in frames: what the canvas adds is the difference.
void BM_LayoutOnly(benchmark::State& state) {
    Canvas c(static_cast<int>(state.range(0)));
    c.h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        layout::MapLayout l;
        const theme::Theme& theme = theme::select(c.a.themes, c.a.sheet().theme);
        for (int i = 0; i < 3; ++i) layout::compute(l, f.text, c.a.sheet(), theme, c.a.fonts, 0.3f);
        for (auto _ : state) {
            layout::compute(l, f.text, c.a.sheet(), theme, c.a.fonts, 0.3f);
            benchmark::DoNotOptimize(l.bounds);
        }
    });
}

}  // namespace

BENCHMARK(BM_CanvasFitted)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasZoomedIn)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasZoomedInEdited)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutOnly)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
