// The reader hands the text to md4c, a CommonMark parser with a SAX-like
// interface, and builds the tree from its block events. md4c keeps its own
// container stack on the heap, so a list or quote nested a hundred thousand
// deep costs memory, never call stack; this reader keeps its open items and
// headings in vectors for the same reason.
//
// md4c reports no source positions for blocks, but every text it reports
// points into the input. Notes are Markdown in this editor, so paragraphs and
// quotes go into notes as the lines they were written on (found from those
// pointers), and our export's meta after " — *" is cut off a head by where it
// stands in the line, before the inline markup of the rest is read as plain text.

#include "io/markdown/markdown.h"

#include <md4c.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "io/markdown/markdown_text.h"
#include "markers/catalog.h"

namespace io {

namespace {

// A whole text of 1 … max_digits decimal digits.
std::optional<int> read_number(std::string_view text, std::size_t max_digits) {
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') return std::nullopt;
    return value;
}

// "%d.%m.%Y" (or "%Y-%m-%d" with the separator '-' and the year first): day
// and month of one or two digits, the year of up to four, and nothing after.
std::optional<model::Date> read_date(std::string_view text, char separator, bool year_first) {
    const std::size_t first = text.find(separator);
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find(separator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view a = text.substr(0, first);
    const std::string_view b = text.substr(first + 1, second - first - 1);
    const std::string_view c = text.substr(second + 1);
    const auto year = read_number(year_first ? a : c, 4);
    const auto month = read_number(b, 2);
    const auto day = read_number(year_first ? c : a, 2);
    if (!year || !month || !day) return std::nullopt;
    const model::Date date{std::chrono::year{*year}, std::chrono::month{unsigned(*month)}, std::chrono::day{unsigned(*day)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

void apply_meta(model::Topic& topic, std::string_view meta) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = meta.find(MD_META_SEPARATOR, start);
        const std::string_view part = trim(meta.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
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
                    if (!piece.empty()) topic.labels.emplace_back(piece);
                    if (tick == std::string_view::npos) break;
                    rest.remove_prefix(tick + 1);
                }
            } else if (part.starts_with(MD_LINK)) {
                std::string_view link = trim(part.substr(MD_LINK.size()));
                while (link.starts_with('<')) link.remove_prefix(1);
                while (link.ends_with('>')) link.remove_suffix(1);
                topic.link = std::string(link);
            }
        }
        if (end == std::string_view::npos) return;
        start = end + MD_META_SEPARATOR.size();
    }
}

std::vector<std::string> take_marker_glyphs(std::string_view& head) {
    std::vector<std::string> found_ids;
    for (bool found = true; found;) {
        found = false;
        for (const markers::MarkerDef& def : markers::CATALOG) {
            if (head.size() > def.glyph.size() && head.starts_with(def.glyph) && head[def.glyph.size()] == ' ') {
                if (std::ranges::find(found_ids, def.marker_id) == found_ids.end()) found_ids.emplace_back(def.marker_id);
                head = trim_start(head.substr(def.glyph.size() + 1));
                found = true;
                break;
            }
        }
    }
    return found_ids;
}

bool is_meta_line(std::string_view line) {
    return line.starts_with('*') && line.ends_with('*') &&
           (line.find(MD_DATE) != std::string_view::npos || line.find(MD_LABEL) != std::string_view::npos ||
            line.find(MD_LINK) != std::string_view::npos);
}

std::string_view meta_line_text(std::string_view line) {
    while (line.starts_with('*')) line.remove_prefix(1);
    while (line.ends_with('*')) line.remove_suffix(1);
    return line;
}

namespace {

constexpr std::size_t NONE = std::string_view::npos;

// GitHub's tables, task lists and strike-through on top of CommonMark. Bare
// URLs stay text: a topic that mentions an address gets no link it never had.
constexpr unsigned MD_FLAGS = MD_FLAG_TABLES | MD_FLAG_TASKLISTS | MD_FLAG_STRIKETHROUGH;

// The task markers a check box stands for.
constexpr std::string_view TASK_OPEN = "task-0";
constexpr std::string_view TASK_DONE = "task-100";

enum class Leaf : unsigned char {
    None,      // between blocks
    Heading,   // a heading outside list items: a topic placed by its level
    ItemHead,  // the first paragraph (or heading) of a list item: the item's text
    Note,      // any other paragraph or heading: its lines go into a note
    Code,      // a code block: fenced into a note
    Table,     // a table: aligned plain text in a note
    Html,      // an HTML block or comment: ignored
};

struct Item {
    model::TopicId topic = 0;  // 0 until the item's first content
    std::string_view task;     // marker of its check box, empty without one
    std::string mark;          // "1. " or "- " when the item opened straight into a list
    std::size_t level = 0;     // list level of its topic (1 = a list's top items), once it has one
};

// Front matter: "---" on the first line up to a line "---" or "...". Returns
// the text after it and the value of its top-level "title:" (empty if none).
std::pair<std::string_view, std::string> split_front_matter(std::string_view text) {
    const auto line_at = [&](std::size_t at) {
        const std::size_t end = text.find('\n', at);
        return std::pair{trim_end(text.substr(at, end == NONE ? NONE : end - at)), end};
    };
    const auto [opening, first_end] = line_at(0);
    if (opening != "---" || first_end == NONE) return {text, {}};
    std::string title;
    for (std::size_t at = first_end + 1; at < text.size();) {
        const auto [line, end] = line_at(at);
        if (line == "---" || line == "...") return {end == NONE ? std::string_view() : text.substr(end + 1), title};
        if (title.empty() && line.starts_with("title:")) {
            std::string_view value = trim(line.substr(6));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            title = std::string(value);
        }
        if (end == NONE) break;
        at = end + 1;
    }
    return {text, {}};
}

struct Reader {
    std::string_view src;  // the text md4c reads; every position below is an offset into it
    model::Sheet sheet;

    std::vector<std::pair<std::size_t, model::TopicId>> headings;  // (level, topic) of the open sections
    bool first_entry = true;                                       // no heading or list item read yet
    Headings mode = Headings::NameTheRoot;
    std::vector<Item> items;  // open list items, innermost last
    // The latest item topic of each list level (index 0 = level 1): our export
    // writes items below MD_INDENT_LEVELS unindented, with their level in a
    // depth mark, and such an item's parent is the latest one a level above.
    std::vector<model::TopicId> level_topics;
    std::optional<std::size_t> depth_mark;  // of the item head being read
    std::size_t seen = 0;                   // end of the furthest text reported so far

    std::size_t quote_depth = 0;  // open block quotes: everything inside is note text
    model::TopicId quote_topic = 0;
    std::size_t quote_floor = 0;                     // nothing before this belongs to the quote
    std::size_t quote_first = NONE, quote_last = 0;  // source span of its text, last byte included

    Leaf leaf = Leaf::None;
    bool implicit = false;                     // a tight list item's paragraph, which md4c does not announce
    unsigned heading_level = 0;                // 1 … 6
    std::string text;                          // plain text of a head, a code block's code or a table cell
    std::size_t first = NONE, last = 0;        // source span of the leaf's text, last byte included
    std::size_t meta_at = NONE, meta_end = 0;  // our " — *" meta in the head's first line
    bool head_started = false;
    bool item_heading = false;  // an ATX or setext heading as an item's text
    std::string link;           // the head's first link
    std::string href;           // target of the link being read
    std::size_t link_depth = 0;
    std::size_t badge_depth = 0;  // inside a linked image of a heading: a badge, dropped
    char fence = 0;
    std::string info;
    std::vector<std::vector<std::string>> rows;
    std::vector<CellAlign> aligns;
    bool in_cell = false;

    [[nodiscard]] std::size_t offset_of(const char* p) const {
        if (p < src.data() || p >= src.data() + src.size()) return NONE;  // a text md4c made up itself ("\n" in code, for example)
        return std::size_t(p - src.data());
    }
    // md4c 0.4.8 (Debian 12's) can report, on crafted input, a text whose
    // length comes from memory it never wrote (fuzzing found one of three
    // gigabytes). A text in the input ends inside it; one md4c made up itself
    // (a line feed, code indentation, an attribute with its escapes removed)
    // is never longer than the input. Anything else is dropped.
    [[nodiscard]] bool plausible(std::size_t at, std::size_t size) const {
        return at == NONE ? size <= src.size() : size <= src.size() - at;
    }

    [[nodiscard]] std::size_t line_start(std::size_t at) const {
        const std::size_t nl = at == 0 ? NONE : src.rfind('\n', at - 1);
        return nl == NONE ? 0 : nl + 1;
    }
    [[nodiscard]] std::size_t line_end(std::size_t at) const { return std::min(src.find('\n', at), src.size()); }

    [[nodiscard]] model::TopicId section() const { return headings.empty() ? sheet.root : headings.back().second; }

    // The topic whose note takes what stands here: the innermost list item,
    // else the heading above.
    model::TopicId note_topic() {
        ensure_item_topic();
        return items.empty() ? section() : items.back().topic;
    }

    // Creates the topic of the item at index i (its parent's exists).
    model::TopicId create_item(std::size_t i, std::string head, std::vector<std::string> markers, std::optional<std::size_t> mark) {
        Item& item = items[i];
        model::TopicId parent = i >= 1 ? items[i - 1].topic : section();
        item.level = (i >= 1 ? items[i - 1].level : 0) + 1;
        // A mark deeper than the list's own nesting, with a topic one level
        // above it to hang from, places the item; any other mark is a comment.
        if (mark && *mark > item.level && *mark - 1 <= level_topics.size()) {
            item.level = *mark;
            parent = level_topics[*mark - 2];
        }
        level_topics.resize(item.level - 1, parent);
        item.topic = sheet.add_child(parent, std::move(head));
        level_topics.push_back(item.topic);
        model::Topic& topic = *sheet.get_mut(item.topic);
        if (!item.task.empty() && std::ranges::find(markers, item.task) == markers.end())
            markers.insert(markers.begin(), std::string(item.task));
        topic.markers = std::move(markers);
        first_entry = false;
        return item.topic;
    }

    // The innermost item gets its topic. When its parent opened straight into
    // this list ("- 1. Quartal", as our export writes a topic whose text
    // begins like a list mark), parent and item are one topic with that text;
    // so is a whole chain of such items ("- - - x"), which is why a hundred
    // thousand marks on one line give one topic, not a tree that deep.
    model::TopicId add_item(const std::string& head, std::vector<std::string> markers) {
        const std::size_t newest = items.size() - 1;
        std::size_t top = newest;
        while (top >= 1 && items[top - 1].topic == 0) --top;
        std::string joined;
        for (std::size_t k = top; k <= newest; ++k) joined += items[k].mark;
        joined += head;
        const model::TopicId id = create_item(top, std::move(joined), std::move(markers), std::exchange(depth_mark, std::nullopt));
        for (std::size_t k = top + 1; k <= newest; ++k) {
            items[k].topic = id;
            items[k].level = items[top].level;
        }
        return id;
    }

    // An item whose first content is no paragraph (a quote, code, a list
    // that does not start its item) still is a topic, without text.
    void ensure_item_topic() {
        if (items.empty() || items.back().topic != 0) return;
        const model::TopicId id = add_item({}, {});
        model::Topic& topic = *sheet.get_mut(id);
        topic.text = std::string(trim(topic.text));
    }

    // A list opening as the first content of an item waits for its first
    // item's text; any other list needs the item's topic now.
    void open_list(std::string mark) {
        if (!items.empty() && items.back().topic == 0) items.back().mark = std::move(mark);
    }

    void append_note(model::TopicId id, std::string_view block) {
        if (block.empty()) return;
        model::Topic& topic = *sheet.get_mut(id);
        if (!topic.note.empty()) topic.note += "\n\n";
        topic.note += block;
    }

    // The source lines of [from, to), each trimmed, as note lines. Our
    // export's meta lines among them set the topic's meta instead.
    void note_lines(model::TopicId id, std::size_t from, std::size_t to, bool quoted) {
        std::string block;
        bool any = false;
        for (std::size_t at = from; at <= to;) {
            const std::size_t end = line_end(at);
            std::string_view line = trim(src.substr(at, std::min(end, to) - at));
            if (quoted && at == from) {
                // The quote may open behind list marks on its first line: "- > a".
                const std::size_t mark = line.find('>');
                if (mark != NONE && line.substr(0, mark).find_first_not_of("-+*0123456789.) \t") == NONE) line.remove_prefix(mark);
            }
            if (quoted) {
                while (line.starts_with('>')) line.remove_prefix(1);
                line = trim(line);
            } else if (is_meta_line(line)) {
                apply_meta(*sheet.get_mut(id), meta_line_text(line));
                line = {};
                if (end >= to) break;
                at = end + 1;
                continue;
            }
            if (any) block += '\n';
            block += line;
            any = true;
            if (end >= to) break;
            at = end + 1;
        }
        append_note(id, quoted ? block : std::string_view(trim(block)));
    }

    //----- Inline text ------------------------------------------------------

    void append_inline(std::string& out, MD_TEXTTYPE type, std::string_view piece) {
        switch (type) {
            case MD_TEXT_NULLCHAR:
                append_utf8(out, 0xFFFD);
                break;
            case MD_TEXT_BR:
                out += '\n';
                break;
            case MD_TEXT_SOFTBR:
                out += ' ';
                break;
            case MD_TEXT_ENTITY:
                out += decode_entity(piece);
                break;
            case MD_TEXT_HTML:
                if (is_break_tag(piece)) out += '\n';
                break;  // other inline HTML is markup, not text
            default:
                out += piece;
                break;
        }
    }

    std::string attribute_text(const MD_ATTRIBUTE& attr) const {
        std::string out;
        if (!attr.substr_offsets || !plausible(offset_of(attr.text), attr.size)) return out;
        for (unsigned i = 0; attr.substr_offsets[i] < attr.size; ++i) {
            const MD_OFFSET end = std::min(attr.substr_offsets[i + 1], attr.size);
            if (end <= attr.substr_offsets[i]) break;
            const std::string_view piece(attr.text + attr.substr_offsets[i], end - attr.substr_offsets[i]);
            if (attr.substr_types[i] == MD_TEXT_ENTITY)
                out += decode_entity(piece);
            else if (attr.substr_types[i] == MD_TEXT_NULLCHAR)
                append_utf8(out, 0xFFFD);
            else
                out += piece;
        }
        return out;
    }

    void head_text(MD_TEXTTYPE type, std::string_view piece, std::size_t at) {
        if (!head_started && at != NONE) {
            // The meta of our export stands on the head's first line.
            head_started = true;
            const std::size_t start = line_start(at);
            const std::size_t end = line_end(at);
            const std::size_t found = src.substr(start, end - start).find(MD_ITEM_META);
            if (found != NONE) {
                meta_at = start + found;
                meta_end = end;
            }
            // "- # Titel" is our export of a topic whose text begins with
            // hashes; in an item the marks are part of its text.
            if (item_heading && trim_end(src.substr(start, at - start)).ends_with('#')) text.assign(heading_level, '#').push_back(' ');
        }
        if (badge_depth > 0) return;
        if (type == MD_TEXT_HTML && leaf == Leaf::ItemHead) {
            if (const auto level = read_depth_mark(piece)) {
                if (!depth_mark) depth_mark = level;
                return;
            }
        }
        if (at != NONE && meta_at != NONE && at < meta_end && at + piece.size() > meta_at) {
            if (at >= meta_at) return;              // the meta's own text; lines after it are text again
            piece = piece.substr(0, meta_at - at);  // "Termin — " ends where the meta begins
        }
        const std::size_t before = text.size();
        append_inline(text, type, piece);
        if (link_depth > 0 && link.empty() && text.size() > before) link = href;
    }

    //----- Leaves -----------------------------------------------------------

    void open_leaf(Leaf kind) {
        leaf = kind;
        text.clear();
        first = NONE;
        last = 0;
        meta_at = NONE;
        head_started = false;
        item_heading = false;
        link.clear();
        link_depth = 0;
        badge_depth = 0;
        depth_mark.reset();
    }

    // Paragraph or heading: the item's text when the item has none yet.
    Leaf text_leaf() const {
        if (items.empty()) return Leaf::Note;
        return items.back().topic == 0 ? Leaf::ItemHead : Leaf::Note;
    }

    void close_implicit() {
        if (implicit) {
            implicit = false;
            finish_leaf();
        }
    }

    void finish_head(bool heading) {
        std::string_view head = trim(text);
        std::vector<std::string> markers = take_marker_glyphs(head);
        head = trim(head);
        std::optional<std::string_view> meta;
        if (meta_at != NONE) {
            std::string_view rest = trim_end(src.substr(meta_at + MD_ITEM_META.size(), meta_end - meta_at - MD_ITEM_META.size()));
            while (rest.ends_with('*')) rest.remove_suffix(1);
            meta = rest;
        }
        model::TopicId id = 0;
        if (!heading) {
            id = add_item(std::string(head), std::move(markers));
        } else if (heading_level == 1 && first_entry && mode == Headings::NameTheRoot) {
            id = sheet.root;
            model::Topic& root = *sheet.get_mut(id);
            root.text = head;
            sheet.title = std::string(head);
            root.markers = std::move(markers);
            headings.assign(1, {0, id});
        } else {
            const std::size_t level = mode == Headings::BelowTheRoot ? heading_level : std::max<std::size_t>(heading_level - 1, 1);
            while (!headings.empty() && headings.back().first >= level) headings.pop_back();
            id = sheet.add_child(section(), std::string(head));
            sheet.get_mut(id)->markers = std::move(markers);
            headings.emplace_back(level, id);
            level_topics.clear();
        }
        first_entry = false;
        model::Topic& topic = *sheet.get_mut(id);
        if (topic.link.empty()) topic.link = link;
        if (meta) apply_meta(topic, *meta);
    }

    void finish_code() {
        // Fenced with one more mark than the longest run the code holds, so
        // the note shows the block as one block, whatever it contains.
        const char mark = fence ? fence : '`';
        std::size_t longest = 2;
        for (std::size_t run = 0, i = 0; i < text.size(); ++i) {
            run = text[i] == mark ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const std::string marks(longest + 1, mark);
        std::string block = marks + info + '\n' + text;
        if (!text.empty() && !text.ends_with('\n')) block += '\n';
        block += marks;
        append_note(note_topic(), block);
    }

    void finish_leaf() {
        const Leaf kind = leaf;
        leaf = Leaf::None;
        switch (kind) {
            case Leaf::Heading:
                finish_head(true);
                break;
            case Leaf::ItemHead:
                finish_head(false);
                break;
            case Leaf::Note:
                if (first != NONE) note_lines(note_topic(), line_start(first), line_end(last), false);
                break;
            case Leaf::Code:
                finish_code();
                break;
            case Leaf::Table:
                append_note(note_topic(), aligned_table(rows, aligns));
                break;
            case Leaf::None:
            case Leaf::Html:
                break;
        }
    }

    //----- Quotes -----------------------------------------------------------

    // Lines around the quote's text that hold no letter or digit ("> ---",
    // "> #") report nothing, yet belong to it.
    [[nodiscard]] bool bare_quote_line(std::size_t start, std::size_t end) const {
        const std::string_view line = trim_start(src.substr(start, end - start));
        if (!line.starts_with('>')) return false;
        return std::ranges::none_of(
            line, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c & 0x80); });
    }

    void finish_quote() {
        if (quote_first == NONE) return;
        std::size_t from = line_start(quote_first);
        std::size_t to = line_end(quote_last);
        while (from > 0 && from - 1 > quote_floor) {
            const std::size_t start = line_start(from - 1);
            if (start < quote_floor || !bare_quote_line(start, from - 1)) break;
            from = start;
        }
        while (to < src.size()) {
            const std::size_t end = line_end(to + 1);
            if (!bare_quote_line(to + 1, end)) break;
            to = end;
        }
        seen = std::max(seen, to);
        note_lines(quote_topic, from, to, true);
    }

    //----- md4c callbacks ---------------------------------------------------

    void enter_block(MD_BLOCKTYPE type, void* detail) {
        close_implicit();
        if (quote_depth > 0) {
            quote_depth += type == MD_BLOCK_QUOTE;
            return;
        }
        switch (type) {
            case MD_BLOCK_QUOTE:
                quote_topic = note_topic();
                quote_depth = 1;
                quote_floor = seen;
                quote_first = NONE;
                quote_last = 0;
                break;
            case MD_BLOCK_UL:
                open_list({static_cast<const MD_BLOCK_UL_DETAIL*>(detail)->mark, ' '});
                break;
            case MD_BLOCK_OL: {
                const auto* ol = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
                open_list(std::to_string(ol->start) + ol->mark_delimiter + ' ');
                break;
            }
            case MD_BLOCK_LI: {
                // The first item of a list that waits for it keeps its parent waiting.
                if (items.empty() || items.back().mark.empty() || items.back().topic != 0) ensure_item_topic();
                const auto* li = static_cast<const MD_BLOCK_LI_DETAIL*>(detail);
                items.push_back({0, !li->is_task ? std::string_view() : li->task_mark == ' ' ? TASK_OPEN : TASK_DONE, {}});
                break;
            }
            case MD_BLOCK_H:
                heading_level = static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level;
                open_leaf(items.empty() ? Leaf::Heading : text_leaf());
                item_heading = leaf == Leaf::ItemHead;
                break;
            case MD_BLOCK_P:
                open_leaf(text_leaf());
                break;
            case MD_BLOCK_CODE: {
                const auto* code = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail);
                open_leaf(Leaf::Code);
                fence = code->fence_char;
                info = attribute_text(code->info);
                break;
            }
            case MD_BLOCK_HTML:
                open_leaf(Leaf::Html);
                break;
            case MD_BLOCK_TABLE:
                open_leaf(Leaf::Table);
                rows.clear();
                aligns.clear();
                break;
            case MD_BLOCK_TR:
                if (leaf == Leaf::Table) rows.emplace_back();
                break;
            case MD_BLOCK_TH:
            case MD_BLOCK_TD:
                if (leaf == Leaf::Table && !rows.empty()) {
                    if (rows.size() == 1) {
                        const MD_ALIGN align = static_cast<const MD_BLOCK_TD_DETAIL*>(detail)->align;
                        aligns.push_back(align == MD_ALIGN_RIGHT    ? CellAlign::Right
                                         : align == MD_ALIGN_CENTER ? CellAlign::Center
                                                                    : CellAlign::Left);
                    }
                    rows.back().emplace_back();
                    in_cell = true;
                }
                break;
            case MD_BLOCK_DOC:
            case MD_BLOCK_HR:
            case MD_BLOCK_THEAD:
            case MD_BLOCK_TBODY:
                break;
        }
    }

    void leave_block(MD_BLOCKTYPE type) {
        close_implicit();
        if (quote_depth > 0) {
            if (type == MD_BLOCK_QUOTE && --quote_depth == 0) finish_quote();
            return;
        }
        switch (type) {
            case MD_BLOCK_H:
            case MD_BLOCK_P:
            case MD_BLOCK_CODE:
            case MD_BLOCK_HTML:
            case MD_BLOCK_TABLE:
                finish_leaf();
                break;
            case MD_BLOCK_TH:
            case MD_BLOCK_TD:
                in_cell = false;
                break;
            case MD_BLOCK_LI:
                // An empty item is nothing, unless it is a check box or a mark ("- 1.").
                if (!items.empty()) {
                    if (!items.back().task.empty() || !items.back().mark.empty()) ensure_item_topic();
                    items.pop_back();
                }
                break;
            default:
                break;
        }
    }

    // A tight list item's paragraph starts with its first span or text.
    void open_implicit() {
        if (leaf == Leaf::None) {
            open_leaf(text_leaf());
            implicit = true;
        }
    }

    void enter_span(MD_SPANTYPE type, void* detail) {
        if (quote_depth > 0) return;
        open_implicit();
        if (type == MD_SPAN_A) {
            if (link_depth++ == 0) href = attribute_text(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href);
        } else if (type == MD_SPAN_IMG) {
            // A linked image in a heading is a badge ("build passing"): the
            // heading's text is what stands beside it.
            if (badge_depth > 0 || (leaf == Leaf::Heading && link_depth > 0)) ++badge_depth;
        }
    }

    void leave_span(MD_SPANTYPE type) {
        if (quote_depth > 0) return;
        if (type == MD_SPAN_A && link_depth > 0)
            --link_depth;
        else if (type == MD_SPAN_IMG && badge_depth > 0)
            --badge_depth;
    }

    void on_text(MD_TEXTTYPE type, const MD_CHAR* p, MD_SIZE size) {
        const std::size_t at = offset_of(p);
        if (!plausible(at, size)) return;
        const std::string_view piece(p, size);
        if (at != NONE) seen = std::max(seen, at + size);
        if (quote_depth > 0) {
            if (at != NONE && size > 0) {
                quote_first = std::min(quote_first, at);
                quote_last = std::max(quote_last, at + size - 1);
            }
            return;
        }
        open_implicit();
        if (at != NONE && size > 0) {
            first = std::min(first, at);
            last = std::max(last, at + size - 1);
        }
        switch (leaf) {
            case Leaf::Heading:
            case Leaf::ItemHead:
                head_text(type, piece, at);
                break;
            case Leaf::Code:
                text += piece;
                break;
            case Leaf::Table:
                if (in_cell && !rows.empty() && !rows.back().empty()) append_inline(rows.back().back(), type, piece);
                break;
            case Leaf::None:
            case Leaf::Note:
            case Leaf::Html:
                break;
        }
    }
};

Reader& reader_of(void* user) { return *static_cast<Reader*>(user); }

}  // namespace

model::Sheet markdown_to_sheet(std::string_view text, const std::string& title, Headings headings) {
    auto [body, front_title] = split_front_matter(text);
    Reader reader;
    reader.src = body;
    reader.sheet = model::Sheet::make(title, title);
    reader.mode = headings;
    if (!is_blank(front_title)) {
        reader.sheet.title = front_title;
        reader.sheet.get_mut(reader.sheet.root)->text = std::move(front_title);
    }
    MD_PARSER parser{};
    parser.flags = MD_FLAGS;
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* user) {
        reader_of(user).enter_block(type, detail);
        return 0;
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* user) {
        reader_of(user).leave_block(type);
        return 0;
    };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* user) {
        reader_of(user).enter_span(type, detail);
        return 0;
    };
    parser.leave_span = [](MD_SPANTYPE type, void*, void* user) {
        reader_of(user).leave_span(type);
        return 0;
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* p, MD_SIZE size, void* user) {
        reader_of(user).on_text(type, p, size);
        return 0;
    };
    // md4c fails only when it runs out of memory; what was read until then stays.
    // Its sizes are 32 bits: a text past 4 GB is read up to that point.
    const std::size_t size = std::min<std::size_t>(body.size(), 0xFFFFFFFFu);
    (void)md_parse(body.data(), MD_SIZE(size), &parser, &reader);
    if (is_blank(reader.sheet.title)) reader.sheet.title = "Map 1";
    return std::move(reader.sheet);
}

}  // namespace io
