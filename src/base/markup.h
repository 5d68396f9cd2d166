// Escaping text for XML and HTML, the one rule every writer of markup uses
// (SVG text layers, the clipboard's HTML): a text never becomes markup.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// What a line feed becomes.
enum class LineFeed : std::uint8_t {
    Drop,   // XML text: gone, as the other control characters
    Space,  // an attribute's value
    Break,  // HTML text: <br>
};

// Appends `text` with &, <, >, " and ' as entities; control characters other
// than the tab are dropped (XML 1.0 has no place for them), carriage returns too.
inline void append_escaped_markup(std::string& out, std::string_view text, LineFeed line_feed) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '\n':
                if (line_feed == LineFeed::Space) out += ' ';
                if (line_feed == LineFeed::Break) out += "<br>";
                break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
}

}  // namespace base
