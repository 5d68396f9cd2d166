#pragma once
// Pasting text into a map. Text with Markdown structure (headings, fenced
// code, tables, HTML blocks) is read as Markdown; any other text is an
// outline: every non-blank line becomes a list line, so that each becomes a
// topic, indented lines below the line above them.

#include <string>
#include <string_view>

#include "model/document.h"

namespace app {

// Lines that already are Markdown ("- ", "* ", headings, quotes) stay; every
// other line keeps its indentation and gets "- " in front. Blank lines are
// dropped; the lines are joined by line feeds without a final one.
[[nodiscard]] std::string as_outline(std::string_view text);

// Whether the text has Markdown block structure that an outline lacks: an ATX
// or setext heading, a code fence, a table, an HTML comment or block. List
// marks and inline markup alone do not count: an indented list reads the
// same either way, and a pasted line with a bracket stays that line.
[[nodiscard]] bool looks_like_markdown(std::string_view text);

// The pasted text as a scratch sheet whose root stands for the paste target:
// its children are the pasted topics, its note what came before them. Pasted
// headings stand below the target ("#" a child, "##" a grandchild), so that a
// subtree copied as Markdown comes back as that subtree.
[[nodiscard]] model::Sheet pasted_sheet(std::string_view text);

}  // namespace app
