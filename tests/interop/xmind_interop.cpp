// Our side of the XMind interoperability test, driven by run.sh:
//   xmind_interop read FILE   prints the document our import makes of FILE
//                             as native JSON (the peer's workbook)
//   xmind_interop write FILE  exports the fixed map below for the peer to check
//   xmind_interop again IN OUT  imports IN and exports it as OUT

#include <cstdio>
#include <string>
#include <string_view>

#include "io/load_any.h"
#include "io/native/native.h"
#include "io/xmind/xmind.h"
#include "io/xmind/xmind_markers.h"
#include "markers/catalog.h"

namespace {

model::Document fixture() {
    model::Document doc;
    // Starts from an empty list, so the file holds exactly the two sheets added below.
    doc.sheets.clear();
    model::Sheet first = model::Sheet::make("Export", "Wurzel");
    const model::TopicId all = first.add_child(1, "Alle Marker");
    // Each marker gets a topic of its own, named after the marker's id, so text and marker can be
    // compared on the other side. Markers for which the mapping gives an empty name are skipped.
    for (const markers::MarkerDef& def : markers::CATALOG) {
        if (!io::marker_to_xmind(def.marker_id).empty())
            first.get_mut(first.add_child(all, std::string(def.marker_id)))->markers = {std::string(def.marker_id)};
    }
    const model::TopicId details = first.add_child(1, "Details");
    const model::TopicId kind = first.add_child(details, "Kind");
    model::Topic& d = *first.get_mut(details);
    d.note = "Notiz\nzweite Zeile";
    d.labels = {"a"};
    d.date = model::Date{std::chrono::year{2025}, std::chrono::month{3}, std::chrono::day{7}};
    d.link = "https://example.org";
    d.collapsed = true;
    // Names kept apart from the catalogue's markers, to see that they survive the export as well.
    d.unknown_markers = {"people-red", "c_simbol-custom"};
    d.boundary = true;
    d.boundary_label = "Rahmen";
    (void)first.add_relation(details, kind);
    // The title has to be set before the next relation is added, because `back()` would then be
    // the wrong one. The second relation stays without a title on purpose.
    first.relations.back().label = "mit Titel";
    (void)first.add_relation(all, details);
    // The sheet is moved away here, so changes to `first` have to come before this line.
    doc.sheets.push_back(std::move(first));
    doc.sheets.push_back(model::Sheet::make("Zweite", "Zwei"));
    return doc;
}

}  // namespace

// Returns 0 on success, 1 when reading or writing fails, and 2 for a wrong call. `again` is
// checked first because it alone takes two paths; with that many arguments, another word ends in
// the usage text.
int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "again") {
        const auto doc = io::load_any(argv[2]);
        if (!doc) {
            std::fprintf(stderr, "import failed: %s\n", doc.error().c_str());
            return 1;
        }
        const auto written = io::export_xmind(*doc, argv[3]);
        if (!written) {
            std::fprintf(stderr, "export failed: %s\n", written.error().c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: xmind_interop read|write FILE, xmind_interop again IN OUT\n");
        return 2;
    }
    const std::string_view command = argv[1];
    if (command == "read") {
        const auto doc = io::load_any(argv[2]);
        if (!doc) {
            std::fprintf(stderr, "import failed: %s\n", doc.error().c_str());
            return 1;
        }
        const auto text = io::write_doc_json(*doc);
        if (!text) {
            std::fprintf(stderr, "%s\n", text.error().c_str());
            return 1;
        }
        // Writes exactly the bytes of the document, without a newline. Messages go to stderr, so
        // the output can be parsed as JSON directly.
        std::fwrite(text->data(), 1, text->size(), stdout);
        return 0;
    }
    if (command == "write") {
        const auto written = io::export_xmind(fixture(), argv[2]);
        if (!written) {
            std::fprintf(stderr, "export failed: %s\n", written.error().c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "unknown command %s\n", argv[1]);
    return 2;
}
