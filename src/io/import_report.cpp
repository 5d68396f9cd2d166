/*
 * Tallies and words what an import left behind: keep_link counts attachments while filtering
 * links, and report_text turns the finished counts into a German phrase.
 */
#include "io/import_report.h"

#include <algorithm>
#include <string_view>

namespace io {

bool ImportReport::empty() const {
    return std::ranges::all_of(lost, [](std::size_t n) { return n == 0; });
}

bool keep_link(std::string_view href, ImportReport& report) {
    if (href.starts_with("xap:")) {
        report.add(LostKind::Attachments);
        return false;
    }
    // These links are dropped without being counted, unlike attachments above.
    return !href.starts_with("xmind:") && !href.starts_with("#") && !href.empty();
}

std::string report_text(const ImportReport& report) {
    struct Words {
        std::string_view one;
        std::string_view many;
    };
    // Indexed by LostKind value, so the rows must keep the order of the enum.
    static constexpr std::array<Words, LOST_KIND_COUNT> WORDS{{
        {"Zusammenfassung", "Zusammenfassungen"},
        {"Bild", "Bilder"},
        {"Legende", "Legenden"},
        {"Anhang", "Anhänge"},
        {"Symbol", "Symbole"},
        {"Beziehung", "Beziehungen"},
        {"Textformatierung", "Textformatierungen"},
        {"Umrandung", "Umrandungen"},
    }};
    std::string text;
    for (std::size_t kind = 0; kind < LOST_KIND_COUNT; ++kind) {
        const std::size_t n = report.lost[kind];
        if (n == 0) continue;
        // The comma goes before every entry but the first, so skipped kinds leave no stray
        // separators.
        if (!text.empty()) text += ", ";
        text += std::to_string(n);
        text += ' ';
        text += n == 1 ? WORDS[kind].one : WORDS[kind].many;
    }
    return text;
}

}  // namespace io
