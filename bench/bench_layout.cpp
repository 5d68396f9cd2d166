// Layout and painting of generated maps: 1 000, 10 000 and 100 000 visible
// topics in three shapes (broad: all under the root; deep: long chains;
// realistic: a few main topics with mixed subtrees, markers, dates, labels).
// The text cache is warm, as it is in every frame after the first. Each
// benchmark reports the heap allocations of one steady-state iteration.
//     build/bench/bench_layout --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "canvas/branches.h"
#include "canvas/draw_node.h"
#include "canvas/map_paint.h"
#include "imgui.h"
#include "layout/map_layout.h"
#include "support/headless.h"
#include "support/world.h"
#include "theme/themes.h"
#include "ui/painter.h"

//----- allocation counting

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so the compiler does not pair the library's new expressions with free() and warn.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }

namespace {

enum class MapShape { Broad, Deep, Realistic };

model::Sheet make_sheet(MapShape shape, int n) {
    model::Sheet s = model::Sheet::make("Map 1", "Zentrales Thema");
    s.theme = "Klassisch";
    auto text = [](int i) {
        static const char* words[] = {
            "Planung", "Budget festlegen", "Umzugsfirma vergleichen", "Kartons", "Mietvertrag unterschreiben und zurückschicken", "Ideen",
            "Termin"};
        return std::string(words[i % 7]) + " " + std::to_string(i);
    };
    switch (shape) {
        case MapShape::Broad:
            for (int i = 1; i < n; ++i) s.add_child(1, text(i));
            break;
        case MapShape::Deep: {
            // Eight chains: deep, but still a two-sided map.
            model::TopicId tips[8];
            for (int k = 0; k < 8; ++k) tips[k] = s.add_child(1, text(k));
            for (int i = 8; i < n - 1; ++i) tips[i % 8] = s.add_child(tips[i % 8], text(i));
            break;
        }
        case MapShape::Realistic: {
            std::vector<model::TopicId> frontier;
            for (int k = 0; k < 8; ++k) frontier.push_back(s.add_child(1, text(k)));
            std::size_t next = 0;
            for (int i = 9; i < n; ++i) {
                const model::TopicId parent = frontier[next];
                const model::TopicId id = s.add_child(parent, text(i));
                frontier.push_back(id);
                if (s.get(parent)->children.size() >= std::size_t(3 + parent % 4)) ++next;
                model::Topic& t = *s.get_mut(id);
                if (i % 5 == 0) t.markers = {"prio-1"};
                if (i % 11 == 0)
                    t.date = model::Date{std::chrono::year{2026}, std::chrono::month{unsigned(1 + i % 12)},
                                         std::chrono::day{unsigned(1 + i % 28)}};
                if (i % 13 == 0) t.labels = {"Pflicht"};
                if (i % 17 == 0) t.note = "Notiz";
            }
            s.get_mut(frontier[3])->boundary = true;
            break;
        }
    }
    return s;
}

using bench_world::World;
using bench_world::world;

void BM_Compute(benchmark::State& state, MapShape shape) {
    World& w = world();
    const model::Sheet sheet = make_sheet(shape, int(state.range(0)));
    const theme::Theme& theme = theme::select(w.themes, sheet.theme);
    w.h.frame([&](ui::Frame& f) {
        f.text.clear_cache();  // only this map's texts, as in the editor
        layout::MapLayout l;
        layout::compute(l, f.text, sheet, theme, w.fonts, 1.0f);  // warms the text cache and the storage
        layout::compute(l, f.text, sheet, theme, w.fonts, 1.0f);
        const std::size_t before = g_allocations.load();
        layout::compute(l, f.text, sheet, theme, w.fonts, 1.0f);
        state.counters["allocs"] = double(g_allocations.load() - before);
        state.counters["topics"] = double(l.order.size());
        for (auto _ : state) {
            layout::compute(l, f.text, sheet, theme, w.fonts, 1.0f);
            benchmark::DoNotOptimize(l.bounds);
        }
    });
    state.SetComplexityN(state.range(0));
}

const model::Date kToday{std::chrono::year{2026}, std::chrono::month{6}, std::chrono::day{1}};

// Lays the sheet out at zoom 1 inside one frame, then times `paint` drawing
// into a draw list clipped to `clip` (the whole map when empty). Counters:
// heap allocations of one steady-state paint and the vertices it made.
template <class Paint>
void time_painting(benchmark::State& state, const model::Sheet& sheet, std::optional<base::Rect> clip, Paint&& paint) {
    World& w = world();
    const theme::Theme& theme = theme::select(w.themes, sheet.theme);
    w.h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        f.text.clear_cache();  // only this map's texts, as in the editor
        layout::MapLayout l;
        layout::compute(l, f.text, sheet, theme, w.fonts, 1.0f);
        ImDrawList list(ImGui::GetDrawListSharedData());
        const base::Rect area = clip.value_or(l.bounds.expand(100));
        auto once = [&] {
            list._ResetForNewFrame();
            list.PushClipRect({area.min.x, area.min.y}, {area.max.x, area.max.y});
            list.PushTexture(ImGui::GetIO().Fonts->TexRef);
            ui::Painter painter(&list, area);
            paint(painter, f.text, theme, l);
        };
        once();
        once();
        const std::size_t before = g_allocations.load();
        once();
        state.counters["allocs"] = double(g_allocations.load() - before);
        state.counters["vertices"] = double(list.VtxBuffer.Size);
        for (auto _ : state) {
            once();
            benchmark::DoNotOptimize(list.VtxBuffer.Data);
        }
    });
}

// Everything on screen: no culling helps, every topic and branch is drawn.
void BM_Paint(benchmark::State& state, MapShape shape) {
    const model::Sheet sheet = make_sheet(shape, int(state.range(0)));
    canvas::PaintScratch scratch;
    time_painting(state, sheet, std::nullopt,
                  [&](ui::Painter& p, ui::TextSystem& text, const theme::Theme& theme, const layout::MapLayout& l) {
                      canvas::paint_map(p, text, sheet, theme, l, 1.0f, kToday, {}, scratch);
                  });
}

// A screen's worth of a large map: culling keeps the cost to what is visible.
void BM_PaintCulled(benchmark::State& state) {
    const model::Sheet sheet = make_sheet(MapShape::Realistic, int(state.range(0)));
    canvas::PaintScratch scratch;
    time_painting(state, sheet, base::Rect::from_center_size({0, 0}, {1440, 800}),
                  [&](ui::Painter& p, ui::TextSystem& text, const theme::Theme& theme, const layout::MapLayout& l) {
                      canvas::paint_map(p, text, sheet, theme, l, 1.0f, kToday, {}, scratch);
                  });
}

// Where painting's time goes, for the realistic 10 000: the branches alone,
// the topics alone, and the topic texts alone.
void BM_PaintPieces(benchmark::State& state) {
    const model::Sheet sheet = make_sheet(MapShape::Realistic, 10000);
    const int piece = int(state.range(0));
    state.SetLabel(piece == 0 ? "branches" : piece == 1 ? "topics" : "topic texts");
    time_painting(state, sheet, std::nullopt,
                  [&](ui::Painter& p, ui::TextSystem& text, const theme::Theme& theme, const layout::MapLayout& l) {
                      const base::Rgba bg = layout::background(sheet, theme);
                      if (piece == 0) canvas::draw_branches(p, sheet, theme, l, 1.0f);
                      for (const layout::Geom& g : l.geoms) {
                          if (piece == 1) canvas::draw_node(p, text, g, theme, bg, {}, kToday, *sheet.get(g.id), 1.0f);
                          if (piece == 2 && g.galley) p.text(g.parts.text_pos, *g.galley);
                      }
                  });
}

}  // namespace

BENCHMARK_CAPTURE(BM_Compute, broad, MapShape::Broad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, deep, MapShape::Deep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compute, realistic, MapShape::Realistic)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, realistic, MapShape::Realistic)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, broad, MapShape::Broad)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPieces)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintCulled)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
