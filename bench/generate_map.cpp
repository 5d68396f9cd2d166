// Writes one of the benchmarks' generated maps as a .mindmap file, so the
// real editor can be measured on the very maps the headless benchmarks use
// (bench/real_window_frames.sh hands it to the editor as its autosave), and
// prints the middle and size of the laid-out map's bounds in map units
// ("centre X Y size W H"):
// Ctrl+0 after a fit shows that point in the canvas's middle, while the
// benchmarks show the map's origin (the central topic) there.
//
//   build/bench/generate_map OUT.mindmap TOPICS [realistic|broad|deep]
#include <charconv>
#include <cstdio>
#include <string_view>

#include "app/app.h"
#include "io/native/native.h"
#include "support/generated_maps.h"
#include "support/headless.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: generate_map OUT.mindmap TOPICS [realistic|broad|deep]\n", stderr);
        return 2;
    }
    const std::string_view count(argv[2]);
    int topics = 0;
    if (const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), topics);
        ec != std::errc{} || end != count.data() + count.size() || topics < 1) {
        std::fprintf(stderr, "generate_map: TOPICS must be a positive number, not '%s'\n", argv[2]);
        return 2;
    }
    const std::string_view name = argc == 4 ? argv[3] : "realistic";
    bench_maps::MapShape shape = bench_maps::MapShape::Realistic;
    if (name == "broad") {
        shape = bench_maps::MapShape::Broad;
    } else if (name == "deep") {
        shape = bench_maps::MapShape::Deep;
    } else if (name != "realistic") {
        std::fprintf(stderr, "generate_map: unknown shape '%s'\n", argv[3]);
        return 2;
    }
    model::Document doc = bench_maps::make_map(shape, topics);
    doc.repair();
    if (auto saved = io::save_doc(doc, argv[1]); !saved) {
        std::fprintf(stderr, "generate_map: %s\n", saved.error().c_str());
        return 1;
    }
    support::Headless h{{1440, 900}};
    app::App a{h.text, h.services, std::nullopt, support::default_fonts()};
    a.doc = std::move(doc);
    h.frame([&](ui::Frame& f) { a.update(f); });
    const base::Rect b = a.view.map_layout.bounds;
    std::printf("centre %.0f %.0f size %.0f %.0f\n", double(b.center().x), double(b.center().y), double(b.width()), double(b.height()));
    return 0;
}
