/*
 * Turns one sheet into FreeMind XML and writes it to disk with its pictures. The tree is walked
 * from the root with an explicit stack; a topic becomes a node element under its parent's, and
 * fill_node gives it its attributes and child elements. Relations are grouped by start topic
 * beforehand, so that a node can write its own arrows. The finished XML is then reduced to ASCII.
 * On export the text is built in memory first, then the pictures are written, and the map file is
 * replaced last.
 */
#include "io/freemind/freemind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/color_text.h"
#include "io/file_access.h"
#include "io/markdown/markdown_text.h"
#include "io/native/native.h"
#include "io/out_of_memory.h"
#include "io/resources.h"
#include "io/xml_util.h"
#include "model/sides.h"
#include "model/topic_link.h"

namespace io {

namespace {

// Nodes, arrow destinations and links within the sheet all take their ids from here, which is what
// makes them meet: topic 7 is "ID_7" everywhere.
std::string node_id(model::TopicId id) { return "ID_" + std::to_string(id); }

// The side of each main topic: its fixed side, else as our layout puts it;
// where the layout weighs measured sizes (a balanced two-sided map), the
// others get the split by count.
std::vector<const char*> positions(const model::Sheet& sheet, const std::vector<const model::Topic*>& mains) {
    // The result runs parallel to mains, since freemind_text pairs the two by index.
    switch (sheet.layout) {
        case model::LayoutKind::Right:
            return std::vector<const char*>(mains.size(), "right");
        case model::LayoutKind::Left:
            return std::vector<const char*>(mains.size(), "left");
        case model::LayoutKind::Mindmap:
        case model::LayoutKind::Clockwise: {
            std::vector<model::FixedSide> fixed(mains.size());
            std::ranges::transform(mains, fixed.begin(), [](const model::Topic* topic) { return topic->side; });
            // No sizes are passed, so the split rests on the fixed sides and the number of topics.
            const std::vector<bool> right = model::split_sides(fixed, {}, 0.0f);
            std::vector<const char*> out(right.size());
            std::ranges::transform(right, out.begin(), [](bool r) { return r ? "right" : "left"; });
            return out;
        }
        case model::LayoutKind::Down:
        case model::LayoutKind::Tree:
            break;
    }
    // These layouts have no left or right; a null side makes fill_node leave POSITION out.
    return std::vector<const char*>(mains.size(), nullptr);
}

// The text as paragraphs of a rich content's body.
void write_paragraphs(pugi::xml_node body, const std::string& text) {
    const std::string clean = xml_clean(text);
    std::size_t start = 0;
    // One paragraph per line, blank lines included: "a\r\n\r\nb" gives "a", an empty paragraph and
    // "b". The last piece has no line feed after it, so the loop ends only after writing it; a
    // text that ends in a line feed therefore closes with an empty paragraph.
    for (;;) {
        const std::size_t end = clean.find('\n', start);
        std::string line = clean.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The search stops at the line feed only, so the carriage return of a CRLF ending is still
        // on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pugi::xml_node p = body.append_child("p");
        if (!line.empty()) p.append_child(pugi::node_pcdata).set_value(line.c_str());
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Builds the richcontent, html, head and body skeleton and hands back the empty body for the
// caller to fill. The type tells a topic's own text ("NODE") from its note ("NOTE").
pugi::xml_node rich_body(pugi::xml_node node, const char* type) {
    pugi::xml_node rich = node.append_child("richcontent");
    rich.append_attribute("TYPE") = type;
    pugi::xml_node html = rich.append_child("html");
    html.append_child("head");
    return html.append_child("body");
}

void write_note(pugi::xml_node node, const std::string& note) { write_paragraphs(rich_body(node, "NOTE"), note); }

// A topic with a picture: its text as a rich node text, the picture above it.
void write_picture_text(pugi::xml_node node, const model::Topic& topic, const std::string& src) {
    pugi::xml_node body = rich_body(node, "NODE");
    pugi::xml_node img = body.append_child("p").append_child("img");
    img.append_attribute("src") = xml_clean(src).c_str();
    // Both sizes must be positive, else neither is written. They are rounded to whole numbers:
    // 120.4 by 80.5 becomes 120 by 81.
    if (topic.image_width > 0.0f && topic.image_height > 0.0f) {
        img.append_attribute("width") = std::to_string(std::lround(topic.image_width)).c_str();
        img.append_attribute("height") = std::to_string(std::lround(topic.image_height)).c_str();
    }
    // Without this check an empty text would still add an empty paragraph under the picture.
    if (!topic.text.empty()) write_paragraphs(body, topic.text);
}

// Every character beyond ASCII as a numeric reference, as FreeMind writes its
// own files: versions that read files in the platform's encoding still see
// the right characters. Names of elements and attributes are ASCII, so only
// texts and attribute values change. The text is valid UTF-8 (xml_clean).
std::string ascii_references(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            out += text[at++];
            continue;
        }
        // The lead byte gives the length of the sequence and the first bits of the character; each
        // following byte adds six more. For "é" (C3 A9) n is 2, cp starts as 0x03 and becomes
        // 0xE9, written as "&#xe9;".
        const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t cp = lead & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
        // The bound on at + k keeps the read inside the text if a sequence were cut short at its
        // end.
        for (std::size_t k = 1; k < n && at + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
        char buf[16];
        std::snprintf(buf, sizeof buf, "&#x%x;", static_cast<unsigned>(cp));
        out += buf;
        at += n;
    }
    return out;
}

using Outgoing = std::unordered_map<model::TopicId, std::vector<const model::Relation*>>;

// Besides the topic's own attributes, this carries what is stored under reserved names: labels,
// the date and the boundary's label.
void add_attribute(pugi::xml_node node, std::string_view name, const std::string& value) {
    pugi::xml_node attribute = node.append_child("attribute");
    attribute.append_attribute("NAME") = xml_clean(std::string(name)).c_str();
    attribute.append_attribute("VALUE") = xml_clean(value).c_str();
}

// The LINK of a topic: a link to a topic of this sheet names its node; a
// link into another sheet has no node in this file and is left out.
std::string link_of(const model::Topic& topic, std::size_t sheet_index) {
    if (!model::is_topic_link(topic.link)) return xml_clean(topic.link);
    const auto link = model::parse_topic_link(topic.link);
    // A link that cannot be parsed is treated like one into another sheet: the empty result makes
    // fill_node write no LINK. Topic 7 of this sheet gives "#ID_7".
    if (!link || link->sheet != sheet_index) return {};
    return "#" + node_id(link->topic);
}

// Where the topic's picture is, relative to the map; empty for none.
struct PictureNames {
    // Borrowed, like the folder view below: both must outlive this object. Null means that no
    // topic shows a picture.
    const std::vector<model::Resource>* resources = nullptr;
    std::string_view folder;
    [[nodiscard]] std::string of(const model::Topic& topic) const {
        if (!resources || topic.image.empty()) return {};
        // An image whose resource is not found counts as no picture, so the topic falls back to a
        // plain TEXT.
        const model::Resource* r = model::find_resource(*resources, topic.image);
        return r ? std::string(folder) + "/" + resource_file_name(*r) : std::string();
    }
};

void fill_node(pugi::xml_node node, const model::Topic& topic, const model::Sheet& sheet, std::size_t sheet_index, const Outgoing& outgoing,
               const char* side, const PictureNames& pictures) {
    // Decides where the text goes: into the TEXT attribute without a picture, into the rich node
    // text with one, never into both.
    const std::string picture = pictures.of(topic);
    if (picture.empty()) node.append_attribute("TEXT") = xml_clean(topic.text).c_str();
    node.append_attribute("ID") = node_id(topic.id).c_str();
    // A collapsed topic without children has nothing to fold, so the flag is dropped.
    if (topic.collapsed && !topic.children.empty()) node.append_attribute("FOLDED") = "true";
    if (side != nullptr) node.append_attribute("POSITION") = side;
    // An unset colour and NO_COLOR both write nothing, here and for the fill and the branch.
    if (topic.text_color && *topic.text_color != model::NO_COLOR) node.append_attribute("COLOR") = hex_color(*topic.text_color).c_str();
    if (topic.fill && *topic.fill != model::NO_COLOR) node.append_attribute("BACKGROUND_COLOR") = hex_color(*topic.fill).c_str();
    if (!is_blank(topic.link)) {
        if (const std::string link = link_of(topic, sheet_index); !link.empty()) node.append_attribute("LINK") = link.c_str();
    }
    if (topic.branch_color && *topic.branch_color != model::NO_COLOR)
        node.append_child("edge").append_attribute("COLOR") = hex_color(*topic.branch_color).c_str();
    // Unset bold and bold explicitly off are treated alike. The font element appears only when at
    // least one of the three has something to say; a size of 13.6 is written as 14.
    if (topic.bold.value_or(false) || topic.italic || topic.font_size) {
        pugi::xml_node font = node.append_child("font");
        font.append_attribute("NAME") = "SansSerif";
        if (topic.font_size) font.append_attribute("SIZE") = std::to_string(static_cast<int>(std::lround(*topic.font_size))).c_str();
        if (topic.bold.value_or(false)) font.append_attribute("BOLD") = "true";
        if (topic.italic) font.append_attribute("ITALIC") = "true";
    }
    for (const std::string& marker : topic.markers) {
        // Markers without a builtin icon are skipped. The view is copied to a string because a
        // view need not end in a null character.
        if (const std::string_view icon = marker_to_freemind(marker); !icon.empty())
            node.append_child("icon").append_attribute("BUILTIN") = std::string(icon).c_str();
    }
    if (topic.boundary) node.append_child("cloud");
    for (const model::Attribute& attribute : topic.attributes) add_attribute(node, attribute.name, attribute.value);
    // One element per label, all under the same name.
    for (const std::string& label : topic.labels) add_attribute(node, FREEMIND_LABEL, label);
    if (topic.date) {
        // A date that cannot be formatted is left out and the rest of the topic is still written.
        if (const auto date = model::format_iso_date(*topic.date)) add_attribute(node, FREEMIND_DATE, *date);
    }
    // The cloud element is written without a text, so the label travels as an attribute, and only
    // while the boundary itself exists.
    if (topic.boundary && !topic.boundary_label.empty()) add_attribute(node, FREEMIND_BOUNDARY, topic.boundary_label);
    if (!picture.empty()) write_picture_text(node, topic, picture);
    if (!is_blank(topic.note)) write_note(node, topic.note);
    const auto relations = outgoing.find(topic.id);
    // Returns early for topics without outgoing relations, so output meant for every topic has to
    // stand above this line.
    if (relations == outgoing.end()) return;
    for (const model::Relation* r : relations->second) {
        const model::Relation& relation = *r;
        // An arrow to a topic the sheet does not hold would name a node that is not in the map.
        if (sheet.get(relation.to) == nullptr) continue;
        pugi::xml_node arrow = node.append_child("arrowlink");
        arrow.append_attribute("DESTINATION") = node_id(relation.to).c_str();
        // The prefix keeps the arrow's id apart from that of a topic with the same number:
        // relation 7 is "Arrow_ID_7".
        arrow.append_attribute("ID") = ("Arrow_" + node_id(relation.id)).c_str();
        arrow.append_attribute("STARTARROW") = "None";
        arrow.append_attribute("ENDARROW") = "Default";
        if (!relation.label.empty()) arrow.append_attribute("MIDDLE_LABEL") = xml_clean(relation.label).c_str();
    }
}

}  // namespace

std::string freemind_text(const model::Sheet& sheet, std::size_t sheet_index, const std::vector<model::Resource>* resources,
                          std::string_view pictures) {
    // An empty folder name switches pictures off even when resources are given.
    const PictureNames names{pictures.empty() ? nullptr : resources, pictures};
    pugi::xml_document doc;
    pugi::xml_node map = doc.append_child("map");
    // Freeplane takes a map for its own only by this version ("freeplane"
    // and a version it knows). FreeMind reads it through its converter for
    // maps of other versions.
    map.append_attribute("version") = FREEPLANE_VERSION.data();
    const model::Topic* root = sheet.get(sheet.root);
    if (root == nullptr) return xml_string(doc, false);
    // Arrow links are written inside their start topic.
    Outgoing outgoing;
    // The pointers refer into sheet.relations, which stays unchanged during the call. Relations
    // with the same start keep their order.
    for (const model::Relation& relation : sheet.relations) outgoing[relation.from].push_back(&relation);
    struct Work {
        const model::Topic* topic = nullptr;
        pugi::xml_node parent;
        const char* side = nullptr;
    };
    // An explicit stack instead of recursion, so a very deep map cannot exhaust the call stack.
    std::vector<Work> stack{{root, map, nullptr}};
    std::unordered_set<model::TopicId> seen{sheet.root};
    std::vector<const model::Topic*> kids;
    while (!stack.empty()) {
        // Copied before the pop, which destroys the entry; the pushes below may also move the
        // stack's storage.
        Work work = stack.back();
        stack.pop_back();
        pugi::xml_node node = work.parent.append_child("node");
        fill_node(node, *work.topic, sheet, sheet_index, outgoing, work.side, names);
        kids.clear();
        for (model::TopicId child : work.topic->children) {
            const model::Topic* next = sheet.get(child);
            // Skips ids without a topic and topics already taken. A topic listed twice is written
            // once, and a cycle cannot keep the loop running; the root is in the set from the
            // start.
            if (next != nullptr && seen.insert(child).second) kids.push_back(next);
        }
        const bool main = work.topic->id == sheet.root;
        const std::vector<const char*> sides = main ? positions(sheet, kids) : std::vector<const char*>(kids.size(), nullptr);
        // Pushed in reverse so that they come off in order: for A, B, C the stack receives C, B,
        // A, and A is written with its whole subtree before B.
        for (std::size_t i = kids.size(); i-- > 0;) stack.push_back({kids[i], node, sides[i]});
    }
    // Has to run on the finished XML: put into the texts beforehand, the references would have
    // their ampersands escaped by the XML writer.
    return ascii_references(xml_string(doc, false));
}

std::expected<void, std::string> export_freemind(const model::Document& doc, const std::filesystem::path& path) {
    // An active index past the last sheet falls back to the first. The same index goes to
    // freemind_text, which compares topic links with it.
    const std::size_t active = doc.active < doc.sheets.size() ? std::size_t(doc.active) : 0;
    const std::string folder = picture_folder(path);
    // Nothing on disk has been touched yet, so a failure here leaves an existing map as it was.
    // The folder name used for the picture references is the one the pictures are written to
    // below.
    const auto text = guard_memory([&] {
        return doc.sheets.empty() ? freemind_text(model::Sheet{}, 0) : freemind_text(doc.sheets[active], active, &doc.resources, folder);
    });
    if (!text) return std::unexpected(text.error());
    // Pictures go first: if they fail, the old map file is not replaced.
    if (auto written = write_pictures(doc, doc.sheets.empty() ? nullptr : &doc.sheets[active], path.parent_path() / folder); !written)
        return written;
    return replace_file(path, *text);
}

}  // namespace io
