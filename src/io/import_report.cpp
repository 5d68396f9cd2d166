/*
 * Keeps the tally of what an import leaves behind and words it for the user. keep_link and
 * add_marker make the decision about a single link or marker and count a loss in the report they
 * are given; report_text later turns the counts into one German line.
 */
#include "io/import_report.h"

#include <algorithm>
#include <string_view>

#include "markers/catalog.h"

namespace io {

bool ImportReport::empty() const {
    return std::ranges::all_of(lost, [](std::size_t n) { return n == 0; });
}

bool keep_link(std::string_view href, ImportReport& report) {
    if (href.starts_with("xap:")) {
        report.add(LostKind::Attachments);
        return false;
    }
    if (href.starts_with("xmind:") || href.starts_with("#")) {
        report.add(LostKind::Links);
        return false;
    }
    // An empty link is refused too, but nothing was lost, so it is not counted.
    return !href.empty();
}

void add_marker(std::vector<std::string>& markers, std::string_view marker_id, ImportReport& report) {
    if (std::ranges::find(markers, marker_id) != markers.end()) {
        report.add(LostKind::Markers);  // the toggle would take it away again
        return;
    }
    const std::size_t before = markers.size();
    markers::toggle(markers, marker_id);
    // A list that grew by one lost nothing. If two markers are still two after the toggle, one was
    // replaced: 2 + 1 - 2 = 1 is counted.
    if (markers.size() <= before) report.add(LostKind::Markers, before + 1 - markers.size());
}

std::string report_text(const ImportReport& report) {
    struct Words {
        std::string_view one;
        std::string_view many;
    };
    // Indexed by the LostKind value, so the rows must stay in the order of the enum; a kind
    // inserted there needs its row at the same place here.
    static constexpr std::array<Words, LOST_KIND_COUNT> WORDS{{
        {"Zusammenfassung", "Zusammenfassungen"},
        {"Bild", "Bilder"},
        {"Legende", "Legenden"},
        {"Anhang", "Anhänge"},
        {"Symbol", "Symbole"},
        {"Beziehung", "Beziehungen"},
        {"Textformatierung", "Textformatierungen"},
        {"Umrandung", "Umrandungen"},
        {"Link auf ein Thema", "Links auf Themen"},
        {"Attribut", "Attribute"},
        {"Detailtext (in der Notiz)", "Detailtexte (in der Notiz)"},
    }};
    std::string text;
    for (std::size_t kind = 0; kind < LOST_KIND_COUNT; ++kind) {
        const std::size_t n = report.lost[kind];
        if (n == 0) continue;
        // The separator goes in front of later entries only, so skipped kinds leave no stray
        // comma.
        if (!text.empty()) text += ", ";
        text += std::to_string(n);
        text += ' ';
        text += n == 1 ? WORDS[kind].one : WORDS[kind].many;
    }
    return text;
}

}  // namespace io
