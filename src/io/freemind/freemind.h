#pragma once
// FreeMind and Freeplane maps (".mm", XML): one map becomes one sheet.
//
// Taken over: node texts (TEXT, or the plain text of a rich node text),
// notes as plain text, web links and links to other nodes ("#ID"), folding,
// the side of main topics, text and fill colours, bold, italic and size,
// builtin icons through a table of ours (two of one group both), attributes,
// arrow links as relations (with their label) and clouds as boundaries.
// and a node's picture. Other icons, images and rich formatting are counted
// in the report.
//
// Writing a sheet as a map (".mm") in the form Freeplane takes for its own
// and FreeMind still opens: texts, notes (as simple HTML paragraphs), links
// (to nodes as "#ID"), folding, the sides of main topics, colours, bold,
// italic and size, markers with a builtin icon, attributes, relations as
// arrow links (with their label) and boundaries as clouds. Labels, the due
// date and a boundary's title have no place of their own in either program:
// they go into attributes of the names below, which the reader takes back.
// Node ids are ID_ and the topic id. UTF-8, every character escaped as XML
// needs it.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "io/import_report.h"
#include "model/document.h"

namespace io {

// Attribute names that carry what FreeMind and Freeplane have no field for.
inline constexpr std::string_view FREEMIND_LABEL = "Label";
inline constexpr std::string_view FREEMIND_DATE = "Fällig";
inline constexpr std::string_view FREEMIND_BOUNDARY = "Umrandung";

// The map as a repaired document whose sheet is named `title`, or an error
// text. The first picture of a node's rich text (<img src="…">, relative to
// `folder`, the map's own) becomes the topic's picture; others are counted.
[[nodiscard]] std::expected<Loaded, std::string> read_freemind(std::string_view bytes, const std::string& title,
                                                               const std::filesystem::path& folder = {});

// The marker of a FreeMind/Freeplane builtin icon name; empty when we have none.
[[nodiscard]] std::string_view marker_from_freemind(std::string_view icon);

// The builtin icon name for a marker; empty when FreeMind has none.
[[nodiscard]] std::string_view marker_to_freemind(std::string_view marker_id);

// The version our maps are written as: the oldest form of Freeplane's own
// that Freeplane from 1.7 on opens as its own (a newer form makes 1.7 warn
// that a later version wrote the map, FreeMind's "1.0.1" that FreeMind did).
inline constexpr std::string_view FREEPLANE_VERSION = "freeplane 1.7.0";

// The map's text for one sheet, the one at `sheet_index` of its document
// (links to its topics become links to nodes); with `pictures`, topics'
// pictures as <img> of that folder (relative to the map) named by
// resource_file_name.
[[nodiscard]] std::string freemind_text(const model::Sheet& sheet, std::size_t sheet_index = 0,
                                        const std::vector<model::Resource>* resources = nullptr, std::string_view pictures = {});

// Writes the active sheet through a temporary file renamed over the target;
// its pictures go into the folder "<name>-Bilder" beside it, which the map
// names relative to itself.
[[nodiscard]] std::expected<void, std::string> export_freemind(const model::Document& doc, const std::filesystem::path& path);

}  // namespace io
