#pragma once
// Pasting plain text into a map: every non-blank line becomes a list line, so
// that the Markdown reader turns each into a topic.

#include <string>
#include <string_view>

namespace app {

// Lines that already are Markdown ("- ", "* ", headings, quotes) stay; every
// other line keeps its indentation and gets "- " in front. Blank lines are
// dropped; the lines are joined by line feeds without a final one.
[[nodiscard]] std::string as_outline(std::string_view text);

} // namespace app
