// The line reader for plain indented outlines: text files and pasted lines
// without Markdown structure. It works line by line with a stack of (level,
// topic) pairs: the deepest-mark-count rule below makes list items land under
// the heading above them, whatever its depth. Markdown itself goes through the
// CommonMark reader; this one keeps the simple rules that an outline typed
// into any text field needs (two spaces of indentation per level, every line
// a topic or a note line).
//
// One rule beyond the plain lines: fenced code blocks. Shell examples are full
// of "# comment" and "- option" lines; inside a fence they are note text of
// the topic before the block, never headings or items.
//
// And one of our export: items deeper than MD_INDENT_LEVELS stand at that
// indentation with their level in a trailing "<!-- Ebene N -->".

#include "io/outline/outline.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "io/markdown/markdown.h"
#include "io/markdown/markdown_text.h"

namespace io {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

struct MdEntry {
    std::string head;                  // topic text
    std::vector<std::string> markers;  // identifiers of the leading emoji, each once
    std::optional<std::string> meta;   // text after " — *"
    std::optional<std::size_t> level;  // from the depth mark of an item below the indented levels
};

// Splits off the meta, reads the leading marker emoji and drops check boxes
// and bold marks.
MdEntry read_outline_entry(std::string_view text) {
    MdEntry entry;
    std::string_view head = text;
    if (const std::size_t at = text.find(MD_ITEM_META); at != std::string_view::npos) {
        head = text.substr(0, at);
        std::string_view meta = text.substr(at + MD_ITEM_META.size());
        while (!meta.empty() && meta.back() == '*') meta.remove_suffix(1);
        entry.meta = std::string(meta);
    }
    head = trim(head);
    entry.level = take_depth_mark(head);
    entry.markers = take_marker_glyphs(head);
    head = trim(head);
    while (starts_with(head, "[ ] ")) head.remove_prefix(4);
    while (starts_with(head, "[x] ")) head.remove_prefix(4);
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
std::optional<std::string_view> list_item_text(std::string_view c) {
    if (c.size() > 1 && (starts_with(c, "- ") || starts_with(c, "* ") || starts_with(c, "+ "))) return c.substr(2);
    if (c.size() > 2 && c[0] >= '0' && c[0] <= '9') {
        const std::size_t dot = c.find(". ");
        if (dot != std::string_view::npos &&
            std::all_of(c.begin(), c.begin() + std::ptrdiff_t(dot), [](char d) { return d >= '0' && d <= '9'; }))
            return c.substr(dot + 2);
    }
    return std::nullopt;
}

// The run of ``` or ~~~ (three or more) that opens a fenced code block.
std::string_view fence_of(std::string_view c) {
    if (c.empty() || (c[0] != '`' && c[0] != '~')) return {};
    std::size_t n = 0;
    while (n < c.size() && c[n] == c[0]) ++n;
    if (n < 3) return {};
    // A backtick fence's info string holds no backtick: "```x``` y" is inline code.
    if (c[0] == '`' && c.find('`', n) != std::string_view::npos) return {};
    return c.substr(0, n);
}

// A closing fence: the opening character at least as often, nothing after it.
bool closes_fence(std::string_view c, std::string_view fence) {
    const std::string_view run = fence_of(c);
    return !run.empty() && run[0] == fence[0] && run.size() >= fence.size() && run.size() == c.size();
}

void append_note_line(model::Topic& topic, std::string_view line) {
    if (!topic.note.empty()) topic.note += '\n';
    topic.note += line;
}

}  // namespace

model::Sheet outline_to_sheet(std::string_view text, const std::string& title) {
    model::Sheet sheet = model::Sheet::make(title, title);
    std::vector<std::pair<std::size_t, model::TopicId>> stack;
    model::TopicId recent = sheet.root;
    std::size_t deepest_heading = 0;
    bool first_entry = true;
    std::string_view fence;        // the open code fence, empty outside a block
    std::size_t fence_blanks = 0;  // blank lines inside it not yet written: a block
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
            for (; fence_blanks > 0; --fence_blanks) append_note_line(topic, "");
            if (closes_fence(c, fence)) fence = {};
            append_note_line(topic, line);
            continue;
        }
        if (line.empty() || c == "---") continue;
        if (const std::string_view opening = fence_of(c); !opening.empty()) {
            fence = opening;
            append_note_line(*sheet.get_mut(recent), line);
            continue;
        }

        std::size_t width = 0;
        for (std::size_t i = 0; i < line.size() - c.size(); ++i) width += line[i] == '\t' ? 4 : 1;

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
                apply_meta(topic, meta_line_text(c));
            } else {
                std::string_view rest = c;
                while (rest.starts_with('>')) rest.remove_prefix(1);
                append_note_line(topic, trim(rest));
            }
            continue;
        }

        MdEntry entry = read_outline_entry(*entry_text);
        // An item deeper than the writer indents stands where its mark says.
        if (entry.level && !c.starts_with('#') && *entry.level - 1 > width / 2)
            level = std::max<std::size_t>(deepest_heading, 1) + *entry.level - 1;
        if (level == 0 && first_entry) {
            model::Topic& root = *sheet.get_mut(sheet.root);
            root.text = entry.head;
            sheet.title = std::move(entry.head);
            root.markers = std::move(entry.markers);
            if (entry.meta) apply_meta(root, *entry.meta);
            stack.assign(1, {0, sheet.root});
            recent = sheet.root;
        } else {
            const std::size_t place = std::max<std::size_t>(level, 1);
            while (!stack.empty() && stack.back().first >= place) stack.pop_back();
            const model::TopicId parent = stack.empty() ? sheet.root : stack.back().second;
            const model::TopicId id = sheet.add_child(parent, std::move(entry.head));
            model::Topic& topic = *sheet.get_mut(id);
            topic.markers = std::move(entry.markers);
            if (entry.meta) apply_meta(topic, *entry.meta);
            stack.emplace_back(place, id);
            recent = id;
        }
        first_entry = false;
    }
    if (is_blank(sheet.title)) sheet.title = "Map 1";
    return sheet;
}

}  // namespace io
