// Reading an XMind workbook.
//
// Index
//   [SECTION] Shared rules ... markers, structures, boundaries, relationships
//                              and sheets for both forms (xmind8_import.cpp)
//   [SECTION] Topics ......... xmind_topic, collect_xmind_ids
//   [SECTION] Workbook ....... sheets and relationships
//   [SECTION] Archive ........ ZIP, the size limit, UTF-8 and JSON; content.json
//                              first, else XMind 8's content.xml
//
// Two rules protect the editor from hostile files. The archive directory's
// size of "content.json" is only a claim: the entry is inflated in chunks and
// refused as soon as it passes the limit, so a small zip bomb cannot take the
// memory. And every walk over the JSON tree uses an explicit stack: a workbook
// nested a hundred thousand levels deep is a valid JSON text (the parser
// itself does not recurse) and is imported like any other.

#include "io/xmind/xmind.h"
#include "io/xmind/xmind_parts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zip.h>
#include <nlohmann/json.hpp>

#include "io/color_text.h"
#include "io/file_access.h"
#include "io/load_any.h"
#include "io/markdown/markdown_text.h"
#include "io/native/native.h"
#include "io/resources.h"
#include "io/utf8.h"
#include "io/xmind/xmind_markers.h"
#include "markers/catalog.h"
#include "model/topic_link.h"

namespace io {

using nlohmann::json;

namespace {

// The member of an object, or null when the value is no object or lacks it.
const json* member(const json& value, const char* name) {
    // The pointer leads into the caller's JSON tree, as do those of the helpers below: nothing is
    // copied, so the tree must outlive every use and must not be changed meanwhile.
    if (!value.is_object()) return nullptr;
    const auto it = value.find(name);
    return it == value.end() ? nullptr : &*it;
}

const std::string* string_member(const json& value, const char* name) {
    const json* m = member(value, name);
    // get_ptr hands out the stored string itself, so even a long note is copied only where a
    // caller assigns it. A member of another type, such as a number, counts as missing.
    return m != nullptr && m->is_string() ? m->get_ptr<const std::string*>() : nullptr;
}

const json* array_member(const json& value, const char* name) {
    const json* m = member(value, name);
    return m != nullptr && m->is_array() ? m : nullptr;
}

// children → attached and children → detached, each null unless an array.
std::array<const json*, 2> child_arrays(const json& value) {
    // The order is fixed: index 0 is attached, index 1 detached. xmind_topic creates children in
    // this order, collect_xmind_ids pairs them in the same order, and the boundary and
    // right-number rules read index 0 alone.
    const json* children = member(value, "children");
    if (children == nullptr) return {nullptr, nullptr};
    return {array_member(*children, "attached"), array_member(*children, "detached")};
}

// Counts just the children that xmind_topic turns into topics. Summaries and callouts are left
// out, so a topic that has nothing else counts 0 and is not folded.
std::size_t child_count(const json& value) {
    std::size_t n = 0;
    for (const json* list : child_arrays(value)) {
        if (list != nullptr) n += list->size();
    }
    return n;
}

}  // namespace

//----- [SECTION] Shared rules -----

void add_xmind_marker(model::Topic& topic, std::string_view marker_id, ImportReport& report) {
    // An empty answer from marker_from_xmind means there is no counterpart here; the id then goes
    // to the unknown markers below.
    if (const std::string_view ours = marker_from_xmind(marker_id); !ours.empty()) {
        add_marker(topic.markers, ours, report);
        return;
    }
    // Kept (the markers tab lists it, the export writes it back), only not
    // drawn: nothing is lost.
    if (marker_id.empty() || std::ranges::find(topic.unknown_markers, marker_id) != topic.unknown_markers.end()) return;
    // Reached only by a non-empty id not yet in the list, so a marker repeated in the file is
    // stored once.
    topic.unknown_markers.emplace_back(marker_id);
}

// Several XMind structures share one layout, so the mapping cannot be reversed: both tree.left and
// tree.right become Tree. Nullopt means the structure has no row here, and xmind_sheet then leaves
// the sheet's layout as it was.
std::optional<model::LayoutKind> layout_from_xmind(std::string_view structure_class) {
    struct Pair {
        std::string_view xmind;
        model::LayoutKind ours;
    };
    static constexpr Pair TABLE[] = {
        {"org.xmind.ui.map", model::LayoutKind::Mindmap},
        {"org.xmind.ui.map.unbalanced", model::LayoutKind::Mindmap},
        {"org.xmind.ui.map.anticlockwise", model::LayoutKind::Mindmap},
        {"org.xmind.ui.map.clockwise", model::LayoutKind::Clockwise},
        {"org.xmind.ui.logic.right", model::LayoutKind::Right},
        {"org.xmind.ui.brace.right", model::LayoutKind::Right},
        {"org.xmind.ui.map.floating", model::LayoutKind::Right},
        {"org.xmind.ui.logic.left", model::LayoutKind::Left},
        {"org.xmind.ui.brace.left", model::LayoutKind::Left},
        {"org.xmind.ui.org-chart.down", model::LayoutKind::Down},
        {"org.xmind.ui.tree.right", model::LayoutKind::Tree},
        {"org.xmind.ui.tree.left", model::LayoutKind::Tree},
    };
    // Whole names are compared, not prefixes, so "org.xmind.ui.map.clockwise" is not caught by the
    // shorter "org.xmind.ui.map" row above it.
    for (const Pair& pair : TABLE) {
        if (pair.xmind == structure_class) return pair.ours;
    }
    return std::nullopt;
}

// A boundary here belongs to a single topic, so just two ranges can be taken over: "master", the
// topic itself, and "(i,i)", its one attached child with zero-based index i. A range over several
// children, such as "(1,3)", returns false and changes nothing; the caller reports it as lost.
// When two boundaries hit the same topic, the later title replaces the earlier one.
bool apply_xmind_boundary(model::Sheet& sheet, model::TopicId topic, std::size_t attached, std::string_view range, std::string title) {
    model::Topic* target = nullptr;
    if (range == "master") {
        target = sheet.get_mut(topic);
    } else if (range.size() >= 5 && range.front() == '(' && range.back() == ')') {
        // The shortest form has five characters: "(2,2)" gives inner "2,2", the comma at 1 and
        // first "2", which selects the third attached child.
        const std::string_view inner = range.substr(1, range.size() - 2);
        const std::size_t comma = inner.find(',');
        const std::string_view first = inner.substr(0, comma);
        // The npos test has to stay: without a comma, first is the whole of inner and comma + 1
        // wraps round to 0, so "(12345)" would compare equal to itself. The two halves are
        // compared as text, which refuses "(02,2)".
        if (comma != std::string_view::npos && first == inner.substr(comma + 1) && !first.empty() &&
            std::ranges::all_of(first, [](char c) { return c >= '0' && c <= '9'; }) && first.size() < 10) {
            // The checks above leave one to nine digits, at most 999999999, so stoul can neither
            // throw nor overflow.
            const std::size_t i = std::stoul(std::string(first));
            const model::Topic* parent = sheet.get(topic);
            // The children list holds the detached topics behind the attached ones. Testing
            // against attached as well keeps an index past the last attached child from landing on
            // a detached topic.
            if (parent != nullptr && i < attached && i < parent->children.size()) target = sheet.get_mut(parent->children[i]);
        }
    }
    if (target == nullptr) return false;
    target->boundary = true;
    target->boundary_label = std::move(title);
    return true;
}

// The first `number` attached main topics go to the right and the other attached ones to the left.
// With "3" and five attached topics, indices 0 to 2 become Right, 3 and 4 Left; "0" puts all five
// on the left. Detached main topics keep their side. The children must already exist.
void apply_xmind_right_number(model::Sheet& sheet, std::string_view number, std::size_t attached) {
    // Text that is not a plain number of up to nine digits is ignored as a whole; the length limit
    // also keeps stoul from throwing.
    if (number.empty() || number.size() > 9 || !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) return;
    const std::size_t right = std::stoul(std::string(number));
    // A copy of the id list, so the loop holds no reference into the sheet while get_mut is called
    // on it.
    const std::vector<model::TopicId> mains = sheet.get(sheet.root)->children;
    for (std::size_t i = 0; i < attached && i < mains.size(); ++i)
        sheet.get_mut(mains[i])->side = i < right ? model::FixedSide::Right : model::FixedSide::Left;
}

// Both ends must already be in ids, so the sheet's topics are built and collected first. An
// unknown end, or a pair that add_relation refuses, counts as one lost relation.
void add_xmind_relation(model::Sheet& sheet, const XmindIds& ids, std::string_view end1, std::string_view end2, std::string title,
                        ImportReport& report) {
    const auto from = ids.find(std::string(end1));
    const auto to = ids.find(std::string(end2));
    if (from == ids.end() || to == ids.end() || !sheet.add_relation(from->second, to->second)) {
        report.add(LostKind::Relations);
        return;
    }
    // Relies on add_relation having put the new relation at the end of the list.
    sheet.relations.back().label = std::move(title);
}

// A label made of MD_DATE, a space and a date that can be parsed becomes the topic's date. Only
// the first such label does: once the date is set, later ones stay ordinary labels, as does one
// whose date cannot be parsed.
void add_xmind_label(model::Topic& topic, std::string label) {
    // The size test comes before the index, so a label that consists of the prefix alone is not
    // read past its end.
    if (!topic.date && label.starts_with(MD_DATE) && label.size() > MD_DATE.size() && label[MD_DATE.size()] == ' ') {
        if (const auto date = model::parse_date(std::string_view(label).substr(MD_DATE.size() + 1))) {
            topic.date = date;
            return;
        }
    }
    topic.labels.push_back(std::move(label));
}

// A link to a topic passes without asking keep_link and keeps its XMind id until
// resolve_topic_links replaces it. The bare prefix without an id is left to keep_link like any
// other address.
bool keep_xmind_href(std::string_view href, ImportReport& report) {
    return (href.starts_with(XMIND_TOPIC_LINK) && href.size() > XMIND_TOPIC_LINK.size()) || keep_link(href, report);
}

namespace {

// Turns the "xmind:#ID" links the readers kept into topic links.
void resolve_topic_links(std::vector<model::Sheet>& sheets, const std::vector<XmindIds>& ids) {
    // The keys are views of the strings in ids, which must therefore stay unchanged while this
    // table is in use. Entry k of ids must belong to sheet k, because k becomes the sheet index of
    // the link.
    std::unordered_map<std::string_view, model::TopicLink> targets;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // The ids are gathered first and the topics changed afterwards, so nothing is modified
        // while the topic map is being iterated.
        std::vector<model::TopicId> linked;
        for (const auto& [id, topic] : sheets[s].topics) {
            if (topic.link.starts_with(XMIND_TOPIC_LINK)) linked.push_back(id);
        }
        if (linked.empty()) continue;
        // Built for the first sheet that has such a link, then used for the later sheets; a
        // workbook without topic links never pays for it.
        if (targets.empty()) {
            // Of two topics with the same XMind id, the first sheet's wins.
            for (std::size_t k = ids.size(); k-- > 0;) {
                // The sheets are walked from last to first and each assignment overwrites: with
                // the same id in sheets 0 and 1, sheet 1 is written first and sheet 0 replaces it.
                for (const auto& [xmind_id, id] : ids[k]) targets[xmind_id] = {k, id};
            }
        }
        for (const model::TopicId id : linked) {
            model::Topic& topic = *sheets[s].get_mut(id);
            const auto target = targets.find(std::string_view(topic.link).substr(XMIND_TOPIC_LINK.size()));
            // An id found in no sheet becomes a link to topic 0 of the sheet the link stands in,
            // so no raw XMind id stays behind in a link.
            topic.link = model::topic_link_text(target != targets.end() ? target->second : model::TopicLink{s, 0});
        }
    }
}

}  // namespace

// Both vectors run in parallel, one id map per sheet. Links are resolved once all sheets exist,
// since a link may lead to a later sheet, and repair runs last, on the finished document.
model::Document xmind_sheets_document(std::vector<model::Sheet> sheets, const std::vector<XmindIds>& ids) {
    resolve_topic_links(sheets, ids);
    model::Document doc;
    doc.sheets = std::move(sheets);
    doc.repair();
    return doc;
}

//----- [SECTION] Topics -----

namespace {

// The number of topics in the value's subtree, every kind of child included.
std::size_t count_topics(const json& value) {
    // The topic itself counts, so the result is at least 1: a summary topic with two children
    // gives 3. This is the number reported as lost, as the whole subtree goes with it.
    std::size_t n = 0;
    std::vector<const json*> stack{&value};
    while (!stack.empty()) {
        const json* node = stack.back();
        stack.pop_back();
        ++n;
        const json* children = member(*node, "children");
        if (children == nullptr || !children->is_object()) continue;
        for (const auto& [kind, list] : children->items()) {
            if (!list.is_array()) continue;
            for (const json& child : list) stack.push_back(&child);
        }
    }
    return n;
}

// Tags that carry formatting in XMind's HTML notes; their text is kept.
bool has_formatting(std::string_view html) {
    // Short names are listed with their closing bracket or a space, because a bare "<b" would also
    // match "<br>" and "<body>", and a bare "<i" would match "<img". The search is case-sensitive.
    static constexpr std::string_view TAGS[] = {"<b>", "<b ",  "<strong", "<i>",   "<i ",   "<em",    "<u>",  "<u ",
                                                "<s>", "<del", "<a ",     "<span", "<font", "<table", "<code"};
    return std::ranges::any_of(TAGS, [&](std::string_view tag) { return html.find(tag) != std::string_view::npos; });
}

// Whether the structured HTML form of a note (paragraphs of spans) styles
// any span: bold, colours and the like that the plain text loses.
bool has_styled_spans(const json& html) {
    // Looks for a "style" key at any depth instead of following a fixed layout of paragraphs and
    // spans. An empty style object changes nothing in the look and does not count.
    std::vector<const json*> stack{&html};
    while (!stack.empty()) {
        const json* node = stack.back();
        stack.pop_back();
        if (node->is_object()) {
            for (const auto& [key, value] : node->items()) {
                if (key == "style" && value.is_object() && !value.empty()) return true;
                stack.push_back(&value);
            }
        } else if (node->is_array()) {
            for (const json& value : *node) stack.push_back(&value);
        }
    }
    return false;
}

// A colour property: "#rrggbb" (alpha ignored), "none" as no colour at all.
std::optional<model::Rgb> style_color(const json& properties, const char* name) {
    // Two kinds of "no colour" are kept apart: nullopt means the file says nothing and the topic
    // keeps what it has, while NO_COLOR is a value of its own. The callers test only whether the
    // optional is filled, so NO_COLOR is assigned like any other colour.
    const std::string* text = string_member(properties, name);
    if (text == nullptr) return std::nullopt;
    if (*text == "none" || *text == "transparent") return model::NO_COLOR;
    return parse_hex_color(*text);
}

// The topic's own style (XMind 2020 and later): fill, border, text colour,
// font size, weight, slant, decoration and alignment, the branch colour.
void read_style(model::Topic& topic, const json& value) {
    const json* style = member(value, "style");
    const json* properties = style != nullptr ? member(*style, "properties") : nullptr;
    // Without properties the topic stays as it is. Below, too, a property that is missing or no
    // string leaves its field alone.
    if (properties == nullptr || !properties->is_object()) return;
    if (const auto c = style_color(*properties, "svg:fill")) topic.fill = c;
    if (const auto c = style_color(*properties, "border-line-color")) topic.border = c;
    if (const auto c = style_color(*properties, "fo:color")) topic.text_color = c;
    if (const auto c = style_color(*properties, "line-color")) topic.branch_color = c;
    if (const std::string* size = string_member(*properties, "fo:font-size")) {
        // strtof reads the leading number and stops at the unit, so "14pt" gives 14. Text without
        // a number gives 0, which the range test drops, as it does NaN.
        const float points = std::strtof(size->c_str(), nullptr);
        if (points >= 1.0f && points <= 400.0f) topic.font_size = points;
    }
    if (const std::string* weight = string_member(*properties, "fo:font-weight")) {
        // Weights come as words or numbers: "700" is bold, "400" is not, and a value between, such
        // as "500", leaves the field untouched. For a word strtol returns 0, so it cannot pass the
        // 600 test.
        if (*weight == "bold" || std::strtol(weight->c_str(), nullptr, 10) >= 600)
            topic.bold = true;
        else if (*weight == "normal" || *weight == "400")
            topic.bold = false;
    }
    // Any value other than "italic" sets the field to false, which differs from leaving it unset.
    if (const std::string* slant = string_member(*properties, "fo:font-style")) topic.italic = *slant == "italic";
    if (const std::string* decoration = string_member(*properties, "fo:text-decoration")) {
        // One value may name both, as in "underline line-through", hence the search instead of a
        // comparison. A value with neither word switches both off.
        topic.underline_text = decoration->find("underline") != std::string::npos;
        topic.strike = decoration->find("line-through") != std::string::npos;
    }
    if (const std::string* align = string_member(*properties, "fo:text-align")) {
        // Other values, "center" among them, leave the alignment as it was.
        if (*align == "left")
            topic.align = model::Align::Left;
        else if (*align == "right")
            topic.align = model::Align::Right;
    }
}

// The picture of a topic: until the archive's entries are read
// (attach_pictures), the topic names it by its entry ("xap:resources/…").
void read_xmind_image(model::Topic& topic, const json& image, ImportReport& report) {
    // Only an "xap:" source names an entry of this archive; anything else cannot be fetched from
    // it and counts as a lost picture.
    const std::string* src = string_member(image, "src");
    if (src == nullptr || !src->starts_with("xap:")) {
        report.add(LostKind::Images);
        return;
    }
    // Stored with its prefix, by which attach_pictures is later told to recognise the entries
    // still to be read.
    topic.image = *src;
    auto size = [&](const char* name) {
        const json* v = member(image, name);
        // Accepts numbers above 0 and below 100000, tested as double before narrowing to float.
        // Anything else, including a number written as a string, gives 0.
        return v != nullptr && v->is_number() && v->get<double>() > 0.0 && v->get<double>() < 1.0e5 ? v->get<float>() : 0.0f;
    };
    topic.image_width = size("width");
    topic.image_height = size("height");
}

// Everything of one XMind topic except its children and boundaries.
void fill_topic(model::Topic& topic, const json& value, ImportReport& report) {
    // The note's text comes from "plain" alone; the HTML forms are read just to report what the
    // plain text loses. "html" is looked at only when "realHTML" is missing, so a note with both
    // forms reports its formatting once.
    if (const json* notes = member(value, "notes")) {
        if (const json* plain = member(*notes, "plain")) {
            if (const std::string* content = string_member(*plain, "content")) topic.note = *content;
        }
        if (const json* html = member(*notes, "realHTML")) {
            if (const std::string* content = string_member(*html, "content"); content != nullptr) {
                if (has_formatting(*content)) report.add(LostKind::RichText);
                if (content->find("<img") != std::string::npos) report.add(LostKind::Images);
            }
        } else if (const json* plain_html = member(*notes, "html"); plain_html != nullptr && has_styled_spans(*plain_html)) {
            report.add(LostKind::RichText);
        }
    }
    if (const json* list = array_member(value, "markers")) {
        for (const json& marker : *list) {
            if (const std::string* id = string_member(marker, "markerId")) add_xmind_marker(topic, *id, report);
        }
    }
    if (const json* list = array_member(value, "labels")) {
        // The list in the file replaces the labels the topic may already have. A list without
        // usable strings therefore leaves it with none.
        topic.labels.clear();
        for (const json& label : *list) {
            if (label.is_string()) add_xmind_label(topic, label.get<std::string>());
        }
    }
    // A refused href leaves the link untouched; keep_link is given the report for that case.
    if (const std::string* href = string_member(value, "href"); href != nullptr && keep_xmind_href(*href, report)) topic.link = *href;
    if (const json* image = member(value, "image"); image != nullptr && image->is_object()) read_xmind_image(topic, *image, report);
    read_style(topic, value);
    if (const json* children = member(value, "children")) {
        for (const auto& [name, kind] : {std::pair{"summary", LostKind::Summaries}, std::pair{"callout", LostKind::Callouts}}) {
            if (const json* list = array_member(*children, name)) {
                // Summaries and callouts do not become topics here, so each is counted together
                // with everything below it.
                for (const json& child : *list) report.add(kind, count_topics(child));
            }
        }
    }
}

bool is_folded(const json& value) {
    const std::string* branch = string_member(value, "branch");
    return branch != nullptr && *branch == "folded";
}

// The value's boundaries, applied once its children exist.
void apply_boundaries(model::Sheet& sheet, model::TopicId id, const json& value, ImportReport& report) {
    // Must run after the topic's children have been created, since ranges name them by index. n is
    // the number of attached children in the file, which marks where the detached ones begin in
    // the topic's list.
    const json* list = array_member(value, "boundaries");
    if (list == nullptr) return;
    const json* attached = child_arrays(value)[0];
    const std::size_t n = attached != nullptr ? attached->size() : 0;
    for (const json& boundary : *list) {
        const std::string* range = string_member(boundary, "range");
        const std::string* title = string_member(boundary, "title");
        // A boundary without a range is counted as lost, the same as one with a range that cannot
        // be taken over.
        if (range == nullptr || !apply_xmind_boundary(sheet, id, n, *range, title != nullptr ? *title : std::string()))
            report.add(LostKind::Boundaries);
    }
}

}  // namespace

model::TopicId xmind_topic(model::Sheet& sheet, const json& value, bool as_child, model::TopicId parent) {
    ImportReport ignored;
    return xmind_topic(sheet, value, as_child, parent, ignored);
}

// With as_child false the value fills the sheet's existing root and parent is not used; with true
// it is added below parent. That choice concerns the first value only, as everything below it is
// pushed as a child. Returns the topic made from the first value. The stack holds pointers into
// the JSON tree, which must not change during the walk.
model::TopicId xmind_topic(model::Sheet& sheet, const json& value, bool as_child, model::TopicId parent, ImportReport& report) {
    struct Work {
        const json* value = nullptr;
        bool as_child = true;
        model::TopicId parent = 0;
    };
    // Taken in preorder, like a recursive walk: ids and children lists come
    // out the same, which collect_xmind_ids relies on.
    std::vector<Work> stack{{&value, as_child, parent}};
    std::vector<model::TopicId> folded;
    std::vector<std::pair<model::TopicId, const json*>> bounded;
    model::TopicId first = 0;
    while (!stack.empty()) {
        // A copy, because pop_back destroys the element on the stack.
        const Work work = stack.back();
        stack.pop_back();
        const std::string* title = string_member(*work.value, "title");
        std::string text = title != nullptr ? *title : std::string();
        model::TopicId id = sheet.root;
        if (work.as_child)
            id = sheet.add_child(work.parent, std::move(text));
        else
            sheet.get_mut(id)->text = std::move(text);
        // 0 stands for "not set yet", so only the first pass through the loop assigns it.
        if (first == 0) first = id;
        fill_topic(*sheet.get_mut(id), *work.value, report);
        // Adding the children unfolds their parent, so the fold is set once
        // they all exist; a folded topic without children stays unfolded.
        if (is_folded(*work.value) && child_count(*work.value) > 0) folded.push_back(id);
        // Only remembered here: the children that the ranges refer to are still to come.
        if (member(*work.value, "boundaries") != nullptr) bounded.emplace_back(id, work.value);
        const auto lists = child_arrays(*work.value);
        // The stack returns the last push first, so both the lists and their elements are pushed
        // backwards. Attached A, B and detached D are pushed as D, B, A and created as A, B, D;
        // A's own children land above B and are finished before it.
        for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
            if (*list == nullptr) continue;
            for (auto child = (*list)->rbegin(); child != (*list)->rend(); ++child) stack.push_back({&*child, true, id});
        }
    }
    for (model::TopicId id : folded) sheet.get_mut(id)->collapsed = true;
    for (const auto& [id, node] : bounded) apply_boundaries(sheet, id, *node, report);
    return first;
}

// Needs the sheet as xmind_topic left it: the n-th child in the file is taken to be the n-th in
// the topic's children list. Reordering, adding or removing topics in between would attach ids to
// the wrong topics.
void collect_xmind_ids(const json& value, const model::Sheet& sheet, model::TopicId id, XmindIds& ids) {
    // Preorder too, so that of two topics with the same XMind id the later
    // one wins, as in a recursive walk.
    std::vector<std::pair<const json*, model::TopicId>> stack{{&value, id}};
    // Kept outside the loop and cleared for each node, so its memory is reused.
    std::vector<std::pair<const json*, model::TopicId>> children;
    while (!stack.empty()) {
        const auto [node, topic_id] = stack.back();
        stack.pop_back();
        if (const std::string* xmind_id = string_member(*node, "id")) ids[*xmind_id] = topic_id;
        const model::Topic* topic = sheet.get(topic_id);
        if (topic == nullptr) continue;
        children.clear();
        std::size_t i = 0;
        for (const json* list : child_arrays(*node)) {
            if (list == nullptr) continue;
            for (const json& child : *list) {
                // A file child without a counterpart in the topic is skipped, and its ids stay
                // unknown.
                if (i < topic->children.size()) children.emplace_back(&child, topic->children[i]);
                // Runs on across both lists: with two attached children, the first detached one is
                // child 2.
                ++i;
            }
        }
        // Inserted in reverse, so that the first child is taken next and the order matches that of
        // xmind_topic.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

//----- [SECTION] Workbook -----

namespace {

// The steps build on each other: topics first, then the layout, then the sides, which need both,
// then the ids, and the relations last. ids is filled for the caller as well, who needs it for
// links between sheets.
model::Sheet xmind_sheet(const json& value, XmindIds& ids, ImportReport& report) {
    const std::string* title = string_member(value, "title");
    model::Sheet sheet = model::Sheet::make(title != nullptr ? *title : std::string("Map"), "");
    const json* root = member(value, "rootTopic");
    const json* relationships = array_member(value, "relationships");
    if (root == nullptr) {
        // Without a root topic no relation has ends to join, so all of them are reported at once
        // and the sheet keeps just its title.
        if (relationships != nullptr) report.add(LostKind::Relations, relationships->size());
        return sheet;
    }
    xmind_topic(sheet, *root, false, sheet.root, report);
    if (const std::string* structure = string_member(*root, "structureClass")) {
        if (const auto layout = layout_from_xmind(*structure)) sheet.layout = *layout;
    }
    // The number of topics on the right is read only for a Mindmap layout; a sheet whose structure
    // was mapped to Right or Tree ignores it.
    if (const json* extensions = array_member(*root, "extensions"); extensions != nullptr && sheet.layout == model::LayoutKind::Mindmap) {
        for (const json& extension : *extensions) {
            const std::string* provider = string_member(extension, "provider");
            const json* content = array_member(extension, "content");
            // The null tests stand before the uses, so an extension without a provider or content
            // array is skipped like a foreign one.
            if (provider == nullptr || *provider != XMIND_UNBALANCED || content == nullptr) continue;
            for (const json& entry : *content) {
                const std::string* name = string_member(entry, "name");
                const std::string* number = string_member(entry, "content");
                const json* attached = child_arrays(*root)[0];
                if (name != nullptr && *name == XMIND_RIGHT_NUMBER && number != nullptr)
                    apply_xmind_right_number(sheet, *number, attached != nullptr ? attached->size() : 0);
            }
        }
    }
    collect_xmind_ids(*root, sheet, sheet.root, ids);
    if (relationships != nullptr) {
        for (const json& relationship : *relationships) {
            const std::string* end1 = string_member(relationship, "end1Id");
            const std::string* end2 = string_member(relationship, "end2Id");
            const std::string* label = string_member(relationship, "title");
            // A missing end is passed on as an empty id and normally fails the lookup, which
            // counts the relation as lost.
            add_xmind_relation(sheet, ids, end1 != nullptr ? *end1 : std::string_view{}, end2 != nullptr ? *end2 : std::string_view{},
                               label != nullptr ? *label : std::string(), report);
        }
    }
    return sheet;
}

}  // namespace

model::Document xmind_document(const json& workbook) {
    ImportReport ignored;
    return xmind_document(workbook, ignored);
}

model::Document xmind_document(const json& workbook, ImportReport& report) {
    std::vector<model::Sheet> sheets;
    std::vector<XmindIds> ids;
    // Valid JSON that is no array gives a document without sheets, which still goes through
    // repair.
    if (workbook.is_array()) {
        // Each sheet gets its own new id map at the same index. The reference from emplace_back is
        // used only during this call, before the vector can grow again.
        for (const json& sheet : workbook) sheets.push_back(xmind_sheet(sheet, ids.emplace_back(), report));
    }
    return xmind_sheets_document(std::move(sheets), ids);
}

//----- [SECTION] Archive -----

namespace {

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which fits one opened for
    // reading.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    // The return value of zip_fclose is dropped; read errors have already shown up in zip_fread.
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

namespace {

// The inflated entry; none when the archive has no entry of that name (or it
// cannot be opened); an error when it is larger than the limit or damaged.
std::expected<std::optional<std::string>, std::string> read_entry(zip_t* zip, const char* name, std::size_t limit) {
    // ZIP_FL_ENC_RAW compares the name with the bytes stored in the archive, without converting
    // their encoding.
    const zip_int64_t index = zip_name_locate(zip, name, ZIP_FL_ENC_RAW);
    if (index < 0) return std::nullopt;
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(zip, zip_uint64_t(index), 0));
    if (!entry) return std::nullopt;
    const std::string too_large =
        std::string(name) + " ist entpackt größer als " + std::to_string(limit >> 20) + " MiB und wird nicht gelesen.";
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A declared size above the limit is refused before any inflating. A missing or understated
    // one gets past this test and is caught by the count in the loop below.
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
        return std::unexpected(too_large);
    std::string text;
    // 64 KiB per read, on the heap rather than the stack.
    std::vector<char> chunk(std::size_t(1) << 16);
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), chunk.data(), chunk.size());
        if (n < 0) return std::unexpected(std::string(name) + " lässt sich nicht entpacken: " + zip_file_strerror(entry.get()));
        if (n == 0) break;
        // Tested before appending, so text never grows past the limit; an entry of exactly the
        // limit is accepted.
        if (text.size() + std::size_t(n) > limit) return std::unexpected(too_large);
        text.append(chunk.data(), std::size_t(n));
    }
    return text;
}

// Copies the message before zip_error_fini, since the text belongs to the error. The error is
// finished here, so a caller must not finish it again.
std::string zip_message(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return "Keine gültige XMind-Datei: " + text;
}

// Takes the text by value so that it can be freed as soon as the tree exists.
std::expected<model::Document, std::string> json_workbook(std::string text, ImportReport& report) {
    // Checked before parsing, so the message can name the exact position, counted from 1: a bad
    // byte at index 0 is reported as byte 1. A measured length of 0 means an invalid sequence and
    // ends the loop, which would otherwise stand still.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = measure_utf8_sequence(text, at);
        if (n == 0) return std::unexpected("content.json ist kein gültiger UTF-8-Text (Byte " + std::to_string(at + 1) + ")");
        at += n;
    }
    json workbook;
    try {
        workbook = json::parse(text);
    } catch (const json::exception& e) {
        return std::unexpected("content.json " + json_failure(e.what()));
    }
    // clear alone would keep the memory. Releasing it now means the raw text does not sit beside
    // the tree and the document while the latter is built.
    text.clear();
    text.shrink_to_fit();
    return xmind_document(workbook, report);
}

}  // namespace

std::expected<Loaded, std::string> read_xmind_reported(std::string_view archive, std::size_t content_limit) {
    zip_error_t error;
    // libzip opens an empty file as a new, empty archive; for us it is no workbook.
    if (archive.empty()) {
        // Given the same code as data that is no ZIP, so both cases produce the same message.
        zip_error_init_with_code(&error, ZIP_ER_NOZIP);
        return std::unexpected(zip_message(error));
    }
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from archive, whose bytes must
    // stay valid until zip is closed.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (source == nullptr) return std::unexpected(zip_message(error));
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip) {
        // The source passes to the archive only when opening succeeds; after a failure it is still
        // ours to free.
        zip_source_free(source);
        return std::unexpected(zip_message(error));
    }
    // The failure paths finish the error in zip_message, this is the counterpart for success.
    zip_error_fini(&error);

    // Newer workbooks also carry a "content.xml", a stub that only says to
    // use a newer XMind: content.json comes first.
    Loaded loaded;
    auto content = read_entry(zip.get(), "content.json", content_limit);
    // Two levels: the outer one is an error, the inner one a missing entry. Only a missing
    // content.json leads on to content.xml; a damaged or too large one ends the import.
    if (!content) return std::unexpected(content.error());
    if (*content) {
        auto doc = json_workbook(std::move(**content), loaded.report);
        if (!doc) return std::unexpected(doc.error());
        // The topics name their pictures by the archive entry (read_xmind_image).
        attach_pictures(
            *doc, "xap:",
            [&](const std::string& entry) -> std::optional<std::string> {
                // The archive must still be open here, so it is not closed early on this path. A
                // picture that is missing, damaged or above MAX_PICTURE_BYTES gives an empty
                // optional and does not stop the import.
                auto bytes = read_entry(zip.get(), entry.c_str(), MAX_PICTURE_BYTES);
                return bytes && *bytes ? std::move(**bytes) : std::optional<std::string>();
            },
            loaded.report);
        loaded.doc = std::move(*doc);
        return loaded;
    }
    auto xml = read_entry(zip.get(), "content.xml", content_limit);
    if (!xml) return std::unexpected(xml.error());
    // XMind 8 keeps its map in content.xml, read above: an archive with
    // neither file is no workbook of any version.
    if (!*xml) return std::unexpected(std::string("Keine XMind-Datei: content.json und content.xml fehlen"));
    // The XML text is complete in memory and nothing more is read from the archive, so it is
    // closed before the document is built.
    zip.reset();
    auto doc = xmind8_document(**xml, loaded.report);
    if (!doc) return std::unexpected(doc.error());
    loaded.doc = std::move(*doc);
    return loaded;
}

std::expected<model::Document, std::string> read_xmind(std::string_view archive, std::size_t content_limit) {
    // The same import, but the list of losses is dropped along with the rest of loaded.
    auto loaded = read_xmind_reported(archive, content_limit);
    if (!loaded) return std::unexpected(loaded.error());
    return std::move(loaded->doc);
}

std::expected<model::Document, std::string> load_xmind(const std::filesystem::path& path) {
    // The limit here applies to the file on disk; the inflated content has its own in read_xmind.
    // bytes stays alive until that call returns, as libzip reads from it.
    auto bytes = read_file(path, read_limit(FileKind::XMind));
    if (!bytes) return std::unexpected(bytes.error());
    return read_xmind(*bytes);
}

}  // namespace io
