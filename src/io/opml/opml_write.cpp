// Writing OPML outlines.

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "io/file_access.h"
#include "io/markdown/markdown_text.h"
#include "io/native/native.h"
#include "io/opml/opml.h"
#include "io/out_of_memory.h"
#include "io/xml_util.h"

namespace io {

namespace {

// Whether an attribute may stand in XML under this name (ASCII names only:
// other programs' names with spaces or symbols are no XML names).
bool is_xml_name(std::string_view name) {
    // Only ASCII letters and the underscore may open a name; digits, '-' and '.' may follow. So
    // "a-2" passes, while "2a" and a prefixed name such as "x:y" are refused.
    const auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    const auto rest = [&](char c) { return start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    // The empty test has to come first: name[0] and substr(1) both need at least one character.
    return !name.empty() && start(name[0]) && std::ranges::all_of(name.substr(1), rest);
}

// The topic's attributes as the outline's, each name once; the link only
// when no attribute already gives it (a feed's xmlUrl, say).
void write_attributes(pugi::xml_node outline, const model::Topic& topic) {
    // A blank link counts as already given, so a topic without one gets no "type" or "url" from
    // the lines at the end.
    bool link_given = is_blank(topic.link);
    for (const model::Attribute& attribute : topic.attributes) {
        // write_tree has already set "text" and "_note". The lookup on the outline drops repeats,
        // so the first of two equal names wins; XML forbids the same attribute twice on an
        // element.
        if (!is_xml_name(attribute.name) || attribute.name == "text" || attribute.name == "_note" ||
            outline.attribute(attribute.name.c_str()))
            continue;
        outline.append_attribute(attribute.name.c_str()) = xml_clean(attribute.value).c_str();
        const bool address = attribute.name == "url" || attribute.name == "htmlUrl" || attribute.name == "xmlUrl";
        if (address && attribute.value == topic.link) link_given = true;
    }
    if (link_given) return;
    // A type taken over from the topic's own attributes stays as it is.
    if (!outline.attribute("type")) outline.append_attribute("type") = "link";
    if (!outline.attribute("url")) outline.append_attribute("url") = xml_clean(topic.link).c_str();
}

// Walks the tree with its own stack instead of recursion, so a very deep map cannot exhaust the
// call stack.
void write_tree(pugi::xml_node body, const model::Sheet& sheet) {
    struct Work {
        const model::Topic* topic = nullptr;
        pugi::xml_node parent;
    };
    const model::Topic* root = sheet.get(sheet.root);
    if (root == nullptr) return;
    std::vector<Work> stack{{root, body}};
    // Topics already queued, the root included. An id listed twice or a cycle in the children is
    // written once, and the loop ends.
    std::unordered_set<model::TopicId> seen{sheet.root};
    std::vector<const model::Topic*> kids;
    while (!stack.empty()) {
        // Taken by value because pop_back destroys the stack's entry.
        Work work = stack.back();
        stack.pop_back();
        pugi::xml_node outline = work.parent.append_child("outline");
        outline.append_attribute("text") = xml_clean(work.topic->text).c_str();
        if (!is_blank(work.topic->note)) outline.append_attribute("_note") = xml_clean(work.topic->note).c_str();
        write_attributes(outline, *work.topic);
        kids.clear();
        for (model::TopicId child : work.topic->children) {
            const model::Topic* next = sheet.get(child);
            if (next != nullptr && seen.insert(child).second) kids.push_back(next);
        }
        // Pushed in reverse so that the first child is popped first: for children A, B the stack
        // gets B, then A, and A's outline is appended before B's.
        for (auto child = kids.rbegin(); child != kids.rend(); ++child) stack.push_back({*child, outline});
    }
}

}  // namespace

std::string opml_text(const model::Document& doc, bool all_sheets) {
    pugi::xml_document xml;
    pugi::xml_node decl = xml.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node opml = xml.append_child("opml");
    opml.append_attribute("version") = "2.0";
    // An active index past the end falls back to the first sheet.
    const std::size_t active = doc.active < doc.sheets.size() ? std::size_t(doc.active) : 0;
    const std::string title = doc.sheets.empty() ? std::string() : doc.sheets[active].title;
    opml.append_child("head").append_child("title").append_child(pugi::node_pcdata).set_value(xml_clean(title).c_str());
    pugi::xml_node body = opml.append_child("body");
    for (std::size_t s = 0; s < doc.sheets.size(); ++s) {
        if (all_sheets || s == active) write_tree(body, doc.sheets[s]);
    }
    return xml_string(xml, false);
}

std::expected<void, std::string> export_opml(const model::Document& doc, const std::filesystem::path& path, bool all_sheets) {
    // The whole text is built before replace_file is called, so running out of memory here leaves
    // an existing target untouched.
    const auto text = guard_memory([&] { return opml_text(doc, all_sheets); });
    if (!text) return std::unexpected(text.error());
    return replace_file(path, *text);
}

}  // namespace io
