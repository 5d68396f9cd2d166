// Text layout through the galley cache: the cost every frame pays for the
// topic texts on screen when nothing changed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/headless.h"
#include "ui/text.h"

namespace {

std::vector<ui::TextJob> make_jobs(int n) {
    std::vector<ui::TextJob> jobs;
    jobs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ui::TextJob j;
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

// Laying out texts that are not cached yet (a new map, or a zoom step).
void BM_UncachedLayout(benchmark::State& state) {
    support::Headless h;
    h.install_default_fonts();
    const std::vector<ui::TextJob> jobs = make_jobs(1000);
    h.frame([&](ui::Frame& f) {
        for (const ui::TextJob& j : jobs) benchmark::DoNotOptimize(f.text.layout_uncached(j));
    });
    for (auto _ : state) {
        for (const ui::TextJob& j : jobs) benchmark::DoNotOptimize(h.text.layout_uncached(j));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UncachedLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
