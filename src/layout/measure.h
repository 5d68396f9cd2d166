// Measuring one topic: the size of its box and where, inside it, the picture, the marker
// squares, the text, the note and link symbols, the date and label pills and
// an optional note text go. Lengths are zoomed units (points × zoom).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "layout/font_list.h"
#include "layout/style.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/text.h"

namespace layout {

// A pill of the second row: the due date, or a label by its index in the topic's `labels`.
enum class MetaKind : std::uint8_t { Date, Label };

struct MarkerBox {
    base::Rect rect;
    std::string_view marker_id;  // points into the marker catalogue, never into the topic
};

struct Meta {
    base::Rect rect;
    MetaKind kind = MetaKind::Date;
    std::size_t label = 0;               // index into `labels` for Label
    const ui::Galley* galley = nullptr;  // the pill's text
    ui::GalleyHandle handle;             // the same galley, for keeping it cached
};

struct NoteText {
    base::Vec2 pos;
    const ui::Galley* galley = nullptr;
    ui::GalleyHandle handle;
};

// One row of the attribute table under a topic (show_attributes): the name
// in the left column, the value in the right one.
struct AttributeRow {
    base::Rect rect;  // the whole row
    base::Vec2 name_pos, value_pos;
    const ui::Galley* name = nullptr;
    const ui::Galley* value = nullptr;
    ui::GalleyHandle name_handle, value_handle;
};

// Galleys are owned by the text system's cache, which keeps each one while it
// was used in the last frames; a layout is rebuilt every frame, so its
// pointers stay good for as long as anybody looks at them.
struct Parts {
    std::vector<MarkerBox> markers;        // one square per catalogued marker, in the topic's order
    std::vector<Meta> metas;               // date first, then labels
    base::Vec2 text_pos;                   // top-left of the text block
    std::optional<NoteText> note;          // note text under the topic (show_notes)
    std::optional<base::Rect> note_icon;   // small note symbol
    std::optional<base::Rect> link_icon;   // small link symbol
    bool topic_link = false;               // the link leads to a topic: its own symbol
    std::vector<AttributeRow> attributes;  // the attribute table, top row first; empty = none shown
    float attribute_split = 0.0f;          // x of the line between the two columns
    std::optional<base::Rect> image;       // the topic's picture, above the text or left of it
    ui::GalleyHandle text_hint;            // where the text's galley was found last time

    // Moves every position by d.
    void translate(base::Vec2 d);
};

struct Measured {
    Parts parts;  // positions relative to the box's top-left corner
    TopicStyle style;
    const ui::Galley* galley = nullptr;  // the topic text
    base::Vec2 size;                     // box width and height
    bool text_empty = false;             // the text is empty after trimming white space
};

// Measures a topic at depth `level` with its resolved style at zoom z. The
// text system shapes the text (and answers unchanged texts from its cache).
[[nodiscard]] Measured measure(ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom,
                               const model::Topic& topic, std::size_t level, const TopicStyle& style);

// The text job `measure` reuses for every text of a map: assigning into the
// same strings keeps their capacity, so a frame that changes nothing does not
// allocate.
struct MeasureScratch {
    ui::TextJob job;
};
// `measure` writing the pieces into `parts`, whose lists keep their
// capacity; the rest of the measurement is the result.
struct BoxMeasure {
    const ui::Galley* galley = nullptr;
    base::Vec2 size;
    bool text_empty = false;
};
[[nodiscard]] BoxMeasure measure_parts(Parts& parts, MeasureScratch& scratch, ui::TextSystem& text, const model::Sheet& sheet,
                                       const theme::Theme& theme, const Fonts& fonts, float zoom, const model::Topic& topic,
                                       std::size_t level, const TopicStyle& style);

// The size a topic's picture is shown at, in points: the topic's own, or a
// stand-in while the picture's size is not known.
[[nodiscard]] base::Vec2 image_size(const model::Topic& topic);

// The text without white space at both ends.
[[nodiscard]] std::string_view trimmed(std::string_view s);

}  // namespace layout
