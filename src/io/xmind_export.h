#pragma once
// XMind export: the whole document as an XMind workbook, a ZIP archive with
// "content.json", "metadata.json" and "manifest.json". Topic trees, notes,
// markers that XMind knows (and XMind's own markers kept from an import),
// labels, due dates (as labels), links, folding, boundaries and relations
// (with the control points XMind's schema requires) are written; styles and
// the map structure are not. One-way: the document keeps its own file.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/document.h"

namespace io {

// Writes the workbook through a temporary file renamed over the target, so a
// failed export never leaves a broken file where a good one was.
[[nodiscard]] std::expected<void, std::string> export_xmind(const model::Document& doc, const std::filesystem::path& path);

// The archive's bytes: three entries, Deflate level 6, dated 1980-01-01 00:00,
// permissions rw-r--r--. The error text is the ZIP writer's.
[[nodiscard]] std::expected<std::string, std::string> xmind_archive(const model::Document& doc);

// The "content.json" array, one sheet object per sheet.
[[nodiscard]] nlohmann::json xmind_content(const model::Document& doc);

// The topic object of sheet position s with its whole subtree.
[[nodiscard]] nlohmann::json topic_json(const model::Sheet& sheet, std::size_t s, model::TopicId id, bool is_root);

// "mm" + s + "t" + the id with at least eight digits, e.g. mm0t00000001.
[[nodiscard]] std::string xmind_topic_id(std::size_t s, model::TopicId id);

// Compact JSON (no spaces, members in the object's own order, which for
// nlohmann::json is ascending byte order) without recursion, for trees of any
// depth. Invalid UTF-8 in texts is written as U+FFFD.
[[nodiscard]] std::string compact_json(const nlohmann::json& value);

}  // namespace io
