// The search bar below the top bar: the query field, the hit counter and the
// stepping buttons. Texts are compared lower-cased (ui::lower_case).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/topic.h"

namespace bars {

// Kept by the App from frame to frame: the sheet's topics in tree order with
// their searchable texts lower-cased, built again only after the topics
// changed (and then only the changed topics are lower-cased again), and the
// hits of the last query. A frame with the same query and the same topics
// costs a comparison.
struct SearchScratch {
    struct Entry {
        model::TopicId id = 0;
        const model::Topic* topic = nullptr;  // alive while `source` keeps the table
        std::string folded;                   // text, note and labels lower-cased, 0x1F between them
    };
    std::vector<Entry> entries;  // every topic from the root in preorder, folded ones included
    model::TopicMap source;      // the table `entries` was built from (shares its storage)
    model::TopicId root = 0;
    bool built = false;
    std::vector<model::TopicId> stack;   // walk of the topic tree
    std::vector<model::TopicId> hits;    // what App::search_hits returned last, in tree order
    std::vector<model::TopicId> sorted;  // the same sorted by id, for look-ups while painting
    std::string hits_query;              // the query `hits` answer
    bool hits_notes = true;              // whether `hits` looked into notes and labels
    std::string query;                   // the query, trimmed and lower-cased
    std::string folded;                  // one text, lower-cased
};

// Height of the search bar: one text field with its margins of 6 above and
// below, and a second row for the replacement while `replacing`.
[[nodiscard]] float search_bar_height(bool replacing);

// Replaces every occurrence of the lower-cased `folded_query` in `text`,
// compared lower-cased as the search compares, by `with`; returns how many
// it replaced. `scratch` keeps its capacity from call to call.
std::size_t replace_folded(std::string& text, std::string_view folded_query, std::string_view with, std::string& scratch);

}  // namespace bars
