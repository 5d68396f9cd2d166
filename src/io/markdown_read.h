#pragma once
// Markdown import: our own export and ordinary CommonMark (with GitHub's
// tables and task lists) read into one sheet. Headings and list items become
// topics, placed by the document's structure; paragraphs, quotes, code and
// tables are note text of the heading or list item they belong to, so the
// reader never fails and drops nothing but HTML blocks, comments and link
// definitions. Our dialect's rules sit on top: marker emoji before a topic's
// text, the meta after " — *" or on a line between asterisks, notes as quotes.

#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace io {

// Where a text's headings stand. In a file, a first one-mark heading names
// the root and "#" and "##" both make main topics. Pasted under a topic,
// every heading stands below that topic, one level per mark.
enum class Headings : unsigned char { NameTheRoot, BelowTheRoot };

// The sheet the text describes. The root bears the title unless the first
// entry is a one-mark heading (or front matter has a title), which then names
// the root and the sheet.
[[nodiscard]] model::Sheet markdown_to_sheet(std::string_view text, const std::string& title, Headings headings = Headings::NameTheRoot);

// Sets date, labels and link from a meta text such as
// "📅 07.03.2025 · 🏷️ `a` `b` · 🔗 <https://…>". Parts it does not understand
// change nothing; an unreadable date keeps the date the topic had.
void apply_meta(model::Topic& topic, std::string_view meta);

// The identifiers of the catalogue emoji (each followed by a space) that begin
// the head, each once, in the order they stand; the head loses them.
[[nodiscard]] std::vector<std::string> take_marker_glyphs(std::string_view& head);

// A line between asterisks that holds a date, label or link emoji: our
// export's meta line under a heading.
[[nodiscard]] bool is_meta_line(std::string_view line);
// The meta text of such a line: without its leading and trailing asterisks.
[[nodiscard]] std::string_view meta_line_text(std::string_view line);

}  // namespace io
