// Writing an XMind workbook.
//
// Index
//   [SECTION] Topics ......... topic_json, sheet objects, content.json
//   [SECTION] Compact JSON ... an iterative writer
//   [SECTION] Archive ........ the ZIP in memory, then an atomic replace
//
// The JSON library's own dump recurses once per nesting level, and a topic
// costs three levels (object, children, attached): a deep chain of topics
// would overflow the call stack. The tree is therefore built bottom-up from a
// preorder list and written by compact_json with an explicit stack.

#include "io/xmind/xmind.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include <zip.h>

#include "io/color_text.h"
#include "io/file_access.h"
#include "io/markdown/markdown_text.h"
#include "io/native/native.h"
#include "io/out_of_memory.h"
#include "io/resources.h"
#include "io/xmind/xmind_markers.h"
#include "io/xmind/xmind_parts.h"
#include "model/sides.h"
#include "model/topic_link.h"

namespace io {

using nlohmann::json;

//----- [SECTION] Topics -----

std::string xmind_topic_id(std::size_t s, model::TopicId id) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "mm%zut%08llu", s, static_cast<unsigned long long>(id));
    return buf;
}

namespace {

// XMind's structure for ours; each reads back as the same (layout_from_xmind).
std::string_view xmind_structure(model::LayoutKind layout) {
    switch (layout) {
        case model::LayoutKind::Mindmap:
            return "org.xmind.ui.map.unbalanced";
        case model::LayoutKind::Clockwise:
            return "org.xmind.ui.map.clockwise";
        case model::LayoutKind::Right:
            return "org.xmind.ui.logic.right";
        case model::LayoutKind::Left:
            return "org.xmind.ui.logic.left";
        case model::LayoutKind::Down:
            return "org.xmind.ui.org-chart.down";
        case model::LayoutKind::Tree:
            return "org.xmind.ui.tree.right";
    }
    return "org.xmind.ui.map.unbalanced";
}

// The href of a topic: a topic link names the target's XMind id; one into a
// sheet that is gone has no id to name and is left out.
std::string xmind_href(const model::Topic& topic) {
    if (!model::is_topic_link(topic.link)) return topic.link;
    const auto link = model::parse_topic_link(topic.link);
    if (!link || link->sheet == model::NO_SHEET) return {};
    return std::string(XMIND_TOPIC_LINK) + xmind_topic_id(link->sheet, link->topic);
}

// The topic's own style in XMind's properties; empty when it has none.
json style_properties(const model::Topic& topic) {
    json properties = json::object();
    const auto color = [&](const char* name, const std::optional<model::Rgb>& c) {
        if (c) properties[name] = *c == model::NO_COLOR ? std::string("none") : hex_color(*c);
    };
    color("svg:fill", topic.fill);
    color("border-line-color", topic.border);
    color("fo:color", topic.text_color);
    color("line-color", topic.branch_color);
    if (topic.font_size) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%gpt", static_cast<double>(*topic.font_size));
        properties["fo:font-size"] = buf;
    }
    if (topic.bold) properties["fo:font-weight"] = *topic.bold ? "bold" : "normal";
    if (topic.italic) properties["fo:font-style"] = "italic";
    if (topic.underline_text || topic.strike) {
        properties["fo:text-decoration"] = topic.underline_text && topic.strike ? "underline line-through"
                                           : topic.underline_text               ? "underline"
                                                                                : "line-through";
    }
    if (topic.align == model::Align::Left) properties["fo:text-align"] = "left";
    if (topic.align == model::Align::Right) properties["fo:text-align"] = "right";
    return properties;
}

// The members of one topic object except children.
json topic_fields(const model::Topic& topic, std::size_t s, const model::Sheet& sheet, bool is_root) {
    json object = json::object();
    object["id"] = xmind_topic_id(s, topic.id);
    object["class"] = "topic";
    object["title"] = topic.text;
    if (is_root) object["structureClass"] = std::string(xmind_structure(sheet.layout));
    if (!is_blank(topic.note)) object["notes"]["plain"]["content"] = topic.note;
    json markers = json::array();
    for (const std::string& marker : topic.markers) {
        if (const std::string_view xmind = marker_to_xmind(marker); !xmind.empty())
            markers.push_back(json{{"markerId", std::string(xmind)}});
    }
    // Markers of XMind's own that we keep without showing them go back as they came.
    for (const std::string& marker : topic.unknown_markers) markers.push_back(json{{"markerId", marker}});
    if (!markers.empty()) object["markers"] = std::move(markers);
    json labels = json::array();
    for (const std::string& label : topic.labels) labels.push_back(label);
    if (topic.date) labels.push_back(std::string(MD_DATE) + " " + model::format_date(*topic.date));
    if (!labels.empty()) object["labels"] = std::move(labels);
    if (!is_blank(topic.link)) {
        if (std::string href = xmind_href(topic); !href.empty()) object["href"] = std::move(href);
    }
    if (topic.collapsed) object["branch"] = "folded";
    if (json properties = style_properties(topic); !properties.empty())
        object["style"] = json{{"id", "mm" + std::to_string(s) + "s" + std::to_string(topic.id)}, {"properties", std::move(properties)}};
    return object;
}

// The topic's picture as XMind names it: the archive entry and the size shown.
void add_image(json& object, const model::Topic& topic, const std::vector<model::Resource>& resources) {
    if (topic.image.empty()) return;
    const model::Resource* resource = model::find_resource(resources, topic.image);
    if (!resource) return;
    json image{{"src", "xap:resources/" + resource_file_name(*resource)}};
    if (topic.image_width > 0.0f && topic.image_height > 0.0f) {
        image["width"] = topic.image_width;
        image["height"] = topic.image_height;
    }
    object["image"] = std::move(image);
}

// A boundary around one branch: XMind keeps it on the parent, naming the
// child by its place among the attached children (the root by "master").
json boundary_json(const model::Topic& topic, std::size_t s, std::string range) {
    return json{
        {"id", "mm" + std::to_string(s) + "b" + std::to_string(topic.id)}, {"range", std::move(range)}, {"title", topic.boundary_label}};
}

}  // namespace

json topic_json(const model::Sheet& sheet, std::size_t s, model::TopicId id, bool is_root, const std::vector<model::Resource>* resources) {
    // Preorder list of the subtree; each node remembers its children's places
    // in the list. A child that is missing, or already met (a damaged map with
    // a cycle), is left out rather than written twice or forever.
    struct Node {
        const model::Topic* topic = nullptr;
        std::vector<std::size_t> children;
    };
    std::vector<Node> nodes;
    std::unordered_set<model::TopicId> seen;
    const model::Topic* top = sheet.get(id);
    if (top == nullptr) return json::object();
    std::vector<std::pair<const model::Topic*, std::size_t>> stack{{top, std::size_t(-1)}};
    seen.insert(id);
    while (!stack.empty()) {
        const auto [topic, parent] = stack.back();
        stack.pop_back();
        const std::size_t index = nodes.size();
        nodes.push_back({topic, {}});
        if (parent != std::size_t(-1)) nodes[parent].children.push_back(index);
        for (auto child = topic->children.rbegin(); child != topic->children.rend(); ++child) {
            const model::Topic* next = sheet.get(*child);
            if (next != nullptr && seen.insert(*child).second) stack.emplace_back(next, index);
        }
    }
    // The stack pops the first child first, so each children list is in
    // order; children always stand after their parent, so building the
    // objects from the end finds every child complete.
    std::vector<json> objects(nodes.size());
    for (std::size_t i = nodes.size(); i-- > 0;) {
        objects[i] = topic_fields(*nodes[i].topic, s, sheet, is_root && i == 0);
        if (resources) add_image(objects[i], *nodes[i].topic, *resources);
        json boundaries = json::array();
        if (nodes[i].topic->boundary && is_root && i == 0) boundaries.push_back(boundary_json(*nodes[i].topic, s, "master"));
        if (!nodes[i].children.empty()) {
            json attached = json::array();
            for (std::size_t k = 0; k < nodes[i].children.size(); ++k) {
                const std::size_t child = nodes[i].children[k];
                if (nodes[child].topic->boundary)
                    boundaries.push_back(boundary_json(*nodes[child].topic, s, "(" + std::to_string(k) + "," + std::to_string(k) + ")"));
                attached.push_back(std::move(objects[child]));
            }
            objects[i]["children"]["attached"] = std::move(attached);
        }
        if (!boundaries.empty()) objects[i]["boundaries"] = std::move(boundaries);
    }
    return std::move(objects[0]);
}

namespace {

// The sides of a two-sided map as XMind can keep them: a number of main
// topics from the first on that stand right. Only when some main topic has
// a fixed side (the others XMind balances itself), and only when the sides
// the count gives come right ones first.
std::optional<std::size_t> xmind_right_number(const model::Sheet& sheet) {
    const model::Topic* root = sheet.get(sheet.root);
    if (root == nullptr || sheet.layout != model::LayoutKind::Mindmap) return std::nullopt;
    std::vector<model::FixedSide> fixed;
    for (const model::TopicId id : root->children) {
        const model::Topic* topic = sheet.get(id);
        fixed.push_back(topic != nullptr ? topic->side : model::FixedSide::Auto);
    }
    if (std::ranges::all_of(fixed, [](model::FixedSide side) { return side == model::FixedSide::Auto; })) return std::nullopt;
    const std::vector<bool> right = model::split_sides(fixed, {}, 0.0f);
    const std::size_t count = std::size_t(std::ranges::count(right, true));
    for (std::size_t i = 0; i < right.size(); ++i) {
        if (right[i] != (i < count)) return std::nullopt;
    }
    return count;
}

}  // namespace

json xmind_content(const model::Document& doc) {
    json content = json::array();
    for (std::size_t s = 0; s < doc.sheets.size(); ++s) {
        const model::Sheet& sheet = doc.sheets[s];
        json object = json::object();
        object["class"] = "sheet";
        object["id"] = "mm" + std::to_string(s) + "sheet";
        object["title"] = sheet.title;
        object["rootTopic"] = topic_json(sheet, s, sheet.root, true, &doc.resources);
        if (const auto right = xmind_right_number(sheet)) {
            object["rootTopic"]["extensions"] = json::array(
                {json{{"provider", std::string(XMIND_UNBALANCED)},
                      {"content", json::array({json{{"name", std::string(XMIND_RIGHT_NUMBER)}, {"content", std::to_string(*right)}}})}}});
        }
        if (!sheet.relations.empty()) {
            json relationships = json::array();
            for (const model::Relation& relation : sheet.relations) {
                // XMind's schema requires both control points of the curve;
                // at angle 0 they lie on the line between the two ends.
                const json point = {{"amount", 0.3}, {"angle", 0.0}};
                relationships.push_back(json{{"controlPoints", {{"0", point}, {"1", point}}},
                                             {"end1Id", xmind_topic_id(s, relation.from)},
                                             {"end2Id", xmind_topic_id(s, relation.to)},
                                             {"id", "mm" + std::to_string(s) + "r" + std::to_string(relation.id)},
                                             {"title", relation.label}});
            }
            object["relationships"] = std::move(relationships);
        }
        content.push_back(std::move(object));
    }
    return content;
}

//----- [SECTION] Compact JSON -----

std::string compact_json(const json& value) {
    const auto scalar = [](const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); };
    struct Frame {
        const json* container = nullptr;
        json::const_iterator next;
        bool first = true;
    };
    std::string out;
    std::vector<Frame> stack;
    const auto open = [&](const json& v) {
        if (v.is_object() || v.is_array()) {
            out += v.is_object() ? '{' : '[';
            stack.push_back({&v, v.cbegin(), true});
        } else {
            out += scalar(v);
        }
    };
    open(value);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.container->cend()) {
            out += frame.container->is_object() ? '}' : ']';
            stack.pop_back();
            continue;
        }
        if (!frame.first) out += ',';
        frame.first = false;
        const auto it = frame.next++;
        if (frame.container->is_object()) {
            out += scalar(json(it.key()));
            out += ':';
        }
        open(*it);  // may grow the stack: `frame` is not used after this
    }
    return out;
}

//----- [SECTION] Archive -----

namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

std::string source_error(zip_source_t* source) { return zip_error_strerror(zip_source_error(source)); }

// The archive bytes that the buffer source holds after zip_close.
std::expected<std::string, std::string> source_bytes(zip_source_t* source) {
    if (zip_source_open(source) < 0) return std::unexpected(source_error(source));
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_source_read(source, chunk, sizeof chunk);
        if (n < 0) {
            std::string text = source_error(source);
            zip_source_close(source);
            return std::unexpected(text);
        }
        if (n == 0) break;
        bytes.append(chunk, std::size_t(n));
    }
    zip_source_close(source);
    return bytes;
}

}  // namespace

std::expected<std::string, std::string> xmind_archive(const model::Document& doc) {
    const std::string content = compact_json(xmind_content(doc));
    const std::string metadata = compact_json(json{{"creator", {{"name", "Zindrel:Mind"}, {"version", "1.0"}}}});
    json files{{"content.json", json::object()}, {"metadata.json", json::object()}};
    // Every picture a topic shows, once, under resources/.
    std::vector<std::pair<std::string, std::string_view>> pictures;
    for (const model::Resource& resource : doc.resources) {
        const bool shown = std::ranges::any_of(doc.sheets, [&](const model::Sheet& sheet) {
            return std::ranges::any_of(sheet.topics, [&](const auto& entry) { return entry.second.image == resource.hash; });
        });
        if (!shown) continue;
        pictures.emplace_back("resources/" + resource_file_name(resource), resource.data.view());
        files[pictures.back().first] = json::object();
    }
    const std::string manifest = compact_json(json{{"file-entries", std::move(files)}});
    std::vector<std::pair<std::string, std::string_view>> entries{
        {"content.json", content}, {"metadata.json", metadata}, {"manifest.json", manifest}};
    entries.insert(entries.end(), pictures.begin(), pictures.end());

    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> out(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!out) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected(text);
    }
    // The archive would free the source on closing; we still read it then.
    zip_source_keep(out.get());
    std::unique_ptr<zip_t, ZipDiscard> zip(zip_open_from_source(out.get(), ZIP_TRUNCATE, &error));
    if (!zip) {
        zip_source_free(out.get());  // the reference the archive did not take
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected(text);
    }
    zip_error_fini(&error);

    for (const auto& [name, bytes] : entries) {
        zip_source_t* data = zip_source_buffer(zip.get(), bytes.data(), bytes.size(), 0);
        if (data == nullptr) return std::unexpected(std::string(zip_strerror(zip.get())));
        const zip_int64_t index = zip_file_add(zip.get(), name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return std::unexpected(std::string(zip_strerror(zip.get())));
        }
        const auto at = zip_uint64_t(index);
        // DOS date 1980-01-01 (day 1, month 1, year 0) at 00:00: the format's
        // earliest time, so that an export of the same map is the same file.
        constexpr zip_uint16_t DOS_DATE = (1u << 5) | 1u;
        constexpr zip_uint32_t REGULAR_RW_R_R = 0100644u << 16;
        if (zip_set_file_compression(zip.get(), at, ZIP_CM_DEFLATE, 6) < 0 || zip_file_set_dostime(zip.get(), at, 0, DOS_DATE, 0) < 0 ||
            zip_file_set_external_attributes(zip.get(), at, 0, ZIP_OPSYS_UNIX, REGULAR_RW_R_R) < 0)
            return std::unexpected(std::string(zip_strerror(zip.get())));
    }
    if (zip_close(zip.get()) < 0) return std::unexpected(std::string(zip_strerror(zip.get())));
    static_cast<void>(zip.release());  // zip_close freed it
    return source_bytes(out.get());
}

std::expected<void, std::string> export_xmind(const model::Document& doc, const std::filesystem::path& path) {
    // libzip's texts are English: what failed comes first.
    auto bytes = guard_memory([&] { return xmind_archive(doc); });
    if (!bytes) return std::unexpected("Das XMind-Archiv lässt sich nicht anlegen: " + bytes.error());
    return replace_file(path, *bytes);
}

}  // namespace io
