/*
 * Turns raw bytes into a pugixml tree, answers small queries on that tree, and turns trees and
 * text back into strings. Parsing settles the encoding first, from a UTF-16 mark, then the
 * declaration, then a check of every byte as UTF-8, and only then calls pugixml. The queries
 * compare names without their prefix, and the HTML walk builds on the same name rule. Failures of
 * parsing come back as German messages for the user; the queries answer with empty nodes or
 * strings instead.
 */
#include "io/xml_util.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include "io/utf8.h"

namespace io {

namespace {

// Changes ASCII letters only and ignores the locale, so the bytes of multi-byte characters pass
// through untouched.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The encoding named in the XML declaration, lower-cased; empty without one.
std::string declared_encoding(std::string_view bytes) {
    // A UTF-8 byte order mark in front also ends here with an empty name, so such a file counts as
    // undeclared.
    if (!bytes.starts_with("<?xml")) return {};
    const std::size_t end = bytes.find("?>");
    if (end == std::string_view::npos || end > 512) return {};
    const std::string_view decl = bytes.substr(0, end);
    const std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    const std::size_t open = decl.find_first_of("\"'", at);
    if (open == std::string_view::npos) return {};
    // The value ends at the same kind of quote that opened it: encoding='UTF-8' gives "utf-8".
    const std::size_t close = decl.find(decl[open], open + 1);
    if (close == std::string_view::npos) return {};
    std::string name(decl.substr(open + 1, close - open - 1));
    std::ranges::transform(name, name.begin(), lower);
    return name;
}

bool is_utf16(std::string_view bytes) {
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

bool is_block(std::string_view name) {
    static constexpr std::string_view BLOCKS[] = {"p",  "div", "li",         "h1", "h2", "h3",    "h4", "h5", "h6",
                                                  "tr", "pre", "blockquote", "ul", "ol", "table", "dt", "dd"};
    return std::ranges::find(BLOCKS, name) != std::end(BLOCKS);
}

// Headings and tables are in this list and among the blocks: they break the line and count as lost
// formatting too.
bool is_formatting(std::string_view name) {
    static constexpr std::string_view FORMATTING[] = {"b",  "strong", "i",   "em",  "u",   "s",     "strike", "del",  "font",
                                                      "a",  "code",   "sub", "sup", "big", "small", "table",  "mark", "ins",
                                                      "tt", "span",   "h1",  "h2",  "h3",  "h4",    "h5",     "h6"};
    return std::ranges::find(FORMATTING, name) != std::end(FORMATTING);
}

bool is_hidden(std::string_view name) { return name == "head" || name == "style" || name == "script" || name == "title"; }

void end_line(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
}

// The end of the text is the only state, so white space also collapses across pieces: "a "
// followed by " b" gives "a b". At the start of the text or of a line it vanishes.
void append_collapsed(std::string& text, std::string_view piece) {
    for (const char c : piece) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!space) {
            text += c;
            continue;
        }
        if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
    }
}

}  // namespace

std::expected<std::unique_ptr<pugi::xml_document>, std::string> parse_xml(std::string_view bytes, std::string_view what, NotUtf8 not_utf8) {
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    if (is_utf16(bytes)) {
        encoding = pugi::encoding_auto;
    } else {
        const std::string declared = declared_encoding(bytes);
        // Every byte is a character in Latin-1, so these files skip the UTF-8 check.
        if (declared == "iso-8859-1" || declared == "latin1" || declared == "latin-1" || declared == "iso-8859-15" ||
            declared == "windows-1252") {
            encoding = pugi::encoding_latin1;
        } else {
            std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
            while (at < bytes.size()) {
                const std::size_t n = measure_utf8_sequence(bytes, at);
                // Needs both a missing declaration and the caller's consent; a file declaring
                // "utf-8" is refused at its first bad byte. The switch covers the whole file,
                // including sequences that measured as valid before.
                if (n == 0 && declared.empty() && not_utf8 == NotUtf8::Latin1) {
                    encoding = pugi::encoding_latin1;
                    break;
                }
                if (n == 0)
                    return std::unexpected(std::string(what) + " ist kein gültiger UTF-8-Text (Byte " + std::to_string(at + 1) + ")");
                at += n;
            }
        }
    }
    auto doc = std::make_unique<pugi::xml_document>();
    // parse_default alone would drop text nodes that hold nothing but white space.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result = doc->load_buffer(bytes.data(), bytes.size(), options, encoding);
    if (!result)
        return std::unexpected(std::string(what) + " ist kein gültiges XML (Byte " + std::to_string(result.offset + 1) +
                               "): " + result.description());
    if (!doc->document_element()) return std::unexpected(std::string(what) + " ist kein gültiges XML: kein Wurzelelement");
    return doc;
}

std::string_view local_name(const pugi::xml_node& node) {
    // The result is a view into the node's own name, so it must not outlive the document.
    const std::string_view name = node.name();
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child_element(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && local_name(child) == name) return child;
    }
    return {};
}

std::string element_text(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Text inside child elements is left out: <a>x<b>y</b>z</a> gives "xz".
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

pugi::xml_attribute attribute_named(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view full = a.name();
        const std::size_t colon = full.rfind(':');
        if ((colon == std::string_view::npos ? full : full.substr(colon + 1)) == name) return a;
    }
    return {};
}

HtmlText html_text(const pugi::xml_node& node) {
    HtmlText out;
    struct Step {
        pugi::xml_node node;
        bool leaving = false;
        std::size_t mark = 0;  // text size when the element began
    };
    // A block goes on the stack a second time beneath its children, so its leaving step comes up
    // once its whole content is done.
    std::vector<Step> stack{{node, false, 0}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const pugi::xml_node n = step.node;
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            append_collapsed(out.text, n.value());
            continue;
        }
        if (n.type() != pugi::node_element && n.type() != pugi::node_document) continue;
        std::string name(local_name(n));
        std::ranges::transform(name, name.begin(), lower);
        // At the mark the text was empty or ended in a line feed, which end_line never strips, so
        // it cannot be shorter now and back() is reached only when there is text. Paragraphs "a",
        // "" and "b" give "a\n\nb\n", while a div around a paragraph adds no second line feed.
        if (step.leaving) {
            // An empty paragraph is an empty line of its own.
            if (out.text.size() == step.mark || out.text.back() != '\n') end_line(out.text);
            continue;
        }
        if (is_hidden(name)) continue;
        if (name == "br") {
            end_line(out.text);
            continue;
        }
        if (name == "img") {
            ++out.images;
            // A missing "src" adds an empty string, so there are as many sources as images.
            out.sources.emplace_back(n.attribute("src").value());
            continue;
        }
        // A span without a style attribute changes nothing visible and does not count.
        if (name == "span" ? bool(n.attribute("style")) : is_formatting(name)) out.formatted = true;
        const bool block = is_block(name);
        if (block) {
            if (!out.text.empty() && out.text.back() != '\n') end_line(out.text);
            stack.push_back({n, true, out.text.size()});
        }
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) children.push_back(child);
        // Pushed last to first, so that the first child is popped first and the text keeps
        // document order.
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back({*child, false, 0});
    }
    // Each paragraph ended its line; the last line feed closes the text.
    while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
    // Just one line feed goes, so an empty last paragraph still shows: "a\n\n" becomes "a\n".
    if (!out.text.empty() && out.text.back() == '\n') out.text.pop_back();
    return out;
}

std::string xml_clean(std::string_view text) {
    std::string valid = make_valid_utf8(text);
    std::erase_if(valid, [](char c) {
        // Bytes of multi-byte characters are 0x80 or more, so removing single bytes cannot split
        // one; as signed char they would be negative and pass for control characters.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
    return valid;
}

std::string xml_string(const pugi::xml_document& doc, bool declaration) {
    std::ostringstream out;
    unsigned flags = pugi::format_indent;
    if (!declaration) flags |= pugi::format_no_declaration;
    // The empty indent string keeps the line breaks of format_indent without the growing
    // indentation.
    doc.save(out, "", flags, pugi::encoding_utf8);
    return std::move(out).str();
}

}  // namespace io
