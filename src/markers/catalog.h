// The marker catalogue: every pictogram a topic can carry, with its category,
// German caption, emoji form and the recipe it is drawn with, plus the rule
// that adds or removes a marker on a topic. Painting: markers/paint.h.
//
// The catalogue order matters twice: it is the order of the markers tab and
// the order in which a topic keeps its markers, so files and exports list
// them the same way whatever order the user clicked them in.
//
// Index of this file:
//   [SECTION] Records
//   [SECTION] Catalogue and lookups
//   [SECTION] Toggling
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace markers {

//----- [SECTION] Records -----

// How a marker is drawn; the order is the catalogue's.
enum class MarkerKind : std::uint8_t { Priority, Task, Flag, Star, Symbol, Emoji, Face };

// One catalogue entry. Texts are views into static storage.
struct MarkerDef {
    MarkerKind kind = MarkerKind::Emoji;
    std::uint8_t number = 0;     // Priority: digit shown; Task: filled quarters 0 … 4; Face: expression 0 … 5; else 0
    base::Rgba color;            // Priority, Flag, Star, Symbol: drawing colour (opaque); unused by the others
    std::string_view sign;       // Symbol, Emoji: the character(s) drawn; empty for the others
    std::string_view marker_id;  // identifier stored in topics and files
    std::string_view category;   // German category, heading in the markers tab
    std::string_view caption;    // German display name (tooltips, lists)
    std::string_view glyph;      // emoji form, written by text exports
};

//----- [SECTION] Catalogue and lookups -----

inline constexpr std::size_t CATALOG_SIZE = 53;
extern const std::array<MarkerDef, CATALOG_SIZE> CATALOG;

// Catalogue position of an identifier (whole-text comparison); none when unknown.
[[nodiscard]] std::optional<std::size_t> index_of(std::string_view marker_id);
// The entry of an identifier, or null when it is not catalogued.
[[nodiscard]] const MarkerDef* find(std::string_view marker_id);
// Whether two markers of this category exclude each other on one topic.
[[nodiscard]] bool is_exclusive(std::string_view category);

//----- [SECTION] Toggling -----

// Adds or removes one marker on a topic's marker list:
//  - present: its first occurrence goes, the rest keeps its order;
//  - absent: markers of the same exclusive category go, the new one is added
//    and the list is sorted stably in catalogue order, identifiers we do not
//    know after all known ones (they are kept: a newer file may use them).
void toggle(std::vector<std::string>& list, std::string_view marker_id);

// Adds a marker a file gives, unless the list has it: like toggle's adding,
// but without the exclusive rule, so that a file whose node carries two
// markers of one category (FreeMind allows it) keeps both.
// False when the list holds it already (a file that names an icon twice).
bool add_from_file(std::vector<std::string>& list, std::string_view marker_id);

}  // namespace markers
