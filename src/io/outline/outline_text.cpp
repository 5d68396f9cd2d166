#include "io/outline/outline.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/markup.h"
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

std::string outline_html(const model::Sheet& sheet, model::TopicId id) {
    if (sheet.get(id) == nullptr) return {};
    // The charset first: office programs read clipboard HTML without one as Latin-1.
    std::string out = "<meta charset=\"utf-8\"><ul>";
    // Preorder with an explicit stack, as outline_text: an entry either opens
    // a topic's item or closes it after its children (`close`).
    struct Step {
        model::TopicId id;
        bool close;
    };
    std::vector<Step> stack{{id, false}};
    std::unordered_set<model::TopicId> written;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const model::Topic* topic = sheet.get(step.id);
        if (step.close) {
            if (topic != nullptr && !topic->children.empty()) out += "</ul>";
            out += "</li>";
            continue;
        }
        if (topic == nullptr || !written.insert(step.id).second) continue;
        out += "<li>";
        const bool bold = topic->bold.value_or(false);
        if (!topic->link.empty()) {
            out += "<a href=\"";
            base::append_escaped_markup(out, topic->link, base::LineFeed::Space);
            out += "\">";
        }
        if (bold) out += "<b>";
        if (topic->italic) out += "<i>";
        base::append_escaped_markup(out, topic->text, base::LineFeed::Break);
        if (topic->italic) out += "</i>";
        if (bold) out += "</b>";
        if (!topic->link.empty()) out += "</a>";
        stack.push_back({step.id, true});
        if (topic->children.empty()) continue;
        out += "<ul>";
        for (auto child = topic->children.rbegin(); child != topic->children.rend(); ++child) stack.push_back({*child, false});
    }
    return out + "</ul>";
}

}  // namespace io
