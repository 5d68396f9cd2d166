// Reading XMind 8's "content.xml" (namespace urn:xmind:xmap:xmlns:content:2.0).
//
// The XML form holds the same workbook as the newer JSON one, with other
// names: <sheet> with <topic> and <title>, <children><topics type="attached">,
// <marker-refs><marker-ref marker-id>, <notes><plain> (or <html>), <labels>,
// xlink:href, <boundaries>, <relationships><relationship end1 end2>. The
// markers, structures, boundaries and relationships go through the same
// rules as the JSON import, so both forms of a workbook open alike.

#include <string>
#include <utility>
#include <vector>

#include "io/xmind/xmind.h"
#include "io/xmind/xmind_parts.h"
#include "io/xml_util.h"

namespace io {

namespace {

// <children><topics type="…"> of a topic: attached first, then detached;
// summaries and callouts are counted (with their subtrees) and left out.
struct ChildLists {
    // Both lists keep file order. A place in `attached` is what the children's order and the
    // boundaries' ranges go by later.
    std::vector<pugi::xml_node> attached;
    std::vector<pugi::xml_node> detached;
};

// Counts the topic itself plus every topic below it, in lists of any type: a summary with two
// children gives 3. The explicit stack keeps a deep chain from exhausting the call stack.
std::size_t count_topics(const pugi::xml_node& topic) {
    std::size_t n = 0;
    std::vector<pugi::xml_node> stack{topic};
    while (!stack.empty()) {
        const pugi::xml_node node = stack.back();
        stack.pop_back();
        ++n;
        for (pugi::xml_node list : child_element(node, "children").children()) {
            if (list.type() != pugi::node_element || local_name(list) != "topics") continue;
            for (pugi::xml_node child : list.children()) {
                if (child.type() == pugi::node_element && local_name(child) == "topic") stack.push_back(child);
            }
        }
    }
    return n;
}

// Sorts the direct children only; the caller descends into the two lists it gets back. What is
// left out is counted here with its subtree, because no later step visits those nodes.
ChildLists child_lists(const pugi::xml_node& topic, ImportReport& report) {
    ChildLists lists;
    for (pugi::xml_node list : child_element(topic, "children").children()) {
        if (list.type() != pugi::node_element || local_name(list) != "topics") continue;
        const std::string_view type = list.attribute("type").value();
        // Null marks a list that is not taken over; its type then decides below how its topics are
        // counted.
        std::vector<pugi::xml_node>* into = type == "detached" ? &lists.detached : type == "attached" ? &lists.attached : nullptr;
        for (pugi::xml_node child : list.children()) {
            if (child.type() != pugi::node_element || local_name(child) != "topic") continue;
            if (into != nullptr)
                into->push_back(child);
            else if (type == "summary")
                report.add(LostKind::Summaries, count_topics(child));
            else if (type == "callout")
                report.add(LostKind::Callouts, count_topics(child));
        }
    }
    return lists;
}

// Fills everything but the title, the children and the boundaries, which read_sheet handles. A
// missing element gives an empty node, whose loop runs zero times, so optional parts need no check
// of their own.
void fill_topic(model::Topic& topic, const pugi::xml_node& node, ImportReport& report) {
    for (pugi::xml_node ref : child_element(node, "marker-refs").children()) {
        if (ref.type() == pugi::node_element && local_name(ref) == "marker-ref")
            add_xmind_marker(topic, ref.attribute("marker-id").value(), report);
    }
    if (const pugi::xml_node labels = child_element(node, "labels")) {
        topic.labels.clear();
        for (pugi::xml_node label : labels.children()) {
            if (label.type() == pugi::node_element && local_name(label) == "label") add_xmind_label(topic, element_text(label));
        }
    }
    if (const pugi::xml_node notes = child_element(node, "notes")) {
        const pugi::xml_node plain = child_element(notes, "plain");
        const pugi::xml_node html = child_element(notes, "html");
        HtmlText rich;
        // The HTML is read even when <plain> supplies the note's text, since its formatting and
        // images are lost either way and have to be counted.
        if (html) rich = html_text(html);
        if (plain)
            topic.note = element_text(plain);
        else
            topic.note = std::move(rich.text);
        if (rich.formatted) report.add(LostKind::RichText);
        report.add(LostKind::Images, rich.images);
    }
    // The file writes this attribute with a namespace prefix (xlink:href), which a plain
    // attribute("href") would not match. The link is stored as it came; at this point the topics
    // it may name need not have been read.
    if (const pugi::xml_attribute href = attribute_named(node, "href")) {
        if (keep_xmind_href(href.value(), report)) topic.link = href.value();
    }
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element && local_name(child) == "img") report.add(LostKind::Images);
    }
}

// `attached` is the number of attached children in the file. A range such as "(1,1)" counts among
// those, so detached children, which follow them in the sheet's topic, must not be included.
void apply_boundaries(model::Sheet& sheet, model::TopicId id, const pugi::xml_node& node, std::size_t attached, ImportReport& report) {
    for (pugi::xml_node boundary : child_element(node, "boundaries").children()) {
        if (boundary.type() != pugi::node_element || local_name(boundary) != "boundary") continue;
        std::string title = element_text(child_element(boundary, "title"));
        if (!apply_xmind_boundary(sheet, id, attached, boundary.attribute("range").value(), std::move(title)))
            report.add(LostKind::Boundaries);
    }
}

// Builds one sheet in two passes: the loop creates the topics in preorder and fills `ids`, then
// whatever needs finished children or known ids is applied. A sheet without a <topic> keeps just
// the root that Sheet::make gave it.
model::Sheet read_sheet(const pugi::xml_node& node, XmindIds& ids, ImportReport& report) {
    const pugi::xml_node title = child_element(node, "title");
    model::Sheet sheet = model::Sheet::make(title ? element_text(title) : std::string("Map"), "");
    const pugi::xml_node root = child_element(node, "topic");
    if (root) {
        // A structure that is missing or has no counterpart leaves the layout the new sheet
        // started with.
        if (const auto layout = layout_from_xmind(root.attribute("structure-class").value())) sheet.layout = *layout;
        struct Work {
            // A light handle into the parsed XML, not a copy, so the XML document must outlive the
            // walk.
            pugi::xml_node node;
            model::TopicId parent = 0;  // 0 for the root, which exists already
        };
        std::vector<Work> stack{{root, 0}};
        std::vector<model::TopicId> folded;
        // Runs parallel to `attached_counts`: entry i of both belongs to the same topic, so they
        // are only ever appended to together.
        std::vector<std::pair<model::TopicId, pugi::xml_node>> bounded;
        std::vector<std::size_t> attached_counts;
        std::size_t root_attached = 0;
        while (!stack.empty()) {
            const Work work = stack.back();
            stack.pop_back();
            std::string text = element_text(child_element(work.node, "title"));
            model::TopicId id = sheet.root;
            if (work.parent != 0)
                id = sheet.add_child(work.parent, std::move(text));
            else
                sheet.get_mut(id)->text = std::move(text);
            // Relationships name their ends by these ids. When an id occurs twice in a sheet, the
            // topic read last takes it.
            if (const pugi::xml_attribute xmind_id = work.node.attribute("id")) ids[xmind_id.value()] = id;
            fill_topic(*sheet.get_mut(id), work.node, report);
            const ChildLists lists = child_lists(work.node, report);
            if (work.parent == 0) root_attached = lists.attached.size();
            // Only children that are taken over count: a folded topic that held nothing but
            // summaries would otherwise be collapsed with nothing to show.
            if (std::string_view(work.node.attribute("branch").value()) == "folded" && lists.attached.size() + lists.detached.size() > 0)
                folded.push_back(id);
            if (child_element(work.node, "boundaries")) {
                bounded.emplace_back(id, work.node);
                attached_counts.push_back(lists.attached.size());
            }
            // The stack reverses the order, so the lists go on backwards and detached first. With
            // attached A, B and detached C the pushes are C, B, A and the topics are created A, B,
            // C, which puts the attached ones at places 0 to n-1.
            for (auto child = lists.detached.rbegin(); child != lists.detached.rend(); ++child) stack.push_back({*child, id});
            for (auto child = lists.attached.rbegin(); child != lists.attached.rend(); ++child) stack.push_back({*child, id});
        }
        for (model::TopicId id : folded) sheet.get_mut(id)->collapsed = true;
        // The number of main topics on the right means something only in a two-sided map. It comes
        // with the root's attached count, as detached topics are not part of XMind's numbering.
        if (sheet.layout == model::LayoutKind::Mindmap) {
            for (pugi::xml_node extension : child_element(root, "extensions").children()) {
                if (local_name(extension) != "extension" || extension.attribute("provider").value() != XMIND_UNBALANCED) continue;
                const pugi::xml_node number = child_element(child_element(extension, "content"), XMIND_RIGHT_NUMBER);
                if (number) apply_xmind_right_number(sheet, element_text(number), root_attached);
            }
        }
        // Waits until the tree is complete, because a range refers to children that did not yet
        // exist when their parent was read.
        for (std::size_t i = 0; i < bounded.size(); ++i)
            apply_boundaries(sheet, bounded[i].first, bounded[i].second, attached_counts[i], report);
    }
    // Comes after the walk, since an end may be any topic of the sheet and `ids` must hold them
    // all.
    for (pugi::xml_node relation : child_element(node, "relationships").children()) {
        if (relation.type() != pugi::node_element || local_name(relation) != "relationship") continue;
        add_xmind_relation(sheet, ids, relation.attribute("end1").value(), relation.attribute("end2").value(),
                           element_text(child_element(relation, "title")), report);
    }
    return sheet;
}

}  // namespace

// Turns the XML text into a document, with losses added to `report`. Only XML that does not parse
// or a wrong root element is an error here.
std::expected<model::Document, std::string> xmind8_document(std::string_view xml, ImportReport& report) {
    // Owns the XML tree that all nodes below point into, so it has to live until the last sheet is
    // read.
    auto parsed = parse_xml(xml, "content.xml");
    if (!parsed) return std::unexpected(parsed.error());
    const pugi::xml_node top = (*parsed)->document_element();
    if (local_name(top) != "xmap-content")
        return std::unexpected("content.xml ist keine XMind-Arbeitsmappe (Wurzelelement \"" + std::string(top.name()) +
                               "\" statt \"xmap-content\")");
    std::vector<model::Sheet> sheets;
    // ids[i] belongs to sheets[i]. Each sheet gets a map of its own, so equal ids in two sheets do
    // not overwrite each other. The reference from emplace_back is used only during that one
    // read_sheet call, as the next sheet may move the maps.
    std::vector<XmindIds> ids;
    for (pugi::xml_node sheet : top.children()) {
        if (sheet.type() == pugi::node_element && local_name(sheet) == "sheet")
            sheets.push_back(read_sheet(sheet, ids.emplace_back(), report));
    }
    return xmind_sheets_document(std::move(sheets), ids);
}

}  // namespace io
