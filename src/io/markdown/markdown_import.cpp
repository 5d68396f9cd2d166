#include "io/markdown/markdown.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "io/file_access.h"
#include "io/load_any.h"
#include "io/outline/outline.h"
#include "io/utf8.h"

namespace io {

std::string markdown_title(const std::filesystem::path& path) {
    // The last dot of the name itself, as the file kind is recognised: ".md"
    // alone has no title left and is an "Import".
    const std::string name = path.filename().string();
    const std::string stem = name.substr(0, name.rfind('.'));
    if (stem.empty()) return "Import";
    return make_valid_utf8(stem);
}

TextKind text_kind(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".txt" ? TextKind::Outline : TextKind::Markdown;
}

std::expected<model::Document, std::string> read_markdown(std::string_view bytes, const std::string& title, TextKind kind) {
    // Editors on Windows still start UTF-8 files with a byte order mark; left
    // in, it would hide a first "# " heading.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = measure_utf8_sequence(bytes, at);
        if (n == 0) return std::unexpected("Kein gültiger UTF-8-Text (Byte " + std::to_string(at + 1) + ")");
        at += n;
    }
    model::Document doc;
    doc.sheets.assign(1, kind == TextKind::Outline ? outline_to_sheet(bytes, title) : markdown_to_sheet(bytes, title));
    if (const std::size_t topics = doc.sheets[0].topics.size(); topics > MAX_TEXT_TOPICS)
        return std::unexpected("Zu viele Themen: Die Datei ergibt " + std::to_string(topics) + " Themen, geöffnet werden höchstens " +
                               std::to_string(MAX_TEXT_TOPICS));
    return doc;
}

std::expected<model::Document, std::string> load_markdown(const std::filesystem::path& path) {
    auto bytes = read_file(path, read_limit(FileKind::Markdown));
    if (!bytes) return std::unexpected(bytes.error());
    return read_markdown(*bytes, markdown_title(path), text_kind(path));
}

}  // namespace io
