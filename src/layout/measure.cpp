// Measuring follows one row of content (markers, text, symbols), an optional
// second row of pills and an optional note text, all centred in the box.
#include "layout/measure.h"
#include "model/topic_link.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "markers/catalog.h"

namespace layout {

// The result is a view into `s`, so it lives only as long as the caller's buffer. Text that is
// empty or all white space gives an empty view through the early return, before the length is
// computed. For "  ab " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 =
// 2.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view ws = " \t\n\r\f\v";
    const std::size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// The move is relative, so a second call adds to the first. `patch` relies on that: freshly
// measured parts are moved by the box's new corner, parts already in place only by the difference
// between the corners. Any position added to `Parts` has to be moved here too, or it stays behind
// when its box moves.
void Parts::translate(base::Vec2 d) {
    for (MarkerBox& m : markers) m.rect = m.rect.translate(d);
    for (Meta& m : metas) m.rect = m.rect.translate(d);
    text_pos += d;
    if (note) note->pos += d;
    if (note_icon) *note_icon = note_icon->translate(d);
    if (link_icon) *link_icon = link_icon->translate(d);
    for (AttributeRow& row : attributes) {
        row.rect = row.rect.translate(d);
        row.name_pos += d;
        row.value_pos += d;
    }
    // This is an x coordinate alone, so only d.x applies.
    attribute_split += d.x;
    if (image) *image = image->translate(d);
}

// The topic's own size counts only when both sides are positive: 120 × 0 gives 64 × 48, not a
// picture without height.
base::Vec2 image_size(const model::Topic& topic) {
    if (topic.image_width > 0.0f && topic.image_height > 0.0f) return {topic.image_width, topic.image_height};
    return {64.0f, 48.0f};
}

namespace {

ui::TextAlign text_align(model::Align a) {
    switch (a) {
        case model::Align::Left:
            return ui::TextAlign::Left;
        case model::Align::Center:
            return ui::TextAlign::Center;
        case model::Align::Right:
            return ui::TextAlign::Right;
    }
    // Reached only by a value that is none of the enumerators.
    return ui::TextAlign::Center;
}

// A one-line job in the proportional family, reusing the scratch's strings.
const ui::Galley& small_text(ui::TextSystem& text, MeasureScratch& s, ui::GalleyHandle& handle, std::string_view t, float size,
                             base::Rgba color, float wrap = INFINITY) {
    // The job is shared with the topic text, which may have left a bold family, an italic or a
    // strike in it. Every field the topic text sets is therefore set again here. A caller that
    // passes a finite `wrap`, as the note and the table cells do, can get several lines back.
    ui::assign_shown(s.job.text, t);
    s.job.family.kind = ui::FontKind::Proportional;
    s.job.family.name.clear();
    s.job.size = size;
    s.job.color = color;
    s.job.wrap_width = wrap;
    s.job.align = ui::TextAlign::Left;
    s.job.italic = s.job.underline = s.job.strike = false;
    return text.layout(s.job, handle);
}

// "📅 05.03.2025" without going through a heap string.
std::string_view date_text(char (&buf)[32], model::Date d) {
    // snprintf returns the length it wanted to write, so it is capped at the 31 characters that
    // fit, and a negative result gives an empty view. The view points into `buf`, which must
    // outlive its use.
    const int n = std::snprintf(buf, sizeof buf, "\xF0\x9F\x93\x85 %02u.%02u.%04d", unsigned(d.day()), unsigned(d.month()), int(d.year()));
    return {buf, n > 0 ? std::min<std::size_t>(std::size_t(n), sizeof buf - 1) : 0};
}

}  // namespace

Measured measure(ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom,
                 const model::Topic& topic, std::size_t level, const TopicStyle& style) {
    // A scratch of its own makes this form independent of other calls, but its strings are not
    // reused from topic to topic.
    Measured out;
    MeasureScratch scratch;
    const BoxMeasure box = measure_parts(out.parts, scratch, text, sheet, theme, fonts, zoom, topic, level, style);
    out.style = style;
    out.galley = box.galley;
    out.size = box.size;
    out.text_empty = box.text_empty;
    return out;
}

BoxMeasure measure_parts(Parts& parts, MeasureScratch& scratch, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
                         const Fonts& fonts, float zoom, const model::Topic& topic, std::size_t level, const TopicStyle& style) {
    const float z = zoom;
    const bool root = level == 0;
    BoxMeasure out;
    // Lists are cleared rather than replaced, which keeps their capacity. `text_hint` is
    // deliberately left alone, since the layout call below takes it as its starting point.
    // `attribute_split` is not reset either and means something only while `attributes` has rows.
    parts.markers.clear();
    parts.metas.clear();
    parts.note.reset();
    parts.note_icon.reset();
    parts.link_icon.reset();
    parts.topic_link = false;
    parts.attributes.clear();
    parts.image.reset();

    // 1–3. The topic text in the sheet's font.
    const float px = style.font_size * z;
    const bool empty = trimmed(topic.text).empty();
    out.text_empty = empty;
    ui::TextJob& job = scratch.job;
    // A blank text is laid out as one space, so the block's height still comes from a galley in
    // the topic's font; its width is replaced by 40 points below.
    ui::assign_shown(job.text, empty ? std::string_view(" ") : std::string_view(topic.text));
    job.family = family(fonts, sheet.font, style.bold);
    job.size = px;
    job.color = style.text_color;
    job.italic = topic.italic;
    // An `Underline` topic's line already underlines its text: one line, not two.
    job.underline = topic.underline_text && !(style.shape == model::Shape::Underline && !root);
    job.strike = topic.strike;
    job.align = text_align(topic.align);
    job.wrap_width = topic.width.value_or(root ? 360.0f : 260.0f) * z;
    const ui::Galley& galley = text.layout(job, parts.text_hint);
    out.galley = &galley;

    // The text block.
    float text_w = empty ? 40.0f * z : galley.size.x;
    // A width set on the topic is both the wrap limit and a minimum. With width 200 at zoom 1.5
    // the text wraps at 300, and a galley only 120 wide still takes up 300.
    if (topic.width) text_w = std::max(text_w, *topic.width * z);
    const float text_h = galley.size.y;

    // Small sizes.
    const float ms = px * (root ? 0.85f : 1.1f);
    // Symbols follow the marker size: text of 10 pixels below the root gives markers of 11 and
    // symbols of 9.35.
    const float ic = 0.85f * ms;
    const float g = 5.0f * z;
    // Pill text: large enough that a date's digits stand 8 pixels tall at 100 %.
    const float mf = std::max(0.8f * px, 9.0f * z);

    // Row 1: markers, text, symbols.
    std::size_t n_markers = 0;
    for (const std::string& id : topic.markers) {
        // An id the catalogue does not know is skipped and takes no room in the row.
        if (const markers::MarkerDef* def = markers::find(id)) {
            parts.markers.push_back({{}, def->marker_id});
            ++n_markers;
        }
    }
    const bool has_note = !trimmed(topic.note).empty();
    // A note shows either as this symbol or as text under the topic, never as both.
    const bool note_symbol = has_note && !sheet.show_notes;
    const bool link_symbol = !trimmed(topic.link).empty();
    parts.topic_link = model::is_topic_link(topic.link);
    const int n_symbols = int(note_symbol) + int(link_symbol);
    // The picture stands above the text, or left of it in the first row.
    const bool has_image = !topic.image.empty();
    const base::Vec2 image = has_image ? image_size(topic) * z : base::Vec2{0.0f, 0.0f};
    const bool image_left = has_image && topic.image_left;
    // Each marker, symbol or left picture brings one gap and the text none, which must match how x
    // advances when the pieces are placed. With text 100, two markers of 11, one symbol of 9.35
    // and gaps of 5, the row is 100 + 32 + 14.35 = 146.35 wide.
    const float row1_w = text_w + float(n_markers) * (ms + g) + float(n_symbols) * (ic + g) + (image_left ? image.x + g : 0.0f);
    const float hm = std::max(n_markers + n_symbols > 0 ? ms : 0.0f, image_left ? image.y : 0.0f);
    const float above = has_image && !image_left ? image.y + g : 0.0f;

    // Metas: the date pill first, then the labels.
    float meta_w = 0.0f;
    if (topic.date) {
        char buf[32];
        ui::GalleyHandle handle;
        const ui::Galley& gd = small_text(text, scratch, handle, date_text(buf, *topic.date), mf, base::Rgba::rgb(255, 255, 255));
        // Only the pill's size is final here; its position is set once the content width is known.
        parts.metas.push_back({base::Rect{{0, 0}, {gd.size.x + mf, 1.6f * mf}}, MetaKind::Date, 0, &gd, handle});
    }
    // Label colours are worked out against what lies behind them: the topic's fill, or the sheet's
    // background when the fill is fully transparent.
    const base::Rgba label_ground = label_fill(style.text_color, style.fill.a != 0 ? style.fill : background(sheet, theme));
    for (std::size_t i = 0; i < topic.labels.size(); ++i) {
        ui::GalleyHandle handle;
        const ui::Galley& gl = small_text(text, scratch, handle, topic.labels[i], mf, label_text_color(style.text_color, label_ground));
        parts.metas.push_back({base::Rect{{0, 0}, {gl.size.x + mf, 1.6f * mf}}, MetaKind::Label, i, &gl, handle});
    }
    // Gaps go only between pills: widths of 70 and 50 with a gap of 5 make 125.
    for (std::size_t i = 0; i < parts.metas.size(); ++i) meta_w += parts.metas[i].rect.width() + (i ? g : 0.0f);
    const bool has_metas = !parts.metas.empty();

    // The attribute table: two columns, each as wide as its widest text.
    float name_w = 0.0f, value_w = 0.0f, table_h = 0.0f;
    const float cell_pad = 0.4f * mf;
    if (sheet.show_attributes) {
        const base::Rgba color = mix(style.text_color, background(sheet, theme), 0.15f);
        for (const model::Attribute& attribute : topic.attributes) {
            AttributeRow row;
            row.name = &small_text(text, scratch, row.name_handle, attribute.name, mf, color, 160.0f * z);
            row.value = &small_text(text, scratch, row.value_handle, attribute.value, mf, color, 200.0f * z);
            name_w = std::max(name_w, row.name->size.x);
            value_w = std::max(value_w, row.value->size.x);
            const float h = std::max(row.name->size.y, row.value->size.y) + 2.0f * cell_pad;
            // For now the row holds its top relative to the table and its height. Its x range
            // stays empty until all rows are measured and both column widths are known.
            row.rect = {{0.0f, table_h}, {0.0f, table_h + h}};
            table_h += h;
            parts.attributes.push_back(row);
        }
    }
    // Four pads, one on either side of each column: names 50 wide, values 80 and a pad of 4 give
    // 146.
    const float table_w = parts.attributes.empty() ? 0.0f : name_w + value_w + 4.0f * cell_pad;

    // The note as text under the topic.
    const ui::Galley* note = nullptr;
    ui::GalleyHandle note_handle;
    if (has_note && sheet.show_notes) {
        const base::Rgba color = mix(style.text_color, background(sheet, theme), 0.25f);
        // The note wraps at the widest of the other rows, but at no less than 200 points, so those
        // widths have to be computed first.
        note = &small_text(text, scratch, note_handle, trimmed(topic.note), mf, color, std::max({200.0f * z, row1_w, meta_w, table_w}));
    }

    // Inner margins by shape and depth; an underline needs room at the bottom.
    float pad_x, pad_y, e = 0.0f;
    if (style.shape == model::Shape::Underline || style.shape == model::Shape::NoBorder) {
        pad_x = 5.0f * z;
        pad_y = 4.0f * z;
        // `e` is added to the height only, so the extra room ends up below the content. The line's
        // scale stops shrinking at 0.6: at zoom 0.5 a line of width 2 needs 1 + 1.2 = 2.2.
        if (style.shape == model::Shape::Underline) e = 2.0f * z + std::max(z, 0.6f) * style.line_width;
    } else if (root) {
        pad_x = 26.0f * z;
        pad_y = 14.0f * z;
    } else if (level == 1) {
        pad_x = 14.0f * z;
        pad_y = 8.0f * z;
    } else {
        pad_x = 10.0f * z;
        pad_y = 6.0f * z;
    }

    // The box.
    const float row1_h = std::max(text_h, hm);
    const float note_w = note ? note->size.x : 0.0f;
    const float content_w = std::max({row1_w, meta_w, note_w, table_w, has_image ? image.x : 0.0f});
    float width = 2.0f * pad_x + content_w;
    if (root) width = std::max(width, 80.0f * z);
    // Each block below the first row adds its height and one gap, in step with the positions
    // further down. With padding 8, text 18, gap 5 and pills 16 high, the box is 16 + 18 + 5 + 16
    // = 55 high.
    float height = 2.0f * pad_y + above + row1_h + e;
    if (has_metas) height += g + 1.6f * mf;
    if (!parts.attributes.empty()) height += g + table_h;
    if (note) height += g + note->size.y;
    out.size = {width, height};

    // Positions inside the box.
    float x = pad_x + (content_w - row1_w) / 2.0f;
    const float top = pad_y + above;
    const float yc = top + row1_h / 2.0f;
    if (image_left) {
        parts.image = base::Rect::from_min_size({x, yc - image.y / 2.0f}, image);
        x += image.x + g;
    } else if (has_image) {
        parts.image = base::Rect::from_min_size({pad_x + (content_w - image.x) / 2.0f, pad_y}, image);
    }
    // x runs on from the left picture through markers, text and symbols; another order here would
    // need no change to `row1_w`, but a piece added here would.
    for (MarkerBox& m : parts.markers) {
        m.rect = base::Rect::from_min_size({x, yc - ms / 2.0f}, {ms, ms});
        x += ms + g;
    }
    parts.text_pos = {x, yc - text_h / 2.0f};
    x += text_w + g;
    if (note_symbol) {
        parts.note_icon = base::Rect::from_min_size({x, yc - ic / 2.0f}, {ic, ic});
        x += ic + g;
    }
    if (link_symbol) parts.link_icon = base::Rect::from_min_size({x, yc - ic / 2.0f}, {ic, ic});
    const float ym = top + row1_h + g;
    x = pad_x + (content_w - meta_w) / 2.0f;
    for (Meta& m : parts.metas) {
        // The width is read before the rectangle holding it is overwritten.
        const float w = m.rect.width();
        m.rect = {{x, ym}, {x + w, ym + 1.6f * mf}};
        x += w + g;
    }
    // `ym` already includes the gap after the first row, so without pills the next block starts
    // right there.
    float y_below = has_metas ? ym + 1.6f * mf + g : ym;
    if (!parts.attributes.empty()) {
        const float tx = pad_x + (content_w - table_w) / 2.0f;
        parts.attribute_split = tx + name_w + 2.0f * cell_pad;
        for (AttributeRow& row : parts.attributes) {
            // Turns the top within the table into one within the box; `y_below` must not advance
            // until the loop is done.
            const float row_top = y_below + row.rect.min.y;
            const float h = row.rect.height();
            row.rect = {{tx, row_top}, {tx + table_w, row_top + h}};
            row.name_pos = {tx + cell_pad, row_top + cell_pad};
            row.value_pos = {parts.attribute_split + cell_pad, row_top + cell_pad};
        }
        y_below += table_h + g;
    }
    if (note) parts.note = NoteText{{pad_x + (content_w - note_w) / 2.0f, y_below}, note, note_handle};
    return out;
}

}  // namespace layout
