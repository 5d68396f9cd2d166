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
// Keeping the layout up to date after an edit: map_refresh.cpp.
#include "layout/map_layout.h"
#include "model/sides.h"

#include <algorithm>
#include <atomic>

#include "layout/map_layout_detail.h"

namespace layout {

using detail::forget_change;
using detail::frame_areas;
using detail::index_boxes;
using detail::measure_box;
using detail::next_revision;
using detail::place;
using detail::record_change;
using detail::run;

namespace {

template <class T>
void fit(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

//----- [SECTION] Pass 1: walk and measure -----

// The number of a key in the table's key order, NO_POS when it is not
// there; the chunk `near` is tried first and left at the key's chunk.
std::uint32_t number_of(const Ctx& c, const model::TopicMap& table, model::TopicId id, std::size_t& near) {
    const auto place = table.place_of(id, near);
    if (!place) return NO_POS;
    near = place->first;
    return std::uint32_t(c.chunk_base[place->first] + place->second);
}

// Children lists of the laid-out tree from the walk's parents: preorder
// visits each topic's children in its own order, so counting them per parent
// and dealing them out gives every list in order without looking a topic up.
void link_children(MapLayout& out) {
    Ctx& c = out.ctx;
    const std::size_t n = out.order.size();
    for (std::uint32_t i = 0; i < n; ++i) c.rows[i].child_count = 0;
    for (std::uint32_t i = 1; i < n; ++i) ++c.rows[c.rows[i].parent].child_count;
    c.cursor.resize(n);
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        c.rows[i].first_child = next;
        c.cursor[i] = next;
        next += c.rows[i].child_count;
    }
    out.kids.resize(n > 0 ? n - 1 : 0);
    for (std::uint32_t i = 1; i < n; ++i) out.kids[c.cursor[c.rows[i].parent]++] = i;
    // Subtree runs, children before parents.
    for (std::uint32_t i = 0; i < n; ++i) c.rows[i].subtree_end = i + 1;
    for (std::size_t i = n; i-- > 1;) {
        Ctx::Row& p = c.rows[c.rows[i].parent];
        p.subtree_end = std::max(p.subtree_end, c.rows[i].subtree_end);
    }
}

// Takes over the measurement of the same topic from the run before: the
// pieces (still where the box was), the style, the texts. False, taking
// nothing, when one of its texts has left the cache since.
bool take_measure(Geom& g, base::Vec2& shift, const Geom& prev, ui::TextSystem& text) {
    bool cached = text.keep(prev.parts.text_hint);
    for (const Meta& m : prev.parts.metas) cached = cached && text.keep(m.handle);
    if (prev.parts.note) cached = cached && text.keep(prev.parts.note->handle);
    for (const AttributeRow& row : prev.parts.attributes) cached = cached && text.keep(row.name_handle) && text.keep(row.value_handle);
    if (!cached) return false;
    g.parts = prev.parts;
    shift = prev.rect.min * -1.0f;  // applied when the box is placed
    g.style = prev.style;
    g.galley = prev.galley;
    g.text_empty = prev.text_empty;
    return true;
}

bool same_branch(const BranchSource& a, const BranchSource& b) { return a.own == b.own && a.main_index == b.main_index; }

using detail::Measuring;

}  // namespace

// The style and the measurement of the topic at position i, whose level and
// branch colour source are set.
void detail::measure_box(MapLayout& out, const Measuring& m, MeasureScratch& scratch, std::uint32_t i, const model::Topic& topic) {
    Geom& g = out.geoms[i];
    const Ctx::Row& row = out.ctx.rows[i];
    g.style = style_with(m.sheet, m.theme, topic, row.level, row.branch);
    const BoxMeasure box = measure_parts(g.parts, scratch, m.text, m.sheet, m.theme, m.fonts, m.zoom, topic, row.level, g.style);
    g.galley = box.galley;
    g.text_empty = box.text_empty;
    out.ctx.sizes[i] = box.size;
}

namespace {

// The measurement of the topic at position i: taken over from the run
// before when the walk found it there unchanged and its texts are still
// cached, else measured.
void settle_box(MapLayout& out, const Measuring& m, MeasureScratch& scratch, std::uint32_t i, const model::Topic& topic) {
    Ctx& c = out.ctx;
    if (const std::uint32_t j = c.take_from[i]; j != NO_POS && take_measure(out.geoms[i], c.part_shift[i], m.before->geoms[j], m.text)) {
        c.sizes[i] = m.before->ctx.sizes[j];
        return;
    }
    // Where the text was laid out last time, a hint for the text cache.
    if (const std::uint32_t j = c.prev_pos[i]; j != NO_POS) out.geoms[i].parts.text_hint = m.before->geoms[j].parts.text_hint;
    measure_box(out, m, scratch, i, topic);
}

// The level and the branch colour source of the topic at position i, whose
// parent (if any) is done, and its measurement, taken over from the run
// before where that is allowed.
void measure_one(MapLayout& out, Measuring& m, std::uint32_t i, const Ctx::Node& node, std::size_t k_in_parent) {
    Ctx& c = out.ctx;
    Ctx::Row& row = c.rows[i];
    const model::Topic& topic = *node.topic;
    // The level counts the parent named by the topic, as far as it was seen before it.
    std::uint32_t level = 0;
    if (node.parent) {
        // Nearly always the parent the walk came from.
        std::uint32_t p = row.parent;
        if (p == NO_POS || out.order[p] != *node.parent) {
            std::size_t near = SIZE_MAX;
            const std::uint32_t number = number_of(c, m.sheet.topics, *node.parent, near);
            p = number != NO_POS ? c.seen[number] : NO_POS;
        }
        if (p != NO_POS && p < i) level = c.rows[p].level + 1;
    }
    row.level = level;
    // What the walk up to the root would find, carried down instead; main
    // topics count by their place in the root's list, which rainbow colours use.
    BranchSource src;
    if (row.parent == NO_POS) {
        src.own = node.branch_color;
    } else {
        const BranchSource& up = c.rows[row.parent].branch;
        src.own = node.branch_color ? node.branch_color : up.own;
        src.main_index = row.parent == 0 ? k_in_parent : up.main_index;
    }
    row.branch = src;
    c.part_shift[i] = {};
    c.take_from[i] = NO_POS;
    c.prev_pos[i] = NO_POS;
    if (m.before) {
        // An edit moves the positions after it by the same amount: try
        // there before asking the table.
        const std::vector<Geom>& prior = m.before->geoms;
        const std::size_t guess = std::size_t(std::ptrdiff_t(i) + m.moved);
        const model::TopicId id = node.id;
        const std::uint32_t j = guess < prior.size() && prior[guess].id == id ? std::uint32_t(guess) : m.before->index.find(id);
        if (j < prior.size()) {
            m.moved = std::ptrdiff_t(j) - std::ptrdiff_t(i);
            c.prev_pos[i] = j;
            const Geom& prev = prior[j];
            // Taken over with the measuring, as long as its texts are still cached.
            if (m.before->ctx.topics[j] == &topic && prev.level == level && same_branch(prev.branch, src)) c.take_from[i] = j;
        }
    }
    settle_box(out, m, c.scratch, i, topic);
}

// Reads every topic of the table into `nodes`, with their children lists
// in `node_kids`.
void gather(Ctx& c, const model::TopicMap& table) {
    const std::size_t chunks = table.chunk_count();
    c.chunk_base.resize(chunks);
    std::size_t total = 0;
    for (std::size_t k = 0; k < chunks; ++k) {
        c.chunk_base[k] = total;
        total += table.chunk_keys(k).size();
    }
    fit(c.nodes, total);
    c.seen.assign(total, NO_POS);
    std::vector<std::uint32_t>& kids = c.node_kids;
    kids.clear();
    for (std::size_t k = 0; k < chunks; ++k) {
        const auto keys = table.chunk_keys(k);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const model::Topic& topic = table.chunk_topic(k, i);
            Ctx::Node& node = c.nodes[c.chunk_base[k] + i];
            node.topic = &topic;
            node.id = keys[i];
            node.parent = topic.parent;
            node.kids = std::uint32_t(kids.size());
            node.kid_count = std::uint32_t(topic.children.size());
            node.collapsed = topic.collapsed;
            node.boundary = topic.boundary;
            node.branch_color = topic.branch_color;
            std::size_t near = k;
            for (const model::TopicId id : topic.children) kids.push_back(number_of(c, table, id, near));
        }
    }
}

// How many topics lie below a collapsed topic (number `top`, at position
// `pos`): each counted once, however a damaged file lists them.
std::uint32_t count_hidden(Ctx& c, std::uint32_t top, std::uint32_t pos) {
    if (c.counted.size() != c.nodes.size()) c.counted.assign(c.nodes.size(), 0);
    const std::uint32_t stamp = pos + 1;
    c.counted[top] = stamp;
    c.below.assign(1, top);
    std::uint32_t count = 0;
    while (!c.below.empty()) {
        const Ctx::Node& node = c.nodes[c.below.back()];
        c.below.pop_back();
        const std::uint32_t* kids = c.node_kids.data() + node.kids;
        for (std::size_t k = 0; k < node.kid_count; ++k) {
            if (kids[k] == NO_POS || c.counted[kids[k]] == stamp) continue;
            c.counted[kids[k]] = stamp;
            c.below.push_back(kids[k]);
            ++count;
        }
    }
    return count;
}

// Preorder from the root, not below collapsed topics; each topic once even
// when a damaged file lists it under two parents. Topics are measured as the
// walk reaches them, while they are at hand.
void walk(MapLayout& out, Measuring& m) {
    const model::Sheet& sheet = m.sheet;
    Ctx& c = out.ctx;
    out.order.clear();
    out.framed.clear();
    gather(c, sheet.topics);
    // Room for every topic, so that the walk never has to check.
    const std::size_t most = c.nodes.size();
    fit(c.rows, most);
    fit(c.topics, most);
    fit(c.sizes, most);
    fit(c.part_shift, most);
    fit(c.take_from, most);
    fit(c.prev_pos, most);
    c.stack.clear();
    std::size_t near = SIZE_MAX;
    if (const std::uint32_t root = number_of(c, sheet.topics, sheet.root, near); root != NO_POS) c.stack.push_back({root, NO_POS, 0});
    std::uint32_t n = 0;
    while (!c.stack.empty()) {
        const Ctx::Visit v = c.stack.back();
        c.stack.pop_back();
        if (c.seen[v.node] != NO_POS) continue;
        c.seen[v.node] = n;
        const Ctx::Node& node = c.nodes[v.node];
        out.order.push_back(node.id);
        if (out.geoms.size() <= n) out.geoms.emplace_back();
        c.topics[n] = node.topic;
        Ctx::Row& row = c.rows[n];
        row.parent = v.parent;
        row.depth = v.parent == NO_POS ? 0 : c.rows[v.parent].depth + 1;
        row.has_children = node.kid_count > 0;
        row.collapsed = node.collapsed;
        row.hidden = node.collapsed && node.kid_count > 0 ? count_hidden(c, v.node, n) : 0;
        if (node.boundary) out.framed.push_back(n);
        measure_one(out, m, n, node, v.k);
        if (!node.collapsed) {
            const std::uint32_t* kids = c.node_kids.data() + node.kids;
            for (std::size_t k = node.kid_count; k-- > 0;) {
                if (kids[k] != NO_POS) c.stack.push_back({kids[k], n, k});
            }
        }
        ++n;
    }
    out.geoms.resize(n);
    // Stamps left by this run must not match the next one's.
    c.counted.clear();
    // The children lists and the id table.
    link_children(out);
    // Asking for each slot a few inserts ahead lets the trips to memory overlap.
    constexpr std::size_t AHEAD = 16;
    out.index.reset(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + AHEAD < n) out.index.prefetch(out.order[i + AHEAD]);
        out.index.insert(out.order[i], std::uint32_t(i));
    }
}

//----- [SECTION] Subtree operations -----

struct Run {
    MapLayout& out;
    Ctx& c;
    [[nodiscard]] std::span<const std::uint32_t> kids(std::uint32_t i) const {
        return std::span<const std::uint32_t>(out.kids).subspan(c.rows[i].first_child, c.rows[i].child_count);
    }
    [[nodiscard]] std::uint32_t end(std::uint32_t i) const { return c.rows[i].subtree_end; }
    [[nodiscard]] float gap_below(std::uint32_t i) const { return i == 0 ? c.main_gap : c.sibling_gap; }
    [[nodiscard]] float sum_extents(std::uint32_t i) const {
        float s = 0.0f;
        for (std::uint32_t k : kids(i)) s += c.extents[k];
        return s;
    }
};

// The room a boundary keeps free before and after its subtree; none without one.
std::pair<float, float> frame_room(const Ctx& c, std::uint32_t i) {
    if (i >= c.frame_before.size()) return {0.0f, 0.0f};
    return {c.frame_before[i], c.frame_after[i]};
}

// Subtree heights, stored in extents; the height of `top`'s subtree.
float sub_h(const Run& r, std::uint32_t top) {
    for (std::uint32_t j = r.end(top); j-- > top;) {
        const std::size_t k = r.kids(j).size();
        const float h = r.c.sizes[j].y;
        const auto [before, after] = frame_room(r.c, j);
        r.c.extents[j] = before + after + (k == 0 ? h : std::max(h, r.sum_extents(j) + r.gap_below(j) * float(k - 1)));
    }
    return r.c.extents[top];
}

// Subtree widths for the org chart.
float sub_w(const Run& r, std::uint32_t top) {
    const float gap = 0.6f * r.c.level_gap;
    for (std::uint32_t j = r.end(top); j-- > top;) {
        const std::size_t k = r.kids(j).size();
        const float w = r.c.sizes[j].x;
        const auto [before, after] = frame_room(r.c, j);
        r.c.extents[j] = before + after + (k == 0 ? w : std::max(w, r.sum_extents(j) + gap * float(k - 1)));
    }
    return r.c.extents[top];
}

// Widest box per depth in `top`'s subtree, `top` counting as `depth`.
void max_widths(const Run& r, std::uint32_t top, std::uint32_t depth, std::vector<float>& widths) {
    for (std::uint32_t j = top; j < r.end(top); ++j) {
        const std::uint32_t d = depth + r.c.rows[j].depth - r.c.rows[top].depth;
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
        const base::Vec2 size = c.sizes[j];
        const auto [before, after] = frame_room(c, j);
        const float ext = c.extents[j] - before - after;
        const base::Vec2 slot = c.slots[j] + base::Vec2{0.0f, before};
        c.positions[j] = {dir > 0 ? slot.x : slot.x - size.x, slot.y + ext / 2.0f - size.y / 2.0f};
        c.rows[j].side = dir > 0 ? Side::Right : Side::Left;
        const auto kids = r.kids(j);
        if (kids.empty()) continue;
        const std::uint32_t d = depth + c.rows[j].depth - c.rows[top].depth + 1;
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
        const base::Vec2 size = c.sizes[j];
        const auto [before, after] = frame_room(c, j);
        const float ext = c.extents[j] - before - after;
        const base::Vec2 slot = c.slots[j] + base::Vec2{before, 0.0f};
        c.positions[j] = {slot.x + (ext - size.x) / 2.0f, slot.y};
        c.rows[j].side = Side::Down;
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
        const base::Vec2 size = c.sizes[j];
        const float sx = c.slots[j].x;
        next += frame_room(c, j).first;
        c.positions[j] = {sx, next};
        c.rows[j].side = Side::Tree;
        next += size.y + c.sibling_gap;
        if (j < c.frame_close.size()) next += c.frame_close[j];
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
        case model::LayoutKind::Right:
            c.right.assign(kids.begin(), kids.end());
            return;
        case model::LayoutKind::Left:
            c.left.assign(kids.begin(), kids.end());
            return;
        default:
            break;
    }
    c.fixed_sides.clear();
    c.weights.clear();
    for (std::uint32_t k : kids) {
        const model::Topic* topic = sheet.get(r.out.order[k]);
        c.fixed_sides.push_back(topic != nullptr ? topic->side : model::FixedSide::Auto);
        if (sheet.auto_balance) c.weights.push_back(c.extents[k]);
    }
    const std::vector<bool> right = model::split_sides(c.fixed_sides, c.weights, c.main_gap);
    for (std::size_t i = 0; i < kids.size(); ++i) (right[i] ? c.right : c.left).push_back(kids[i]);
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
        x += static_cast<float>(dir) * (w + r.c.level_gap);
    }
}

void place_sides(const Run& r, const model::Sheet& sheet) {
    Ctx& c = r.c;
    const base::Vec2 root = c.sizes[0];
    c.positions[0] = {-root.x / 2.0f, -root.y / 2.0f};
    c.rows[0].side = Side::Center;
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
        const float x = aligned && columns.size() > 1 ? columns[1] : static_cast<float>(dir) * (root.x / 2.0f + c.root_gap);
        for (std::uint32_t k : group) {
            place_h(r, k, 1, x, y, dir, aligned);
            y += c.extents[k] + c.main_gap;
        }
    }
}

//----- [SECTION] Room for boundaries -----

// A boundary's frame stands 10 × z outside its subtree and its title plate
// sticks out above the frame's top edge. Without room kept for both, the
// frame runs into the neighbouring subtree and the title lies on the
// underline of the topic above. So a framed subtree is laid out as if it
// were that much taller (wider in the org chart), its topics in the middle;
// a title also makes the frame taller inside, so the plate clears the first
// row. The root's frame holds the whole map and needs no room.
void reserve_frame_room(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, float z) {
    Ctx& c = out.ctx;
    c.frame_before.clear();
    c.frame_after.clear();
    c.frame_close.clear();
    c.frame_title.clear();
    if (out.framed.empty()) return;
    const std::size_t n = out.order.size();
    c.frame_before.assign(n, 0.0f);
    c.frame_after.assign(n, 0.0f);
    const bool tree = sheet.layout == model::LayoutKind::Tree;
    if (tree) c.frame_close.assign(n, 0.0f);
    const float frame = 10.0f * z;  // the frame's distance from the boxes (boundaries.cpp)
    const float clear = 4.0f * z;   // between a frame and what lies outside it
    for (const std::uint32_t i : out.framed) {
        float title = 0.0f, above = 0.0f;
        const model::Topic* t = i < c.topics.size() ? c.topics[i] : nullptr;
        if (t && !trimmed(t->boundary_label).empty()) {
            const float h = text.layout(boundary_title_job(t->boundary_label, z)).size.y;
            // The plate is h + 6 z tall, centred on the frame's top edge.
            title = std::max(0.0f, h / 2.0f + 3.0f * z + 3.0f * z - frame);
            above = h / 2.0f + 3.0f * z;
        }
        c.frame_title.push_back(title);
        if (i == 0 || i >= n) continue;
        const bool down = sheet.layout == model::LayoutKind::Down;
        // The org chart stacks its rows far apart: only the width needs room there.
        c.frame_before[i] = frame + clear + (down ? 0.0f : title + above);
        c.frame_after[i] = frame + clear;
        if (tree) {
            const std::uint32_t last = c.rows[i].subtree_end > 0 ? c.rows[i].subtree_end - 1 : i;
            if (last < n) c.frame_close[last] += c.frame_after[i];
            c.frame_after[i] = 0.0f;
        }
    }
}

}  // namespace

void detail::place(MapLayout& out, const model::Sheet& sheet, float zoom) {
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
    const base::Vec2 root = c.sizes[0];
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
    c.rows[0].side = Side::Center;
}

// In the structures of sides a box's width reaches nothing but its own
// subtree: its children stand beside it (and on the left side the box itself
// hangs from its right edge), while heights alone decide where anything
// stands vertically and which side a main topic takes. So each widened
// subtree is placed again from the slot it had.
bool detail::place_widened(MapLayout& out, const model::Sheet& sheet, std::span<const std::uint32_t> widened) {
    switch (sheet.layout) {
        case model::LayoutKind::Mindmap:
        case model::LayoutKind::Clockwise:
        case model::LayoutKind::Right:
        case model::LayoutKind::Left:
            break;
        case model::LayoutKind::Down:
        case model::LayoutKind::Tree:
            return false;
    }
    Ctx& c = out.ctx;
    const std::size_t n = out.order.size();
    if (sheet.align_levels || c.slots.size() < n) return false;
    for (const std::uint32_t i : widened) {
        if (i == 0 || i >= n || (c.rows[i].side != Side::Right && c.rows[i].side != Side::Left)) return false;
    }
    const Run r{out, c};
    std::uint32_t placed_end = 0;  // one past the last subtree placed again
    for (const std::uint32_t i : widened) {
        if (i < placed_end) continue;  // inside a subtree placed already
        const int dir = c.rows[i].side == Side::Right ? +1 : -1;
        place_h(r, i, 0, c.slots[i].x, c.slots[i].y, dir, false);
        placed_end = r.end(i);
    }
    return true;
}

namespace {

//----- [SECTION] Pass 3: assemble -----

}  // namespace

// The area of every boundary, found here once rather than in every frame
// that paints it: children before parents, so frames nested in any way cost
// one pass over the boxes.
void detail::frame_areas(MapLayout& out) {
    Ctx& c = out.ctx;
    out.framed_areas.clear();
    if (out.framed.empty()) return;
    const std::size_t n = out.order.size();
    c.subtree_areas.resize(n);
    for (std::size_t i = 0; i < n; ++i) c.subtree_areas[i] = base::Rect::from_min_size(c.positions[i], c.sizes[i]);
    for (std::size_t i = n; i-- > 1;) {
        base::Rect& up = c.subtree_areas[c.rows[i].parent];
        up = up.united(c.subtree_areas[i]);
    }
    for (std::size_t k = 0; k < out.framed.size(); ++k) {
        base::Rect r = c.subtree_areas[out.framed[k]];
        if (k < c.frame_title.size()) r.min.y -= c.frame_title[k];
        out.framed_areas.push_back(r);
    }
}

namespace {

// Boxes and pieces to their places.
void assemble(MapLayout& out) {
    const Ctx& c = out.ctx;
    const std::size_t n = out.order.size();
    out.bounds = MapLayout{}.bounds;
    for (std::size_t i = 0; i < n; ++i) {
        Geom& g = out.geoms[i];
        const Ctx::Row& row = c.rows[i];
        g.id = out.order[i];
        g.parent = row.parent;
        g.level = row.level;
        g.first_child = row.first_child;
        g.child_count = row.child_count;
        g.subtree_end = row.subtree_end;
        g.has_children = row.has_children;
        g.collapsed = row.collapsed;
        g.hidden = row.hidden;
        g.branch = row.branch;
        g.side = row.side;
        const base::Vec2 pos = c.positions[i];
        g.parts.translate(pos + c.part_shift[i]);
        g.rect = base::Rect::from_min_size(pos, c.sizes[i]);
        out.bounds = out.bounds.united(g.rect);
    }
    out.level_gap = c.level_gap;
    out.offset = {};
    frame_areas(out);
}

}  // namespace

// A number no layout of this process had before, for telling apart layouts
// whose boxes may differ.
std::uint64_t detail::next_revision() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The indexes of boxes and branch hulls, for culling and hit testing.
void detail::index_boxes(MapLayout& out) {
    Ctx& c = out.ctx;
    const std::size_t n = out.geoms.size();
    c.subtree_areas.resize(n);
    for (std::size_t i = 0; i < n; ++i) c.subtree_areas[i] = out.geoms[i].rect;
    build_index(out.boxes, c.subtree_areas);
    // Every branch shape stays inside the hull of its two boxes.
    for (std::size_t i = 0; i < n; ++i) {
        const Geom& g = out.geoms[i];
        c.subtree_areas[i] = g.parent < n ? g.rect.united(out.geoms[g.parent].rect) : MapLayout{}.bounds;
    }
    build_index(out.branches, c.subtree_areas);
}

void detail::run(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom,
                 const MapLayout* before) {
    out.source.valid = false;
    Measuring m{text, sheet, theme, fonts, zoom, before};
    walk(out, m);
    reserve_frame_room(out, text, sheet, zoom);
    place(out, sheet, zoom);
    assemble(out);
    index_boxes(out);
    out.zoom = zoom;
    ++out.runs;
    out.revision = next_revision();
    if (before)
        record_change(out, *before);
    else
        forget_change(out);
}

void compute(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom) {
    run(out, text, sheet, theme, fonts, zoom, nullptr);
}

MapLayout compute(ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom) {
    MapLayout out;
    compute(out, text, sheet, theme, fonts, zoom);
    return out;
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

ui::TextJob boundary_title_job(std::string_view label, float z, base::Rgba color) {
    ui::TextJob job;
    ui::assign_shown(job.text, label);
    job.size = 12.0f * z;
    job.color = color;
    return job;
}

void to_screen(const Geom& g, const View& v, Geom& out) {
    out = g;
    out.rect = v.to_screen(g.rect);
    Parts& p = out.parts;
    for (MarkerBox& m : p.markers) m.rect = v.to_screen(m.rect);
    for (Meta& m : p.metas) m.rect = v.to_screen(m.rect);
    p.text_pos = v.to_screen(p.text_pos);
    if (p.note) p.note->pos = v.to_screen(p.note->pos);
    if (p.note_icon) *p.note_icon = v.to_screen(*p.note_icon);
    if (p.link_icon) *p.link_icon = v.to_screen(*p.link_icon);
    for (AttributeRow& row : p.attributes) {
        row.rect = v.to_screen(row.rect);
        row.name_pos = v.to_screen(row.name_pos);
        row.value_pos = v.to_screen(row.value_pos);
    }
    if (!p.attributes.empty()) p.attribute_split = v.to_screen(base::Vec2{p.attribute_split, 0.0f}).x;
    if (p.image) *p.image = v.to_screen(*p.image);
}

void translate(MapLayout& layout, base::Vec2 d) {
    if (d.x == 0.0f && d.y == 0.0f) return;
    layout.offset += d;
    layout.revision = next_revision();
    forget_change(layout);
    for (Geom& g : layout.geoms) {
        g.parts.translate(d);
        g.rect = g.rect.translate(d);
    }
    if (!layout.geoms.empty()) layout.bounds = layout.bounds.translate(d);
    for (base::Rect& r : layout.framed_areas) r = r.translate(d);
    translate(layout.boxes, d);
    translate(layout.branches, d);
}

}  // namespace layout
