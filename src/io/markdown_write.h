#pragma once
// Markdown export: a subtree, a sheet or the whole document as Markdown. Upper
// tree levels become headings, deeper ones an indented bullet list; markers
// are written as emoji, dates, labels and links as a meta text, notes as "> "
// lines. markdown_read.h reads all of it back.

#include <string>

#include "io/md_options.h"
#include "model/document.h"

namespace io {

// Appends one topic at the given depth (0 = the start topic) and its whole
// subtree, folded parts included. A missing topic writes nothing.
void write_md(const model::Sheet& sheet, model::TopicId id, unsigned depth, const MdOptions& options, std::string& out);

// The subtree of the start topic, ending with exactly one line feed; empty for
// a start id that is not a topic.
[[nodiscard]] std::string sheet_to_markdown(const model::Sheet& sheet, model::TopicId start, const MdOptions& options);

// The active sheet from its root, or with all_maps every sheet joined by
// "\n---\n\n".
[[nodiscard]] std::string doc_to_markdown(const model::Document& doc, const MdOptions& options);

}  // namespace io
