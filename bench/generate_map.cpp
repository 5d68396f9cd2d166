// Writes one of the benchmarks' generated maps as a .mindmap file, so the
// real editor can be measured on the very maps the headless benchmarks use
// (bench/real_window_frames.sh hands it to the editor as its autosave), and
// prints the middle and size of the laid-out map's bounds in map units
// ("centre X Y size W H"):
// Ctrl+0 after a fit shows that point in the canvas's middle, while the
// benchmarks show the map's origin (the central topic) there.
//
//   build/bench/generate_map OUT.mindmap TOPICS [realistic|broad|deep|short]
//
// "short" is the realistic map in short records, as a script or another
// program writes a map: each topic with its id, parent, children and text and
// only the members that differ from their defaults, without indentation. The
// million-topic case is this one (build/bench/generate_map OUT 1000000 short):
// the editor's own full records would make it 740 MB.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "app/app.h"
#include "io/native/native.h"
#include "support/generated_maps.h"
#include "support/headless.h"

namespace {

void put_text(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    out += '"';
}

void put_list(std::string& out, const auto& items, auto&& put_item) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        put_item(items[i]);
    }
    out += ']';
}

// The members of the generated maps that may differ from their defaults.
std::string short_form(const model::Document& doc) {
    const model::Sheet& sheet = doc.sheets[0];
    std::string out = R"({"format":"zindrel-mind","version":1,"sheets":[{"title":)";
    put_text(out, sheet.title);
    out += R"(,"root":)" + std::to_string(sheet.root) + R"(,"next_id":)" + std::to_string(sheet.next_id) + R"(,"topics":{)";
    bool first = true;
    for (const auto& [id, t] : sheet.topics) {
        out += first ? "\"" : ",\"";
        first = false;
        out += std::to_string(id) + R"(":{"id":)" + std::to_string(id);
        if (t.parent) out += R"(,"parent":)" + std::to_string(*t.parent);
        out += R"(,"children":)";
        put_list(out, t.children, [&](model::TopicId c) { out += std::to_string(c); });
        out += R"(,"text":)";
        put_text(out, t.text);
        if (!t.note.empty()) {
            out += R"(,"note":)";
            put_text(out, t.note);
        }
        if (t.date) out += R"(,"date":")" + *model::format_iso_date(*t.date) + '"';
        if (!t.markers.empty()) {
            out += R"(,"markers":)";
            put_list(out, t.markers, [&](const std::string& m) { put_text(out, m); });
        }
        if (!t.labels.empty()) {
            out += R"(,"labels":)";
            put_list(out, t.labels, [&](const std::string& l) { put_text(out, l); });
        }
        if (t.fill)
            out += R"(,"fill":[)" + std::to_string(t.fill->r) + ',' + std::to_string(t.fill->g) + ',' + std::to_string(t.fill->b) + ']';
        if (t.bold) out += *t.bold ? R"(,"bold":true)" : R"(,"bold":false)";
        if (t.font_size) out += R"(,"font_size":)" + std::to_string(*t.font_size);
        if (t.collapsed) out += R"(,"collapsed":true)";
        out += '}';
    }
    out += R"(},"relations":)";
    put_list(out, sheet.relations, [&](const model::Relation& r) {
        out += R"({"id":)" + std::to_string(r.id) + R"(,"from":)" + std::to_string(r.from) + R"(,"to":)" + std::to_string(r.to) + '}';
    });
    out += "}]}";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: generate_map OUT.mindmap TOPICS [realistic|broad|deep|short]\n", stderr);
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
    const bool short_records = name == "short";
    if (name == "broad") {
        shape = bench_maps::MapShape::Broad;
    } else if (name == "deep") {
        shape = bench_maps::MapShape::Deep;
    } else if (name != "realistic" && !short_records) {
        std::fprintf(stderr, "generate_map: unknown shape '%s'\n", argv[3]);
        return 2;
    }
    model::Document doc = bench_maps::make_map(shape, topics);
    doc.repair();
    if (short_records) {
        std::ofstream out(argv[1], std::ios::binary);
        out << short_form(doc);
        if (!out.flush()) {
            std::fprintf(stderr, "generate_map: cannot write %s\n", argv[1]);
            return 1;
        }
    } else if (auto saved = io::save_doc(doc, argv[1]); !saved) {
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
