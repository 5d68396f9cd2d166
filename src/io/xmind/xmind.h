#pragma once
// XMind workbooks (".xmind", a ZIP archive whose "content.json" holds the
// workbook, or "content.xml" for XMind 8 and earlier): the XMind branch of
// io::load_any. Sheets, topics, notes, markers, labels, links, folding,
// single-branch boundaries, the root's structure and relationships are taken
// over; what is left behind is counted in the import report.
//
// XMind export: the whole document as an XMind workbook, a ZIP archive with
// "content.json", "metadata.json" and "manifest.json". Topic trees, notes,
// markers that XMind knows (and XMind's own markers kept from an import),
// labels, due dates (as labels), links, folding, boundaries and relations
// (with the control points XMind's schema requires) are written; styles and
// the map structure are not. One-way: the document keeps its own file.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>
#include <nlohmann/json_fwd.hpp>

#include "io/import_report.h"
#include "model/document.h"

namespace io {

// "content.json" is inflated at most this far; a larger one is refused while
// it is read, whatever the archive's directory claims.
inline constexpr std::size_t XMIND_CONTENT_LIMIT = std::size_t(256) << 20;

// The workbook as a repaired document, or an error text.
[[nodiscard]] std::expected<model::Document, std::string> load_xmind(const std::filesystem::path& path);

// The same from the archive's bytes (load_xmind after reading the file).
[[nodiscard]] std::expected<model::Document, std::string> read_xmind(std::string_view archive,
                                                                     std::size_t content_limit = XMIND_CONTENT_LIMIT);
// The same with what the import left behind.
[[nodiscard]] std::expected<Loaded, std::string> read_xmind_reported(std::string_view archive,
                                                                     std::size_t content_limit = XMIND_CONTENT_LIMIT);

// The document of an already parsed "content.json", repaired.
[[nodiscard]] model::Document xmind_document(const nlohmann::json& workbook);
[[nodiscard]] model::Document xmind_document(const nlohmann::json& workbook, ImportReport& report);

// Writes the workbook through a temporary file renamed over the target, so a
// failed export never leaves a broken file where a good one was.
[[nodiscard]] std::expected<void, std::string> export_xmind(const model::Document& doc, const std::filesystem::path& path);

// The archive's bytes: three entries, Deflate level 6, dated 1980-01-01 00:00,
// permissions rw-r--r--. The error text is the ZIP writer's.
[[nodiscard]] std::expected<std::string, std::string> xmind_archive(const model::Document& doc);

// The "content.json" array, one sheet object per sheet.
[[nodiscard]] nlohmann::json xmind_content(const model::Document& doc);

// The topic object of sheet position s with its whole subtree.
// With `resources`, a topic's picture is named as the archive entry
// "resources/…" that xmind_archive writes it to.
[[nodiscard]] nlohmann::json topic_json(const model::Sheet& sheet, std::size_t s, model::TopicId id, bool is_root,
                                        const std::vector<model::Resource>* resources = nullptr);

// "mm" + s + "t" + the id with at least eight digits, e.g. mm0t00000001.
[[nodiscard]] std::string xmind_topic_id(std::size_t s, model::TopicId id);

// Compact JSON (no spaces, members in the object's own order, which for
// nlohmann::json is ascending byte order) without recursion, for trees of any
// depth. Invalid UTF-8 in texts is written as U+FFFD.
[[nodiscard]] std::string compact_json(const nlohmann::json& value);

}  // namespace io
