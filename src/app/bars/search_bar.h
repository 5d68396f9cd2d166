// The search bar below the top bar: the query field, the hit counter and the
// stepping buttons, plus the Unicode lower-casing the search compares with.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/topic.h"

namespace bars {

// Kept by the App from frame to frame, so that searching a map that did not
// change allocates nothing.
struct SearchScratch {
    std::vector<model::TopicId> stack;  // walk of the topic tree
    std::vector<model::TopicId> hits;   // what App::search_hits returned last
    std::string query;                  // the query, trimmed and lower-cased
    std::string folded;                 // one topic text, lower-cased
};

// Full Unicode lower-casing ("ÄPFEL" → "äpfel", "ΣΟΦΊΑ" → "σοφία") into `out`,
// which keeps its capacity. ASCII text takes a fast path without ICU.
void lower_case(std::string_view text, std::string& out);

// Height of the search bar: one text field with its margins of 6 above and below.
[[nodiscard]] float search_bar_height();

}  // namespace bars
