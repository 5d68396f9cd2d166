// md4c resolves reference links in the texts it reports, but notes are kept
// as the lines they were written on, and it reports neither the definitions
// nor where a link stands. This is the small part of CommonMark's link rules
// that a note needs: one-line definitions, brackets, code spans and fences.

#include "io/markdown/markdown_links.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "io/markdown/markdown_text.h"

namespace io {

namespace {

constexpr std::size_t NONE = std::string_view::npos;

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool is_blank_char(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && is_blank_char(text.front())) text.remove_prefix(1);
    return text;
}

// Backslash escapes removed: "a\_b" is "a_b".
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && is_ascii_punctuation(text[i + 1])) ++i;
        out += text[i];
    }
    return out;
}

// The index of the ']' that closes a label starting after `open`, none if a
// '[' comes first or the line ends.
std::size_t label_end(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (c == ']') {
            return i;
        } else if (c == '[' || c == '\n') {
            return NONE;
        }
    }
    return NONE;
}

// The index after the ')' that closes the destination opened at `open`,
// counting nested parentheses; none if the line ends first. A destination
// and title longer than MAX_INLINE is taken for none, so that a line of
// unclosed "[a](" stays linear to read.
constexpr std::size_t MAX_INLINE = 4096;

std::size_t inline_end(std::string_view text, std::size_t open) {
    std::size_t depth = 0;
    const std::size_t end = std::min(text.size(), open + MAX_INLINE);
    for (std::size_t i = open; i < end && text[i] != '\n'; ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return NONE;
}

// A definition line without its indentation and quote marks:
// "[label]: url", "[label]: <url> \"title\"". Its label and target.
std::optional<std::pair<std::string, LinkTarget>> read_definition(std::string_view line) {
    if (!line.starts_with('[')) return std::nullopt;
    const std::size_t close = label_end(line, 0);
    if (close == NONE || close + 1 >= line.size() || line[close + 1] != ':') return std::nullopt;
    std::string label = link_label(line.substr(1, close - 1));
    if (label.empty() || close > 1000) return std::nullopt;
    std::string_view rest = skip_blanks(line.substr(close + 2));
    std::string_view url;
    if (rest.starts_with('<')) {
        const std::size_t end = rest.find('>');
        if (end == NONE) return std::nullopt;
        url = rest.substr(1, end - 1);
        rest = rest.substr(end + 1);
    } else {
        std::size_t end = 0;
        while (end < rest.size() && !is_blank_char(rest[end])) ++end;
        url = rest.substr(0, end);
        rest = rest.substr(end);
        if (url.empty()) return std::nullopt;
    }
    const std::string_view after = skip_blanks(rest);
    LinkTarget target{unescape(url), {}};
    if (!after.empty()) {
        // A title needs white space before it and nothing after it.
        if (after.size() == rest.size()) return std::nullopt;
        const char open = after.front();
        const char closing = open == '(' ? ')' : open;
        const std::string_view title = trim_end(after);
        if ((open != '"' && open != '\'' && open != '(') || title.size() < 2 || title.back() != closing) return std::nullopt;
        target.title = unescape(title.substr(1, title.size() - 2));
    }
    return std::pair{std::move(label), std::move(target)};
}

// The length of the run of c at the start of text.
std::size_t run_of(std::string_view text, char c) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == c) ++n;
    return n;
}

// A fence line's mark and length: "```sh" gives ('`', 3); none for other lines.
std::pair<char, std::size_t> fence_of(std::string_view body) {
    if (body.empty() || (body.front() != '`' && body.front() != '~')) return {0, 0};
    const std::size_t run = run_of(body, body.front());
    if (run < 3 || (body.front() == '`' && body.substr(run).find('`') != NONE)) return {0, 0};
    return {body.front(), run};
}

// Whether a fence line of body closes the one opened with (mark, length).
bool closes_fence(std::string_view body, char mark, std::size_t length) {
    const std::size_t run = run_of(body, mark);
    return run >= length && trim(body.substr(run)).empty();
}

// A line without its indentation and the quote marks before it.
std::string_view line_body(std::string_view line) {
    line = trim_start(line);
    while (line.starts_with('>')) line = trim_start(line.substr(1));
    return line;
}

}  // namespace

std::string link_label(std::string_view label) {
    std::string out;
    bool space = false;
    for (const char c : trim(label)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return out;
}

LinkDefs collect_link_defs(std::string_view text) {
    LinkDefs defs;
    if (text.find("]:") == NONE) return defs;
    bool may_define = true;  // a definition cannot continue a paragraph
    char fence = 0;
    std::size_t fence_length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view body = line_body(text.substr(at, end - at));
        at = end + 1;
        if (fence != 0) {
            if (closes_fence(body, fence, fence_length)) fence = 0;
            may_define = true;
            continue;
        }
        if (const auto [mark, length] = fence_of(body); mark != 0) {
            fence = mark;
            fence_length = length;
            continue;
        }
        if (is_blank(body)) {
            may_define = true;
            continue;
        }
        if (may_define) {
            const std::string_view line = trim_end(body);
            if (line.starts_with('[') && line.ends_with("]:") && at < text.size()) {
                // The destination may stand on the next line.
                const std::size_t next_end = std::min(text.find('\n', at), text.size());
                if (auto def = read_definition(std::string(line) + " " + std::string(trim(line_body(text.substr(at, next_end - at)))))) {
                    defs.try_emplace(std::move(def->first), std::move(def->second));
                    at = next_end + 1;
                    continue;
                }
            }
            if (auto def = read_definition(line)) {
                defs.try_emplace(std::move(def->first), std::move(def->second));
                continue;
            }
        }
        // An ATX heading is one line: a definition may follow it.
        may_define = body.starts_with('#');
    }
    return defs;
}

std::string link_destination(std::string_view url, std::string_view title) {
    std::string out = "(";
    const bool plain = !url.empty() && url.find_first_of(" \t\n<>") == NONE && std::ranges::count(url, '(') == std::ranges::count(url, ')');
    if (plain) {
        out += url;
    } else {
        out += '<';
        for (const char c : url) {
            if (c == '<' || c == '>' || c == '\\') out += '\\';
            out += c == '\n' ? ' ' : c;
        }
        out += '>';
    }
    if (!title.empty()) {
        out += " \"";
        for (const char c : title) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += ')';
    return out;
}

std::string resolve_references(std::string_view text, const LinkDefs& defs) {
    if (defs.empty() || text.find('[') == NONE) return std::string(text);
    const auto target_of = [&](std::string_view label) -> const LinkTarget* {
        const auto found = defs.find(link_label(label));
        return found == defs.end() ? nullptr : &found->second;
    };
    struct Edit {
        std::size_t from = 0, to = 0;
        std::string with;
    };
    std::vector<Edit> edits;
    std::vector<std::size_t> opens;  // the '[' not closed yet
    char fence = 0;
    std::size_t fence_length = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 0 || text[i - 1] == '\n') {
            // Fenced code is code: its brackets are no links.
            const std::size_t end = std::min(text.find('\n', i), text.size());
            const std::string_view body = line_body(text.substr(i, end - i));
            if (fence != 0) {
                if (closes_fence(body, fence, fence_length)) fence = 0;
                i = end + 1;
                continue;
            }
            if (const auto [mark, length] = fence_of(body); mark != 0) {
                fence = mark;
                fence_length = length;
                opens.clear();
                i = end + 1;
                continue;
            }
        }
        switch (text[i]) {
            case '\\':
                i += i + 1 < text.size() && is_ascii_punctuation(text[i + 1]) ? 2 : 1;
                break;
            case '`': {
                // A code span ends at the next run of as many backticks.
                const std::size_t run = run_of(text.substr(i), '`');
                std::size_t close = i + run;
                for (;;) {
                    close = text.find('`', close);
                    if (close == NONE) break;
                    const std::size_t length = run_of(text.substr(close), '`');
                    if (length == run) break;
                    close += length;
                }
                i = close == NONE ? i + run : close + run;
                break;
            }
            case '<': {
                // An autolink holds no links; anything else is text or HTML.
                const std::size_t end = text.find_first_of(" \t\n<>", i + 1);
                const std::string_view inside = text.substr(i + 1, end == NONE ? NONE : end - i - 1);
                i = end != NONE && text[end] == '>' && inside.find(':') != NONE ? end + 1 : i + 1;
                break;
            }
            case '[':
                opens.push_back(i++);
                break;
            case ']': {
                if (opens.empty()) {
                    ++i;
                    break;
                }
                const std::size_t open = opens.back();
                opens.pop_back();
                const std::string_view inner = text.substr(open + 1, i - open - 1);
                const std::size_t next = i + 1;
                if (next < text.size() && text[next] == '(') {
                    const std::size_t end = inline_end(text, next);
                    i = end == NONE ? next : end;
                    break;
                }
                if (next < text.size() && text[next] == '[') {
                    const std::size_t close = label_end(text, next);
                    if (close != NONE) {
                        const std::string_view label = text.substr(next + 1, close - next - 1);
                        if (const LinkTarget* target = target_of(label.empty() ? inner : label))
                            edits.push_back({i, close + 1, "]" + link_destination(target->url, target->title)});
                        i = close + 1;
                        break;
                    }
                }
                if (const LinkTarget* target = target_of(inner))
                    edits.push_back({i, next, "]" + link_destination(target->url, target->title)});
                i = next;
                break;
            }
            default:
                ++i;
                break;
        }
    }
    if (edits.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size() + edits.size() * 32);
    std::size_t at = 0;
    for (const Edit& edit : edits) {
        out += text.substr(at, edit.from - at);
        out += edit.with;
        at = edit.to;
    }
    out += text.substr(at);
    return out;
}

}  // namespace io
