#pragma once
// Markdown and plain outline files (".md", ".markdown", ".txt"): the Markdown
// branch of io::load_any.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/document.h"

namespace io {

// A document with one sheet built from the text (not repaired), or an error
// text. The sheet is named after the file name without its last extension,
// "Import" when nothing is left of it.
[[nodiscard]] std::expected<model::Document, std::string> load_markdown(const std::filesystem::path& path);

// How a text file is read: ".md" and ".markdown" as Markdown, ".txt" as a
// plain indented outline.
enum class TextKind : unsigned char { Markdown, Outline };

// The kind for a file path, by its extension (any case).
[[nodiscard]] TextKind text_kind(const std::filesystem::path& path);

// A text file with more topics than this is refused: every line of an
// outline may become a topic, and a map of millions of topics takes longer
// to lay out and draw than anyone waits for a file to open, and gigabytes
// of memory. The file is refused with a clear message instead.
inline constexpr std::size_t MAX_TEXT_TOPICS = 400'000;

// The same from the file's bytes; a text that is not UTF-8, or that gives
// more than MAX_TEXT_TOPICS topics, is refused.
[[nodiscard]] std::expected<model::Document, std::string> read_markdown(std::string_view bytes, const std::string& title,
                                                                        TextKind kind = TextKind::Markdown);

// The sheet title for a file path: the file name up to its last dot.
[[nodiscard]] std::string markdown_title(const std::filesystem::path& path);

}  // namespace io
