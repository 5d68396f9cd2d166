// Start-up to the first frame: looking the fonts up, setting up the families
// and the interface, and the first frame of the sample map (laying out and
// shaping its texts, rasterising their glyphs), without the window and GL.
// One iteration per process: what a start pays once (fontconfig's
// configuration, opening font files) is paid here too. Run the program
// several times for a median.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "imgui.h"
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
