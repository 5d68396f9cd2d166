// Picture export of whole sheets: the sample map to PNG at 200 %, SVG and
// PDF at 100 %; a realistic 10 000-topic map to PDF; and, for measuring peak
// memory with /usr/bin/time -v, a realistic 100 000-topic map to PNG at the
// largest whole ten per cent that fits the side limit (BM_BigPng) next to the
// same program building only the document (BM_BigDocumentOnly).
// Each iteration records the sheet (layout, painting into a picture) and
// renders and writes the file, as the export does.
//     build/bench/bench_export --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_filter='Sample|TenThousand'
//     /usr/bin/time -v build/bench/bench_export --benchmark_filter=BM_BigPng
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>

#include "app/picture_export.h"
#include "support/generated_maps.h"
#include "support/headless.h"
#include "support/world.h"
#include "theme/themes.h"

namespace {

const model::Date kToday{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};

using bench_world::World;
using bench_world::world;

std::filesystem::path out_path(const char* ext) {
    return std::filesystem::temp_directory_path() / ("zm-bench-export-" + std::to_string(getpid()) + ext);
}

void run_export(benchmark::State& state, const model::Sheet& sheet, ui::PictureFormat format, float scale) {
    World& w = world();
    app::PictureRequest req;
    req.format = format;
    req.scale = scale;
    const ui::PictureOptions o = app::picture_options(sheet, w.themes, req);
    const std::filesystem::path path = out_path(format == ui::PictureFormat::Png   ? ".png"
                                                : format == ui::PictureFormat::Svg ? ".svg"
                                                                                   : ".pdf");
    std::size_t bytes = 0;
    for (auto _ : state) {
        w.h.frame([&](ui::Frame& f) {
            const ui::Picture pic = app::record_sheet(f.text, sheet, w.themes, w.fonts, kToday, std::nullopt);
            if (auto done = app::write_picture(pic, format, o, path); !done) state.SkipWithError(done.error().c_str());
        });
        bytes = std::filesystem::file_size(path);
    }
    state.counters["file_kB"] = double(bytes) / 1024.0;
    std::filesystem::remove(path);
}

void BM_Sample(benchmark::State& state, ui::PictureFormat format, float scale) {
    const model::Sheet sheet = model::Document::sample(kToday).sheets.front();
    run_export(state, sheet, format, scale);
}
BENCHMARK_CAPTURE(BM_Sample, png_200, ui::PictureFormat::Png, 2.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sample, svg_100, ui::PictureFormat::Svg, 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sample, pdf_100, ui::PictureFormat::Pdf, 1.0f)->Unit(benchmark::kMillisecond);

void BM_TenThousand(benchmark::State& state, ui::PictureFormat format) {
    const model::Document doc = bench_maps::make_map(bench_maps::MapShape::Realistic, 10000);
    run_export(state, doc.sheets.front(), format, 1.0f);
}
BENCHMARK_CAPTURE(BM_TenThousand, pdf_100, ui::PictureFormat::Pdf)->Unit(benchmark::kMillisecond);

void BM_BigDocumentOnly(benchmark::State& state) {
    for (auto _ : state) {
        model::Document doc = bench_maps::make_map(bench_maps::MapShape::Realistic, 100000);
        benchmark::DoNotOptimize(doc.sheets.front().topics.size());
    }
}
BENCHMARK(BM_BigDocumentOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BigPng(benchmark::State& state) {
    const model::Document doc = bench_maps::make_map(bench_maps::MapShape::Realistic, 100000);
    const model::Sheet& sheet = doc.sheets.front();
    World& w = world();
    const std::filesystem::path path = out_path(".png");
    for (auto _ : state) {
        w.h.frame([&](ui::Frame& f) {
            const ui::Picture pic = app::record_sheet(f.text, sheet, w.themes, w.fonts, kToday, std::nullopt);
            app::PictureRequest req;
            req.scale = 1.0f;
            ui::PictureOptions o = app::picture_options(sheet, w.themes, req);
            const ui::PictureSize at_100 = ui::picture_size(pic, o);
            // 100 % exceeds the side limit for a map this large: the largest scale that fits.
            const double longer = std::max(at_100.width, at_100.height);
            o.scale = std::min(1.0f, float(std::floor(ui::kMaxPictureSide / longer * 100.0) / 100.0));
            const ui::PictureSize size = ui::picture_size(pic, o);
            state.counters["width_100"] = at_100.width;
            state.counters["height_100"] = at_100.height;
            state.counters["scale_pct"] = o.scale * 100.0;
            state.counters["width"] = size.width;
            state.counters["height"] = size.height;
            state.counters["shapes"] = double(pic.shapes.size());
            if (auto done = app::write_picture(pic, ui::PictureFormat::Png, o, path); !done) state.SkipWithError(done.error().c_str());
        });
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_BigPng)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
