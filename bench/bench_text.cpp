// Text layout through the galley cache: the cost every frame pays for the
// topic texts on screen when nothing changed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "imgui.h"
#include "support/headless.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace {

// Topic texts of a German map, or with `chinese` of a Chinese one (whose
// rows break between ideographs, by ICU's rules).
std::vector<ui::TextJob> make_jobs(int n, bool chinese = false) {
    std::vector<ui::TextJob> jobs;
    jobs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ui::TextJob j;
        if (chinese)
            j.text = "主题 " + std::to_string(i) + (i % 3 == 0 ? " 以及一段需要换行的较长文字，好吗" : "");
        else
            j.text = "Thema " + std::to_string(i) + (i % 3 == 0 ? " mit etwas längerem Text zum Umbrechen" : "");
        j.size = i % 4 == 0 ? 20.0f : 14.0f;
        j.wrap_width = 260.0f;
        jobs.push_back(std::move(j));
    }
    return jobs;
}

// One frame's worth of look-ups for n texts that were all laid out before.
void BM_CachedGalleysPerFrame(benchmark::State& state) {
    support::Headless h;
    h.install_default_fonts();
    const std::vector<ui::TextJob> jobs = make_jobs(static_cast<int>(state.range(0)));
    h.frame([&](ui::Frame& f) {
        for (const ui::TextJob& j : jobs) benchmark::DoNotOptimize(f.text.layout(j));
    });
    for (auto _ : state) {
        float total = 0.0f;
        for (const ui::TextJob& j : jobs) total += h.text.layout(j).size.x;
        h.text.end_frame();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CachedGalleysPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Laying out texts that are not cached yet (a new map, or a zoom step);
// items are glyphs. The shaped words stay cached from one round to the next
// (as they do from one map to the next) unless the second argument is 1; a
// third argument of 1 lays out Chinese texts instead of German ones.
void BM_UncachedLayout(benchmark::State& state) {
    support::Headless h;
    h.install_default_fonts();
    const std::vector<ui::TextJob> jobs = make_jobs(static_cast<int>(state.range(0)), state.range(2) != 0);
    const bool cold = state.range(1) != 0;
    std::size_t glyphs = 0;
    h.frame([&](ui::Frame& f) {
        for (const ui::TextJob& j : jobs) glyphs += f.text.layout_uncached(j).glyphs.size();
    });
    for (auto _ : state) {
        if (cold) h.text.engine().clear_shape_cache();
        for (const ui::TextJob& j : jobs) benchmark::DoNotOptimize(h.text.layout_uncached(j));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs));
}
BENCHMARK(BM_UncachedLayout)
    ->Args({1000, 0, 0})
    ->Args({10000, 0, 0})
    ->Args({10000, 1, 0})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Painting 10 000 laid-out texts at 100 % into a draw list, glyphs ready in the atlas.
void BM_PaintGalleys(benchmark::State& state) {
    support::Headless h;
    h.install_default_fonts();
    const std::vector<ui::TextJob> jobs = make_jobs(10000);
    std::size_t vertices = 0;
    for (int frame = 0; frame < 2; ++frame) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ImDrawList* dl = ImGui::GetBackgroundDrawList();
            ui::Painter p(dl, {{0, 0}, {1e6f, 1e6f}});
            for (std::size_t i = 0; i < jobs.size(); ++i) p.text({float(i % 10) * 300.0f, float(i / 10) * 40.0f}, f.text.layout(jobs[i]));
            vertices = static_cast<std::size_t>(dl->VtxBuffer.Size);
        });
    }
    for (auto _ : state) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ui::Painter p(ImGui::GetBackgroundDrawList(), {{0, 0}, {1e6f, 1e6f}});
            for (std::size_t i = 0; i < jobs.size(); ++i) p.text({float(i % 10) * 300.0f, float(i / 10) * 40.0f}, f.text.layout(jobs[i]));
        });
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_PaintGalleys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
