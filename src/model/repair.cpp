// Document::repair: the one gate every document from outside passes (native
// file, XMind import, undo history). It only adds, drops or resets values;
// parent links, unreachable topics and odd relations are left as they are.

#include <algorithm>
#include <vector>

#include "model/document.h"

namespace model {

namespace {

void repair_sheet(Sheet& sheet) {
    if (!sheet.topics.contains(sheet.root)) {
        const TopicId id = sheet.take_id();
        sheet.topics.insert(id, make_topic(id, std::nullopt, "Zentrales Thema"));
        sheet.root = id;
    }
    // A table that was checked and not changed since needs no walk: undo and
    // redo hand back snapshots that share their storage with checked tables.
    if (!sheet.topics.checked()) {
        std::vector<TopicId> damaged;
        for (const auto& [key, topic] : sheet.topics) {
            const bool bad_child = std::any_of(topic.children.begin(), topic.children.end(),
                                               [&, k = key](TopicId child) { return child == k || !sheet.topics.contains(child); });
            if (topic.id != key || bad_child) damaged.push_back(key);
        }
        for (TopicId key : damaged) {
            Topic* topic = sheet.topics.get_mut(key);
            topic->id = key;
            std::erase_if(topic->children, [&](TopicId child) { return child == key || !sheet.topics.contains(child); });
        }
        sheet.topics.mark_checked();
    }
    TopicId largest = sheet.topics.last_key();
    for (const Relation& relation : sheet.relations) largest = std::max(largest, relation.id);
    // At the very top of the id range there is no "one above"; take_id skips
    // used ids and wraps past the top, so keeping next_id is safe there.
    if (largest != UINT64_MAX) sheet.next_id = std::max(sheet.next_id, largest + 1);
    if (!(sheet.line_width > 0.0f)) sheet.line_width = 1.0f;
}

}  // namespace

void Document::repair() {
    if (sheets.empty()) sheets.push_back(Sheet::make("Map 1", "Zentrales Thema"));
    for (Sheet& sheet : sheets) repair_sheet(sheet);
    if (active >= sheets.size()) active = 0;
}

void drop_unused_resources(Document& doc) {
    if (doc.resources.empty()) return;
    std::vector<std::string_view> used;
    for (const Sheet& sheet : doc.sheets)
        for (const auto& [id, topic] : sheet.topics)
            if (!topic.image.empty()) used.push_back(topic.image);
    std::erase_if(doc.resources, [&](const Resource& r) { return std::ranges::find(used, r.hash) == used.end(); });
}

}  // namespace model
