// The reader works line by line with a stack of (level, topic) pairs: the
// deepest-mark-count rule below makes list items of plain Markdown land under
// the heading above them, whatever its depth.
//
// One rule beyond our own dialect: fenced code blocks. A README's shell
// examples are full of "# comment" and "- option" lines; inside a fence they
// are note text of the topic before the block, never headings or items. Our
// writer never emits fences, so its own round trip is unaffected.

#include "io/markdown_read.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "io/markdown_text.h"
#include "markers/catalog.h"

namespace io {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

// A whole text of 1 … max_digits decimal digits.
std::optional<int> read_number(std::string_view text, std::size_t max_digits)
{
    if (text.empty() || text.size() > max_digits)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    return value;
}

// "%d.%m.%Y" (or "%Y-%m-%d" with the separator '-' and the year first): day
// and month of one or two digits, the year of up to four, and nothing after.
std::optional<model::Date> read_date(std::string_view text, char separator, bool year_first)
{
    const std::size_t first = text.find(separator);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = text.find(separator, first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view a = text.substr(0, first);
    const std::string_view b = text.substr(first + 1, second - first - 1);
    const std::string_view c = text.substr(second + 1);
    const auto year = read_number(year_first ? a : c, 4);
    const auto month = read_number(b, 2);
    const auto day = read_number(year_first ? c : a, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const model::Date date{std::chrono::year{*year}, std::chrono::month{unsigned(*month)},
                           std::chrono::day{unsigned(*day)}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

struct Entry {
    std::string head;                 // topic text
    std::vector<std::string> markers; // identifiers of the leading emoji, each once
    std::optional<std::string> meta;  // text after " — *"
};

// Splits off the meta, reads the leading marker emoji and drops check boxes
// and bold marks.
Entry read_entry(std::string_view text)
{
    Entry entry;
    std::string_view head = text;
    if (const std::size_t at = text.find(MD_ITEM_META); at != std::string_view::npos) {
        head = text.substr(0, at);
        std::string_view meta = text.substr(at + MD_ITEM_META.size());
        while (!meta.empty() && meta.back() == '*')
            meta.remove_suffix(1);
        entry.meta = std::string(meta);
    }
    head = trim(head);
    for (bool found = true; found;) {
        found = false;
        for (const markers::MarkerDef& def : markers::CATALOG) {
            if (head.size() > def.glyph.size() && head.starts_with(def.glyph) && head[def.glyph.size()] == ' ') {
                if (std::ranges::find(entry.markers, def.marker_id) == entry.markers.end())
                    entry.markers.emplace_back(def.marker_id);
                head = trim_start(head.substr(def.glyph.size() + 1));
                found = true;
                break;
            }
        }
    }
    head = trim(head);
    while (starts_with(head, "[ ] "))
        head.remove_prefix(4);
    while (starts_with(head, "[x] "))
        head.remove_prefix(4);
    std::string out;
    out.reserve(head.size());
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '*' && i + 1 < head.size() && head[i + 1] == '*')
            ++i;
        else
            out += head[i];
    }
    entry.head = std::move(out);
    return entry;
}

// Bullet or numbered item: the text after its mark.
std::optional<std::string_view> list_item_text(std::string_view c)
{
    if (c.size() > 1 && (starts_with(c, "- ") || starts_with(c, "* ") || starts_with(c, "+ ")))
        return c.substr(2);
    if (c.size() > 2 && c[0] >= '0' && c[0] <= '9') {
        const std::size_t dot = c.find(". ");
        if (dot != std::string_view::npos &&
            std::all_of(c.begin(), c.begin() + std::ptrdiff_t(dot), [](char d) { return d >= '0' && d <= '9'; }))
            return c.substr(dot + 2);
    }
    return std::nullopt;
}

// The run of ``` or ~~~ (three or more) that opens a fenced code block.
std::string_view fence_of(std::string_view c)
{
    if (c.empty() || (c[0] != '`' && c[0] != '~'))
        return {};
    std::size_t n = 0;
    while (n < c.size() && c[n] == c[0])
        ++n;
    if (n < 3)
        return {};
    // A backtick fence's info string holds no backtick: "```x``` y" is inline code.
    if (c[0] == '`' && c.find('`', n) != std::string_view::npos)
        return {};
    return c.substr(0, n);
}

// A closing fence: the opening character at least as often, nothing after it.
bool closes_fence(std::string_view c, std::string_view fence)
{
    const std::string_view run = fence_of(c);
    return !run.empty() && run[0] == fence[0] && run.size() >= fence.size() && run.size() == c.size();
}

void append_note_line(model::Topic& topic, std::string_view line)
{
    if (!topic.note.empty())
        topic.note += '\n';
    topic.note += line;
}

bool is_meta_line(std::string_view c)
{
    return c.starts_with('*') && c.ends_with('*') &&
           (c.find(MD_DATE) != std::string_view::npos || c.find(MD_LABEL) != std::string_view::npos ||
            c.find(MD_LINK) != std::string_view::npos);
}

} // namespace

void apply_meta(model::Topic& topic, std::string_view meta)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = meta.find(MD_META_SEPARATOR, start);
        const std::string_view part =
            trim(meta.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (part.size() >= 4) {
            if (part.starts_with(MD_DATE)) {
                const std::string_view rest = trim(part.substr(MD_DATE.size()));
                if (auto date = read_date(rest, '.', false))
                    topic.date = date;
                else if (auto iso = read_date(rest, '-', true))
                    topic.date = iso;
            } else if (part.starts_with(MD_LABEL) && part.size() > 6) {
                topic.labels.clear();
                std::string_view rest = part.substr(MD_LABEL.size());
                for (;;) {
                    const std::size_t tick = rest.find('`');
                    const std::string_view piece = trim(rest.substr(0, tick));
                    if (!piece.empty())
                        topic.labels.emplace_back(piece);
                    if (tick == std::string_view::npos)
                        break;
                    rest.remove_prefix(tick + 1);
                }
            } else if (part.starts_with(MD_LINK)) {
                std::string_view link = trim(part.substr(MD_LINK.size()));
                while (link.starts_with('<'))
                    link.remove_prefix(1);
                while (link.ends_with('>'))
                    link.remove_suffix(1);
                topic.link = std::string(link);
            }
        }
        if (end == std::string_view::npos)
            return;
        start = end + MD_META_SEPARATOR.size();
    }
}

model::Sheet markdown_to_sheet(std::string_view text, const std::string& title)
{
    model::Sheet sheet = model::Sheet::make(title, title);
    std::vector<std::pair<std::size_t, model::TopicId>> stack;
    model::TopicId recent = sheet.root;
    std::size_t deepest_heading = 0;
    bool first_entry = true;
    std::string_view fence;       // the open code fence, empty outside a block
    std::size_t fence_blanks = 0; // blank lines inside it not yet written: a block
                                  // left open at the end gets no trailing ones

    for (std::string_view raw : split_lines(text)) {
        const std::string_view line = trim_end(raw);
        const std::string_view c = trim_start(line);
        if (!fence.empty()) {
            // Code keeps its indentation, its blank lines and its "---"; the
            // fence lines stay with it, so the note shows the block as written.
            if (line.empty()) {
                ++fence_blanks;
                continue;
            }
            model::Topic& topic = *sheet.get_mut(recent);
            for (; fence_blanks > 0; --fence_blanks)
                append_note_line(topic, "");
            if (closes_fence(c, fence))
                fence = {};
            append_note_line(topic, line);
            continue;
        }
        if (line.empty() || c == "---")
            continue;
        if (const std::string_view opening = fence_of(c); !opening.empty()) {
            fence = opening;
            append_note_line(*sheet.get_mut(recent), line);
            continue;
        }

        std::size_t width = 0;
        for (std::size_t i = 0; i < line.size() - c.size(); ++i)
            width += line[i] == '\t' ? 4 : 1;

        std::optional<std::string_view> entry_text;
        std::size_t level = 0;
        if (c.starts_with('#')) {
            const std::size_t marks = std::min(c.find_first_not_of('#'), c.size());
            entry_text = trim(c.substr(marks));
            level = marks - 1;
            deepest_heading = std::max(deepest_heading, marks);
        } else if (auto item = list_item_text(c)) {
            entry_text = item;
            level = std::max<std::size_t>(deepest_heading, 1) + width / 2;
        }

        if (!entry_text) {
            model::Topic& topic = *sheet.get_mut(recent);
            if (is_meta_line(c)) {
                std::string_view meta = c;
                while (meta.starts_with('*'))
                    meta.remove_prefix(1);
                while (meta.ends_with('*'))
                    meta.remove_suffix(1);
                apply_meta(topic, meta);
            } else {
                std::string_view rest = c;
                while (rest.starts_with('>'))
                    rest.remove_prefix(1);
                append_note_line(topic, trim(rest));
            }
            continue;
        }

        Entry entry = read_entry(*entry_text);
        if (level == 0 && first_entry) {
            model::Topic& root = *sheet.get_mut(sheet.root);
            root.text = entry.head;
            sheet.title = std::move(entry.head);
            root.markers = std::move(entry.markers);
            if (entry.meta)
                apply_meta(root, *entry.meta);
            stack.assign(1, {0, sheet.root});
            recent = sheet.root;
        } else {
            const std::size_t place = std::max<std::size_t>(level, 1);
            while (!stack.empty() && stack.back().first >= place)
                stack.pop_back();
            const model::TopicId parent = stack.empty() ? sheet.root : stack.back().second;
            const model::TopicId id = sheet.add_child(parent, std::move(entry.head));
            model::Topic& topic = *sheet.get_mut(id);
            topic.markers = std::move(entry.markers);
            if (entry.meta)
                apply_meta(topic, *entry.meta);
            stack.emplace_back(place, id);
            recent = id;
        }
        first_entry = false;
    }
    if (is_blank(sheet.title))
        sheet.title = "Map 1";
    return sheet;
}

} // namespace io
