// Maps with pictures: opening a 10 000-topic map with 500 photographs (800 × 600) to its
// first frame, panning it against the same map without pictures, pasting a
// 12-megapixel photograph to the first frame that shows it, and the memory
// a map of 100 such photographs takes once all are shown. Counters: rss_mb
// (resident memory of the whole process afterwards), texture_mb (the image
// store's textures).
//     build/bench/bench_pictures --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <random>

#include "app/app.h"
#include "io/native/native.h"
#include "io/resources.h"
#include "support/generated_maps.h"
#include "support/headless.h"

namespace {

// A photograph-like JPEG (smooth gradients and noise) of w × h pixels.
std::string photo(int w, int h) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    guchar* px = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            guchar* p = px + std::size_t(y) * stride + std::size_t(x) * 3;
            const int noise = int(rng() % 24);
            p[0] = guchar((x * 255 / w + noise) & 0xFF);
            p[1] = guchar((y * 255 / h + noise) & 0xFF);
            p[2] = guchar(((x + y) * 127 / (w + h) + noise) & 0xFF);
        }
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "85", nullptr);
    g_object_unref(pixbuf);
    std::string out(buffer, size);
    g_free(buffer);
    return out;
}

double rss_mb() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// `pictures` topics of a generated map with distinct photographs of w × h:
// one JPEG with different bytes after its end, which decoders ignore.
model::Document map_with_pictures(int topics, int pictures, int w, int h) {
    model::Document doc = bench_maps::make_map(bench_maps::MapShape::Realistic, topics);
    doc.repair();
    const std::string base = photo(w, h);
    model::Sheet& s = doc.sheets[0];
    std::vector<model::TopicId> ids;
    s.all_order(s.root, ids);
    if (pictures <= 0) return doc;
    const std::size_t step = std::max<std::size_t>(1, ids.size() / std::size_t(pictures));
    for (int i = 0; i < pictures && std::size_t(i) * step < ids.size(); ++i) {
        model::Resource r = io::make_resource(base + std::to_string(i), "image/jpeg");
        r.width = std::uint32_t(w);
        r.height = std::uint32_t(h);
        model::Topic& t = *s.get_mut(ids[std::size_t(i) * step]);
        t.image = r.hash;
        t.image_width = 160.0f;
        t.image_height = 160.0f * float(h) / float(w);
        doc.resources.push_back(std::move(r));
    }
    return doc;
}

struct Editor {
    support::Headless h{{1440, 900}};
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    void frame() {
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
};

// The saved file read and shown fitted, as opening it does.
void BM_OpenWithPictures(benchmark::State& state) {
    const auto text = io::write_doc_json(map_with_pictures(10000, int(state.range(0)), 800, 600));
    for (auto _ : state) {
        Editor e;
        auto doc = io::read_native(*text);
        e.a.doc = std::move(*doc);
        e.a.view.fit = true;
        e.frame();
        state.PauseTiming();
        state.counters["rss_mb"] = rss_mb();
        state.counters["texture_mb"] = double(e.a.images.texture_bytes()) / (1024.0 * 1024.0);
        state.ResumeTiming();
    }
    state.counters["file_mb"] = double(text->size()) / (1024.0 * 1024.0);
}

// Frames while panning across a zoomed-in part of the map.
void BM_PanWithPictures(benchmark::State& state) {
    Editor e;
    e.a.doc = map_with_pictures(10000, int(state.range(0)), 800, 600);
    e.a.view.fit = false;
    e.a.view.zoom = 0.5f;
    e.h.move({700, 450});
    for (int i = 0; i < 60; ++i) {  // every picture on the way decoded once
        e.a.view.pan.x += 25.0f;
        e.frame();
    }
    e.a.view.pan.x -= 60 * 25.0f;
    int step = 0;
    for (auto _ : state) {
        e.a.view.pan.x += (step++ % 120 < 60 ? 25.0f : -25.0f);
        e.frame();
    }
    state.counters["texture_mb"] = double(e.a.images.texture_bytes()) / (1024.0 * 1024.0);
}

// A 12-megapixel photograph pasted into the selected topic, to the end of the first frame that shows it.
void BM_PastePhoto(benchmark::State& state) {
    const std::string jpeg = photo(4000, 3000);
    for (auto _ : state) {
        state.PauseTiming();
        Editor e;
        e.a.doc = model::Document::make_default();
        e.frame();
        e.a.sel.topic = e.a.sheet().root;
        e.h.services.clipboard_picture = ui::ClipboardImage{jpeg, "image/jpeg"};
        state.ResumeTiming();
        e.h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            e.a.run(app::Act::make(app::ActKind::Paste), f);
        });
        e.frame();
    }
}

// 100 photographs of 12 megapixels on one map, all shown at once and then
// each zoomed into: the process's resident memory afterwards.
void BM_HundredPhotosMemory(benchmark::State& state) {
    for (auto _ : state) {
        Editor e;
        e.a.doc = map_with_pictures(300, 100, 4000, 3000);
        e.a.view.fit = true;
        for (int i = 0; i < 30; ++i) e.frame();
        e.a.view.fit = false;
        e.a.view.zoom = 1.0f;
        for (int i = 0; i < 200; ++i) {
            e.a.view.pan.x += 40.0f;
            e.frame();
        }
        state.counters["rss_mb"] = rss_mb();
        state.counters["texture_mb"] = double(e.a.images.texture_bytes()) / (1024.0 * 1024.0);
    }
}

}  // namespace

BENCHMARK(BM_OpenWithPictures)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PanWithPictures)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PastePhoto)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HundredPhotosMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
