#pragma once
// Plain outline import: indented lines, as typed into any text field or saved
// as a ".txt" file, read into one sheet. Headings ("#") and list items ("- ",
// "* ", "+ ", "1. ") become topics, placed by their level (two spaces of
// indentation per level); every other line is note text of the topic above
// it, so the reader never fails and never drops text.

#include <string>
#include <string_view>

#include "model/document.h"

namespace io {

// The sheet the lines describe. The root bears the title unless the first
// entry is a one-mark heading, which then names the root and the sheet.
[[nodiscard]] model::Sheet outline_to_sheet(std::string_view text, const std::string& title);

}  // namespace io
