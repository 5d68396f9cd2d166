/*
 * Decides how pasted text is read and turns it into a sheet. pasted_sheet asks looks_like_markdown
 * first: text with block structure goes to the Markdown reader unchanged, and other text is
 * rewritten by as_outline and read as an outline under a placeholder heading. The small predicates
 * each judge a single line whose indentation is already removed.
 */
#include "app/outline_paste.h"

#include <algorithm>

#include "io/markdown/markdown.h"
#include "io/markdown/markdown_text.h"
#include "io/outline/outline.h"

namespace app {

// "A\r\n\r\n  B" becomes "- A\n  - B": the carriage return and the blank line go, the indentation
// that carries the depth stays.
std::string as_outline(std::string_view text) {
    std::string out;
    bool first = true;
    for (std::string_view line : io::split_lines(text)) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (io::is_blank(line)) continue;
        const std::string_view content = io::trim_start(line);
        const std::string_view indent = line.substr(0, line.size() - content.size());
        if (!first) out += '\n';
        first = false;
        const bool is_markdown = (content.size() > 1 && (content.starts_with("- ") || content.starts_with("* "))) ||
                                 content.starts_with('#') || content.starts_with('>');
        if (is_markdown) {
            out += line;
        } else {
            out += indent;
            out += "- ";
            out += content;
        }
    }
    return out;
}

namespace {

// "#" to "######" followed by a space, a tab or nothing.
bool is_atx_heading(std::string_view c) {
    // A line of marks alone gives npos, which min turns into the length. "## x" passes; "#tag"
    // fails for want of a space, and seven marks are too many.
    const std::size_t marks = std::min(c.find_first_not_of('#'), c.size());
    return marks >= 1 && marks <= 6 && (marks == c.size() || c[marks] == ' ' || c[marks] == '\t');
}

// A line of one repeated character (three at least), spaces allowed after it.
bool is_rule_of(std::string_view c, char mark) {
    c = io::trim_end(c);
    return c.size() >= 3 && c.find_first_not_of(mark) == std::string_view::npos;
}

// A table's delimiter row: pipes, dashes, colons and spaces, with a dash and a pipe.
bool is_table_delimiter(std::string_view c) {
    return c.find('|') != std::string_view::npos && c.find('-') != std::string_view::npos &&
           c.find_first_not_of("|-: \t") == std::string_view::npos;
}

// Bullets or a number: in "12. x" two digits are followed by a dot. Digits alone are no list line.
bool is_list_line(std::string_view c) {
    if (c.size() > 1 && (c.starts_with("- ") || c.starts_with("* ") || c.starts_with("+ "))) return true;
    const std::size_t digits = std::min(c.find_first_not_of("0123456789"), c.size());
    return digits > 0 && digits < c.size() && (c[digits] == '.' || c[digits] == ')');
}

}  // namespace

bool looks_like_markdown(std::string_view text) {
    std::string_view previous;  // the line before, without its indentation; empty after a blank one
    for (std::string_view line : io::split_lines(text)) {
        const std::string_view c = io::trim(line);
        const std::size_t indent = line.size() - io::trim_start(line).size();
        if (indent <= 3 && !c.empty()) {
            if (is_atx_heading(c) || c.starts_with("```") || c.starts_with("~~~") || c.starts_with("<!--")) return true;
            // An underline or delimiter row counts only directly below text: "Titel" then "===" is
            // a heading, while "---" after a blank line or after "- a" is not.
            if (!previous.empty() && !is_list_line(previous) && (is_rule_of(c, '=') || is_rule_of(c, '-') || is_table_delimiter(c)))
                return true;
        }
        previous = c;
    }
    return false;
}

model::Sheet pasted_sheet(std::string_view text) {
    if (looks_like_markdown(text)) return io::markdown_to_sheet(text, "_", io::Headings::BelowTheRoot);
    // The heading supplies the root, so "A\nB" is read as "# _\n- A\n- B" and both lines land
    // below it.
    return io::outline_to_sheet("# _\n" + as_outline(text), "_");
}

}  // namespace app
