// Undo and redo over whole-document snapshots, and the dirty / revision
// bookkeeping every change goes through.
#include "app/app.h"

namespace app {

namespace {
constexpr std::size_t kUndoLimit = 200;  // snapshots kept by checkpoints
constexpr double kCoalesceWindow = 1.5;  // seconds between edits that still count as one step
}  // namespace

void App::checkpoint() {
    undo.push_back(doc);
    if (undo.size() > kUndoLimit) undo.erase(undo.begin());
    redo.clear();
    coalesce_key.clear();
    coalesce_time = 0.0;
    dirty = true;
    ++revision;
}

void App::checkpoint_coalesce(const std::string& key, double time) {
    if (key == coalesce_key && time - coalesce_time < kCoalesceWindow) {
        // The edit continues the previous one: renew the window, no new step.
        coalesce_time = time;
        dirty = true;
        ++revision;
        return;
    }
    checkpoint();
    coalesce_key = key;
    coalesce_time = time;
}

void App::after_history() {
    doc.repair();
    editing.reset();
    dirty = true;
    ++revision;
    if (selection && !sheet().topics.contains(*selection)) selection.reset();
    if (note_popup && !sheet().topics.contains(*note_popup)) note_popup.reset();
}

}  // namespace app
