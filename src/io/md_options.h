#pragma once
// What the Markdown writer emits. The export dialog fills it from its check
// boxes; "copy as Markdown" uses the defaults below (three heading levels,
// every content flag on, only the active map).

namespace io {

struct MdOptions {
    unsigned heading_levels = 3;  // tree levels from the start topic written as headings; below 1 counts as 1
    bool with_notes = true;       // notes as "> " lines ("Notizen")
    bool with_dates = true;       // due dates ("Datum")
    bool with_markers = true;     // markers as emoji ("Symbole")
    bool with_labels = true;      // labels ("Labels")
    bool with_links = true;       // links ("Links")
    bool all_maps = false;        // doc_to_markdown writes every sheet ("Alle Maps")

    bool operator==(const MdOptions&) const = default;
};

}  // namespace io
