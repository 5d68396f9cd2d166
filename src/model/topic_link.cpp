/*
 * Converts topic links between text and a sheet index with a topic id, and looks up their targets.
 * Renumbering parses each link, changes only its sheet index and writes it back. Whether the
 * target exists plays no part there; only the lookups check it.
 */
#include "model/topic_link.h"

#include <charconv>

namespace model {

namespace {

template <class N>
std::optional<N> parse_number(std::string_view text) {
    N value{};
    if (text.empty()) return std::nullopt;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end check turns down
    // "12x", which would otherwise read as 12.
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Applies `change` to the sheet index of every topic link of the document.
template <class Change>
void rewrite_links(Document& doc, Change change) {
    for (Sheet& sheet : doc.sheets) {
        std::vector<TopicId> ids;
        for (const auto& [id, topic] : sheet.topics) {
            if (is_topic_link(topic.link)) ids.push_back(id);
        }
        // get_mut may replace shared storage with a copy, so the ids are gathered before the first
        // write.
        for (const TopicId id : ids) {
            Topic& topic = *sheet.get_mut(id);
            auto link = parse_topic_link(topic.link);
            if (!link || link->sheet == NO_SHEET) continue;
            link->sheet = change(link->sheet);
            topic.link = topic_link_text(*link);
        }
    }
}

}  // namespace

std::optional<TopicLink> parse_topic_link(std::string_view link) {
    if (!is_topic_link(link)) return std::nullopt;
    link.remove_prefix(TOPIC_LINK_PREFIX.size());
    const std::size_t slash = link.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto topic = parse_number<TopicId>(link.substr(slash + 1));
    if (!topic) return std::nullopt;
    if (link.substr(0, slash) == "-") return TopicLink{NO_SHEET, *topic};
    const auto sheet = parse_number<std::size_t>(link.substr(0, slash));
    // A number equal to NO_SHEET is refused, so only "-" yields that value.
    if (!sheet || *sheet == NO_SHEET) return std::nullopt;
    return TopicLink{*sheet, *topic};
}

std::string topic_link_text(TopicLink link) {
    const std::string sheet = link.sheet == NO_SHEET ? std::string("-") : std::to_string(link.sheet);
    return std::string(TOPIC_LINK_PREFIX) + sheet + "/" + std::to_string(link.topic);
}

const Topic* link_target(const Document& doc, TopicLink link) {
    // NO_SHEET is the largest size_t, so this bound also turns away links into removed sheets.
    if (link.sheet >= doc.sheets.size()) return nullptr;
    return doc.sheets[link.sheet].get(link.topic);
}

std::optional<TopicLink> live_topic_link(const Document& doc, const Topic& topic) {
    const auto link = parse_topic_link(topic.link);
    if (!link || link_target(doc, *link) == nullptr) return std::nullopt;
    return link;
}

void shift_topic_links_inserted(Document& doc, std::size_t index) {
    rewrite_links(doc, [&](std::size_t sheet) { return sheet >= index ? sheet + 1 : sheet; });
}

void shift_topic_links_removed(Document& doc, std::size_t index) {
    // With index 2, sheet 3 becomes 2, sheet 2 becomes "-" and sheet 1 stays.
    rewrite_links(doc, [&](std::size_t sheet) { return sheet == index ? NO_SHEET : sheet > index ? sheet - 1 : sheet; });
}

}  // namespace model
