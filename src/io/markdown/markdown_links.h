#pragma once
// Links of Markdown text that a note keeps as Markdown: reference
// definitions ("[x]: https://…") are found in the whole file, and a note's
// reference links ("[x][]", "[Text][x]", "[x]") become inline links, so the
// note still says where they point once the definitions are gone.

#include <string>
#include <string_view>
#include <unordered_map>

namespace io {

struct LinkTarget {
    std::string url;
    std::string title;  // empty without one
};

// Definitions by their label, in the form labels are compared in: trimmed,
// runs of white space as one space, ASCII letters in lower case.
using LinkDefs = std::unordered_map<std::string, LinkTarget>;

[[nodiscard]] std::string link_label(std::string_view label);

// Every one-line definition of the text that stands where CommonMark takes
// one (not inside fenced code, not continuing a paragraph), inside quotes
// and list items too; the first of a label counts, as in CommonMark.
[[nodiscard]] LinkDefs collect_link_defs(std::string_view text);

// The text with each reference link or image whose label is defined written
// inline; code spans, fenced code, inline links and autolinks stay as they are.
[[nodiscard]] std::string resolve_references(std::string_view text, const LinkDefs& defs);

// "(url)" or "(<url with spaces> \"title\")": the destination part of an
// inline link.
[[nodiscard]] std::string link_destination(std::string_view url, std::string_view title);

}  // namespace io
