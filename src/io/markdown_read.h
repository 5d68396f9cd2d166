#pragma once
// Markdown import: our own export, ordinary Markdown and indented lists read
// into one sheet. Headings and list items become topics, placed by their
// level; everything else is note text of the topic above it, so the reader
// never fails and never drops text.

#include <string>
#include <string_view>

#include "model/document.h"

namespace io {

// The sheet the text describes. The root bears the title unless the first
// entry is a one-mark heading, which then names the root and the sheet.
[[nodiscard]] model::Sheet markdown_to_sheet(std::string_view text, const std::string& title);

// Sets date, labels and link from a meta text such as
// "📅 07.03.2025 · 🏷️ `a` `b` · 🔗 <https://…>". Parts it does not understand
// change nothing; an unreadable date keeps the date the topic had.
void apply_meta(model::Topic& topic, std::string_view meta);

} // namespace io
