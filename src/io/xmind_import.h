#pragma once
// XMind workbooks (".xmind"): the XMind branch of io::load_any.

#include <expected>
#include <filesystem>
#include <string>

#include "model/document.h"

namespace io {

// The workbook as a repaired document, or an error text.
[[nodiscard]] std::expected<model::Document, std::string> load_xmind(const std::filesystem::path& path);

} // namespace io
