// Keeping a layout up to date: `refresh` lays a sheet out again only when
// something it depends on changed; an edit that keeps the tree's shape is
// patched in (measuring only the changed topics, moving only the boxes that
// moved), any other is laid out again over the kept measurements. Either way
// the layout names what changed since the one before, for whoever keeps
// things derived from it (the relations' routes).
#include <algorithm>
#include <cassert>

#include "layout/map_layout.h"
#include "layout/map_layout_detail.h"

namespace layout {

using detail::frame_areas;
using detail::index_boxes;
using detail::measure_box;
using detail::Measuring;
using detail::next_revision;
using detail::place;
using detail::run;

namespace {

//----- [SECTION] What changed

// Past this many changed areas, whoever derived things from the layout
// before does better to derive them all again.
constexpr std::size_t MOST_AREAS = 1 << 18;

// Notes the areas that differ from the layout before, up to MOST_AREAS.
struct ChangeLog {
    MapLayout& out;
    bool full = false;
    void add(base::Rect r, std::uint32_t pos) {
        if (full) return;
        if (out.changed_areas.size() >= MOST_AREAS) {
            full = true;
            return;
        }
        out.changed_areas.push_back({r, pos});
        out.changed_bounds = out.changed_bounds.united(r);
    }
};

// Many areas, sorted by position, are merged in runs of neighbours: coarser,
// never missing one, and each run keeps the first position of its areas.
void coarsen(std::vector<MapLayout::Changed>& areas) {
    constexpr std::size_t KEPT = 4096;
    if (areas.size() <= KEPT) return;
    const std::size_t run = (areas.size() + KEPT - 1) / KEPT;
    std::size_t w = 0;
    for (std::size_t r = 0; r < areas.size(); r += run) {
        MapLayout::Changed merged = areas[r];
        for (std::size_t k = r + 1; k < std::min(r + run, areas.size()); ++k) merged.area = merged.area.united(areas[k].area);
        areas[w++] = merged;
    }
    areas.resize(w);
}

}  // namespace

// After a run that took over from the layout before (ctx.prev_pos leading to
// its positions): the prefix of positions that kept their topic, box, side
// and parent, and every box and branch hull that appeared, went or moved.
void detail::record_change(MapLayout& out, const MapLayout& before) {
    Ctx& c = out.ctx;
    const std::vector<Geom>& old = before.geoms;
    const std::size_t n = out.geoms.size(), m = old.size();
    out.changed_areas.clear();
    out.changed_bounds = MapLayout{}.bounds;
    ChangeLog log{out};
    const auto parent_id = [](const std::vector<Geom>& geoms, const Geom& g) { return g.parent < geoms.size() ? geoms[g.parent].id : 0; };
    const auto same = [&](const Geom& g, const Geom& o) {
        return g.id == o.id && g.rect == o.rect && g.side == o.side && parent_id(out.geoms, g) == parent_id(old, o);
    };
    const auto hull = [](const std::vector<Geom>& geoms, const Geom& g) {
        return g.parent < geoms.size() ? g.rect.united(geoms[g.parent].rect) : g.rect;
    };
    std::uint32_t p = 0;
    while (p < n && p < m && same(out.geoms[p], old[p])) ++p;
    out.same_order = p;
    c.matched.assign(m, 0);
    out.order_kept = true;
    std::uint32_t last = 0;
    for (std::size_t i = p; i < n; ++i) {
        const Geom& g = out.geoms[i];
        const std::uint32_t j = c.prev_pos[i];
        if (j < m) {
            c.matched[j] = 1;
            if (same(g, old[j])) {
                out.order_kept = out.order_kept && j >= last;
                last = j;
                continue;
            }
            log.add(old[j].rect, p);
            log.add(hull(old, old[j]), p);
        }
        log.add(g.rect, p);
        log.add(hull(out.geoms, g), p);
        // The lanes to children that stayed where they were.
        for (const std::uint32_t k : children(out, g)) {
            log.add(out.geoms[k].rect.united(g.rect), p);
            if (j < m) log.add(out.geoms[k].rect.united(old[j].rect), p);
        }
    }
    for (std::size_t j = p; j < m; ++j) {
        if (c.matched[j]) continue;
        log.add(old[j].rect, p);
        log.add(hull(old, old[j]), p);
    }
    coarsen(out.changed_areas);
    out.since = log.full ? 0 : before.revision;
}

void detail::forget_change(MapLayout& out) {
    out.since = 0;
    out.same_order = 0;
    out.order_kept = false;
    out.changed_areas.clear();
    out.changed_bounds = MapLayout{}.bounds;
}

namespace {

// Everything but the topics.
bool same_context(const LayoutSource& s, const ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
                  const Fonts& fonts) {
    return s.valid && s.theme == &theme && s.text_epoch == text.epoch() && s.settings == model::layout_settings(sheet) && s.fonts == fonts;
}

// Holds the texts of the new run in the cache and lets go of those of the
// run before (in that order: the texts both share stay held throughout).
void hold_texts(MapLayout& out, ui::TextSystem& text) {
    std::vector<ui::GalleyHandle>& fresh = out.ctx.held_scratch;
    fresh.clear();
    for (const Geom& g : out.geoms) {
        fresh.push_back(g.parts.text_hint);
        for (const Meta& m : g.parts.metas) fresh.push_back(m.handle);
        if (g.parts.note) fresh.push_back(g.parts.note->handle);
    }
    for (const ui::GalleyHandle& h : fresh) text.hold(h);
    for (const ui::GalleyHandle& h : out.held) text.release(h);
    std::swap(out.held, fresh);
}

// Whether a change of the topic leaves the tree as it was laid out: what
// the walk, the levels, the branch colours and the boundaries read.
bool same_shape(const model::Topic& a, const model::Topic& b) {
    return a.parent == b.parent && a.children == b.children && a.collapsed == b.collapsed && a.boundary == b.boundary &&
           a.boundary_label == b.boundary_label && a.branch_color == b.branch_color;
}

// Fewer than this many changed topics are patched in; more are laid out again.
constexpr std::size_t MOST_PATCHED = 2048;

// After an edit that leaves the tree's shape as it was (no topic added,
// removed, moved, folded, framed or coloured anew), only the changed topics
// that are shown are measured again; placing runs over the kept sizes, and
// only the boxes that moved are touched. Placing depends on nothing but the
// sizes and the tree, so the result is the one a run gives. False, changing
// nothing, for any other edit.
bool patch(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts) {
    Ctx& c = out.ctx;
    const std::size_t n = out.geoms.size();
    if (n == 0 || out.offset != base::Vec2{} || out.zoom != 1.0f) return false;
    c.edited.clear();
    const bool fits =
        sheet.topics.for_each_difference(out.source.topics, [&](model::TopicId id, const model::Topic* before, const model::Topic* now) {
            if (!before || !now) return false;
            const std::uint32_t i = out.index.find(id);
            if (i >= n) return true;  // not shown: it shapes nothing
            if (c.topics[i] != before || !same_shape(*before, *now)) return false;
            c.edited.emplace_back(i, now);
            return c.edited.size() < MOST_PATCHED;
        });
    if (!fits) return false;
    const std::uint64_t before = out.revision;
    out.source.valid = false;
    c.remeasured.assign(n, 0);
    const Measuring m{text, sheet, theme, fonts, 1.0f, nullptr};
    for (const auto& [i, topic] : c.edited) {
        c.topics[i] = topic;
        measure_box(out, m, c.scratch, i, *topic);
        c.remeasured[i] = 1;
    }
    // The boxes as they were, read from the dense arrays rather than the geoms.
    c.placed.assign(c.positions.begin(), c.positions.begin() + std::ptrdiff_t(n));
    c.sides.resize(n);
    for (std::size_t i = 0; i < n; ++i) c.sides[i] = c.rows[i].side;
    place(out, sheet, 1.0f);
    // Children before parents, so that a topic still finds its parent's old box.
    out.changed_areas.clear();
    out.changed_bounds = MapLayout{}.bounds;
    ChangeLog log{out};
    std::vector<std::uint32_t>& moved = c.moved;
    moved.clear();
    base::Rect bounds = MapLayout{}.bounds;
    for (std::size_t i = n; i-- > 0;) {
        const base::Rect r = base::Rect::from_min_size(c.positions[i], c.sizes[i]);
        bounds = bounds.united(r);
        const Side side = c.rows[i].side;
        const bool measured = c.remeasured[i] != 0;
        const bool stayed = c.positions[i] == c.placed[i] && side == c.sides[i];
        if (!measured && stayed) continue;
        Geom& g = out.geoms[i];
        // Measured again into the same box: its pieces (measured from the
        // box's corner) go into it, and nothing around it changed.
        if (stayed && r == g.rect) {
            g.parts.translate(r.min);
            continue;
        }
        moved.push_back(std::uint32_t(i));
        const base::Rect up = g.parent < n ? out.geoms[g.parent].rect : g.rect;
        const std::uint32_t at = std::uint32_t(i);
        // Each box lies in its branch hull; the lanes to children that stayed
        // where they were change with this box too.
        for (const std::uint32_t k : children(out, g)) {
            log.add(out.geoms[k].rect.united(r), k);
            if (c.positions[k] == c.placed[k] && !c.remeasured[k]) log.add(out.geoms[k].rect.united(g.rect), k);
        }
        log.add(g.rect.united(up), at);
        log.add(r.united(up), at);
        g.parts.translate(measured ? r.min : r.min - g.rect.min);
        g.rect = r;
        g.side = side;
    }
    // Found children before parents: by position, ascending.
    std::ranges::stable_sort(out.changed_areas, {}, &MapLayout::Changed::pos);
    coarsen(out.changed_areas);
    out.bounds = bounds;
    frame_areas(out);
    // The indexes follow the boxes that moved and the branches to and from them.
    bool indexed = true;
    for (const std::uint32_t i : moved) {
        const Geom& g = out.geoms[i];
        const auto hull = [&](const Geom& x) { return x.parent < n ? x.rect.united(out.geoms[x.parent].rect) : MapLayout{}.bounds; };
        indexed = indexed && move_box(out.boxes, i, g.rect) && move_box(out.branches, i, hull(g));
        for (const std::uint32_t k : children(out, g)) indexed = indexed && move_box(out.branches, k, hull(out.geoms[k]));
        if (!indexed) break;
    }
    if (!indexed) index_boxes(out);
    ++out.runs;
    out.revision = next_revision();
    out.same_order = std::uint32_t(n);
    out.order_kept = true;
    out.since = log.full ? 0 : before;
    // The new texts held; the old ones stay held with them until the list
    // has grown by a quarter, then it is made anew from the boxes.
    for (const auto& [i, topic] : c.edited) {
        const Parts& parts = out.geoms[i].parts;
        const std::size_t from = out.held.size();
        out.held.push_back(parts.text_hint);
        for (const Meta& meta : parts.metas) out.held.push_back(meta.handle);
        if (parts.note) out.held.push_back(parts.note->handle);
        for (std::size_t k = from; k < out.held.size(); ++k) text.hold(out.held[k]);
    }
    if (out.held.size() > n + n / 4 + 1024) hold_texts(out, text);
    return true;
}

// The topics and everything else of the sheet the layout was made from.
void note_source(MapLayout& out, const ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts) {
    LayoutSource& s = out.source;
    s.topics = sheet.topics;
    s.root_id = sheet.root;
    s.settings = model::layout_settings(sheet);
    s.theme = &theme;
    if (s.fonts != fonts) s.fonts = fonts;
    s.text_epoch = text.epoch();
    s.valid = true;
}

}  // namespace

namespace {

// The arrays a layout keeps side by side, and its index, cover the same
// topics: a refresh that left one behind would draw or hit-test the wrong box.
[[maybe_unused]] bool in_step(const MapLayout& l) {
    return l.geoms.size() == l.order.size() && l.index.size() == l.order.size() && l.framed.size() == l.framed_areas.size();
}

}  // namespace

Refreshed refresh(MapLayout& out, MapLayout& kept, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
                  const Fonts& fonts) {
    const auto fits = [&](const MapLayout& l) {
        return same_context(l.source, text, sheet, theme, fonts) && l.source.root_id == sheet.root;
    };
    if (fits(out) && out.source.topics.shares_with(sheet.topics)) return Refreshed::Unchanged;
    const std::uint64_t runs = out.runs, kept_revision = kept.revision;
    // A text system whose cache was cleared no longer knows the handles.
    for (MapLayout* l : {&out, &kept}) {
        if (l->source.text_epoch != text.epoch()) l->held.clear();
    }
    // Each layout's own table stays alive in its `source` until it is
    // refreshed, so its topics can be told apart from new ones by address.
    Refreshed how = Refreshed::Patched;
    if (!fits(out) || !patch(out, text, sheet, theme, fonts)) {
        // A step back (undo, folding again, the theme before) often returns
        // to the map the kept layout was made for, or to one that differs
        // from it only in texts and styles.
        const bool back = fits(kept) && (kept.source.topics.shares_with(sheet.topics) || patch(kept, text, sheet, theme, fonts));
        std::swap(out, kept);
        how = Refreshed::Recalled;
        if (!back) {
            // Laid out anew over the layout shown until now, which is kept.
            run(out, text, sheet, theme, fonts, 1.0f, fits(kept) ? &kept : nullptr);
            hold_texts(out, text);
            how = Refreshed::Anew;
        }
    }
    note_source(out, text, sheet, theme, fonts);
    // Counted for the layout on show: a layout taken back was not computed.
    const bool computed = how != Refreshed::Recalled || out.revision != kept_revision;
    out.runs = runs + (computed ? 1 : 0);
    assert(in_step(out) && in_step(kept));
    return how;
}

}  // namespace layout
