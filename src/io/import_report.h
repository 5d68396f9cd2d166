#pragma once
// What an import could not take over, counted per kind, and the short text
// the status line and the converter show for it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
};
inline constexpr std::size_t LOST_KIND_COUNT = 8;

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
// inside the archive ("xap:", counted as lost) and not a link to a topic of
// the file ("xmind:", "#ID"), which means nothing outside it.
[[nodiscard]] bool keep_link(std::string_view href, ImportReport& report);

// "121 Zusammenfassungen, 1 Bild, 38 Beziehungen": the kinds with a count, in
// LostKind order, singular or plural; empty when nothing was lost.
[[nodiscard]] std::string report_text(const ImportReport& report);

}  // namespace io
