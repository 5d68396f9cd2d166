/*
 * Turns a formatting command into Markdown edits of the note text and scans that text for marks to
 * draw fainter. Selections arrive as character indices but strings are cut at bytes, so counting
 * characters and mapping them back to offsets share one test for where a UTF-8 character starts.
 * No state survives a call; the scan has to run again after each edit.
 */
#include "app/view/note_format.h"

#include <algorithm>
#include <vector>

namespace app {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; "ä" (C3 A4) therefore counts once, at C3.
bool starts_char(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::size_t chars_before(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte, text.size());
    return static_cast<std::size_t>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), starts_char));
}

void apply_note_format(std::string& note, std::size_t start, std::size_t end, std::string_view command) {
    const bool inline_cmd = command == "b" || command == "i" || command == "u";
    const bool list_cmd = command == "ul" || command == "ol";
    if (!inline_cmd && !list_cmd && command != "a") return;
    // Byte offset of every character start, and of the end.
    std::vector<std::size_t> at;
    at.reserve(note.size() + 1);
    for (std::size_t i = 0; i < note.size(); ++i)
        if (starts_char(note[i])) at.push_back(i);
    // The extra entry keeps at[n] valid for a caret behind the last character, and for an empty
    // note.
    at.push_back(note.size());
    const std::size_t n = at.size() - 1;
    const std::size_t s = std::min(start, n);
    // A reversed range collapses to an empty selection at its start, so the length below cannot
    // wrap around.
    const std::size_t e = std::max(s, std::min(end, n));
    const std::string before = note.substr(0, at[s]);
    const std::string sel = note.substr(at[s], at[e] - at[s]);
    const std::string after = note.substr(at[e]);

    if (inline_cmd) {
        const std::string_view open = command == "b" ? "**" : command == "i" ? "*" : "<u>";
        const std::string_view close = command == "b" ? "**" : command == "i" ? "*" : "</u>";
        note = before;
        note += open;
        note += sel.empty() ? std::string("Text") : sel;
        note += close;
        note += after;
        return;
    }
    if (command == "a") {
        note = before + "[" + (sel.empty() ? std::string("Linktext") : sel) + "](https://)" + after;
        return;
    }
    // Lists: every line from the cursor line's start to the selection's end gets a prefix.
    const std::size_t nl = before.rfind('\n');
    const std::size_t ls = nl == std::string::npos ? 0 : nl + 1;
    // The line's part before the selection joins the block, so the prefix lands at the line's
    // start even from a caret in its middle.
    const std::string block = before.substr(ls) + sel;
    std::string out = before.substr(0, ls);
    std::size_t line_start = 0;
    // With "ol", "b\nc" becomes "1. b\n2. c"; an empty block still gets one prefix.
    for (std::size_t i = 0;; ++i) {
        const std::size_t line_end = block.find('\n', line_start);
        if (i > 0) out += '\n';
        out += command == "ul" ? std::string("- ") : std::to_string(i + 1) + ". ";
        out += block.substr(line_start, line_end == std::string::npos ? std::string::npos : line_end - line_start);
        if (line_end == std::string::npos) break;
        line_start = line_end + 1;
    }
    note = out + after;
}

void markdown_marks(std::string_view note, std::vector<std::pair<std::size_t, std::size_t>>& out) {
    out.clear();
    auto word = [](char c) { return c != ' ' && c != '\t' && c != '\n'; };
    bool line_start = true;
    for (std::size_t i = 0; i < note.size();) {
        const char c = note[i];
        if (line_start && c == '#') {
            std::size_t e = i;
            while (e < note.size() && note[e] == '#' && e - i < 6) ++e;
            // Six '#' at most and then a space: "## Titel" yields the range 0 to 3, "#tag" none.
            if (e < note.size() && note[e] == ' ') {
                out.emplace_back(i, e + 1);
                i = e + 1;
                line_start = false;
                continue;
            }
        }
        // Updated before the run check, whose continue would otherwise leave it stale.
        line_start = c == '\n';
        if (c == '*' || c == '~' || c == '_') {
            std::size_t e = i;
            while (e < note.size() && note[e] == c) ++e;
            // A mark touches a word on one side: "**fett**", not "a * b" nor a "- " list bullet.
            const bool before = i > 0 && word(note[i - 1]);
            const bool after = e < note.size() && word(note[e]);
            // Keeps the underscores inside names such as snake_case at full strength.
            const bool intraword_underscore = c == '_' && before && after;
            if ((before || after) && !intraword_underscore && (c != '~' || e - i >= 2)) out.emplace_back(i, e);
            i = e;
            continue;
        }
        ++i;
    }
}

}  // namespace app
