/*
 * Reads and writes small pieces of Markdown held as UTF-8: white space trimming, depth marks in
 * HTML comments, character entities, break tags, tables laid out as plain text, and escaping. The
 * trimming functions all rest on white_space_at, which gives a byte length that serves both as a
 * test and as a step. Depth marks are written by one function and taken off again by another, so
 * the two must agree on the exact spelling. Escaping walks the text once and asks per character
 * whether a reader would take it for markup, with one extra position worked out beforehand for
 * list items or headings. Functions returning views point into the caller's text, which must
 * outlive them.
 */
#include "io/markdown/markdown_text.h"

#include "base/utf8.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace io {

namespace {

// Line breaks such as 0x0A and 0x2028 belong to the set, so trimming crosses line ends. No code
// here is above 0x3000, a limit white_space_before relies on.
bool is_white_space_code(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::size_t white_space_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    // A malformed sequence counts as no white space, so trimming stops at broken bytes instead of
    // eating them.
    const base::CodePoint c = base::decode_utf8(text, at, base::Utf8Mode::Strict);
    return c.valid && is_white_space_code(c.value) ? c.length : 0;
}

std::size_t white_space_before(std::string_view text, std::size_t end) {
    // Three bytes are enough, since every code in the set encodes to at most three.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        // The lengths must match exactly, so that the character found ends at `end`. In " a" with
        // end 2, the step back of 2 finds the space, but its length is 1, so the letter is not
        // taken for white space.
        if (white_space_at(text, end - length) == length) return length;
    }
    return 0;
}

std::string_view trim_start(std::string_view text) {
    std::size_t at = 0;
    while (const std::size_t n = white_space_at(text, at)) at += n;
    return text.substr(at);
}

std::string_view trim_end(std::string_view text) {
    std::size_t end = text.size();
    while (const std::size_t n = white_space_before(text, end)) end -= n;
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

// Unlike trim, this keeps the indentation of the first line that has text: "\n  \n  a \n" becomes
// "  a".
std::string_view trim_blank_lines(std::string_view text) {
    text = trim_end(text);
    for (std::size_t at = 0; at < text.size();) {
        // On the last line find gives npos; clamped to the size, it makes the next `at` pass the
        // end and the loop stop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (!is_blank(text.substr(at, end - at))) return text.substr(at);
        at = end + 1;
    }
    return {};
}

namespace {
constexpr std::string_view DEPTH_OPEN = "<!-- Ebene ";
constexpr std::string_view DEPTH_CLOSE = " -->";
}  // namespace

// Level 3 appends " <!-- Ebene 3 -->". The leading space parts the mark from the text before it,
// and take_depth_mark trims it off again.
void append_depth_mark(std::string& out, std::size_t level) {
    out += ' ';
    out += DEPTH_OPEN;
    out += std::to_string(level);
    out += DEPTH_CLOSE;
}

std::optional<std::size_t> read_depth_mark(std::string_view text) {
    if (!text.starts_with(DEPTH_OPEN) || !text.ends_with(DEPTH_CLOSE)) return std::nullopt;
    // The two constants can share a space: "<!-- Ebene -->" passes both tests though it is one
    // byte shorter than their sum. The length then wraps to a huge value, substr yields "-->", and
    // the first-digit test below refuses it.
    const std::string_view digits = text.substr(DEPTH_OPEN.size(), text.size() - DEPTH_OPEN.size() - DEPTH_CLOSE.size());
    // Levels start at 1 and have no leading zero; nine digits at most keep the number within 32
    // bits.
    if (digits.empty() || digits.size() > 9 || digits[0] < '1' || digits[0] > '9') return std::nullopt;
    std::size_t level = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return level;
}

// Only a mark at the very end counts, trailing white space aside. "Title <!-- Ebene 2 --> " gives
// 2 and leaves "Title"; without a valid mark `head` stays untouched.
std::optional<std::size_t> take_depth_mark(std::string_view& head) {
    const std::string_view trimmed = trim_end(head);
    const std::size_t open = trimmed.rfind(DEPTH_OPEN);
    if (open == std::string_view::npos) return std::nullopt;
    const auto level = read_depth_mark(trimmed.substr(open));
    if (level) head = trim_end(trimmed.substr(0, open));
    return level;
}

// The result has at least one line: empty text gives one empty line, and "a\n" gives "a" and "". A
// '\r' before the break stays in its line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void append_utf8(std::string& out, char32_t code) {
    // Zero, surrogates and values past the Unicode range have no valid encoding here, so the
    // replacement character stands in and the output stays well-formed.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Example: 0x20AC becomes E2 82 AC, with 4, 6 and 6 bits of the code in the three bytes.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Whatever can't be decoded comes back unchanged, so the result can be used without a separate
// error check.
std::string decode_entity(std::string_view entity) {
    if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';') return std::string(entity);
    const std::string_view body = entity.substr(1, entity.size() - 2);
    std::string out;
    if (body.starts_with('#')) {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // This comes before the overflow test because from_chars moves `end` past all digits even
        // when the value overflows. "&#12x;" is returned as it stands, while "&#99999999999;" goes
        // on to become U+FFFD.
        if (digits.empty() || end != digits.data() + digits.size()) return std::string(entity);
        // Too many digits overflow: such a number is no character either.
        append_utf8(out, error == std::errc() ? char32_t(code) : char32_t(0xFFFD));
        return out;
    }
    // The name table is libxml2's (HTML 4's 253 names, the ones documents use);
    // names are short, so the copy for the terminating zero costs nothing.
    if (body.size() > 32) return std::string(entity);
    const std::string name(body);
    const htmlEntityDesc* desc = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()));
    if (!desc) return std::string(entity);
    append_utf8(out, char32_t(desc->value));
    return out;
}

// Accepts "<br>", "<BR/>" and "<br />", but no attributes. The size test also covers the index
// reads and the prefix removal.
bool is_break_tag(std::string_view tag) {
    if (tag.size() < 4 || tag[0] != '<' || (tag[1] != 'b' && tag[1] != 'B') || (tag[2] != 'r' && tag[2] != 'R')) return false;
    tag.remove_prefix(3);
    tag = trim_start(tag);
    if (tag.starts_with('/')) tag.remove_prefix(1);
    return tag == ">";
}

namespace {

// Counts code points by skipping UTF-8 continuation bytes. A combining mark therefore counts as a
// character of its own.
std::size_t count_characters(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// The first row is the header and gets a line of dashes below it. Rows may be shorter than the
// widest one; missing cells are filled as empty, and columns without an alignment go left.
std::string aligned_table(const std::vector<std::vector<std::string>>& rows, const std::vector<CellAlign>& aligns) {
    std::size_t columns = aligns.size();
    for (const auto& row : rows) columns = std::max(columns, row.size());
    // The minimum of 1 gives even an empty column a dash under the header.
    std::vector<std::size_t> widths(columns, 1);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], count_characters(row[c]));
    }
    std::string out;
    const auto end_line = [&] {
        while (out.ends_with(' ')) out.pop_back();
        out += '\n';
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string_view cell = c < rows[r].size() ? std::string_view(rows[r][c]) : std::string_view();
            const std::size_t pad = widths[c] - count_characters(cell);
            const CellAlign align = c < aligns.size() ? aligns[c] : CellAlign::Left;
            // An odd remainder goes to the right when centring: a pad of 3 puts 1 space before and
            // 2 after.
            const std::size_t before = align == CellAlign::Right ? pad : align == CellAlign::Center ? pad / 2 : 0;
            if (c > 0) out += "  ";
            out.append(before, ' ');
            out += cell;
            out.append(pad - before, ' ');
        }
        end_line();
        if (r == 0) {
            for (std::size_t c = 0; c < columns; ++c) {
                if (c > 0) out += "  ";
                out.append(widths[c], '-');
            }
            end_line();
        }
    }
    // Empty last rows are nothing to show.
    while (out.ends_with('\n')) out.pop_back();
    return out;
}

namespace {

// These are the characters a backslash can escape in Markdown, which is why needs_escape asks for
// them after a backslash.
bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "&amp;", "&#228;", "&#x1F4C5;" and anything shaped like them: a reader
// decodes such a sequence, known name or not, so its '&' must not start one.
bool starts_entity(std::string_view text) {
    // The caller has already seen the '&' at index 0.
    std::size_t at = 1;
    if (at < text.size() && text[at] == '#') ++at;
    // Index 2 is reached only after a '#', so an 'x' counts as the hex prefix only there. "&#x;"
    // then has nothing left between prefix and semicolon and is no entity.
    if (at < text.size() && at == 2 && (text[at] == 'x' || text[at] == 'X')) ++at;
    const std::size_t digits = at;
    while (at < text.size() && is_ascii_alnum(text[at])) ++at;
    return at > digits && at < text.size() && text[at] == ';';
}

// Where a list item's text begins, these open a block instead: "- ", "+ ",
// "* ", "1. ", "1) ", "# ", "> ", or a rule "---". The index of the character
// to escape, none when the start is harmless.
std::optional<std::size_t> block_mark(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The end of the text ends a mark too, as a lone "-" already opens an empty item.
    const auto ends_mark = [&](std::size_t at) { return at >= text.size() || white_space_at(text, at) > 0; };
    switch (text[0]) {
        case '>':
            return 0;
        case '-':
        case '+':
        case '*':
            // The second test can hold only for '-', since '+' and '*' are not in its set. A run
            // such as "***" is left to needs_escape, which escapes its stars.
            if (ends_mark(1) || text.find_first_not_of("- \t") == std::string_view::npos) return 0;
            return std::nullopt;
        case '#': {
            const std::size_t run = std::min(text.find_first_not_of('#'), text.size());
            if (run <= 6 && ends_mark(run)) return 0;
            return std::nullopt;
        }
        default: {
            const std::size_t run = std::min(text.find_first_not_of("0123456789"), text.size());
            // The index is that of the '.' or ')', because a backslash before a digit escapes
            // nothing: "12. a" gives 2 and becomes "12\. a". A number of ten digits opens no list.
            if (run >= 1 && run <= 9 && run < text.size() && (text[run] == '.' || text[run] == ')') && ends_mark(run + 1)) return run;
            return std::nullopt;
        }
    }
}

// The first '#' of a heading's trailing run of them: "Nummer #" would lose
// its "#" as the heading's closing sequence.
std::optional<std::size_t> closing_hashes(std::string_view text) {
    if (!text.ends_with('#')) return std::nullopt;
    const std::size_t last = text.find_last_not_of('#');
    const std::size_t start = last == std::string_view::npos ? 0 : last + 1;
    // The run closes a heading only after white space or when it is the whole text: "a #" gives 2,
    // "C#" gives none.
    if (start == 0 || white_space_before(text, start) > 0) return start;
    return std::nullopt;
}

// Judges the character by its neighbours in the unescaped text; both ends of the text count as
// white space.
bool needs_escape(std::string_view text, std::size_t i) {
    const char c = text[i];
    const bool space_before = i == 0 || white_space_before(text, i) > 0;
    const bool space_after = i + 1 >= text.size() || white_space_at(text, i + 1) > 0;
    switch (c) {
        case '\\':
            // A backslash before a letter is literal, so "C:\temp" stays as it is. At the end it
            // is doubled, or it would act on whatever gets appended next.
            return i + 1 >= text.size() || is_ascii_punctuation(text[i + 1]);
        case '`':
        case '[':
        case ']':
            return true;
        case '*':
            // " — *" is where our reader finds an item's meta.
            return !(space_before && space_after) || text.substr(0, i).ends_with("\xE2\x80\x94 ");
        case '~':
            return !(space_before && space_after);
        case '_':
            // Between two ASCII letters or digits an underscore opens no emphasis, so "snake_case"
            // stays readable. Letters outside ASCII don't count, which gives an extra but harmless
            // backslash.
            return i == 0 || i + 1 >= text.size() || !is_ascii_alnum(text[i - 1]) || !is_ascii_alnum(text[i + 1]);
        case '<':
            return !space_after;
        case '&':
            return starts_entity(text.substr(i));
        default:
            return false;
    }
}

}  // namespace

std::string escape_markdown(std::string_view text, MdPlace place) {
    std::optional<std::size_t> special;
    std::optional<std::size_t> special_end;
    switch (place) {
        case MdPlace::Item:
            special = block_mark(text);
            break;
        case MdPlace::Heading:
            special_end = closing_hashes(text);
            break;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An empty optional equals no index, so unset positions never match. One backslash is
        // added even if several conditions hold. As an item, "1. a_b *c*" becomes "1\. a_b \*c\*".
        if (i == special || i == special_end || needs_escape(text, i)) out += '\\';
        out += text[i];
    }
    return out;
}

}  // namespace io
