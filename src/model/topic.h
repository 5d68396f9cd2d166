#pragma once
// One topic of a map: its text, note, date, markers, labels, attributes, link,
// its place in the tree (by identifier, never by address), a main topic's
// fixed side and its style overrides.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/color.h"
#include "model/date.h"

namespace model {

// Topic and relation identifiers; one pool per sheet, 0 is never handed out.
using TopicId = std::uint64_t;

// Outline of a topic box. The order is the order of the pickers.
enum class Shape : std::uint8_t { Auto, Rounded, Rect, Pill, Underline, NoBorder };

// Alignment of the text lines inside a topic box.
enum class Align : std::uint8_t { Left, Center, Right };

// The side of the root a main topic keeps whatever the balancing decides.
// Only structures with two sides look at it.
enum class FixedSide : std::uint8_t { Auto, Right, Left };

// One name–value pair of a topic (FreeMind/Freeplane attributes, OPML's
// outline attributes we have no field for). Names need not be unique.
struct Attribute {
    std::string name;
    std::string value;

    bool operator==(const Attribute&) const = default;
};

// A default-constructed Topic is the "new topic" every creator starts from, and
// also what a topic object without members reads as.
struct Topic {
    TopicId id = 0;                    // equals its key in Sheet::topics once repaired
    std::optional<TopicId> parent;     // absent for the root
    std::vector<TopicId> children;     // display order
    std::string text;                  // may be empty, may hold line feeds
    std::string note;                  // empty = no note
    std::optional<Date> date;          // due date
    std::vector<std::string> markers;  // marker identifiers of the catalogue
    std::vector<std::string> labels;   // free labels
    std::string link;                  // web address, file path or topic link (model/topic_link.h); empty = none
    Shape shape = Shape::Auto;         // Auto = the theme's shape for the depth
    std::optional<Rgb> fill;           // box fill; absent = automatic
    std::optional<Rgb> border;         // box outline colour
    std::optional<Rgb> text_color;     // text colour
    std::optional<float> font_size;    // points; absent = default of the depth
    std::optional<bool> bold;          // absent = default of the depth
    bool italic = false;
    bool strike = false;
    bool underline_text = false;
    Align align = Align::Center;
    std::optional<float> width;                // fixed wrap width in points; absent = automatic
    std::optional<Rgb> branch_color;           // colour of the branch leading here
    bool collapsed = false;                    // children hidden
    bool boundary = false;                     // boundary around this topic and its subtree
    std::string boundary_label;                // caption of that boundary
    std::vector<std::string> unknown_markers;  // other programs' marker ids (XMind) we have no
                                               // counterpart for: kept for the export, never drawn
    std::vector<Attribute> attributes;         // in the order the user or the file gave them
    FixedSide side = FixedSide::Auto;          // main topics only: the side it keeps
    std::string image;                         // hash of the picture in the document's resources; empty = none
    std::string image_name;                    // the picture's file name as inserted (search, exports)
    float image_width = 0.0f;                  // shown size in points; 0 = the picture's own size
    float image_height = 0.0f;
    bool image_left = false;  // the picture stands left of the text instead of above it

    bool operator==(const Topic&) const = default;
};

// A new topic: the given id, parent and text, every other field at its default.
[[nodiscard]] inline Topic make_topic(TopicId id, std::optional<TopicId> parent, std::string text) {
    Topic topic;
    topic.id = id;
    topic.parent = parent;
    topic.text = std::move(text);
    return topic;
}

}  // namespace model
