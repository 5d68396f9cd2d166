// Three passes: measure every visible topic, place the boxes in the sheet's
// structure, then assemble the geometry.
//
// No pass recurses: a file may hold a chain of 100 000 topics. The walk of
// pass 1 is preorder, so every subtree is one contiguous run of positions;
// the subtree operations of placement (sub_h, sub_w, max_widths, place_h,
// place_down, place_tree) run over that run, backwards where a parent needs
// its children's results and forwards where children need their parent's.
//
// Index of this file:
//   [SECTION] Pass 1: walk and measure
//   [SECTION] Subtree operations
//   [SECTION] Pass 2: place
//   [SECTION] Pass 3: assemble
//   [SECTION] Queries and moving
#include "layout/map_layout.h"

#include <algorithm>

namespace layout {

namespace {

template <class T>
void fit(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

//----- [SECTION] Pass 1: walk and measure -----

// Preorder from the root, not below collapsed topics; each topic once even
// when a damaged file lists it under two parents.
void walk(MapLayout& out, const model::Sheet& sheet) {
    Ctx& c = out.ctx;
    out.order.clear();
    out.index.reset(std::min<std::size_t>(sheet.topics.size(), 1u << 20));
    c.stack.clear();
    c.stack.push_back({sheet.root, NO_POS});
    std::uint32_t n = 0;
    while (!c.stack.empty()) {
        const auto [id, parent] = c.stack.back();
        c.stack.pop_back();
        const model::Topic* topic = sheet.get(id);
        if (!topic || !out.index.insert(id, n)) continue;
        out.order.push_back(id);
        if (out.geoms.size() <= n) out.geoms.emplace_back();
        fit(c.depth, n + 1);
        fit(c.topics, n + 1);
        c.topics[n] = topic;  // the sheet's table is a tree map: look each topic up once
        Geom& g = out.geoms[n];
        g.id = id;
        g.parent = parent;
        g.has_children = !topic->children.empty();
        g.collapsed = topic->collapsed;
        g.boundary = topic->boundary;
        c.depth[n] = parent == NO_POS ? 0 : c.depth[parent] + 1;
        if (!topic->collapsed) {
            for (auto it = topic->children.rbegin(); it != topic->children.rend(); ++it) c.stack.push_back({*it, n});
        }
        ++n;
    }
    out.geoms.resize(n);
}

// Children lists of the laid-out tree, in each topic's child order; also the
// positions of the main topics in the root's list, which rainbow colours use.
void link_children(MapLayout& out) {
    Ctx& c = out.ctx;
    const std::size_t n = out.order.size();
    c.claimed.assign(n, 0);
    fit(c.main_index, n);
    out.kids.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        Geom& g = out.geoms[i];
        g.first_child = std::uint32_t(out.kids.size());
        g.child_count = 0;
        const model::Topic& topic = *c.topics[i];
        if (topic.collapsed) continue;
        for (std::size_t k = 0; k < topic.children.size(); ++k) {
            const std::uint32_t ch = out.index.find(topic.children[k]);
            if (ch == NO_POS || out.geoms[ch].parent != i || c.claimed[ch]) continue;
            c.claimed[ch] = 1;
            out.kids.push_back(ch);
            ++g.child_count;
            if (i == 0) c.main_index[ch] = k;
        }
    }
    // Subtree runs, children before parents.
    for (std::uint32_t i = 0; i < n; ++i) out.geoms[i].subtree_end = i + 1;
    for (std::size_t i = n; i-- > 1;) {
        Geom& p = out.geoms[out.geoms[i].parent];
        p.subtree_end = std::max(p.subtree_end, out.geoms[i].subtree_end);
    }
}

void measure_all(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
                 const Fonts& fonts, float zoom) {
    Ctx& c = out.ctx;
    const std::size_t n = out.order.size();
    fit(c.own_branch, n);
    fit(c.sizes, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        Geom& g = out.geoms[i];
        const model::Topic& topic = *c.topics[i];
        // The level counts the parent named by the topic, as far as it was seen before it.
        std::uint32_t level = 0;
        if (topic.parent) {
            const std::uint32_t p = out.index.find(*topic.parent);
            if (p != NO_POS && p < i) level = out.geoms[p].level + 1;
        }
        g.level = level;
        // What the walk up to the root would find, carried down instead.
        BranchSource src;
        if (g.parent == NO_POS) {
            src.own = topic.branch_color;
        } else {
            src.own = topic.branch_color ? topic.branch_color : c.own_branch[g.parent];
            src.main_index = g.parent == 0 ? c.main_index[i] : c.main_index[g.parent];
        }
        c.own_branch[i] = src.own;
        c.main_index[i] = src.main_index;
        g.style = style_with(sheet, theme, topic, level, src);
        const BoxMeasure m = measure_parts(g.parts, c.scratch, text, sheet, theme, fonts, zoom, topic, level, g.style);
        g.galley = m.galley;
        g.text_empty = m.text_empty;
        c.sizes[i] = m.size;
    }
}

//----- [SECTION] Subtree operations -----

struct Run {
    MapLayout& out;
    Ctx& c;
    [[nodiscard]] std::span<const std::uint32_t> kids(std::uint32_t i) const { return children(out, out.geoms[i]); }
    [[nodiscard]] std::uint32_t end(std::uint32_t i) const { return out.geoms[i].subtree_end; }
    [[nodiscard]] float gap_below(std::uint32_t i) const { return i == 0 ? c.main_gap : c.sibling_gap; }
    [[nodiscard]] float sum_extents(std::uint32_t i) const {
        float s = 0.0f;
        for (std::uint32_t k : kids(i)) s += c.extents[k];
        return s;
    }
};

// Subtree heights, stored in extents; the height of `top`'s subtree.
float sub_h(const Run& r, std::uint32_t top) {
    for (std::uint32_t j = r.end(top); j-- > top;) {
        const std::size_t k = r.kids(j).size();
        const float h = r.c.sizes[j].y;
        r.c.extents[j] = k == 0 ? h : std::max(h, r.sum_extents(j) + r.gap_below(j) * float(k - 1));
    }
    return r.c.extents[top];
}

// Subtree widths for the org chart.
float sub_w(const Run& r, std::uint32_t top) {
    const float gap = 0.6f * r.c.level_gap;
    for (std::uint32_t j = r.end(top); j-- > top;) {
        const std::size_t k = r.kids(j).size();
        const float w = r.c.sizes[j].x;
        r.c.extents[j] = k == 0 ? w : std::max(w, r.sum_extents(j) + gap * float(k - 1));
    }
    return r.c.extents[top];
}

// Widest box per depth in `top`'s subtree, `top` counting as `depth`.
void max_widths(const Run& r, std::uint32_t top, std::uint32_t depth, std::vector<float>& widths) {
    for (std::uint32_t j = top; j < r.end(top); ++j) {
        const std::uint32_t d = depth + r.c.depth[j] - r.c.depth[top];
        if (widths.size() <= d) widths.resize(d + 1, 0.0f);
        widths[d] = std::max(widths[d], r.c.sizes[j].x);
    }
}

// One side of a horizontal structure. For the left side (dir < 0) the x
// handed to a topic is its box's right edge.
void place_h(const Run& r, std::uint32_t top, std::uint32_t depth, float x, float y, int dir, bool aligned) {
    Ctx& c = r.c;
    c.slots[top] = {x, y};
    const std::vector<float>& columns = dir > 0 ? c.columns_right : c.columns_left;
    for (std::uint32_t j = top; j < r.end(top); ++j) {
        const ui::Vec2 size = c.sizes[j];
        const float ext = c.extents[j];
        const ui::Vec2 slot = c.slots[j];
        c.positions[j] = {dir > 0 ? slot.x : slot.x - size.x, slot.y + ext / 2.0f - size.y / 2.0f};
        r.out.geoms[j].side = dir > 0 ? Side::Right : Side::Left;
        const auto kids = r.kids(j);
        if (kids.empty()) continue;
        const std::uint32_t d = depth + c.depth[j] - c.depth[top] + 1;
        float cx = dir > 0 ? slot.x + size.x + c.level_gap : slot.x - size.x - c.level_gap;
        if (aligned && d < columns.size()) cx = columns[d];
        const float gap = r.gap_below(j);
        float cy = slot.y + (ext - (r.sum_extents(j) + gap * float(kids.size() - 1))) / 2.0f;
        for (std::uint32_t k : kids) {
            c.slots[k] = {cx, cy};
            cy += c.extents[k] + gap;
        }
    }
}

// The org chart: x is the left edge of the subtree's column.
void place_down(const Run& r, std::uint32_t top, float x, float y) {
    Ctx& c = r.c;
    const float gap = 0.6f * c.level_gap;
    c.slots[top] = {x, y};
    for (std::uint32_t j = top; j < r.end(top); ++j) {
        const ui::Vec2 size = c.sizes[j];
        const float ext = c.extents[j];
        const ui::Vec2 slot = c.slots[j];
        c.positions[j] = {slot.x + (ext - size.x) / 2.0f, slot.y};
        r.out.geoms[j].side = Side::Down;
        const auto kids = r.kids(j);
        if (kids.empty()) continue;
        const float row = r.sum_extents(j) + gap * float(kids.size() - 1);
        float cx = slot.x + (ext - row) / 2.0f;
        const float cy = slot.y + size.y + 0.8f * c.root_gap;
        for (std::uint32_t k : kids) {
            c.slots[k] = {cx, cy};
            cx += c.extents[k] + gap;
        }
    }
}

// The indented tree: one row per topic in preorder; returns the next free y.
float place_tree(const Run& r, std::uint32_t top, float x, float y) {
    Ctx& c = r.c;
    const float unit = c.level_gap / 40.0f * 28.0f;
    c.slots[top] = {x, y};
    float next = y;
    for (std::uint32_t j = top; j < r.end(top); ++j) {
        const ui::Vec2 size = c.sizes[j];
        const float sx = c.slots[j].x;
        c.positions[j] = {sx, next};
        r.out.geoms[j].side = Side::Tree;
        next += size.y + c.sibling_gap;
        const float indent = std::max(unit, std::min(size.x, 1.5f * unit));
        for (std::uint32_t k : r.kids(j)) c.slots[k].x = sx + indent;
    }
    return next;
}

//----- [SECTION] Pass 2: place -----

// Splits the root's children into the right and the left group.
void split_sides(const Run& r, const model::Sheet& sheet) {
    Ctx& c = r.c;
    c.right.clear();
    c.left.clear();
    const auto kids = r.kids(0);
    switch (sheet.layout) {
    case model::LayoutKind::Right: c.right.assign(kids.begin(), kids.end()); return;
    case model::LayoutKind::Left: c.left.assign(kids.begin(), kids.end()); return;
    default: break;
    }
    std::size_t take = kids.size() - kids.size() / 2;  // the odd one goes right
    if (sheet.auto_balance) {
        float total = 0.0f;
        for (std::uint32_t k : kids) total += c.extents[k];
        const float target = total * 0.5f - 0.1f;
        float sum = 0.0f;
        take = 0;
        while (take < kids.size()) {
            sum += c.extents[kids[take]] + c.main_gap;
            ++take;
            if (sum >= target) break;
        }
    }
    c.right.assign(kids.begin(), kids.begin() + std::ptrdiff_t(take));
    c.left.assign(kids.begin() + std::ptrdiff_t(take), kids.end());
    // Clockwise: the last main topic sits at the top of the left side.
    if (sheet.layout == model::LayoutKind::Clockwise) std::reverse(c.left.begin(), c.left.end());
}

// Column positions per depth for one side: x₁ next to the root, then one widest box plus a level gap per depth.
void fill_columns(const Run& r, const std::vector<std::uint32_t>& group, float x1, int dir, std::vector<float>& columns) {
    columns.clear();
    if (group.empty()) return;
    for (std::uint32_t k : group) max_widths(r, k, 1, columns);
    float x = x1;
    for (std::size_t d = 1; d < columns.size(); ++d) {
        const float w = columns[d];
        columns[d] = x;
        x += dir * (w + r.c.level_gap);
    }
}

void place_sides(const Run& r, const model::Sheet& sheet) {
    Ctx& c = r.c;
    const ui::Vec2 root = c.sizes[0];
    c.positions[0] = {-root.x / 2.0f, -root.y / 2.0f};
    r.out.geoms[0].side = Side::Center;
    for (std::uint32_t k : r.kids(0)) sub_h(r, k);
    split_sides(r, sheet);
    const bool aligned = sheet.align_levels;
    c.columns_right.clear();
    c.columns_left.clear();
    if (aligned) {
        fill_columns(r, c.right, root.x / 2.0f + c.root_gap, +1, c.columns_right);
        fill_columns(r, c.left, -root.x / 2.0f - c.root_gap, -1, c.columns_left);
    }
    for (int dir : {+1, -1}) {
        const std::vector<std::uint32_t>& group = dir > 0 ? c.right : c.left;
        if (group.empty()) continue;
        float total = c.main_gap * float(group.size() - 1);
        for (std::uint32_t k : group) total += c.extents[k];
        float y = -0.5f * total;
        const std::vector<float>& columns = dir > 0 ? c.columns_right : c.columns_left;
        const float x = aligned && columns.size() > 1 ? columns[1] : dir * (root.x / 2.0f + c.root_gap);
        for (std::uint32_t k : group) {
            place_h(r, k, 1, x, y, dir, aligned);
            y += c.extents[k] + c.main_gap;
        }
    }
}

void place(MapLayout& out, const model::Sheet& sheet, float zoom) {
    Ctx& c = out.ctx;
    const std::size_t n = out.order.size();
    const float f = sheet.compact ? 0.55f : 1.0f;
    c.level_gap = 40.0f * zoom * f;
    c.root_gap = 64.0f * zoom * f;
    c.sibling_gap = 14.0f * zoom * f;
    c.main_gap = 34.0f * zoom * f;
    fit(c.extents, n);
    fit(c.positions, n);
    fit(c.slots, n);
    if (n == 0) return;
    const Run r{out, c};
    const ui::Vec2 root = c.sizes[0];
    switch (sheet.layout) {
    case model::LayoutKind::Down:
        place_down(r, 0, -sub_w(r, 0) / 2.0f, -root.y / 2.0f);
        break;
    case model::LayoutKind::Tree:
        place_tree(r, 0, -root.x / 2.0f, -root.y / 2.0f);
        break;
    case model::LayoutKind::Mindmap:
    case model::LayoutKind::Clockwise:
    case model::LayoutKind::Right:
    case model::LayoutKind::Left:
        place_sides(r, sheet);
        break;
    }
    out.geoms[0].side = Side::Center;
}

//----- [SECTION] Pass 3: assemble -----

void assemble(MapLayout& out) {
    const Ctx& c = out.ctx;
    out.bounds = MapLayout{}.bounds;
    for (std::size_t i = 0; i < out.order.size(); ++i) {
        Geom& g = out.geoms[i];
        const ui::Vec2 pos = c.positions[i];
        g.parts.translate(pos);
        g.rect = ui::Rect::from_min_size(pos, c.sizes[i]);
        out.bounds = out.bounds.united(g.rect);
    }
    out.level_gap = c.level_gap;
}

}  // namespace

void compute(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
             const Fonts& fonts, float zoom) {
    out.source.valid = false;
    out.offset = {};
    walk(out, sheet);
    link_children(out);
    measure_all(out, text, sheet, theme, fonts, zoom);
    place(out, sheet, zoom);
    assemble(out);
}

MapLayout compute(ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts,
                  float zoom) {
    MapLayout out;
    compute(out, text, sheet, theme, fonts, zoom);
    return out;
}

namespace {

bool same_source(const LayoutSource& s, const ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
                 const Fonts& fonts, float zoom) {
    return s.valid && s.topics.shares_with(sheet.topics) && s.root == sheet.root && s.theme_name == sheet.theme &&
           s.layout == sheet.layout && s.branch_style == sheet.branch_style && s.line_width == sheet.line_width &&
           s.rainbow == sheet.rainbow && s.branch_color == sheet.branch_color && s.bg == sheet.bg &&
           s.font == sheet.font && s.auto_balance == sheet.auto_balance && s.compact == sheet.compact &&
           s.align_levels == sheet.align_levels && s.show_notes == sheet.show_notes && s.theme == &theme &&
           s.zoom == zoom && s.text_epoch == text.epoch() && s.fonts == fonts;
}

// Marks every galley of the layout as used in this frame; false when one of
// them has been dropped from the cache (then the layout must be computed again).
bool keep_texts(const MapLayout& l, ui::TextSystem& text) {
    bool all = true;
    for (const Geom& g : l.geoms) {
        all = text.keep(g.parts.text_hint) && all;
        for (const Meta& m : g.parts.metas) all = text.keep(m.handle) && all;
        if (g.parts.note) all = text.keep(g.parts.note->handle) && all;
    }
    return all;
}

}  // namespace

bool refresh(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
             const Fonts& fonts, float zoom) {
    if (same_source(out.source, text, sheet, theme, fonts, zoom) && keep_texts(out, text)) return false;
    compute(out, text, sheet, theme, fonts, zoom);
    LayoutSource& s = out.source;
    s.topics = sheet.topics;
    s.root = sheet.root;
    s.theme_name = sheet.theme;
    s.layout = sheet.layout;
    s.branch_style = sheet.branch_style;
    s.line_width = sheet.line_width;
    s.rainbow = sheet.rainbow;
    s.branch_color = sheet.branch_color;
    s.bg = sheet.bg;
    s.font = sheet.font;
    s.auto_balance = sheet.auto_balance;
    s.compact = sheet.compact;
    s.align_levels = sheet.align_levels;
    s.show_notes = sheet.show_notes;
    s.theme = &theme;
    if (s.fonts != fonts) s.fonts = fonts;
    s.zoom = zoom;
    s.text_epoch = text.epoch();
    s.valid = true;
    return true;
}

//----- [SECTION] Queries and moving -----

const Geom* find(const MapLayout& layout, model::TopicId id) {
    const std::uint32_t i = layout.index.find(id);
    return i < layout.geoms.size() ? &layout.geoms[i] : nullptr;
}

Geom* find(MapLayout& layout, model::TopicId id) {
    const std::uint32_t i = layout.index.find(id);
    return i < layout.geoms.size() ? &layout.geoms[i] : nullptr;
}

std::span<const std::uint32_t> children(const MapLayout& layout, const Geom& g) {
    return std::span<const std::uint32_t>(layout.kids).subspan(g.first_child, g.child_count);
}

void translate(MapLayout& layout, ui::Vec2 d) {
    if (d.x == 0.0f && d.y == 0.0f) return;
    layout.offset += d;
    for (Geom& g : layout.geoms) {
        g.parts.translate(d);
        g.rect = g.rect.translate(d);
    }
    if (!layout.geoms.empty()) layout.bounds = layout.bounds.translate(d);
}

}  // namespace layout
