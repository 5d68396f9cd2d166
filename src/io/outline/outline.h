#pragma once
// Plain outline import: indented lines, as typed into any text field or saved
// as a ".txt" file, read into one sheet. Headings ("#") and list items ("- ",
// "* ", "+ ", "1. ") become topics, placed by their level (two spaces of
// indentation per level); every other line is note text of the topic above
// it, so the reader never fails and never drops text.
//
// The plain outline that copying a subtree puts on the system clipboard: the
// top topic on the first line, then every descendant as "- " items indented
// by two spaces per level. Any text editor or mail shows it readably, and the
// Markdown reader takes it back.

#include <string>
#include <string_view>

#include "model/document.h"

namespace io {

// The sheet the lines describe. The root bears the title unless the first
// entry is a one-mark heading, which then names the root and the sheet.
[[nodiscard]] model::Sheet outline_to_sheet(std::string_view text, const std::string& title);

// The topic and its whole subtree (folded parts included); empty for an id
// that is not a topic. Texts keep their spaces; line feeds become spaces.
[[nodiscard]] std::string outline_text(const model::Sheet& sheet, model::TopicId id);

// The same as HTML for office programs and mail, which keep its structure
// on paste: nested lists (<ul><li>), bold and italic topics in <b> and <i>,
// a topic's link around its text as <a href>, line feeds as <br>; every
// text HTML-escaped. Empty for an id that is not a topic.
[[nodiscard]] std::string outline_html(const model::Sheet& sheet, model::TopicId id);

}  // namespace io
