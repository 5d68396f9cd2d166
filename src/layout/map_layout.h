// Placing a sheet: every visible topic gets a box in map space, the pieces
// inside it and the side of the root it sits on, in one of the six
// structures. Coordinates are map units (points at zoom 1, unless `compute`
// is given another zoom) with the root centred on the origin, y down. The
// canvas shows them through a View (zoom and screen origin): zooming and
// panning change only the view, never the layout.
//
// `compute` lays a map out from scratch; the canvas calls `refresh`, which
// keeps the last layout while nothing it depends on changed and, after an
// edit, measures only the topics that changed (and keeps the layout before
// a new run for a step back). A refreshed layout holds its
// texts in the text cache for as long as it keeps them. The result is stored densely:
// `geoms` runs parallel to `order` (preorder, so a topic's subtree is the
// contiguous run up to its `subtree_end`), and `index` finds a topic's
// position by id. Laying out again into the same MapLayout reuses all of its
// storage, so an unchanged map lays out without touching the heap.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "layout/font_list.h"
#include "layout/id_table.h"
#include "layout/measure.h"
#include "layout/spatial_index.h"
#include "layout/style.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/text.h"

namespace layout {

// Where a topic sits: the root, right or left of it, in the org chart or in the indented tree.
enum class Side : std::uint8_t { Center, Right, Left, Down, Tree };

inline constexpr std::uint32_t NO_POS = IdTable::NONE;

struct Geom {
    Parts parts;  // already moved to the box position
    TopicStyle style;
    const ui::Galley* galley = nullptr;  // laid-out text (owned by the text cache)
    base::Rect rect;                     // the topic box
    std::uint32_t level = 0;             // depth, 0 for the root
    bool text_empty = false;
    Side side = Side::Center;
    //----- the tree as laid out, so painting and hit testing never look topics up
    model::TopicId id = 0;
    std::uint32_t parent = NO_POS;  // position of the parent in `geoms`; NO_POS for the root
    std::uint32_t first_child = 0;  // children: kids[first_child … first_child + child_count)
    std::uint32_t child_count = 0;  // visible children; 0 when collapsed
    std::uint32_t subtree_end = 0;  // one past the last visible descendant in `order`
    bool has_children = false;      // the topic has children, shown or not (fold knob)
    bool collapsed = false;
    std::uint32_t hidden = 0;  // collapsed: how many topics the fold hides (the knob's count)
    BranchSource branch;       // what the walk up the tree finds for the branch colour
};

// The working context of one run: sizes, subtree extents, positions and
// aligned columns by position in `order`. Lives in MapLayout only so that its
// arrays keep their capacity from frame to frame.
struct Ctx {
    float level_gap = 40.0f;    // 40 × z × f
    float root_gap = 64.0f;     // 64 × z × f
    float sibling_gap = 14.0f;  // 14 × z × f
    float main_gap = 34.0f;     // 34 × z × f
    std::vector<base::Vec2> sizes;
    std::vector<float> extents;         // subtree height (horizontal structures) or width (Down)
    std::vector<base::Vec2> positions;  // top-left corner of each box
    std::vector<base::Vec2> slots;      // the (x, y) each topic is handed when placed
    // The tree as the walk finds it, by position, small enough for the
    // cache: the walk and placing work on it, and `assemble` hands it to the
    // geoms.
    struct Row {
        std::uint32_t parent = NO_POS;
        std::uint32_t level = 0;
        std::uint32_t depth = 0;  // steps from the root along the laid-out tree
        std::uint32_t first_child = 0;
        std::uint32_t child_count = 0;
        std::uint32_t subtree_end = 0;
        BranchSource branch;
        bool has_children = false;
        bool collapsed = false;
        Side side = Side::Center;
        std::uint32_t hidden = 0;
    };
    std::vector<Row> rows;
    std::vector<float> columns_right;           // by depth: left edges of the aligned columns right of the root
    std::vector<float> columns_left;            // by depth: right edges left of the root
    std::vector<std::uint32_t> right, left;     // the root's children on either side
    std::vector<model::FixedSide> fixed_sides;  // the root's children's fixed sides, for the split
    std::vector<float> weights;                 // their subtree heights when balancing
    //----- pass 1
    // Every topic of the sheet's table, by its number in the table's key
    // order, with what the walk needs of it: read in the table's order before
    // the walk, so that the walk never waits for a topic to come from memory.
    struct Node {
        const model::Topic* topic = nullptr;
        model::TopicId id = 0;
        std::optional<model::TopicId> parent;  // the parent the topic names
        std::uint32_t kids = 0;                // its children's numbers (NO_POS for one not in the table):
        std::uint32_t kid_count = 0;           //   node_kids[kids … kids + kid_count)
        bool collapsed = false;
        bool boundary = false;
        std::optional<model::Rgb> branch_color;
    };
    std::vector<Node> nodes;
    std::vector<std::uint32_t> node_kids;  // the nodes' children lists, one after another
    std::vector<std::size_t> chunk_base;   // number of each chunk's first topic
    std::vector<std::uint32_t> seen;       // by number: position in `order`, NO_POS until the walk reaches it
    struct Visit {
        std::uint32_t node = 0;    // number of the topic
        std::uint32_t parent = 0;  // position of the parent
        std::size_t k = 0;         // place in the parent's list of children
    };
    std::vector<Visit> stack;
    std::vector<std::uint32_t> counted;       // by number: the last collapsed topic whose hidden topics counted it, plus one
    std::vector<std::uint32_t> below;         // numbers still to count under a collapsed topic
    std::vector<const model::Topic*> topics;  // by position; valid while the sheet is unchanged (`refresh` keeps its table)
    std::vector<std::uint32_t> cursor;        // dealing out the children lists
    MeasureScratch scratch;
    std::vector<std::uint32_t> moved;            // by a patch: positions whose boxes it moved
    std::vector<std::uint32_t> prev_pos;         // by position: the same topic's position in the run before, or NO_POS
    std::vector<std::uint32_t> take_from;        // the same where its measurement may be taken over, else NO_POS
    std::vector<base::Vec2> part_shift;          // pieces taken over from the run before still sit where that box was
    std::vector<base::Rect> subtree_areas;       // by position, while the framed areas and the indexes are found
    std::vector<ui::GalleyHandle> held_scratch;  // the texts of a run, before they are held
    std::vector<std::uint8_t> matched;           // by position in the run before: the topic is still placed
    std::vector<std::pair<std::uint32_t, const model::Topic*>> edited;  // positions measured again by a patch, with their topics
    std::vector<std::uint8_t> remeasured;                               // by position: measured again by the patch
    std::vector<base::Vec2> placed;                                     // by position: where the patch found the boxes
    std::vector<Side> sides;                                            // by position: on which side the patch found them
    //----- room kept free around boundaries (reserve_frame_room)
    std::vector<float> frame_before;  // by position: extra room above (left in the org chart) a framed subtree
    std::vector<float> frame_after;   // by position: extra room below (right in the org chart) it
    std::vector<float> frame_close;   // by position, indented tree: room after the last row of the frames ending here
    std::vector<float> frame_title;   // parallel to `framed`: how much taller at the top the frame is for its title
};

// What a layout was computed from: everything of the sheet that shapes it
// (the topic table kept as a copy that shares its storage, so a change to any
// topic shows as a table that no longer shares), the theme, the font table
// and the text cache's epoch.
struct LayoutSource {
    bool valid = false;
    model::TopicMap topics;
    model::TopicId root_id = 0;
    model::SheetLayoutSettings settings;
    const theme::Theme* theme = nullptr;
    Fonts fonts;
    std::uint64_t text_epoch = 0;
};

// Where a layout is shown: a point p of the map lies at origin + p × zoom on
// the screen.
struct View {
    float zoom = 1.0f;  // screen points per map unit
    base::Vec2 origin;  // screen position of the map's origin (the root's centre)
    [[nodiscard]] base::Vec2 to_screen(base::Vec2 p) const { return origin + p * zoom; }
    [[nodiscard]] base::Rect to_screen(base::Rect r) const { return {to_screen(r.min), to_screen(r.max)}; }
    [[nodiscard]] base::Vec2 to_map(base::Vec2 p) const { return (p - origin) / zoom; }
    [[nodiscard]] base::Rect to_map(base::Rect r) const { return {to_map(r.min), to_map(r.max)}; }
};

struct MapLayout {
    std::vector<model::TopicId> order;     // visible topics in preorder from the root; painting order
    std::vector<Geom> geoms;               // parallel to `order`
    std::vector<std::uint32_t> kids;       // children positions, sliced by Geom::first_child / child_count
    IdTable index;                         // topic id → position in `order`
    std::vector<std::uint32_t> framed;     // positions of topics with a boundary, in order (outer before inner)
    std::vector<base::Rect> framed_areas;  // parallel to `framed`: the union of the topic's box and its subtree's boxes,
                                           //   taller at the top by the room the frame's title needs inside it
    base::Rect bounds{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};  // union of all boxes; empty without topics
    float level_gap = 0.0f;                                           // 40 × zoom × compact factor
    float zoom = 1.0f;                                                // the zoom it was computed at (1 for the canvas: map units)
    base::Vec2 offset;                                                // how far `translate` moved it since it was computed
    SpatialIndex boxes;                                               // topic boxes by position in `geoms`
    SpatialIndex branches;                                            // by child position: the hull of the parent's and the child's box
    Ctx ctx;                                                          // scratch of the last run, no meaning outside `compute`
    LayoutSource source;                                              // set by `refresh`
    std::vector<ui::GalleyHandle> held;                               // the texts `refresh` holds in the cache for this layout
    std::uint64_t runs = 0;                                           // how often it was computed: zooming and panning never add to it
    std::uint64_t revision = 0;  // new with every run and move, unique among all layouts of the process:
                                 //   what was derived from boxes of the same revision still holds
    //----- what `refresh` changed, for whoever keeps things derived from the layout before
    std::uint64_t since = 0;       // the revision this one was refreshed from; 0 when it may differ anywhere
    std::uint32_t same_order = 0;  // positions [0, same_order) hold the same topics under the same parents as then
    bool order_kept = false;       // the topics unchanged since then are still in the same order among each other
    struct Changed {
        base::Rect area;        // a box or branch hull that differs from then, as it was or as it is
        std::uint32_t pos = 0;  // the position it belongs to (at least same_order where the order differs)
    };
    std::vector<Changed> changed_areas;                                       // by position, ascending
    base::Rect changed_bounds{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};  // their union
};

// Lays the sheet out at zoom z. The sheet must hold its root (repair sees to it).
[[nodiscard]] MapLayout compute(ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom);
// The same into `out`, reusing its storage.
void compute(MapLayout& out, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme, const Fonts& fonts, float zoom);

// How `refresh` brought a layout up to date.
enum class Refreshed : std::uint8_t {
    Unchanged,  // nothing it depends on changed
    Patched,    // the tree kept its shape: changed topics measured, moved boxes moved
    Recalled,   // the kept layout fitted the sheet (perhaps patched) and the two changed places
    Anew,       // laid out again over the layout shown until now, which is the kept one now
};

// The layout of the sheet in `out` in map units, computed again only when
// something it depends on changed since the last `refresh` (the topics, the
// sheet's layout settings, theme, fonts, the text cache's epoch). A map that
// nobody edits is laid out once, not every frame, and after an edit only the
// topics that changed are measured again; an edit that leaves the tree's
// shape as it was (texts, styles, markers, notes) is placed over the kept
// sizes and touches only the boxes that moved. Any other edit lays the
// sheet out again over the measurements of the layout shown until then,
// which stays alive in `kept`: a step back to the map it was made for (an
// undo, folding a branch again, the theme before) takes it back instead of
// laying out. Both hold their texts in the text cache until they are laid
// out again.
Refreshed refresh(MapLayout& out, MapLayout& kept, ui::TextSystem& text, const model::Sheet& sheet, const theme::Theme& theme,
                  const Fonts& fonts);

// The placed topic with that id, or null.
[[nodiscard]] const Geom* find(const MapLayout& layout, model::TopicId id);
[[nodiscard]] Geom* find(MapLayout& layout, model::TopicId id);
// The children of a placed topic, as positions in `geoms`.
[[nodiscard]] std::span<const std::uint32_t> children(const MapLayout& layout, const Geom& g);

// The boundary title's text at zoom z: one line, 12 points, proportional
// family. The layout keeps room for it and the canvas paints it.
[[nodiscard]] ui::TextJob boundary_title_job(std::string_view label, float z, base::Rgba color = {});

// g as shown through `view`, written into `out` (whose lists keep their
// room): its box and pieces in screen coordinates. Its texts stay as they
// were laid out; they are drawn `view.zoom` times as large.
void to_screen(const Geom& g, const View& view, Geom& out);

// Moves every box, piece, the bounds and the indexes by d (for painting a
// layout of its own at a place on a surface); `offset` adds up the moves.
void translate(MapLayout& layout, base::Vec2 d);

}  // namespace layout
