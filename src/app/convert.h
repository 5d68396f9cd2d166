// The command-line converter: `zindrel-mind --convert IN OUT` reads any file
// the editor opens and writes the kind that OUT's extension names, without a
// window or a display (pictures are drawn through cairo).
#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/import_report.h"
#include "io/markdown/markdown.h"

namespace app {

// What the converter writes; one case per kind in convert().
enum class OutputKind : std::uint8_t { Native, XMind, Markdown, FreeMind, Opml, Png, Svg, Pdf };

struct ConvertRequest {
    std::filesystem::path in;
    std::filesystem::path out;
    OutputKind kind = OutputKind::Native;
    io::MdOptions md;                  // Markdown: the options of "Als Markdown kopieren" unless changed
    bool all_maps = false;             // Markdown and OPML: every sheet instead of the active one
    std::optional<float> scale;        // pictures: per cent / 100; none: the format's default
    std::optional<std::size_t> sheet;  // 0-based: only this sheet; none: the sheet the file shows (or all)
};

// What a conversion did beyond writing the output.
struct Converted {
    io::ImportReport report;          // what the import left behind
    std::size_t sheets_left_out = 0;  // of a format that holds one map, the maps not written
};

// The kind for an output path by its extension, in any letter case.
[[nodiscard]] std::optional<OutputKind> output_kind(const std::filesystem::path& out);

// The request of the arguments after "--convert", or what is wrong with them.
[[nodiscard]] std::expected<ConvertRequest, std::string> parse_convert(std::span<const std::string_view> args);

// Reads, converts and writes atomically; the error is the reader's or
// writer's message.
[[nodiscard]] std::expected<Converted, std::string> convert(const ConvertRequest& request);

// "Nur die aktive Map exportiert – 2 weitere nicht": what a format that
// holds one map says when the document has more.
[[nodiscard]] std::string only_active_map_text(std::size_t left_out);

// The usage text of the command line.
[[nodiscard]] std::string_view usage();

}  // namespace app
