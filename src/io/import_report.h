#pragma once
// What an import could not take over, counted per kind, and the short text
// the status line and the converter show for it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace io {

// Kinds of content an imported file can hold that a map of ours cannot.
enum class LostKind : std::uint8_t {
    Summaries,    // XMind summary topics (with their subtrees)
    Images,       // pictures on topics or in notes
    Callouts,     // XMind callout topics (with their subtrees)
    Attachments,  // files embedded in the workbook
    Markers,      // markers and icons without a counterpart in our catalogue
    Relations,    // relationships whose ends were not imported
    RichText,     // formatting of rich-text notes and titles (their text is kept)
    Boundaries,   // boundaries over more than one branch
    Links,        // links to topics of the file ("xmind:#…", "#ID")
    Attributes,   // name–value attributes (Freeplane), outline attributes we have no field for (OPML)
    Details,      // Freeplane's details text, merged into the note (its text is kept)
};
inline constexpr std::size_t LOST_KIND_COUNT = 11;

struct ImportReport {
    std::array<std::size_t, LOST_KIND_COUNT> lost{};  // per LostKind, all zero = nothing lost

    void add(LostKind kind, std::size_t n = 1) { lost[std::size_t(kind)] += n; }
    [[nodiscard]] std::size_t count(LostKind kind) const { return lost[std::size_t(kind)]; }
    [[nodiscard]] bool empty() const;
    bool operator==(const ImportReport&) const = default;
};

// A document as an import made it, with what was left behind.
struct Loaded {
    model::Document doc;
    ImportReport report;
};

// Whether an imported link is one for our link field: not an attachment
// inside the archive ("xap:") and not a link to a topic of the file
// ("xmind:", "#ID"), which means nothing outside it; both count as lost.
[[nodiscard]] bool keep_link(std::string_view href, ImportReport& report);

// Adds a catalogue marker to a topic's list by the toggle rule. A marker the
// list holds already, or one that takes the place of another of its
// exclusive group, leaves one icon of the file behind: counted as lost.
void add_marker(std::vector<std::string>& markers, std::string_view marker_id, ImportReport& report);

// "121 Zusammenfassungen, 1 Bild, 38 Beziehungen": the kinds with a count, in
// LostKind order, singular or plural; empty when nothing was lost.
[[nodiscard]] std::string report_text(const ImportReport& report);

}  // namespace io
