#pragma once
// The member names and order of every record in its JSON form, in one place
// for the reader (json_read.cpp) and the writer (json_write.cpp).
//
// visit_fields(record, fn) calls fn(name, member) for each member in file
// order; it works on const records (writing) and mutable ones (reading).

#include <array>
#include <concepts>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "io/settings.h"
#include "model/document.h"

namespace io {

template <class R, class Base>
concept RecordOf = std::same_as<std::remove_const_t<R>, Base>;

template <RecordOf<model::Document> R, class Fn>
void visit_fields(R& doc, Fn&& fn) {
    fn("format", doc.format);
    fn("version", doc.version);
    fn("sheets", doc.sheets);
    fn("active", doc.active);
    fn("resources", doc.resources);
}

template <RecordOf<model::Sheet> R, class Fn>
void visit_fields(R& sheet, Fn&& fn) {
    fn("title", sheet.title);
    fn("topics", sheet.topics);
    fn("root", sheet.root);
    fn("relations", sheet.relations);
    fn("theme", sheet.theme);
    fn("layout", sheet.layout);
    fn("branch_style", sheet.branch_style);
    fn("line_width", sheet.line_width);
    fn("rainbow", sheet.rainbow);
    fn("branch_color", sheet.branch_color);
    fn("bg", sheet.bg);
    fn("font", sheet.font);
    fn("auto_balance", sheet.auto_balance);
    fn("compact", sheet.compact);
    fn("align_levels", sheet.align_levels);
    fn("show_notes", sheet.show_notes);
    fn("show_attributes", sheet.show_attributes);
    fn("next_id", sheet.next_id);
}

template <RecordOf<model::Topic> R, class Fn>
void visit_fields(R& topic, Fn&& fn) {
    fn("id", topic.id);
    fn("parent", topic.parent);
    fn("children", topic.children);
    fn("text", topic.text);
    fn("note", topic.note);
    fn("date", topic.date);
    fn("markers", topic.markers);
    fn("labels", topic.labels);
    fn("link", topic.link);
    fn("shape", topic.shape);
    fn("fill", topic.fill);
    fn("border", topic.border);
    fn("text_color", topic.text_color);
    fn("font_size", topic.font_size);
    fn("bold", topic.bold);
    fn("italic", topic.italic);
    fn("strike", topic.strike);
    fn("underline_text", topic.underline_text);
    fn("align", topic.align);
    fn("width", topic.width);
    fn("branch_color", topic.branch_color);
    fn("collapsed", topic.collapsed);
    fn("boundary", topic.boundary);
    fn("boundary_label", topic.boundary_label);
    fn("unknown_markers", topic.unknown_markers);
    fn("attributes", topic.attributes);
    fn("side", topic.side);
    fn("image", topic.image);
    fn("image_name", topic.image_name);
    fn("image_width", topic.image_width);
    fn("image_height", topic.image_height);
    fn("image_left", topic.image_left);
}

template <RecordOf<model::Attribute> R, class Fn>
void visit_fields(R& attribute, Fn&& fn) {
    fn("name", attribute.name);
    fn("value", attribute.value);
}

template <RecordOf<model::Resource> R, class Fn>
void visit_fields(R& resource, Fn&& fn) {
    fn("hash", resource.hash);
    fn("media_type", resource.media_type);
    fn("width", resource.width);
    fn("height", resource.height);
    fn("data", resource.data);
}

template <RecordOf<model::Relation> R, class Fn>
void visit_fields(R& relation, Fn&& fn) {
    fn("id", relation.id);
    fn("from", relation.from);
    fn("to", relation.to);
    fn("label", relation.label);
}

template <RecordOf<Settings> R, class Fn>
void visit_fields(R& settings, Fn&& fn) {
    fn("recent", settings.recent);
    fn("autosave_path", settings.autosave_path);
    fn("autosave_dirty", settings.autosave_dirty);
    fn("autosave_base_hash", settings.autosave_base_hash);
    fn("autosave_saving_hash", settings.autosave_saving_hash);
    fn("show_panel", settings.show_panel);
    fn("panel_tab", settings.panel_tab);
    fn("md", settings.md);
}

template <RecordOf<MdSettings> R, class Fn>
void visit_fields(R& md, Fn&& fn) {
    fn("heading_levels", md.heading_levels);
}

// Members the writer leaves out while they hold their default, so that files
// without them read and write exactly as before the member existed.
inline constexpr std::array<std::string_view, 10> OMITTED_WHEN_DEFAULT{"unknown_markers", "attributes", "side",       "show_attributes",
                                                                       "resources",       "image",      "image_name", "image_width",
                                                                       "image_height",    "image_left"};
[[nodiscard]] constexpr bool omitted_when_default(std::string_view name) {
    for (std::string_view omitted : OMITTED_WHEN_DEFAULT) {
        if (omitted == name) return true;
    }
    return false;
}

// Members that must be present: a bit per member in visit_fields order.
// Everything else takes its default when missing.
template <class R>
constexpr unsigned REQUIRED_FIELDS = 0;
template <>
inline constexpr unsigned REQUIRED_FIELDS<MdSettings> = 1;
// A resource without its hash or its bytes names nothing a topic could show.
template <>
inline constexpr unsigned REQUIRED_FIELDS<model::Resource> = 1u | 1u << 4;

// Serialized names of the enumerations: the enumerator names, in enum order.
inline constexpr std::array<std::string_view, 6> SHAPE_NAMES{"Auto", "Rounded", "Rect", "Pill", "Underline", "NoBorder"};
inline constexpr std::array<std::string_view, 3> ALIGN_NAMES{"Left", "Center", "Right"};
inline constexpr std::array<std::string_view, 6> LAYOUT_KIND_NAMES{"Mindmap", "Clockwise", "Right", "Left", "Down", "Tree"};
inline constexpr std::array<std::string_view, 5> BRANCH_STYLE_NAMES{"Theme", "Curve", "Elbow", "Rounded", "Straight"};
inline constexpr std::array<std::string_view, 3> FIXED_SIDE_NAMES{"Auto", "Right", "Left"};

[[nodiscard]] constexpr std::span<const std::string_view> enum_names(model::Shape) { return SHAPE_NAMES; }
[[nodiscard]] constexpr std::span<const std::string_view> enum_names(model::Align) { return ALIGN_NAMES; }
[[nodiscard]] constexpr std::span<const std::string_view> enum_names(model::LayoutKind) { return LAYOUT_KIND_NAMES; }
[[nodiscard]] constexpr std::span<const std::string_view> enum_names(model::BranchStyle) { return BRANCH_STYLE_NAMES; }
[[nodiscard]] constexpr std::span<const std::string_view> enum_names(model::FixedSide) { return FIXED_SIDE_NAMES; }

template <class E>
concept FileEnum = std::is_enum_v<E> && requires(E e) { enum_names(e); };

}  // namespace io
