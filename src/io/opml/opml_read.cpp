// Reading OPML outlines.

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "io/opml/opml.h"
#include "io/xml_util.h"

namespace io {

namespace {

bool is_outline(const pugi::xml_node& n) { return n.type() == pugi::node_element && std::string_view(n.name()) == "outline"; }

void fill_topic(model::Topic& topic, const pugi::xml_node& outline, ImportReport& report) {
    if (const pugi::xml_attribute text = outline.attribute("text"))
        topic.text = text.value();
    else
        topic.text = outline.attribute("title").value();
    topic.note = outline.attribute("_note").value();
    // The addresses up to the one that becomes the link are read (a refused
    // one is counted as a lost link).
    std::size_t links_read = 0;
    constexpr std::array<std::string_view, 3> LINKS{"url", "htmlUrl", "xmlUrl"};
    while (links_read < LINKS.size()) {
        const std::string_view url = outline.attribute(LINKS[links_read++].data()).value();
        if (!url.empty() && keep_link(url, report)) {
            topic.link = url;
            break;
        }
    }
    // Everything else an outline says (a feed's addresses, its type, a
    // description, a program's own attributes) stays with the topic, in the
    // file's order, and is written back: a subscription list survives. A
    // plain link (type "link", url) is the topic's link alone.
    for (const pugi::xml_attribute attribute : outline.attributes()) {
        const std::string_view name = attribute.name();
        const std::string_view value = attribute.value();
        if (name == "text" || name == "_note" || (name == "type" && value == "link") || (name == "url" && value == topic.link)) continue;
        topic.attributes.push_back({std::string(name), std::string(value)});
    }
}

}  // namespace

std::expected<Loaded, std::string> read_opml(std::string_view bytes, const std::string& title) {
    auto parsed = parse_xml(bytes, "Die Datei", NotUtf8::Latin1);
    if (!parsed) return std::unexpected(parsed.error());
    const pugi::xml_node opml = (*parsed)->document_element();
    if (std::string_view(opml.name()) != "opml")
        return std::unexpected("Keine OPML-Datei (Wurzelelement \"" + std::string(opml.name()) + "\" statt \"opml\")");
    const pugi::xml_node head_title = child_element(child_element(opml, "head"), "title");
    std::string name = head_title ? element_text(head_title) : title;
    if (name.empty()) name = title;
    std::vector<pugi::xml_node> tops;
    for (pugi::xml_node n : child_element(opml, "body").children()) {
        if (is_outline(n)) tops.push_back(n);
    }
    Loaded loaded;
    model::Sheet sheet = model::Sheet::make(name, name);
    struct Work {
        pugi::xml_node node;
        model::TopicId parent = 0;  // 0: fills the root
    };
    std::vector<Work> stack;
    if (tops.size() == 1) {
        stack.push_back({tops[0], 0});
    } else {
        for (auto top = tops.rbegin(); top != tops.rend(); ++top) stack.push_back({*top, sheet.root});
    }
    std::vector<pugi::xml_node> kids;
    while (!stack.empty()) {
        const Work work = stack.back();
        stack.pop_back();
        const model::TopicId id = work.parent == 0 ? sheet.root : sheet.add_child(work.parent, "");
        fill_topic(*sheet.get_mut(id), work.node, loaded.report);
        kids.clear();
        for (pugi::xml_node child : work.node.children()) {
            if (is_outline(child)) kids.push_back(child);
        }
        for (auto child = kids.rbegin(); child != kids.rend(); ++child) stack.push_back({*child, id});
    }
    loaded.doc.sheets = {std::move(sheet)};
    loaded.doc.repair();
    return loaded;
}

}  // namespace io
