#pragma once
// Markdown and plain outline files (".md", ".markdown", ".txt"): the Markdown
// branch of io::load_any.

#include <expected>
#include <filesystem>
#include <string>

#include "model/document.h"

namespace io {

// A document with one sheet built from the text (not repaired), or an error text.
[[nodiscard]] std::expected<model::Document, std::string> load_markdown(const std::filesystem::path& path);

} // namespace io
