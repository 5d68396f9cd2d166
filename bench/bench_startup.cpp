// Start-up to the first frame: looking the fonts up, setting up the families
// and the interface, and the first frame of the sample map (laying out and
// shaping its texts, rasterising their glyphs), without the window and GL.
// One iteration per process: what a start pays once (fontconfig's
// configuration, opening font files) is paid here too. Run the program
// several times for a median.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "imgui.h"
#include "io/native/native.h"
#include "io/settings.h"
#include "support/generated_maps.h"
#include "support/headless.h"
#include "ui/fonts.h"
#include "ui/glyph_atlas.h"

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        support::Headless h;
        app::App a{h.text, h.services, std::nullopt, ui::default_font_definitions()};
        h.frame([&](ui::Frame& f) { a.update(f); });
        benchmark::DoNotOptimize(a.view.map_layout.order.size());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with a generated map of 10 000 topics: named on the command
// line, against opened as the most recent file (a start without an
// autosave). Both read, lay out and draw the same map; on a busy machine
// the CPU time compares them better than the wall time.
void start_with_map(benchmark::State& state, bool on_command_line) {
    for (auto _ : state) {
        state.PauseTiming();
        support::Headless h;
        const std::filesystem::path map = h.dir.path / "Karte.mindmap";
        (void)io::save_doc(bench_maps::make_map(bench_maps::MapShape::Realistic, 10000), map);
        std::optional<std::filesystem::path> open;
        if (on_command_line) {
            open = map;
        } else {
            io::Settings s;
            s.recent = {map};
            s.show_panel = true;  // as on a first start with a file
            (void)io::save_settings(io::app_folder(h.services.user_folders.config), s, {});
        }
        state.ResumeTiming();
        app::App a{h.text, h.services, std::nullopt, ui::default_font_definitions(), open};
        h.frame([&](ui::Frame& f) { a.update(f); });
        benchmark::DoNotOptimize(a.view.map_layout.order.size());
    }
}
void BM_StartWithFileToFirstFrame(benchmark::State& state) { start_with_map(state, true); }
void BM_StartWithRecentFileToFirstFrame(benchmark::State& state) { start_with_map(state, false); }
BENCHMARK(BM_StartWithFileToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWithRecentFileToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The glyph atlas after zooming the sample map from 20 % to 400 % and back
// in wheel steps, and again after some seconds at 100 % (unused sizes go).
void BM_AtlasAfterZoomSweep(benchmark::State& state) {
    for (auto _ : state) {
        support::Headless h;
        app::App a{h.text, h.services, std::nullopt, ui::default_font_definitions()};
        auto frame = [&] { h.frame([&](ui::Frame& f) { a.update(f); }); };
        frame();
        auto megabytes = [] {
            const ImTextureData* t = ImGui::GetIO().Fonts->TexData;
            return t ? static_cast<double>(t->GetSizeInBytes()) / (1024.0 * 1024.0) : 0.0;
        };
        const double start = megabytes();
        double peak = start;
        std::vector<float> zooms;
        for (float z = 0.2f; z < 4.0f; z *= 1.1f) zooms.push_back(z);
        for (float z = 4.0f; z > 0.2f; z /= 1.1f) zooms.push_back(z);
        for (const float z : zooms) {
            a.view.zoom = z;
            frame();
            peak = std::max(peak, megabytes());
        }
        a.view.zoom = 1.0f;
        for (int i = 0; i < 400; ++i) frame();
        state.counters["atlas_MB_start"] = start;
        state.counters["atlas_MB_peak"] = peak;
        state.counters["atlas_MB_after"] = megabytes();
        state.counters["strikes_after"] = static_cast<double>(h.text.engine().atlas().strike_count());
    }
}
BENCHMARK(BM_AtlasAfterZoomSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
