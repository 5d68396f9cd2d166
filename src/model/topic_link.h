#pragma once
// Links from one topic to another topic of the same document.
//
// A topic link is kept in Topic::link as "topic:S/ID": the index of the
// target's sheet and the target's id there. Ids are only unique within a
// sheet, so the sheet belongs to the address; sheets have no id of their own,
// so adding or removing a sheet renumbers the links (shift_topic_links). A
// link whose target is gone stays as it is and reads as broken, so nothing
// the user or a file gave is dropped; a link into a removed sheet becomes
// "topic:-/ID", which no sheet index matches.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/document.h"

namespace model {

inline constexpr std::string_view TOPIC_LINK_PREFIX = "topic:";

struct TopicLink {
    std::size_t sheet = 0;  // index into Document::sheets; NO_SHEET once its sheet is gone
    TopicId topic = 0;

    bool operator==(const TopicLink&) const = default;
};
inline constexpr std::size_t NO_SHEET = std::size_t(-1);

[[nodiscard]] inline bool is_topic_link(std::string_view link) { return link.starts_with(TOPIC_LINK_PREFIX); }

// The target of a link text; none for web addresses, paths and malformed texts.
[[nodiscard]] std::optional<TopicLink> parse_topic_link(std::string_view link);

[[nodiscard]] std::string topic_link_text(TopicLink link);

// The topic the link points at; null when the sheet or the topic is gone.
[[nodiscard]] const Topic* link_target(const Document& doc, TopicLink link);

// The topic link of the topic, when it has one whose target exists.
[[nodiscard]] std::optional<TopicLink> live_topic_link(const Document& doc, const Topic& topic);

// Keeps every topic link pointing at the same topic after a sheet was
// inserted at `index` (later sheets move up by one) ...
void shift_topic_links_inserted(Document& doc, std::size_t index);
// ... or after the sheet at `index` was removed (its links become broken).
void shift_topic_links_removed(Document& doc, std::size_t index);

}  // namespace model
