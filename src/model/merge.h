#pragma once
// Three-way merge of documents by meaning, and the list of what changed
// between two documents.
//
// Two people edit copies of one map (a sync folder, two git branches); the
// merge takes the version both started from (base) and their two versions
// (ours, theirs) and keeps every change of both. Topics and relations are
// matched by identifier, which a topic keeps across saves, paste and undo;
// sheets, which carry none, by their name, else by their place.
//
// What is merged: every field of the tables in model/fields.h on its own, a
// topic's parent, its place among its siblings, relations, sheets and their
// settings. A field both sides changed to different values is a conflict:
// ours stays, and the topic gets the label "Konflikt" and theirs in its
// note, so nothing is lost. A topic one side deleted and the other changed
// (or added something below) stays. Two moves that would make a cycle keep
// ours and leave theirs out. The result is a sound tree (`tree_problems`
// finds nothing) whatever the inputs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"

namespace model {

// The label a topic with a conflict gets.
inline constexpr std::string_view CONFLICT_LABEL = "Konflikt";

struct MergeOutcome {
    Document doc;
    // One German sentence per conflict, naming the sheet and the topic.
    std::vector<std::string> conflicts;
    // Changes of theirs that arrived: topics added, changed, moved or
    // deleted, relations, sheets and sheet settings, each counted once.
    std::size_t taken = 0;
    // Per sheet of `doc`: the topics theirs added, changed or moved that the
    // result shows, for pointing them out.
    std::vector<std::vector<TopicId>> theirs_topics;
};

// For each sheet of `from`, the index of its counterpart in `to` (SIZE_MAX
// for none): the first unmatched sheet of the same name, else the unmatched
// sheet at the same place. Sheets carry no identifiers; a renamed sheet is
// still found while it keeps its place.
[[nodiscard]] std::vector<std::size_t> match_sheets(const std::vector<Sheet>& from, const std::vector<Sheet>& to);

[[nodiscard]] MergeOutcome merge(const Document& base, const Document& ours, const Document& theirs);

// What keeps a sheet from being a sound tree: a root with a parent, a topic
// not reached from the root or reached twice, a parent field that is not the
// topic holding it, a relation to a missing topic, an id used twice or not
// below next_id. Empty for a sound document; Document::repair changes
// nothing on one.
[[nodiscard]] std::vector<std::string> tree_problems(const Document& doc);

// Makes the sheet a sound tree without losing a topic: the children lists,
// read from the root, decide (a topic listed twice stays at its first
// place); a topic the root does not reach becomes a main topic; parent
// fields follow; relations to missing topics and repeated ids go.
void make_sound(Sheet& sheet);

//----- The change list

enum class ChangeKind : std::uint8_t {
    SheetAdded,
    SheetRemoved,
    Setting,  // a sheet setting; field names it
    Added,
    Removed,
    Moved,      // to another parent
    Reordered,  // among the same siblings
    Field,      // one field of a topic; field names it
    RelationAdded,
    RelationRemoved,
    RelationChanged,
};

struct Change {
    ChangeKind kind = ChangeKind::Field;
    TopicId id = 0;      // the topic or relation
    std::string name;    // the topic's (or sheet's) name, quoted
    std::string field;   // Field and Setting: the field's name
    std::string before;  // Field, Setting, Moved: the old value or parent
    std::string after;   // … and the new one
};

struct SheetChanges {
    std::string title;  // of the newer version, else the older
    std::vector<Change> changes;
};

// What changed from `before` to `after`, per sheet, sheets without changes
// left out. Topics in preorder of the newer version, removed ones after.
[[nodiscard]] std::vector<SheetChanges> diff(const Document& before, const Document& after);

// The change list as German text, one line per change, a heading per sheet;
// "Keine Änderungen." when there is none.
[[nodiscard]] std::string diff_text(const std::vector<SheetChanges>& changes);

// A whole document as a list, one indented line per topic with its fields,
// for git's textconv: two such lists differ where the documents differ.
[[nodiscard]] std::string outline_text(const Document& doc);

}  // namespace model
