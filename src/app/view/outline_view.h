// What the outline view keeps from frame to frame: its rows with their
// positions and heights, worked out again only when the topics, the note
// setting or the list's width changed, so that a frame of a large map costs
// what the rows on screen cost.
#pragma once
#include <cstdint>
#include <vector>

#include "model/document.h"

namespace app {

struct OutlineRow {
    model::TopicId id = 0;
    std::uint32_t depth = 0;
    float y = 0.0f;            // top, in the list's content coordinates
    float height = 0.0f;       // the row line
    float note_height = 0.0f;  // the note line under it; 0 when there is none
};

struct OutlineRows {
    std::vector<OutlineRow> rows;  // pre-order from the root, folded topics listed without their children
    float bottom = 0.0f;           // below the last row
    model::TopicMap source;        // the table the rows were made from (shares its storage)
    model::TopicId root = 0;
    bool show_notes = false;
    float margin = -1.0f, width = -1.0f;                          // of the list the rows were measured for
    std::vector<std::pair<model::TopicId, std::uint32_t>> stack;  // scratch of the walk
};

}  // namespace app
