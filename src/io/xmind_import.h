#pragma once
// XMind workbooks (".xmind", a ZIP archive whose "content.json" holds the
// workbook): the XMind branch of io::load_any. Sheets, topics, notes, markers,
// labels, links, folding and relationships are taken over; everything else in
// the workbook is ignored. Files of XMind 8 (no "content.json") are refused.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "model/document.h"

namespace io {

// "content.json" is inflated at most this far; a larger one is refused while
// it is read, whatever the archive's directory claims.
inline constexpr std::size_t XMIND_CONTENT_LIMIT = std::size_t(256) << 20;

// XMind topic id → topic id of the sheet being read.
using XmindIds = std::unordered_map<std::string, model::TopicId>;

// The workbook as a repaired document, or an error text.
[[nodiscard]] std::expected<model::Document, std::string> load_xmind(const std::filesystem::path& path);

// The same from the archive's bytes (load_xmind after reading the file).
[[nodiscard]] std::expected<model::Document, std::string> read_xmind(std::string_view archive,
                                                                   std::size_t content_limit = XMIND_CONTENT_LIMIT);

// The document of an already parsed "content.json", repaired.
[[nodiscard]] model::Document xmind_document(const nlohmann::json& workbook);

// Builds one topic and its subtree: with as_child false it fills the sheet's
// root, otherwise it adds a new child of the parent. Returns the topic's id.
model::TopicId xmind_topic(model::Sheet& sheet, const nlohmann::json& value, bool as_child, model::TopicId parent);

// Records XMind id → topic id for the value and its subtree, pairing the
// XMind children (attached, then detached) with the topic's children by
// position, the order in which xmind_topic created them.
void collect_xmind_ids(const nlohmann::json& value, const model::Sheet& sheet, model::TopicId id, XmindIds& ids);

// The catalogue identifier of an XMind markerId, or empty when it has none.
[[nodiscard]] std::string_view marker_from_xmind(std::string_view marker_id);

} // namespace io
