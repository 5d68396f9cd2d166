// Undo and redo over whole-document snapshots, and the dirty / revision
// bookkeeping every change goes through.
#include <cassert>

#include "app/app.h"

namespace app {

namespace {
constexpr std::size_t kTreeCheckLimit = 20'000;  // topics up to which every change walks the tree
constexpr std::size_t kUndoLimit = 200;          // snapshots kept by checkpoints
constexpr double kCoalesceWindow = 1.5;          // seconds between edits that still count as one step
}  // namespace

void App::begin_step() {
    history.undo.push_back(doc);
    if (history.undo.size() > kUndoLimit) history.undo.erase(history.undo.begin());
    history.redo.clear();
    history.coalesce_key.clear();
    history.coalesce_time = 0.0;
}

void App::begin_coalesced_step(const std::string& key, double time) {
    if (key == history.coalesce_key && time - history.coalesce_time < kCoalesceWindow) {
        // The edit continues the previous one: renew the window, no new step.
        history.coalesce_time = time;
        return;
    }
    begin_step();
    history.coalesce_key = key;
    history.coalesce_time = time;
}

void App::mark_changed() {
    // Every edit keeps the tree a tree. The walk costs a pass over the sheet,
    // so very large sheets are left to the tests that build them.
    assert(sheet().topics.size() > kTreeCheckLimit || model::tree_is_sound(sheet()));
    history.dirty = true;
    ++history.revision;
}

void App::checkpoint() {
    begin_step();
    mark_changed();
}

void App::run_history(const Act& act) {
    std::vector<model::Document>& from = act.kind == ActKind::Undo ? history.undo : history.redo;
    std::vector<model::Document>& to = act.kind == ActKind::Undo ? history.redo : history.undo;
    // A step that would change nothing (an edit that ended as it began,
    // a checkpoint before typing that then coalesced elsewhere) is
    // dropped: Strg+Z always shows a change.
    while (!from.empty() && from.back() == doc) from.pop_back();
    if (from.empty()) return;
    to.push_back(std::move(doc));
    doc = std::move(from.back());
    from.pop_back();
    after_history();
}

void App::after_history() {
    doc.repair();
    edit.topic.reset();
    mark_changed();
    if (sel.topic && !sheet().topics.contains(*sel.topic)) sel.topic.reset();
    if (note.topic && !sheet().topics.contains(*note.topic)) note.topic.reset();
}

}  // namespace app
