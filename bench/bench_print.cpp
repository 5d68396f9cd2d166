// Printing a realistic 10 000-topic map: what happens before GTK's print
// dialog shows (recording the sheet as a picture and cutting it into pages)
// and what its preview then costs on top (every page drawn into a PDF
// through GTK's own export path, as the preview does) for one page scaled
// to fit. Spread at 100 % the map takes tens of thousands of A4 pages: its
// page count is measured, its preview is not (GTK's progress window shows
// and cancels that job).
//     build/bench/bench_print --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "app/app.h"
#include "app/picture_export.h"
#include "support/generated_maps.h"
#include "support/world.h"
#include "ui/print.h"

namespace {

const model::Date kToday{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};
constexpr base::Vec2 kA4{595.0f - 2 * 18.0f, 842.0f - 2 * 18.0f};  // A4 inside the usual printer margins, points

using bench_world::World;
using bench_world::world;

const model::Sheet& ten_thousand() {
    static const model::Document doc = bench_maps::make_map(bench_maps::MapShape::Realistic, 10000);
    return doc.sheets.front();
}

ui::PictureOptions options_of(const model::Sheet& sheet) {
    app::PictureRequest as_pdf;
    as_pdf.format = ui::PictureFormat::Pdf;
    as_pdf.scale = 1.0f;
    ui::PictureOptions o = app::picture_options(sheet, world().themes, as_pdf);
    o.margin = app::kPrintMargin;
    return o;
}

void BM_PrintPrepare(benchmark::State& state, ui::PrintFit fit) {
    World& w = world();
    const model::Sheet& sheet = ten_thousand();
    const ui::PictureOptions o = options_of(sheet);
    int pages = 0;
    for (auto _ : state) {
        w.h.frame([&](ui::Frame& f) {
            const ui::Picture pic = app::record_sheet(f.text, sheet, w.themes, w.fonts, kToday, std::nullopt);
            pages = ui::print_pages(ui::print_area(pic, o).size(), kA4, fit, 100, 10.0f).count();
        });
    }
    state.counters["pages"] = pages;
}
BENCHMARK_CAPTURE(BM_PrintPrepare, one_page, ui::PrintFit::OnePage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrintPrepare, pages_100, ui::PrintFit::Pages)->Unit(benchmark::kMillisecond);

void BM_PrintPreview(benchmark::State& state, ui::PrintFit fit) {
    World& w = world();
    const model::Sheet& sheet = ten_thousand();
    const ui::PictureOptions o = options_of(sheet);
    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / ("zm-bench-print-" + std::to_string(getpid()) + ".pdf");
    for (auto _ : state) {
        w.h.frame([&](ui::Frame& f) {
            const ui::Picture pic = app::record_sheet(f.text, sheet, w.themes, w.fonts, kToday, std::nullopt);
            ui::PrintRequest r;
            r.fit = fit;
            r.pdf_file = pdf;
            if (auto done = ui::print_picture(pic, o, r); !done) state.SkipWithError(done.error().c_str());
        });
    }
    state.counters["file_kB"] = double(std::filesystem::file_size(pdf)) / 1024.0;
    std::filesystem::remove(pdf);
}
BENCHMARK_CAPTURE(BM_PrintPreview, one_page, ui::PrintFit::OnePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
