#pragma once
// The document records: Document → sheets → topics and relations.
//
// All records are plain values: copying a Document copies everything, and ==
// compares field by field. A default-constructed record is exactly what the
// native file reads for an object without members: Topic{} is a new topic,
// Sheet{} is Sheet::make("Map 1", "Zentrales Thema"), Document{} is
// Document::make_default().
//
// Index
//   records ............ Relation, Sheet, Document, SubtreeCopy
//   Sheet methods ...... look-ups, creating, moving, deleting, copy and paste,
//                        folding, tree walks (sheet_ops.cpp)
//   Document methods ... make_default, repair (repair.cpp), sample (sample.cpp)

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/color.h"
#include "model/date.h"
#include "model/resource.h"
#include "model/topic.h"
#include "model/topic_map.h"

namespace model {

// Map structure; the order is the order of the menus.
enum class LayoutKind : std::uint8_t {
    Mindmap,    // main topics on both sides of the root
    Clockwise,  // both sides, left side reversed so the main topics run clockwise
    Right,      // all main topics to the right
    Left,       // all main topics to the left
    Down,       // organisation chart growing downwards
    Tree,       // indented tree
};

// How branch lines are drawn; Theme = the theme's branch style.
enum class BranchStyle : std::uint8_t { Theme, Curve, Elbow, Rounded, Straight };

struct Relation {
    TopicId id = 0;     // from the same pool as the sheet's topic ids
    TopicId from = 0;   // start topic
    TopicId to = 0;     // end topic
    std::string label;  // caption; empty = none

    bool operator==(const Relation&) const = default;
};

// A subtree taken out of a sheet by Sheet::extract (the internal clipboard):
// copies of the top topic and all its descendants, with the ids, parents and
// children lists they had in the sheet.
struct SubtreeCopy {
    TopicId top = 0;
    TopicMap topics;

    bool operator==(const SubtreeCopy&) const = default;
};

struct Sheet;

// The settings of a sheet that shape how it is laid out and painted. A field
// that changes how the sheet is laid out belongs here: layout::refresh
// compares this record to decide whether the map on screen is still current.
struct SheetLayoutSettings {
    std::string theme;
    LayoutKind layout = LayoutKind::Mindmap;
    BranchStyle branch_style = BranchStyle::Theme;
    float line_width = 1.0f;
    std::optional<bool> rainbow;
    std::optional<Rgb> branch_color;
    std::optional<Rgb> bg;
    std::string font;
    bool auto_balance = true;
    bool compact = false;
    bool align_levels = false;
    bool show_notes = false;
    bool show_attributes = false;
    bool operator==(const SheetLayoutSettings&) const = default;
};
[[nodiscard]] SheetLayoutSettings layout_settings(const Sheet& sheet);
void apply_layout_settings(Sheet& sheet, SheetLayoutSettings settings);

// A field that changes how the sheet is laid out must also be in
// SheetLayoutSettings (and the two functions beside it).
struct Sheet {
    std::string title = "Map 1";                                      // name on the sheet tab
    TopicMap topics{make_topic(1, std::nullopt, "Zentrales Thema")};  // every topic of the sheet
    TopicId root = 1;                                                 // the central topic
    std::vector<Relation> relations;                                  // creation order
    std::string theme = "Graphit";                                    // colour theme name
    LayoutKind layout = LayoutKind::Mindmap;
    BranchStyle branch_style = BranchStyle::Theme;
    float line_width = 1.0f;          // branch line width factor; repair turns <= 0 into 1
    std::optional<bool> rainbow;      // rainbow branches; absent = the theme decides
    std::optional<Rgb> branch_color;  // one colour for all branches; absent = automatic
    std::optional<Rgb> bg;            // canvas background; absent = the theme's
    std::string font = "Standard";    // font family of the whole sheet
    bool auto_balance = true;         // two-sided structures split by subtree height
    bool compact = false;             // tighter spacing
    bool align_levels = false;        // same depth in aligned columns
    bool show_notes = false;          // notes shown under their topics
    bool show_attributes = false;     // attribute tables shown under their topics
    TopicId next_id = 2;              // lower bound for the next id handed out

    bool operator==(const Sheet&) const = default;

    // A sheet with a single topic, the root, id 1; every setting at its default.
    [[nodiscard]] static Sheet make(std::string title, std::string root_text);

    //----- Identifiers -----
    // A new id from the pool: the first number at or above next_id (but at
    // least 1) that no topic and no relation uses; next_id becomes that + 1.
    TopicId take_id();

    //----- Look-ups -----
    [[nodiscard]] const Topic* get(TopicId id) const { return topics.get(id); }
    [[nodiscard]] Topic* get_mut(TopicId id) { return topics.get_mut(id); }

    //----- Creating -----
    // A new topic under the parent, appended last; unfolds the parent. A parent
    // that is not a topic still becomes the new topic's parent field.
    TopicId add_child(TopicId parent, std::string text);
    // Like add_child, then placed at min(index, number of other children).
    TopicId insert_child_at(TopicId parent, std::size_t index, std::string text);
    // Directly above (before) or below the topic; for the root, or a topic its
    // parent does not list, a new child of the topic instead.
    TopicId add_sibling(TopicId id, bool before, std::string text);
    // A new topic in the topic's place that holds it as its only child; nothing
    // for the root or a topic its parent does not list.
    std::optional<TopicId> add_parent(TopicId id, std::string text);
    // Nothing when from equals to; the topics are not checked.
    std::optional<TopicId> add_relation(TopicId from, TopicId to);

    //----- Moving -----
    // Moves the topic under the new parent at min(index, length); the index
    // counts positions without the moved topic. Refused (false, unchanged) for
    // the root, a move into its own subtree or under a parent that is not a topic.
    bool move_to(TopicId id, TopicId new_parent, std::size_t index);
    // Swaps the topic with the sibling delta places away; false when outside.
    bool move_by(TopicId id, std::int32_t delta);

    //----- Deleting -----
    // Removes the topic, its subtree and every relation touching them, and the
    // id from every children list. The root is never removed.
    void delete_topic(TopicId id);

    //----- Copy and paste -----
    [[nodiscard]] SubtreeCopy extract(TopicId id) const;
    // Pastes the subtree of `source` (a topic inside the copy) under the new
    // parent with fresh ids in preorder; nothing if the copy lacks `source`.
    // With `keep_free_ids` a topic keeps its id when this sheet handed it out
    // before and nothing uses it now: a topic cut and pasted back stays the
    // same topic for a merge with someone else's version.
    std::optional<TopicId> paste_rec(const SubtreeCopy& copy, TopicId source, TopicId new_parent, bool keep_free_ids = false);

    //----- Folding -----
    // Every non-root topic with children gets the flag; the root is unfolded.
    void set_collapsed_all(bool value);

    //----- Tree queries and walks -----
    // The child of the root above the topic (the topic itself for a main topic).
    [[nodiscard]] std::optional<TopicId> main_ancestor(TopicId id) const;
    // Parent steps up to a topic without parent: root 0, main topics 1, …
    [[nodiscard]] std::size_t level(TopicId id) const;
    // Preorder from the topic (included), not below folded topics.
    void visible_order(TopicId id, std::vector<TopicId>& out) const;
    // Preorder from the topic (included), folded subtrees too.
    void all_order(TopicId id, std::vector<TopicId>& out) const;
    // The parent id and the first position of the topic in its children list.
    [[nodiscard]] std::optional<std::pair<TopicId, std::size_t>> index_in_parent(TopicId id) const;
};

struct Document;
// Removes the resources no topic of any sheet refers to.
void drop_unused_resources(Document& doc);

struct Document {
    std::string format = "mindmap";      // kind tag of the native file; not checked on load
    std::uint32_t version = 1;           // format version; not checked on load
    std::vector<Sheet> sheets{Sheet{}};  // the maps, in tab order
    std::uint64_t active = 0;            // index into sheets of the sheet shown
    std::vector<Resource> resources;     // pictures the topics show, each once

    bool operator==(const Document&) const = default;

    // One sheet "Map 1" with the root "Zentrales Thema".
    [[nodiscard]] static Document make_default() { return Document{}; }

    // Makes a document from outside (file, import, undo history) safe for the
    // editor: at least one sheet, a root in every sheet, ids equal to their
    // keys, children lists without missing or self references, next_id above
    // every id in use, a positive line width, a valid active index. Idempotent.
    void repair();

    // The example map "Projekt Wohnungsumzug", dates relative to `today`
    // (the caller's clock: the services' today in the editor).
    [[nodiscard]] static Document sample(Date today);
};

// Whether the topics reachable from the root form a tree: every child
// exists, names its parent, and is reached once (tree_check.cpp).
[[nodiscard]] bool tree_is_sound(const Sheet& sheet);

}  // namespace model
