// The menu of a secondary click on a topic of the map.
#pragma once
#include "model/topic.h"
#include "ui/window.h"

namespace app {
struct App;
}  // namespace app

namespace bars {

// Fills the open context menu for `topic`, which the canvas has just
// selected, so the actions that work on the selection work on it. Only
// queues actions on `a.actions`.
void topic_context_menu(app::App& a, ui::Frame& frame, model::TopicId topic);

}  // namespace bars
