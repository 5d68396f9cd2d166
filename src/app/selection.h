// The selection as a set: one primary topic (the one the side panel, the
// inline editor and the single-topic commands start from) and, while more
// than one topic is selected, every selected topic sorted by id. Code that
// sets `Selection::topic` directly selects that one topic alone: the group
// belongs to the primary it was made with, so a stale group never lingers.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "model/topic.h"

namespace app {

struct Selection;

// The selected topics besides and including the primary, sorted; empty while one topic or none is selected.
[[nodiscard]] std::span<const model::TopicId> selection_group(const Selection& s);
[[nodiscard]] bool is_selected(const Selection& s, model::TopicId id);
// How many topics are selected.
[[nodiscard]] std::size_t selection_size(const Selection& s);
// One topic (or none) alone.
void select_only(Selection& s, std::optional<model::TopicId> id);
// `ids` (in any order, `primary` added when missing) with `primary` as the primary topic.
void select_set(Selection& s, model::TopicId primary, std::vector<model::TopicId> ids);
// Strg+click: adds the topic as the new primary, or takes it out; taking
// out the primary makes the nearest remaining one primary.
void toggle_selected(Selection& s, model::TopicId id);
// Adds the topic and makes it the primary (Umschalt+arrow keys).
void extend_selection(Selection& s, model::TopicId id);

}  // namespace app
