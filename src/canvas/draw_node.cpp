#include "canvas/draw_node.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "canvas/branches.h"
#include "layout/style.h"
#include "markers/paint.h"

namespace canvas {

namespace {

base::CornerRadius corners(float r) { return base::CornerRadius::same(std::round(r)); }

// A one-line text in the proportional family; short texts stay in the string's own buffer.
const ui::Galley& plain_text(ui::TextSystem& text, std::string_view t, float size, base::Rgba color) {
    ui::TextJob job;
    ui::assign_shown(job.text, t);
    job.size = size;
    job.color = color;
    // The result refers to a galley the text system holds, so use it, or copy what you need,
    // before asking for another layout.
    return text.layout(job);
}

// The galley's size is unscaled, so it is multiplied by zoom before halving; otherwise the text
// would sit off centre at any zoom but 1.
void paint_centred(ui::Painter& p, base::Rect r, const ui::Galley& g, float zoom) { p.text(r.center() - g.size * zoom / 2.0f, g, zoom); }

}  // namespace

base::Rgba date_pill_color(model::Date date, model::Date today, const model::Topic& topic) {
    if (std::find(topic.markers.begin(), topic.markers.end(), "task-100") != topic.markers.end()) {
        return base::Rgba::rgb(0x25, 0x7E, 0x53);
    }
    // Dark enough for the pill's small white text to keep 5 : 1 once smoothed.
    const auto days = (std::chrono::sys_days(date) - std::chrono::sys_days(today)).count();
    if (days < 0) return base::Rgba::rgb(0xC5, 0x3E, 0x42);
    if (std::int64_t(days) * 86400 < 259200) return base::Rgba::rgb(0xA2, 0x5C, 0x0D);
    return base::Rgba::rgb(0x3E, 0x63, 0xDD);
}

const model::Topic* topic_for_node(const model::Sheet& sheet, const layout::Geom& g) {
    static const model::Topic none;
    if (g.parts.image) return sheet.get(g.id);
    for (const layout::Meta& m : g.parts.metas) {
        if (m.kind != layout::MetaKind::Label) return sheet.get(g.id);
    }
    return &none;
}

// Text of 3 pixels or less gives 0, 4 pixels give 0.5, and 5 or more give 1.
float text_detail(float px) { return std::clamp((px - 3.0f) / 2.0f, 0.0f, 1.0f); }

float box_radius(const layout::Geom& g, float z) {
    const float h = g.rect.height();
    float r = 0.0f;
    switch (g.style.shape) {
        case model::Shape::Rect:
            r = 0.0f;
            break;
        case model::Shape::Pill:
            r = h / 2.0f;
            break;
        default:
            r = (g.level == 0 ? 10.0f : 7.0f) * z;
            break;
    }
    // Half the height is the limit, so opposite corners don't overlap: at z = 2 a subtopic 20 high
    // asks for 14 and gets 10.
    return std::round(std::min({r, h / 2.0f, 127.0f}));
}

void draw_node(ui::Painter& p, ui::TextSystem& text, const layout::Geom& g, const theme::Theme& theme, base::Rgba bg, NodeFlags flags,
               model::Date today, const model::Topic& topic, float z) {
    const base::Rect r = g.rect;
    if (!r.expand(8.0f).intersects(p.clip())) return;
    const layout::TopicStyle& s = g.style;
    const float radius = box_radius(g, z);
    const float border_w = std::max(z, 0.7f) * 1.5f;

    // 1–3. The box.
    switch (s.shape) {
        case model::Shape::Rounded:
        case model::Shape::Rect:
        case model::Shape::Pill:
            p.rect_filled(r, corners(radius), s.fill);
            if (s.border) p.rect_stroke(r, corners(radius), {border_w, *s.border}, base::StrokeKind::Inside);
            break;
        case model::Shape::Auto:
        case model::Shape::Underline:
        case model::Shape::NoBorder:
            if (s.fill.a != 0) p.rect_filled(r, corners(6.0f * z), s.fill);
            if (s.border) p.rect_stroke(r, corners(6.0f * z), {border_w, *s.border}, base::StrokeKind::Inside);
            if (s.shape == model::Shape::Underline && g.level > 0) {
                const float u = std::max(z, 0.6f) * s.line_width;
                const float y = r.max.y - u / 2.0f;
                p.line({r.min.x, y}, {r.max.x, y}, {u, s.line_color});
            }
            break;
    }

    // One outline mark, the most important one.
    if (flags.target) {
        // Its own colour, so "drops in here" never reads as "selected".
        p.rect_stroke(r.expand(4.0f), base::CornerRadius::same(6.0f), {2.5f, layout::readable_on(DROP_TARGET, bg)},
                      base::StrokeKind::Outside);
    } else if (flags.selected || flags.highlighted || flags.hovered) {
        const base::CornerRadius mark = base::CornerRadius::same(std::max(radius, 4.0f) + 2.0f);
        const base::Stroke stroke = flags.selected      ? base::Stroke{2.0f, theme.accent}
                                    : flags.highlighted ? base::Stroke{2.0f, HIGHLIGHT}
                                                        : base::Stroke{1.0f, layout::scaled(theme.accent, 0.6f)};
        p.rect_stroke(r.expand(3.0f), mark, stroke, base::StrokeKind::Outside);
        // The primary topic of several wears a second, thinner ring, so the
        // topic the side panel shows stands out among the selected ones.
        if (flags.primary) {
            const base::CornerRadius outer = base::CornerRadius::same(std::max(radius, 4.0f) + 7.0f);
            p.rect_stroke(r.expand(8.0f), outer, {1.5f, theme.accent}, base::StrokeKind::Outside);
        }
    }

    // The picture shows at every zoom: shown small, the store draws it as its mean colour.
    if (g.parts.image && !topic.image.empty()) p.image(*g.parts.image, topic.image);

    // Too small to read: each line of the text is a bar in its colour, and
    // nothing else shows. Bars and text never show together: below half the
    // detail the bars, above it the text fading in.
    const float tz = flags.text_zoom;
    const float opacity = p.opacity();
    if (flags.detail < 0.5f) {
        if (g.galley && !g.text_empty && !flags.editing) {
            const ui::Galley& gal = *g.galley;
            const base::Rgba bar_color = s.text_color.faded(0.45f);
            for (const ui::GalleyRow& row : gal.rows) {
                if (row.width <= 0.0f) continue;
                const base::Vec2 at = g.parts.text_pos + base::Vec2{row.x, row.y + gal.row_height * 0.2f} * tz;
                p.rect_filled(base::Rect::from_min_size(at, {row.width * tz, gal.row_height * 0.6f * tz}), base::CornerRadius::same(0.0f),
                              bar_color);
            }
        }
        return;
    }
    p.set_opacity(opacity * std::min(1.0f, (flags.detail - 0.5f) * 2.0f));

    // Markers. On a filled box a round one sits on a thin disc of the map's
    // background, so a red "1" stays visible on a red topic; flags and stars
    // keep their open shapes (a disc behind them would read as a badge).
    const bool filled = s.fill.a != 0;
    for (const layout::MarkerBox& m : g.parts.markers) {
        const bool round = !m.marker_id.starts_with("flag-") && !m.marker_id.starts_with("star-");
        if (filled && round) p.circle_filled(m.rect.center(), m.rect.width() * 0.5f + std::max(1.0f, 1.2f * tz), bg);
        markers::paint(p, text, m.rect, m.marker_id, s.text_color);
    }

    // Text, or the placeholder of an empty topic.
    const base::Rgba base = s.fill.a != 0 ? s.fill : bg;
    if (!flags.editing) {
        if (g.text_empty) {
            // The empty topic's box is only as wide as a short word: the placeholder shrinks to fit it.
            const base::Rgba faint = layout::placeholder_color(s.text_color, base);
            const float room = r.max.x - g.parts.text_pos.x - (g.parts.text_pos.x - r.min.x);
            const ui::Galley& hint = plain_text(text, "Thema", s.font_size * z, faint);
            const float fit = hint.size.x > room && room > 0.0f ? room / hint.size.x : 1.0f;
            if (fit < 1.0f) {
                const float full_h = hint.size.y;  // the next layout may move the cache's galleys
                const ui::Galley& small = plain_text(text, "Thema", s.font_size * z * fit, faint);
                p.text(g.parts.text_pos + base::Vec2{0.0f, (full_h - small.size.y) / 2.0f}, small);
            } else {
                p.text(g.parts.text_pos, hint);
            }
        } else if (g.galley) {
            p.text(g.parts.text_pos, *g.galley, tz);
        }
    }

    // Note and link symbols in a colour between the text and what lies under it.
    const base::Rgba muted = layout::mix(s.text_color, base, 0.25f);
    if (g.parts.note_icon) draw_note_icon(p, *g.parts.note_icon, muted);
    if (g.parts.link_icon) {
        if (g.parts.topic_link)
            draw_topic_link_icon(p, *g.parts.link_icon, flags.broken_link ? BROKEN_LINK : muted, flags.broken_link);
        else
            draw_link_icon(p, *g.parts.link_icon, muted);
    }

    // Pills.
    for (const layout::Meta& m : g.parts.metas) {
        if (m.kind == layout::MetaKind::Label) {
            p.rect_filled(m.rect, corners(4.0f * z), layout::label_fill(s.text_color, base));
        } else {
            const base::Rgba color = topic.date ? date_pill_color(*topic.date, today, topic) : base::Rgba::rgb(0x3E, 0x63, 0xDD);
            p.rect_filled(m.rect, corners(m.rect.height() / 2.0f), color);
        }
        if (m.galley) paint_centred(p, m.rect, *m.galley, tz);
    }

    // The attribute table: a frame, a line between the rows and one between
    // the columns, in the pills' colour.
    if (!g.parts.attributes.empty()) {
        const base::Rgba line = layout::mix(s.text_color, base, 0.7f);
        const base::Rect table{g.parts.attributes.front().rect.min, g.parts.attributes.back().rect.max};
        p.rect_filled(table, corners(3.0f * z), layout::label_fill(s.text_color, base).faded(0.5f));
        p.rect_stroke(table, corners(3.0f * z), {1.0f, line}, base::StrokeKind::Inside);
        p.line({g.parts.attribute_split, table.min.y}, {g.parts.attribute_split, table.max.y}, {1.0f, line});
        for (std::size_t i = 0; i < g.parts.attributes.size(); ++i) {
            const layout::AttributeRow& row = g.parts.attributes[i];
            if (i > 0) p.line({row.rect.min.x, row.rect.min.y}, {row.rect.max.x, row.rect.min.y}, {1.0f, line});
            if (row.name) p.text(row.name_pos, *row.name, tz);
            if (row.value) p.text(row.value_pos, *row.value, tz);
        }
    }

    // The note text.
    if (g.parts.note && g.parts.note->galley) p.text(g.parts.note->pos, *g.parts.note->galley, tz);
    p.set_opacity(opacity);
}

void draw_knob(ui::Painter& p, ui::TextSystem& text, const layout::Geom& g, bool collapsed, std::size_t descendants, base::Rgba bg,
               bool shown, float z) {
    if (!collapsed && !shown) return;
    const base::Vec2 c = knob_center(g, g.rect, z);
    // A folded knob fills its hit square so that its count reads.
    const float k = collapsed ? knob_half_size(z) : 8.0f * knob_scale(z);
    if (!base::Rect::from_center_size(c, {2 * k + 4, 2 * k + 4}).intersects(p.clip())) return;
    const base::Rgba color = g.style.branch_color;
    p.circle_filled(c, k, bg);
    p.circle_stroke(c, k, {1.3f * std::clamp(z, 0.5f, 2.0f), color});
    // A count smaller than the topics' texts would be read before them: below
    // a few pixels the folded knob is a ring.
    if (collapsed && k >= 4.0f) {
        char buf[24];
        std::string_view label = "99+";
        if (descendants < 100) {
            const auto res = std::to_chars(buf, buf + sizeof buf, descendants);
            label = {buf, std::size_t(res.ptr - buf)};
        }
        const ui::Galley& gl = plain_text(text, label, (descendants < 100 ? 1.3f : 1.05f) * k, color);
        p.text(c - gl.size / 2.0f, gl);
    } else if (!collapsed) {
        p.line({c.x - k / 2.0f, c.y}, {c.x + k / 2.0f, c.y}, {1.5f * std::min(1.0f, knob_scale(z)), color});
    }
}

// Knobs shrink with the map below 100 % (to a third of their size), so that
// their counts never stand larger than the topics' texts.
float knob_scale(float z) { return std::clamp(z, 0.3f, 1.4f); }

float knob_half_size(float z) { return 9.0f * knob_scale(z); }

float topic_reach(float z) { return 10.0f * std::max(z, 0.3f) + knob_half_size(z) + 4.0f; }

base::Vec2 knob_center(const layout::Geom& g, base::Rect r, float z) {
    const float d = 10.0f * std::max(z, 0.3f);
    switch (g.side) {
        case layout::Side::Right:
            return {r.max.x + d, anchor_y(g, r, z)};
        case layout::Side::Left:
            return {r.min.x - d, anchor_y(g, r, z)};
        case layout::Side::Down:
            return {r.center().x, r.max.y + d};
        case layout::Side::Tree:
        case layout::Side::Center:
            break;
    }
    return {r.min.x - d, r.center().y};
}

void draw_link_icon(ui::Painter& p, base::Rect rect, base::Rgba color) {
    // The toolbar's chain (two links across the diagonal of a 20-unit grid),
    // with strokes that follow the size within limits like the note symbol's.
    const float u = rect.width() / 20.0f;
    const float k = std::clamp(rect.width() / 14.0f, 0.65f, 2.6f);
    // On the 20-unit grid the links span x 3 to 12 and 8 to 17, so they overlap sideways and meet
    // at y = 10. Units come from the width alone, so the symbol expects a square.
    for (base::Vec2 c : {base::Vec2{7.5f, 12.5f}, {12.5f, 7.5f}}) {
        const base::Rect r = base::Rect::from_center_size(rect.min + c * u, {9.0f * u, 5.0f * u});
        p.rect_stroke(r, base::CornerRadius::same(std::round(2.5f * u)), {1.4f * k, color}, base::StrokeKind::Middle);
    }
}

void draw_topic_link_icon(ui::Painter& p, base::Rect rect, base::Rgba color, bool broken) {
    // On the same 20-unit grid as the chain: a topic box in the lower right,
    // an arrow from the upper left into it.
    const float u = rect.width() / 20.0f;
    const float k = std::clamp(rect.width() / 14.0f, 0.65f, 2.6f);
    const base::Stroke stroke{1.4f * k, color};
    const base::Rect box{rect.min + base::Vec2{9.0f, 10.0f} * u, rect.min + base::Vec2{18.0f, 17.0f} * u};
    p.rect_stroke(box, base::CornerRadius::same(std::round(2.0f * u)), stroke, base::StrokeKind::Middle);
    const base::Vec2 from = rect.min + base::Vec2{2.5f, 3.0f} * u;
    const base::Vec2 tip = rect.min + base::Vec2{10.5f, 11.0f} * u;
    p.line(from, tip, stroke);
    p.line(tip, tip - base::Vec2{4.5f, 0.0f} * u, stroke);
    p.line(tip, tip - base::Vec2{0.0f, 4.5f} * u, stroke);
    if (broken) p.line(rect.min + base::Vec2{2.0f, 18.0f} * u, rect.min + base::Vec2{18.0f, 2.0f} * u, {1.6f * k, color});
}

void draw_image_icon(ui::Painter& p, base::Rect rect, base::Rgba color) {
    const float k = std::clamp(rect.width() / 14.0f, 0.65f, 2.6f);
    const base::Rect frame = base::Rect::from_center_size(rect.center(), {rect.width() * 0.9f, rect.height() * 0.72f});
    p.rect_stroke(frame, base::CornerRadius::same(std::round(1.5f * k)), {1.3f * k, color}, base::StrokeKind::Middle);
    const float w = frame.width(), h = frame.height();
    const base::Vec2 o = frame.min;
    const base::Vec2 hill[] = {{o.x + 0.12f * w, o.y + 0.82f * h},
                               {o.x + 0.42f * w, o.y + 0.42f * h},
                               {o.x + 0.62f * w, o.y + 0.66f * h},
                               {o.x + 0.74f * w, o.y + 0.54f * h},
                               {o.x + 0.88f * w, o.y + 0.82f * h}};
    p.polyline(hill, {1.2f * k, color});
    p.circle_filled({o.x + 0.72f * w, o.y + 0.28f * h}, 0.09f * std::min(w, h) + 0.5f, color);
}

void draw_note_icon(ui::Painter& p, base::Rect rect, base::Rgba color) {
    // Strokes follow the symbol's size within limits: no blob when small, no hairline when large.
    const float k = std::clamp(rect.width() / 14.0f, 0.65f, 2.6f);
    const base::Rect page = base::Rect::from_center_size(rect.center(), {rect.width() * 0.72f, rect.height() * 0.86f});
    p.rect_stroke(page, base::CornerRadius::same(std::round(2.0f * k)), {1.3f * k, color}, base::StrokeKind::Middle);
    const float x0 = page.min.x + page.width() * 0.22f, x1 = page.max.x - page.width() * 0.22f;
    // Two lines where three would run together.
    const bool small = page.height() < 10.0f;
    for (float f : {0.25f, 0.5f, 0.75f}) {
        if (small && f == 0.5f) continue;
        // A small page skips the middle line and moves the outer two from 0.25 and 0.75 to 0.34
        // and 0.66 of its height, which divides it roughly into thirds.
        const float y = page.min.y + page.height() * (small ? (f < 0.5f ? 0.34f : 0.66f) : f);
        p.line({x0, y}, {x1, y}, {std::max(1.0f * k, 0.8f), color});
    }
}

}  // namespace canvas
