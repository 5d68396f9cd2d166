// Undo and redo over whole-document snapshots, and the dirty / revision
// bookkeeping every change goes through.
#include "app/app.h"

namespace app {

namespace {
constexpr std::size_t kUndoLimit = 200;  // snapshots kept by checkpoints
constexpr double kCoalesceWindow = 1.5;  // seconds between edits that still count as one step
}  // namespace

void App::checkpoint() {
    history.undo.push_back(doc);
    if (history.undo.size() > kUndoLimit) history.undo.erase(history.undo.begin());
    history.redo.clear();
    history.coalesce_key.clear();
    history.coalesce_time = 0.0;
    history.dirty = true;
    ++history.revision;
}

void App::checkpoint_coalesce(const std::string& key, double time) {
    if (key == history.coalesce_key && time - history.coalesce_time < kCoalesceWindow) {
        // The edit continues the previous one: renew the window, no new step.
        history.coalesce_time = time;
        history.dirty = true;
        ++history.revision;
        return;
    }
    checkpoint();
    history.coalesce_key = key;
    history.coalesce_time = time;
}

void App::after_history() {
    doc.repair();
    edit.topic.reset();
    history.dirty = true;
    ++history.revision;
    if (sel.topic && !sheet().topics.contains(*sel.topic)) sel.topic.reset();
    if (note.topic && !sheet().topics.contains(*note.topic)) note.topic.reset();
}

}  // namespace app
