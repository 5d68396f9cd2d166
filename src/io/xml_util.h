#pragma once
// What the XML readers and writers (XMind 8, FreeMind/Freeplane, OPML) share:
// parsing with our UTF-8 rule, element names without namespace prefixes, the
// plain text of an HTML fragment, and text that XML 1.0 can hold.
//
// pugixml parses and prints without recursion, so a file nested a hundred
// thousand levels deep is read like any other; every walk over the parsed
// tree on our side uses an explicit stack as well.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace io {

// How bytes that are not UTF-8 are met when the file declares no encoding.
enum class NotUtf8 : std::uint8_t {
    Refuse,  // an error naming the first bad byte (XMind, which always writes UTF-8)
    Latin1,  // read as ISO-8859-1, as older FreeMind versions on Windows wrote
};

// The parsed document, or an error text naming `what` (e.g. "content.xml").
// A file that declares ISO-8859-1 (or Windows-1252) or comes as UTF-16 is
// converted; other text must be UTF-8 (with or without byte order mark).
// White space between elements is kept, so "<b>a</b> <i>b</i>" keeps its space.
[[nodiscard]] std::expected<std::unique_ptr<pugi::xml_document>, std::string> parse_xml(std::string_view bytes, std::string_view what,
                                                                                        NotUtf8 not_utf8 = NotUtf8::Refuse);

// The element name after its namespace prefix: "xhtml:p" → "p".
[[nodiscard]] std::string_view local_name(const pugi::xml_node& node);

// The first child element with that local name, or an empty node.
[[nodiscard]] pugi::xml_node child_element(const pugi::xml_node& node, std::string_view name);

// The concatenated character data directly inside the element.
[[nodiscard]] std::string element_text(const pugi::xml_node& node);

// An attribute by its local name (so "xlink:href" is found as "href").
[[nodiscard]] pugi::xml_attribute attribute_named(const pugi::xml_node& node, std::string_view name);

// The plain text of an HTML fragment: paragraphs, list items and headings on
// lines of their own, <br> as a line feed, runs of white space as one space.
struct HtmlText {
    std::string text;
    bool formatted = false;            // it held formatting the plain text loses (bold, links, tables, …)
    std::size_t images = 0;            // <img> elements
    std::vector<std::string> sources;  // their "src", in order
};
[[nodiscard]] HtmlText html_text(const pugi::xml_node& node);

// The text as XML 1.0 can hold it: invalid UTF-8 as U+FFFD, control
// characters other than tab, line feed and carriage return left out.
[[nodiscard]] std::string xml_clean(std::string_view text);

// The document as text: one element per line, no indentation (so that a deep
// tree stays linear in size), with or without the XML declaration.
[[nodiscard]] std::string xml_string(const pugi::xml_document& doc, bool declaration);

}  // namespace io
