// XMind 8 workbooks (content.xml) and what both XMind forms now carry over:
// boundaries, unknown markers, the root's structure and the import report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/import_report.h"
#include "io/xmind/xmind.h"
#include "model/topic_link.h"
#include "zip_fixture.h"

namespace {

using model::Sheet;
using model::Topic;
using model::TopicId;
using Strings = std::vector<std::string>;

// Takes the parent's id, so deeper branches can be reached too; at() throws on a child index that
// does not exist.
const Topic& child(const Sheet& sheet, TopicId parent, std::size_t i) { return *sheet.get(sheet.get(parent)->children.at(i)); }

// Wraps the XML in an archive and imports it. EXPECT is used because ASSERT returns without a
// value and cannot stand in a function that returns one. After a failed import the caller gets an
// empty Loaded, so its own checks still run and fail too.
io::Loaded import_xml(const std::string& xml) {
    auto loaded = io::read_xmind_reported(fixture::make_zip({{"content.xml", xml}, {"META-INF/manifest.xml", ""}}));
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? std::move(*loaded) : io::Loaded{};
}

// Built the way XMind 8 writes its workbooks: default namespace, xlink and
// xhtml prefixes, type-tagged child lists.
const char* WORKBOOK8 = R"X(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<xmap-content xmlns="urn:xmind:xmap:xmlns:content:2.0" xmlns:xhtml="http://www.w3.org/1999/xhtml"
    xmlns:xlink="http://www.w3.org/1999/xlink" version="2.0">
  <sheet id="s1">
    <topic id="root" structure-class="org.xmind.ui.org-chart.down">
      <title>Zentrale
Zeile zwei</title>
      <notes><plain>Notiz &amp; mehr</plain><html><xhtml:p>Notiz <xhtml:span style="font-weight:bold">fett</xhtml:span></xhtml:p></html></notes>
      <children>
        <topics type="attached">
          <topic id="a" branch="folded" xlink:href="https://example.org/ä">
            <title>A</title>
            <marker-refs><marker-ref marker-id="priority-2"/><marker-ref marker-id="flag-green"/>
              <marker-ref marker-id="people-red"/><marker-ref marker-id="c_simbol-fancy"/></marker-refs>
            <labels><label>eins</label><label>zwei</label></labels>
            <children><topics type="attached"><topic id="a1"><title>A1</title></topic></topics></children>
          </topic>
          <topic id="b" branch="folded" xlink:href="xap:attachments/plan.pdf">
            <title>B</title>
            <notes><html><xhtml:p>erste</xhtml:p><xhtml:p>zweite <xhtml:img xhtml:src="xap:attachments/x.png"/></xhtml:p></html></notes>
            <xhtml:img xhtml:src="xap:attachments/y.png"/>
          </topic>
          <topic id="c" xlink:href="xmind:#a"><title>C</title></topic>
        </topics>
        <topics type="detached"><topic id="d"><title>Frei</title></topic></topics>
        <topics type="summary"><topic id="sum"><title>Summe</title>
          <children><topics type="attached"><topic id="sum1"><title>unter Summe</title></topic></topics></children>
        </topic></topics>
        <topics type="callout"><topic id="call"><title>Legende</title></topic></topics>
      </children>
      <boundaries>
        <boundary id="b1" range="(0,0)"><title>um A</title></boundary>
        <boundary id="b2" range="(1,2)"><title>um B und C</title></boundary>
        <boundary id="b3" range="master"/>
      </boundaries>
      <summaries><summary id="s" range="(0,1)" topic-id="sum"/></summaries>
    </topic>
    <title>Erste Map</title>
    <relationships>
      <relationship end1="a" end2="d" id="r1"><title>führt zu</title></relationship>
      <relationship end1="a1" end2="b" id="r2"/>
      <relationship end1="a" end2="sum" id="r3"/>
      <relationship end1="a" end2="a" id="r4"/>
      <relationship end1="a" id="r5"/>
    </relationships>
  </sheet>
  <sheet id="s2"><topic id="x"><title>Zwei</title></topic><title>Zweite</title></sheet>
</xmap-content>)X";

TEST(Xmind8Import, ReadsWhatTheJsonImportReads) {
    const io::Loaded loaded = import_xml(WORKBOOK8);
    const model::Document& doc = loaded.doc;
    ASSERT_EQ(doc.sheets.size(), 2u);
    const Sheet& s = doc.sheets[0];
    EXPECT_EQ(s.title, "Erste Map");
    EXPECT_EQ(s.layout, model::LayoutKind::Down);
    const Topic& root = *s.get(s.root);
    // The line break inside the title element is part of the text and has to survive, unlike the
    // indentation between elements.
    EXPECT_EQ(root.text, "Zentrale\nZeile zwei");
    EXPECT_EQ(root.note, "Notiz & mehr");  // the plain form wins over the HTML one
    EXPECT_TRUE(root.boundary);            // "master"
    // Detached topics are appended after the attached ones. The summary and callout topics do not
    // become children; they show up in the report instead.
    ASSERT_EQ(root.children.size(), 4u);   // A, B, C, then the detached one
    const Topic& a = child(s, s.root, 0);
    EXPECT_EQ(a.text, "A");
    // A and B are both marked as folded in the file, but only A has a child, so only A stays
    // collapsed.
    EXPECT_TRUE(a.collapsed);
    EXPECT_EQ(a.link, "https://example.org/ä");
    // Markers are split in two lists, each in file order: priority-2 is mapped to prio-2,
    // flag-green keeps its name, and the two ids without a counterpart go to unknown_markers
    // unchanged.
    EXPECT_EQ(a.markers, (Strings{"prio-2", "flag-green"}));
    EXPECT_EQ(a.unknown_markers, (Strings{"people-red", "c_simbol-fancy"}));
    EXPECT_EQ(a.labels, (Strings{"eins", "zwei"}));
    // A boundary's range counts the attached children from 0. The range (0,0) covers A alone, so
    // it becomes A's own boundary with its title as the label. The range (1,2) spans B and C,
    // which a boundary on a single topic cannot express, so it is dropped and counted.
    EXPECT_TRUE(a.boundary);
    EXPECT_EQ(a.boundary_label, "um A");
    const Topic& b = child(s, s.root, 1);
    EXPECT_FALSE(b.collapsed) << "folded without children arrives unfolded";
    EXPECT_EQ(b.link, "") << "an attachment is no link";
    // B's note has no plain form, so its text comes from the HTML: paragraphs are joined by a
    // newline, and the space left before the removed picture is trimmed.
    EXPECT_EQ(b.note, "erste\nzweite");
    EXPECT_FALSE(b.boundary);
    // The target xmind:#a names an id from the file. It has to be translated to sheet 0 and the id
    // that the model gave to A.
    EXPECT_EQ(child(s, s.root, 2).link, model::topic_link_text({0, a.id})) << "a link to a topic stays one";
    EXPECT_EQ(child(s, s.root, 3).text, "Frei");
    // Five relationships are in the file and two remain. The ones dropped are r3, which ends at a
    // summary topic that was not imported, r4, which joins A to itself, and r5, which has no
    // second end.
    ASSERT_EQ(s.relations.size(), 2u);
    EXPECT_EQ(s.get(s.relations[0].from)->text, "A");
    EXPECT_EQ(s.get(s.relations[0].to)->text, "Frei");
    EXPECT_EQ(s.relations[0].label, "führt zu");
    EXPECT_EQ(s.get(s.relations[1].from)->text, "A1");
    EXPECT_EQ(doc.sheets[1].title, "Zweite");
    EXPECT_EQ(doc.sheets[1].get(doc.sheets[1].root)->text, "Zwei");

    io::ImportReport expected;
    // Topics are counted, not summary elements: "Summe" and the child below it make two.
    expected.add(io::LostKind::Summaries, 2);
    expected.add(io::LostKind::Callouts, 1);
    // One picture sits in B's note and the other directly in topic B.
    expected.add(io::LostKind::Images, 2);
    expected.add(io::LostKind::Attachments, 1);
    expected.add(io::LostKind::Relations, 3);
    // Only the bold span in the root's note counts. B's HTML note has paragraphs but no
    // formatting, so it adds nothing here.
    expected.add(io::LostKind::RichText, 1);
    expected.add(io::LostKind::Boundaries, 1);
    EXPECT_EQ(loaded.report, expected) << "unknown markers and links to topics are kept";
    // The text follows an order of its own, with pictures before callouts, and each noun is
    // singular for 1 and plural otherwise.
    EXPECT_EQ(io::report_text(loaded.report),
              "2 Zusammenfassungen, 2 Bilder, 1 Legende, 1 Anhang, "
              "3 Beziehungen, 1 Textformatierung, 1 Umrandung");
}

TEST(Xmind8Import, ErrorTable) {
    struct Case {
        const char* name;
        std::string xml;
        std::string error_start;  // empty: opens
    };
    // Builds a single chain of 100000 nested topics: the outermost one plus 99999 from the loop.
    // An importer that made one recursive call per level could run out of stack here, so reading,
    // and also destroying the result, must cope with this depth.
    std::string deep = "<xmap-content><sheet><topic><title>0</title>";
    for (int i = 1; i < 100000; ++i) deep += "<children><topics type=\"attached\"><topic><title>t</title>";
    for (int i = 1; i < 100000; ++i) deep += "</topic></topics></children>";
    deep += "</topic></sheet></xmap-content>";
    // The byte pair in the "not UTF-8" row is a two-byte lead followed by "(", which is no
    // continuation byte. The markup around it is well formed, so the encoding alone causes the
    // error. Absent ids, and a relationship without ends, must not stop a workbook from opening.
    const std::vector<Case> cases = {
        {"not XML", "{\"json\": true}", "content.xml ist kein gültiges XML (Byte "},
        {"truncated", "<xmap-content><sheet>", "content.xml ist kein gültiges XML (Byte "},
        {"empty", "", "content.xml ist kein gültiges XML (Byte "},
        {"wrong root", "<map><node TEXT=\"x\"/></map>", "content.xml ist keine XMind-Arbeitsmappe"},
        {"not UTF-8", "<xmap-content><sheet><title>\xC3\x28</title></sheet></xmap-content>",
         "content.xml ist kein gültiger UTF-8-Text (Byte "},
        {"no sheets", "<xmap-content/>", ""},
        {"ids missing",
         "<xmap-content><sheet><topic><title>R</title><children><topics type=\"attached\">"
         "<topic><title>A</title></topic></topics></children></topic>"
         "<relationships><relationship/></relationships></sheet></xmap-content>",
         ""},
        {"deep", deep, ""},
    };
    // Only the start of a message is compared, because the byte position and the parser's detail
    // come after it.
    for (const Case& c : cases) {
        auto loaded = io::read_xmind_reported(fixture::make_zip({{"content.xml", c.xml}}));
        if (c.error_start.empty()) {
            EXPECT_TRUE(loaded) << c.name << ": " << loaded.error();
        } else {
            ASSERT_FALSE(loaded) << c.name;
            EXPECT_TRUE(loaded.error().starts_with(c.error_start)) << c.name << ": " << loaded.error();
        }
    }
    // Opening alone would not show a cut-off, so the chain is imported again and its topics
    // counted.
    auto deep_doc = io::read_xmind_reported(fixture::make_zip({{"content.xml", deep}}));
    ASSERT_TRUE(deep_doc);
    EXPECT_EQ(deep_doc->doc.sheets[0].topics.size(), 100000u);
    auto empty = io::read_xmind_reported(fixture::make_zip({{"content.xml", "<xmap-content/>"}}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->doc, model::Document{}) << "a workbook without sheets opens as the default document";
}

// The archive lists content.xml first, so an importer that took the first entry it knows would
// return "alt". The choice has to go by name and not by position.
TEST(Xmind8Import, ContentJsonComesFirst) {
    // Newer XMind writes a stub content.xml beside the real content.json.
    auto loaded = io::read_xmind_reported(
        fixture::make_zip({{"content.xml", "<xmap-content><sheet><topic><title>alt</title></topic></sheet></xmap-content>"},
                           {"content.json", R"([{"title": "neu", "rootTopic": {"title": "Neu"}}])"}}));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->doc.sheets[0].get(1)->text, "Neu");
}

// The same things in the JSON form of XMind 2020 and later.
TEST(XmindJsonImport, BoundariesUnknownMarkersAndReport) {
    // The sample mixes what is kept with what is lost. The archive built below holds content.json
    // alone, so A's picture x.png cannot be found. E's note has an HTML form whose style is empty,
    // which must not count as formatting.
    const char* content = R"X([{"title": "S", "rootTopic": {"id": "r", "title": "R",
        "structureClass": "org.xmind.ui.tree.right",
        "boundaries": [{"id": "b0", "range": "master", "title": "alles"}, {"id": "b1", "range": "(0,1)"}],
        "children": {"attached": [
            {"id": "a", "title": "A", "markers": [{"markerId": "people-red"}, {"markerId": "people-red"}],
             "image": {"src": "xap:resources/x.png"},
             "notes": {"plain": {"content": "n"}, "realHTML": {"content": "<div><strong>n</strong></div>"}}},
            {"id": "b", "title": "B", "href": "xap:resources/f.pdf", "notes": {"plain": {"content": "p"},
             "html": {"content": {"paragraphs": [{"spans": [{"text": "p", "style": {"fo:font-weight": "bold"}}]}]}}}},
            {"id": "e", "title": "E", "notes": {"plain": {"content": "p"},
             "html": {"content": {"paragraphs": [{"spans": [{"text": "p", "style": {}}]}]}}}}],
          "summary": [{"id": "s", "title": "Zus"}],
          "callout": [{"id": "c", "title": "Leg", "children": {"attached": [{"id": "c1", "title": "x"}]}}]}},
      "relationships": [{"end1Id": "a", "end2Id": "s"}, {"end1Id": "a", "end2Id": "b", "title": "t"}]}])X";
    auto loaded = io::read_xmind_reported(fixture::make_zip({{"content.json", content}}));
    ASSERT_TRUE(loaded) << loaded.error();
    const Sheet& s = loaded->doc.sheets[0];
    EXPECT_EQ(s.layout, model::LayoutKind::Tree);
    // The "master" range belongs to the topic that holds it, here the root. The second boundary,
    // (0,1), covers A and B together and is therefore lost.
    EXPECT_TRUE(s.get(s.root)->boundary);
    EXPECT_EQ(s.get(s.root)->boundary_label, "alles");
    // The file lists people-red twice on A, but the topic keeps it once.
    EXPECT_EQ(child(s, s.root, 0).unknown_markers, (Strings{"people-red"}));
    EXPECT_EQ(child(s, s.root, 1).link, "");
    // Only the relation from A to B remains; the other ends at the summary topic, which is not
    // imported.
    EXPECT_EQ(s.relations.size(), 1u);
    // The two callouts are "Leg" and the child below it. The two formatted notes are A's, with a
    // strong element, and B's, with a bold span.
    EXPECT_EQ(io::report_text(loaded->report),
              "1 Zusammenfassung, 1 Bild, 2 Legenden, 1 Anhang, 1 Beziehung, 2 Textformatierungen, 1 Umrandung");
}

// priority-1 has a counterpart in the model, so nothing is lost: the report is empty and its text
// is an empty string, not a sentence saying so.
TEST(XmindJsonImport, NothingLostReportsNothing) {
    auto loaded = io::read_xmind_reported(fixture::make_zip(
        {{"content.json", R"([{"title": "S", "rootTopic": {"id": "r", "title": "R", "markers": [{"markerId": "priority-1"}]}}])"}}));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->report.empty());
    EXPECT_EQ(io::report_text(loaded->report), "");
}

// What our export writes, our import reads back: unknown markers in their
// place after the mapped ones, boundaries on their branch.
TEST(XmindExportFidelity, UnknownMarkersAndBoundariesComeBack) {
    model::Document doc;
    Sheet& s = doc.sheets[0];
    const TopicId a = s.add_child(1, "A");
    const TopicId b = s.add_child(1, "B");
    s.get_mut(a)->markers = {"prio-1"};
    s.get_mut(a)->unknown_markers = {"people-red", "c_simbol-x"};
    s.get_mut(b)->boundary = true;
    s.get_mut(b)->boundary_label = "um B";
    // The root and B get a boundary while A gets none, so the read-back can tell whether one
    // spread to a neighbour or from parent to child.
    s.get_mut(1)->boundary = true;
    (void)s.add_relation(a, b);
    // Looks at the JSON directly, because the reimport below checks only the number of relations.
    // The relation was given nothing but its two ends, yet the export has to write control points
    // under the string keys "0" and "1".
    const nlohmann::json content = io::xmind_content(doc);
    const nlohmann::json& relation = content[0]["relationships"][0];
    EXPECT_TRUE(relation["controlPoints"]["0"].contains("amount"));
    EXPECT_TRUE(relation["controlPoints"]["1"].contains("angle"));
    auto archive = io::xmind_archive(doc);
    ASSERT_TRUE(archive);
    auto back = io::read_xmind_reported(*archive);
    ASSERT_TRUE(back) << back.error();
    const Sheet& r = back->doc.sheets[0];
    // The file format has one marker list per topic, so the importer has to separate mapped and
    // unknown markers again and keep the order of the unknown ones.
    EXPECT_EQ(child(r, r.root, 0).markers, (Strings{"prio-1"}));
    EXPECT_EQ(child(r, r.root, 0).unknown_markers, (Strings{"people-red", "c_simbol-x"}));
    EXPECT_TRUE(child(r, r.root, 1).boundary);
    EXPECT_EQ(child(r, r.root, 1).boundary_label, "um B");
    EXPECT_FALSE(child(r, r.root, 0).boundary);
    EXPECT_TRUE(r.get(r.root)->boundary);
    // The relation survives only if the ids written for its ends match the ids written for the
    // topics.
    EXPECT_EQ(r.relations.size(), 1u);
}

}  // namespace
