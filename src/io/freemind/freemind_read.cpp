// Reading FreeMind / Freeplane maps.
//
// Index
//   [SECTION] Icons .......... builtin icon names ↔ catalogue identifiers
//   [SECTION] Nodes .......... one <node> with its texts, styles and icons
//   [SECTION] Map ............ the tree walk, sides, arrow links

#include "io/freemind/freemind.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io/color_text.h"
#include "io/file_access.h"
#include "io/resources.h"
#include "io/xml_util.h"
#include "markers/catalog.h"
#include "model/topic_link.h"

namespace io {

//----- [SECTION] Icons -----

namespace {

struct IconPair {
    std::string_view icon;
    std::string_view ours;
};
// Read in both directions: the first entry of a marker is what the export
// writes, so every marker the export writes reads back as itself.
constexpr IconPair ICONS[] = {
    {"full-1", "prio-1"},
    {"full-2", "prio-2"},
    {"full-3", "prio-3"},
    {"full-4", "prio-4"},
    {"full-5", "prio-5"},
    {"full-6", "prio-6"},
    {"full-7", "prio-6"},
    {"full-8", "prio-6"},
    {"full-9", "prio-6"},
    {"0%", "task-0"},
    {"25%", "task-25"},
    {"50%", "task-50"},
    {"75%", "task-75"},
    {"100%", "task-100"},
    {"flag", "flag-red"},
    {"flag-orange", "flag-orange"},
    {"flag-yellow", "flag-yellow"},
    {"flag-green", "flag-green"},
    {"flag-blue", "flag-blue"},
    {"flag-pink", "flag-purple"},
    {"bookmark", "star-yellow"},
    {"button_ok", "sym-check"},
    {"checked", "sym-check"},
    {"button_cancel", "sym-cross"},
    {"help", "sym-question"},
    {"yes", "sym-exclam"},
    {"info", "sym-info"},
    {"ksmiletris", "emo-smile"},
    {"smiley-neutral", "emo-neutral"},
    {"smiley-oh", "emo-surprise"},
    {"smiley-angry", "emo-angry"},
    {"smily_bad", "emo-sad"},
    {"messagebox_warning", "emo-warn"},
    {"idea", "emo-bulb"},
    {"Mail", "emo-mail"},
    {"clock", "emo-clock"},
    {"calendar", "emo-calendar"},
    {"gohome", "emo-home"},
    {"password", "emo-lock"},
    {"up", "emo-up"},
    {"down", "emo-down"},
};

// The text without emoji variation selectors (U+FE0F), which files and our
// glyphs use inconsistently.
std::string without_selectors(std::string_view text) {
    std::string out(text);
    for (std::size_t at; (at = out.find("\xEF\xB8\x8F")) != std::string::npos;) out.erase(at, 3);
    return out;
}

// Freeplane's emoji icons name their code points: "emoji-1F600", "emoji-2764-FE0F".
std::string emoji_of(std::string_view icon) {
    std::string utf8;
    std::string_view rest = icon.substr(6);
    while (!rest.empty()) {
        const std::size_t dash = rest.find('-');
        const std::string_view hex = rest.substr(0, dash);
        rest = dash == std::string_view::npos ? std::string_view{} : rest.substr(dash + 1);
        if (hex.empty() || hex.size() > 6) return {};
        char32_t cp = 0;
        for (const char c : hex) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) return {};
            cp = cp * 16 + char32_t(digit);
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
        if (cp < 0x80) {
            utf8 += char(cp);
        } else if (cp < 0x800) {
            utf8 += char(0xC0 | (cp >> 6));
            utf8 += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            utf8 += char(0xE0 | (cp >> 12));
            utf8 += char(0x80 | ((cp >> 6) & 0x3F));
            utf8 += char(0x80 | (cp & 0x3F));
        } else {
            utf8 += char(0xF0 | (cp >> 18));
            utf8 += char(0x80 | ((cp >> 12) & 0x3F));
            utf8 += char(0x80 | ((cp >> 6) & 0x3F));
            utf8 += char(0x80 | (cp & 0x3F));
        }
    }
    return utf8;
}

}  // namespace

std::string_view marker_from_freemind(std::string_view icon) {
    for (const IconPair& pair : ICONS) {
        if (pair.icon == icon) return pair.ours;
    }
    // An emoji icon is the catalogue entry of that emoji, found as the
    // Markdown reader finds it (first in catalogue order).
    if (icon.starts_with("emoji-")) {
        const std::string emoji = without_selectors(emoji_of(icon));
        if (emoji.empty()) return {};
        for (const markers::MarkerDef& def : markers::CATALOG) {
            if (without_selectors(def.glyph) == emoji) return def.marker_id;
        }
    }
    return {};
}

std::string_view marker_to_freemind(std::string_view marker_id) {
    for (const IconPair& pair : ICONS) {
        if (pair.ours == marker_id) return pair.icon;
    }
    // One star icon serves for every colour.
    if (marker_id.starts_with("star-")) return "bookmark";
    return {};
}

//----- [SECTION] Nodes -----

namespace {

bool is_true(const pugi::xml_attribute& a) { return std::string_view(a.value()) == "true"; }

// The text of a <richcontent>: its HTML as plain text, or its own text
// (Freeplane's plain notes).
HtmlText rich_text(const pugi::xml_node& rich) {
    if (const pugi::xml_node html = child_element(rich, "html")) return html_text(html);
    HtmlText plain;
    plain.text = element_text(rich);
    if (const pugi::xml_node text = child_element(rich, "text")) plain.text = element_text(text);
    return plain;
}

// An attribute of the node: the ones our writer makes for fields of ours go
// back into their field; a date that is no date stays an attribute.
void read_attribute(model::Topic& topic, std::string_view name, std::string_view value) {
    if (name == FREEMIND_LABEL && !value.empty()) {
        topic.labels.emplace_back(value);
        return;
    }
    if (name == FREEMIND_DATE && !topic.date) {
        if (const auto date = model::parse_iso_date(value)) {
            topic.date = date;
            return;
        }
    }
    if (name == FREEMIND_BOUNDARY && topic.boundary_label.empty() && !value.empty()) {
        topic.boundary_label = value;
        return;
    }
    topic.attributes.push_back({std::string(name), std::string(value)});
}

void fill_node(model::Topic& topic, const pugi::xml_node& node, ImportReport& report) {
    if (const pugi::xml_attribute text = node.attribute("TEXT"))
        topic.text = text.value();
    else if (const pugi::xml_attribute localized = node.attribute("LOCALIZED_TEXT"))
        topic.text = localized.value();
    std::string details;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (name == "richcontent") {
            HtmlText rich = rich_text(child);
            const std::string_view type = child.attribute("TYPE").value();
            if (type == "NODE" && !rich.sources.empty() && !rich.sources.front().empty()) {
                // Named by its file until the reader fetches it (attach_pictures).
                topic.image = "file:" + rich.sources.front();
                rich.sources.erase(rich.sources.begin());
                --rich.images;
            }
            if (type == "NODE") {
                topic.text = std::move(rich.text);
                // The picture's paragraph leaves an empty line where it stood.
                if (topic.image.starts_with("file:")) {
                    while (!topic.text.empty() && topic.text.back() == '\n') topic.text.pop_back();
                    topic.text.erase(0, topic.text.find_first_not_of('\n') == std::string::npos ? topic.text.size()
                                                                                                : topic.text.find_first_not_of('\n'));
                }
            } else if (type == "NOTE")
                topic.note = std::move(rich.text);
            else if (type == "DETAILS")
                details = std::move(rich.text);
            if (rich.formatted) report.add(LostKind::RichText);
            report.add(LostKind::Images, rich.images);
        } else if (name == "font") {
            if (is_true(child.attribute("BOLD"))) topic.bold = true;
            if (is_true(child.attribute("ITALIC"))) topic.italic = true;
            if (const pugi::xml_attribute size = child.attribute("SIZE")) {
                const float points = size.as_float();
                if (points >= 1.0f && points <= 400.0f) topic.font_size = points;
            }
        } else if (name == "icon") {
            const std::string_view icon = child.attribute("BUILTIN").value();
            if (const std::string_view ours = marker_from_freemind(icon); !ours.empty()) {
                // An icon named twice is kept once; the second is counted.
                if (!markers::add_from_file(topic.markers, ours)) report.add(LostKind::Markers);
            } else {
                report.add(LostKind::Markers);
            }
        } else if (name == "attribute") {
            read_attribute(topic, child.attribute("NAME").value(), child.attribute("VALUE").value());
        } else if (name == "cloud") {
            topic.boundary = true;
        } else if (name == "edge") {
            if (const auto color = parse_hex_color(child.attribute("COLOR").value())) topic.branch_color = color;
        } else if (name == "hook") {
            const std::string_view hook = child.attribute("NAME").value();
            if (hook == "ExternalObject" || child.attribute("URI")) report.add(LostKind::Images);
            // FreeMind before 0.8 kept notes in a plug-in's hook.
            if (hook.ends_with("NodeNote.properties") && topic.note.empty()) topic.note = element_text(child_element(child, "text"));
        }
    }
    // Freeplane's details are a second text under the node: kept after the note.
    if (!details.empty()) {
        topic.note = topic.note.empty() ? std::move(details) : topic.note + "\n\n" + details;
        report.add(LostKind::Details);
    }
    // Links to other nodes ("#ID") are resolved once every node exists.
    if (const pugi::xml_attribute link = node.attribute("LINK");
        link && !std::string_view(link.value()).starts_with('#') && keep_link(link.value(), report))
        topic.link = link.value();
    if (const auto color = parse_hex_color(node.attribute("COLOR").value())) topic.text_color = color;
    if (const auto color = parse_hex_color(node.attribute("BACKGROUND_COLOR").value())) topic.fill = color;
}

bool is_node(const pugi::xml_node& n) { return n.type() == pugi::node_element && std::string_view(n.name()) == "node"; }

}  // namespace

//----- [SECTION] Map -----

namespace {

using Place = model::FixedSide;

// Main topics on the sides the file gives them: all right or all left is a
// one-sided map, otherwise each main topic keeps its side and the balancing
// places those the file leaves open.
void apply_sides(model::Sheet& sheet, const std::vector<Place>& places) {
    const std::size_t n = places.size();
    const auto count = [&](Place p) { return std::size_t(std::ranges::count(places, p)); };
    if (count(Place::Auto) == n) return;
    const std::size_t left = count(Place::Left);
    if (left == 0) {
        sheet.layout = model::LayoutKind::Right;
        return;
    }
    if (left == n) {
        sheet.layout = model::LayoutKind::Left;
        return;
    }
    const std::vector<model::TopicId> mains = sheet.get(sheet.root)->children;
    for (std::size_t i = 0; i < n && i < mains.size(); ++i) sheet.get_mut(mains[i])->side = places[i];
}

}  // namespace

namespace {

// A picture a node names, relative to the map's folder; none for one of the web or one that is not there.
std::optional<std::string> read_picture(const std::filesystem::path& folder, std::string source) {
    if (source.starts_with("file://")) source.erase(0, 7);
    if (folder.empty() || source.find("://") != std::string::npos) return std::nullopt;
    const std::filesystem::path file = std::filesystem::path(source).is_absolute() ? std::filesystem::path(source) : folder / source;
    auto bytes = read_file(file, {MAX_PICTURE_BYTES, "Bilder"});
    return bytes ? std::move(*bytes) : std::optional<std::string>();
}

}  // namespace

std::expected<Loaded, std::string> read_freemind(std::string_view bytes, const std::string& title, const std::filesystem::path& folder) {
    auto parsed = parse_xml(bytes, "Die Datei", NotUtf8::Latin1);
    if (!parsed) return std::unexpected(parsed.error());
    const pugi::xml_node map = (*parsed)->document_element();
    if (std::string_view(map.name()) != "map")
        return std::unexpected("Keine FreeMind-/Freeplane-Datei (Wurzelelement \"" + std::string(map.name()) + "\" statt \"map\")");
    Loaded loaded;
    ImportReport& report = loaded.report;
    model::Sheet sheet = model::Sheet::make(title, title);
    std::vector<pugi::xml_node> tops;
    for (pugi::xml_node n : map.children()) {
        if (is_node(n)) tops.push_back(n);
    }
    struct Work {
        pugi::xml_node node;
        model::TopicId parent = 0;  // 0: the root, which exists already
    };
    std::vector<Work> stack;
    // A second top node (no program writes one) becomes a main topic rather than being lost.
    for (std::size_t i = tops.size(); i-- > 1;) stack.push_back({tops[i], sheet.root});
    if (!tops.empty()) stack.push_back({tops[0], 0});
    std::unordered_map<std::string, model::TopicId> ids;
    std::vector<std::pair<model::TopicId, pugi::xml_node>> arrows;
    std::vector<model::TopicId> folded;
    std::vector<Place> places;
    std::vector<pugi::xml_node> kids;
    std::vector<std::pair<model::TopicId, std::string_view>> node_links;
    while (!stack.empty()) {
        const Work work = stack.back();
        stack.pop_back();
        const model::TopicId id = work.parent == 0 ? sheet.root : sheet.add_child(work.parent, "");
        model::Topic& topic = *sheet.get_mut(id);
        fill_node(topic, work.node, report);
        if (const pugi::xml_attribute node_id = work.node.attribute("ID")) ids[node_id.value()] = id;
        if (const std::string_view link = work.node.attribute("LINK").value(); link.starts_with('#'))
            node_links.emplace_back(id, link.substr(1));
        if (work.parent == sheet.root && work.node != (tops.empty() ? pugi::xml_node() : tops[0])) {
            // Freeplane 1.11 calls the sides "top_or_left" and "bottom_or_right".
            const std::string_view position = work.node.attribute("POSITION").value();
            places.push_back(position == "left" || position == "top_or_left"        ? Place::Left
                             : position == "right" || position == "bottom_or_right" ? Place::Right
                                                                                    : Place::Auto);
        }
        kids.clear();
        for (pugi::xml_node child : work.node.children()) {
            if (is_node(child))
                kids.push_back(child);
            else if (child.type() == pugi::node_element && std::string_view(child.name()) == "arrowlink")
                arrows.emplace_back(id, child);
        }
        if (is_true(work.node.attribute("FOLDED")) && !kids.empty()) folded.push_back(id);
        for (auto child = kids.rbegin(); child != kids.rend(); ++child) stack.push_back({*child, id});
    }
    for (model::TopicId id : folded) sheet.get_mut(id)->collapsed = true;
    apply_sides(sheet, places);
    // Freeplane shows attributes under their nodes; so does the map here.
    sheet.show_attributes = std::ranges::any_of(sheet.topics, [](const auto& entry) { return !entry.second.attributes.empty(); });
    // A link to a node the file lacks stays a link, to no topic: shown broken.
    for (const auto& [from, target] : node_links) {
        const auto to = ids.find(std::string(target));
        sheet.get_mut(from)->link = model::topic_link_text({0, to == ids.end() ? model::TopicId{0} : to->second});
    }
    for (const auto& [from, arrow] : arrows) {
        const auto to = ids.find(arrow.attribute("DESTINATION").value());
        if (to == ids.end() || !sheet.add_relation(from, to->second)) {
            report.add(LostKind::Relations);
            continue;
        }
        for (const char* name : {"MIDDLE_LABEL", "SOURCE_LABEL", "TARGET_LABEL"}) {
            if (const std::string_view label = arrow.attribute(name).value(); !label.empty()) {
                sheet.relations.back().label = label;
                break;
            }
        }
    }
    loaded.doc.sheets = {std::move(sheet)};
    loaded.doc.repair();
    attach_pictures(
        loaded.doc, "file:", [&](const std::string& source) { return read_picture(folder, source); }, report);
    return loaded;
}

}  // namespace io
