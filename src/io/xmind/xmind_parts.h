#pragma once
// The pieces the two XMind readers share: "content.json" (XMind 2020 and
// later) and "content.xml" (XMind 8) describe the same things in different
// syntax, and both end in the same topics, markers, boundaries and relations.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "io/import_report.h"
#include "model/document.h"

namespace io {

// XMind topic id → topic id of the sheet being read.
using XmindIds = std::unordered_map<std::string, model::TopicId>;

// Builds one topic and its subtree: with as_child false it fills the sheet's
// root, otherwise it adds a new child of the parent. Returns the topic's id.
model::TopicId xmind_topic(model::Sheet& sheet, const nlohmann::json& value, bool as_child, model::TopicId parent);
model::TopicId xmind_topic(model::Sheet& sheet, const nlohmann::json& value, bool as_child, model::TopicId parent, ImportReport& report);

// Records XMind id → topic id for the value and its subtree, pairing the
// XMind children (attached, then detached) with the topic's children by
// position, the order in which xmind_topic created them.
void collect_xmind_ids(const nlohmann::json& value, const model::Sheet& sheet, model::TopicId id, XmindIds& ids);

// Applies an XMind markerId to the topic: through the catalogue table, or
// kept under its XMind id among the unknown markers (counted as not shown).
void add_xmind_marker(model::Topic& topic, std::string_view marker_id, ImportReport& report);

// The structure of an XMind root's structure class; none for structures we
// do not have (fishbone, timeline, …), which keep the default.
[[nodiscard]] std::optional<model::LayoutKind> layout_from_xmind(std::string_view structure_class);

// Applies an XMind boundary of the topic: "master" (the topic itself) or
// "(i,i)" (its i-th attached child) becomes that topic's boundary with the
// title as label. Any other range covers several branches: false.
bool apply_xmind_boundary(model::Sheet& sheet, model::TopicId topic, std::size_t attached, std::string_view range, std::string title);

// XMind's unbalanced map keeps its sides as a number: the first N attached
// main topics stand right, the others left. Its provider and member names.
inline constexpr std::string_view XMIND_UNBALANCED = "org.xmind.ui.map.unbalanced";
inline constexpr std::string_view XMIND_RIGHT_NUMBER = "right-number";

// Gives the first `number` (a decimal text) of the root's `attached` main
// topics the right side and the other attached ones the left; nothing for a
// text that is no number.
void apply_xmind_right_number(model::Sheet& sheet, std::string_view number, std::size_t attached);

// Adds a relationship between two XMind ids of the sheet; one whose ends are
// not both imported topics, or the same topic, is counted instead.
void add_xmind_relation(model::Sheet& sheet, const XmindIds& ids, std::string_view end1, std::string_view end2, std::string title,
                        ImportReport& report);

// A label of an XMind topic; the date label our export writes for a due
// date ("📅 07.03.2025") becomes the due date again.
void add_xmind_label(model::Topic& topic, std::string label);

// XMind's form of a link to a topic: "xmind:#" and the topic's XMind id.
inline constexpr std::string_view XMIND_TOPIC_LINK = "xmind:#";

// The href of a topic: web links as keep_link allows, and links to topics
// as they are, until xmind_sheets_document resolves them.
[[nodiscard]] bool keep_xmind_href(std::string_view href, ImportReport& report);

// The repaired document of the sheets, a workbook without sheets becoming
// the default one. `ids` holds each sheet's XMind ids: links to topics
// ("xmind:#ID", on any sheet) become topic links, broken ones when no topic
// has that id.
[[nodiscard]] model::Document xmind_sheets_document(std::vector<model::Sheet> sheets, const std::vector<XmindIds>& ids);

// XMind 8's "content.xml" (already inflated) as a repaired document.
[[nodiscard]] std::expected<model::Document, std::string> xmind8_document(std::string_view xml, ImportReport& report);

}  // namespace io
