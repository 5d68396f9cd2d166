// The writer walks the tree with an explicit stack: a map nested a hundred
// thousand levels deep is a valid document and must not exhaust the call stack.
// Each topic is written at most once: repair keeps a child listed under two
// parents (or a cycle such as 2→3→2), and following it again would write the
// same branch without end. Lists stop indenting at MD_INDENT_LEVELS and mark
// each deeper item with its level, so the text stays linear in the map's size.

#include "io/markdown/markdown.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <vector>

#include "io/file_access.h"
#include "io/markdown/markdown_links.h"
#include "io/markdown/markdown_text.h"
#include "io/out_of_memory.h"
#include "io/resources.h"
#include "markers/catalog.h"

namespace io {

namespace {

// The head of a topic line: marker emoji, then the text on one line with
// whatever would read as markup escaped.
std::string topic_head(const model::Topic& topic, MdPlace place, const MdOptions& options) {
    std::string head;
    if (options.with_markers) {
        for (const std::string& marker : topic.markers) {
            if (const markers::MarkerDef* def = markers::find(marker)) {
                head += def->glyph;
                head += ' ';
            }
        }
    }
    const std::string_view text = trim(topic.text);
    if (text.empty()) {
        head += MD_UNTITLED;
    } else if (text == MD_UNTITLED) {
        head += '\\';  // the placeholder's own text, not the placeholder
        head += text;
    } else {
        // A heading or item is one line: its line breaks are written as
        // "<br>", which renderers show as one and our reader reads as one.
        const std::vector<std::string_view> lines = split_lines(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) head += MD_BREAK;
            head += escape_markdown(lines[i], i == 0 ? place : MdPlace::Heading);
        }
    }
    return head;
}

// Whether a link reads as an autolink: a scheme of two to 32 characters, a
// colon, and no white space, control characters or angle brackets.
bool is_autolink(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon < 2 || colon > 32 || colon == std::string_view::npos) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(url[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '.' && c != '-') return false;
    }
    return std::ranges::none_of(url, [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == 0x7F; });
}

// "<https://…>", or for an address that is no autolink ("./docs/a.md",
// "#Anleitung") an inline link with the address as its text, so that every
// renderer shows a link.
std::string meta_link(std::string_view link) {
    if (is_autolink(link)) return "<" + std::string(link) + ">";
    return "[" + escape_markdown(link, MdPlace::Heading) + "]" + link_destination(link, {});
}

// A name or value of the attributes part: every ASCII punctuation mark
// escaped (the ones that would start markup, end the italics or split the
// part), so that renderers show it as it is and our reader splits only where
// we did; the middle dot of the separator as its entity.
void append_attribute_text(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            out += ' ';
        } else if (text.substr(i).starts_with("\xC2\xB7")) {
            out += "&middot;";
            ++i;
        } else {
            if (std::ispunct(static_cast<unsigned char>(c))) out += '\\';
            out += c;
        }
    }
}

// Date, labels, link and attributes joined by " · "; empty when none applies.
std::string topic_meta(const model::Topic& topic, const MdOptions& options) {
    std::string meta;
    const auto part = [&](std::string_view text) {
        if (!meta.empty()) meta += MD_META_SEPARATOR;
        meta += text;
    };
    if (options.with_dates && topic.date) part(std::string(MD_DATE) + " " + model::format_date(*topic.date));
    if (options.with_labels && !topic.labels.empty()) {
        std::string labels = std::string(MD_LABEL) + " ";
        for (std::size_t i = 0; i < topic.labels.size(); ++i) {
            if (i > 0) labels += ' ';
            labels += '`';
            labels += topic.labels[i];
            labels += '`';
        }
        part(labels);
    }
    if (options.with_links) {
        const std::string_view link = trim(topic.link);
        if (!link.empty()) part(std::string(MD_LINK) + " " + meta_link(link));
    }
    if (!topic.attributes.empty()) {
        std::string attributes = std::string(MD_ATTRIBUTES) + " ";
        for (std::size_t i = 0; i < topic.attributes.size(); ++i) {
            if (i > 0) attributes += "; ";
            append_attribute_text(attributes, topic.attributes[i].name);
            attributes += " = ";
            append_attribute_text(attributes, topic.attributes[i].value);
        }
        part(attributes);
    }
    return meta;
}

// One topic's own lines, without its children.
// "![name](folder/file)" for the topic's picture kept beside the file; empty without.
std::string picture_line(const model::Topic& topic, const MdOptions& options) {
    if (options.pictures.empty() || !options.resources || topic.image.empty()) return {};
    const model::Resource* r = model::find_resource(*options.resources, topic.image);
    if (!r) return {};
    std::string name;
    for (char c : topic.image_name)
        if (c != '[' && c != ']' && c != '\\' && c != '\n') name += c;
    return "![" + name + "](" + options.pictures + "/" + resource_file_name(*r) + ")";
}

void write_topic_lines(const model::Topic& topic, unsigned depth, unsigned levels, const MdOptions& options, std::string& out) {
    const bool heading = depth < levels;
    const std::string picture = picture_line(topic, options);
    const std::string head = topic_head(topic, heading ? MdPlace::Heading : MdPlace::Item, options);
    const std::string meta = topic_meta(topic, options);
    std::vector<std::string_view> note_lines;
    if (options.with_notes) {
        const std::string_view note = trim_blank_lines(topic.note);
        if (!note.empty()) note_lines = split_lines(note);
    }
    if (heading) {
        out.append(depth + 1, '#');
        out += ' ';
        out += head;
        out += "\n\n";
        if (!picture.empty()) {
            out += picture;
            out += "\n\n";
        }
        if (!meta.empty()) {
            out += '*';
            out += meta;
            out += "*\n\n";
        }
        if (!note_lines.empty()) {
            for (std::string_view line : note_lines) {
                out += "> ";
                out += line;
                out += '\n';
            }
            out += '\n';
        }
        return;
    }
    const std::size_t level = std::size_t(depth - levels);  // 0 for the list's top items
    const std::size_t indent = 2 * std::min(level, MD_INDENT_LEVELS);
    out.append(indent, ' ');
    out += "- ";
    out += head;
    if (level > MD_INDENT_LEVELS) append_depth_mark(out, level + 1);
    if (!meta.empty()) {
        out += MD_ITEM_META;
        out += meta;
        out += '*';
    }
    out += '\n';
    if (!picture.empty()) {
        out.append(indent + 2, ' ');
        out += picture;
        out += '\n';
    }
    for (std::string_view line : note_lines) {
        out.append(indent + 2, ' ');
        out += "> ";
        out += line;
        out += '\n';
    }
}

}  // namespace

void write_md(const model::Sheet& sheet, model::TopicId id, unsigned depth, const MdOptions& options, std::string& out) {
    const unsigned levels = options.heading_levels < 1 ? 1 : options.heading_levels;
    // A frame either writes a topic (and schedules its children) or, once the
    // children are done, writes the blank line after the deepest heading's list.
    struct Frame {
        model::TopicId id = 0;
        unsigned depth = 0;
        bool close = false;
    };
    std::vector<Frame> stack{{id, depth, false}};
    std::unordered_set<model::TopicId> written;
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.close) {
            out += '\n';
            continue;
        }
        const model::Topic* topic = sheet.get(frame.id);
        if (topic == nullptr || !written.insert(frame.id).second) continue;
        write_topic_lines(*topic, frame.depth, levels, options, out);
        if (frame.depth + 1 == levels && !topic->children.empty()) stack.push_back({0, 0, true});
        for (auto child = topic->children.rbegin(); child != topic->children.rend(); ++child)
            stack.push_back({*child, frame.depth + 1, false});
    }
}

std::string sheet_to_markdown(const model::Sheet& sheet, model::TopicId start, const MdOptions& options) {
    std::string out;
    write_md(sheet, start, 0, options, out);
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
    return out;
}

std::string doc_to_markdown(const model::Document& doc, const MdOptions& options) {
    if (!options.all_maps) {
        if (doc.active >= doc.sheets.size()) return {};
        const model::Sheet& sheet = doc.sheets[doc.active];
        return sheet_to_markdown(sheet, sheet.root, options);
    }
    std::string out;
    for (std::size_t i = 0; i < doc.sheets.size(); ++i) {
        if (i > 0) out += MD_SHEET_SEPARATOR;
        out += sheet_to_markdown(doc.sheets[i], doc.sheets[i].root, options);
    }
    return out;
}

std::expected<void, std::string> export_markdown(const model::Document& doc, MdOptions options, const std::filesystem::path& path) {
    options.pictures = picture_folder(path);
    options.resources = &doc.resources;
    const auto text = guard_memory([&] { return doc_to_markdown(doc, options); });
    if (!text) return std::unexpected(text.error());
    const model::Sheet* sheet = options.all_maps || doc.active >= doc.sheets.size() ? nullptr : &doc.sheets[doc.active];
    if (auto written = write_pictures(doc, sheet, path.parent_path() / options.pictures); !written) return written;
    return replace_file(path, *text);
}

}  // namespace io
