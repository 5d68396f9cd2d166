#include "io/outline/outline.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "io/markdown/markdown_text.h"

namespace io {

std::string outline_text(const model::Sheet& sheet, model::TopicId id) {
    std::string out;
    // Preorder with an explicit stack, so that a very deep chain of topics
    // cannot exhaust the call stack; each topic once, so that a child listed
    // under two parents or a cycle that repair kept is not followed forever.
    // Indentation stops at MD_INDENT_LEVELS as in Markdown (the level of a
    // deeper line is in its mark), so the text stays linear in the tree's size.
    std::vector<std::pair<model::TopicId, std::size_t>> stack{{id, 0}};
    std::unordered_set<model::TopicId> written;
    while (!stack.empty()) {
        const auto [topic_id, depth] = stack.back();
        stack.pop_back();
        const model::Topic* topic = sheet.get(topic_id);
        if (topic == nullptr || !written.insert(topic_id).second) continue;
        out.append(2 * std::min(depth, MD_INDENT_LEVELS), ' ');
        if (depth > 0) out += "- ";
        for (char c : topic->text) out += c == '\n' ? ' ' : c;
        if (depth > MD_INDENT_LEVELS) append_depth_mark(out, depth + 1);
        out += '\n';
        for (auto child = topic->children.rbegin(); child != topic->children.rend(); ++child) stack.emplace_back(*child, depth + 1);
    }
    return out;
}

}  // namespace io
