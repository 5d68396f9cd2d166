// FreeMind/Freeplane maps and OPML outlines: reading fixtures built like the
// files those programs write, the error table of both readers, and round
// trips that keep everything the formats can hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/freemind/freemind.h"
#include "io/opml/opml.h"
#include "markers/catalog.h"
#include "model/topic_link.h"

namespace {

using model::Sheet;
using model::Topic;
using model::TopicId;
using Strings = std::vector<std::string>;

// Both sheet.get() results are dereferenced unchecked, so the parent must exist in the sheet. An
// index past the last child makes at() throw, which gtest reports as a failure of the running
// test. The reference points into the sheet and must not outlive it.
const Topic& child(const Sheet& sheet, TopicId parent, std::size_t i) { return *sheet.get(sheet.get(parent)->children.at(i)); }

// Three main topics: ID_2, ID_4 and one without an ID. The five arrowlinks are chosen to differ:
// ID_2 to ID_4, ID_3 to ID_2 and ID_4 to ID_2 can become relations, while ID_404 names no node and
// the last one runs from ID_4 to itself. The tests below depend on this order, on the counts and
// on the line breaks between the paragraphs, so an edit here changes several expectations.
const char* FREEPLANE = R"(<map version="freeplane 1.9.13">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<node TEXT="Wurzel&#xa;zweite Zeile" FOLDED="false" ID="ID_1" CREATED="1" MODIFIED="2">
<hook NAME="MapStyle"><map_styles><stylenode LOCALIZED_TEXT="styles.root_node"/></map_styles></hook>
<node TEXT="Rechts" POSITION="right" ID="ID_2" COLOR="#ff0000" BACKGROUND_COLOR="#00ff00" FOLDED="true" LINK="https://example.org">
<font NAME="SansSerif" SIZE="14" BOLD="true" ITALIC="true"/>
<icon BUILTIN="full-2"/><icon BUILTIN="button_ok"/><icon BUILTIN="penguin"/><icon BUILTIN="flag-pink"/>
<cloud COLOR="#f0f0f0" SHAPE="ARC"/>
<edge COLOR="#0000ff"/>
<arrowlink DESTINATION="ID_4" MIDDLE_LABEL="hin" STARTARROW="NONE" ENDARROW="DEFAULT"/>
<richcontent TYPE="NOTE"><html><head></head><body>
<p>erste Zeile</p>
<p></p>
<p>dritte <b>fett</b></p>
</body></html></richcontent>
<node TEXT="Kind" ID="ID_3"><arrowlink DESTINATION="ID_2"/></node>
</node>
<node POSITION="left" ID="ID_4" LINK="#ID_2"><richcontent TYPE="NODE"><html><head/><body><p>Links</p><p>reich</p></body></html></richcontent>
<arrowlink DESTINATION="ID_2" SOURCE_LABEL="zurück"/>
<arrowlink DESTINATION="ID_404"/>
<arrowlink DESTINATION="ID_4"/>
<hook URI="bild.png" SIZE="1.0" NAME="ExternalObject"/>
</node>
<node TEXT="ohne ID" POSITION="left"><hook NAME="accessories/plugins/NodeNote.properties"><text>alte Notiz</text></hook></node>
</node>
</map>)";

TEST(FreemindRead, ReadsAFreeplaneMap) {
    auto loaded = io::read_freemind(FREEPLANE, "Datei");
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_EQ(loaded->doc.sheets.size(), 1u);
    const Sheet& s = loaded->doc.sheets[0];
    // The fixture carries no title of its own, so the sheet takes the name passed as the second
    // argument; the root text comes from the first node instead.
    EXPECT_EQ(s.title, "Datei");
    EXPECT_EQ(s.get(s.root)->text, "Wurzel\nzweite Zeile");
    ASSERT_EQ(s.get(s.root)->children.size(), 3u) << "the style nodes of the hook are no topics";
    // Sides as the file gives them, kept by each main topic.
    EXPECT_EQ(s.layout, model::LayoutKind::Mindmap);
    EXPECT_EQ(child(s, s.root, 0).side, model::FixedSide::Right);
    EXPECT_EQ(child(s, s.root, 1).side, model::FixedSide::Left);
    const Topic& right = child(s, s.root, 0);
    EXPECT_EQ(right.text, "Rechts");
    EXPECT_TRUE(right.collapsed);
    EXPECT_EQ(right.link, "https://example.org");
    EXPECT_EQ(right.text_color, (model::Rgb{255, 0, 0}));
    EXPECT_EQ(right.fill, (model::Rgb{0, 255, 0}));
    EXPECT_EQ(right.branch_color, (model::Rgb{0, 0, 255}));
    EXPECT_EQ(right.bold, true);
    EXPECT_TRUE(right.italic);
    EXPECT_EQ(right.font_size, 14.0f);
    // The order is not that of the file, where button_ok stands before flag-pink: the flag comes
    // ahead of the symbol. The penguin has no marker and turns up in the report as the one
    // "Symbol".
    EXPECT_EQ(right.markers, (Strings{"prio-2", "flag-purple", "sym-check"}));
    EXPECT_TRUE(right.boundary);
    // Each paragraph gives one line, so the empty one in the middle becomes the blank line. The
    // line breaks between the tags add nothing, and the bold word keeps its text but loses its
    // weight.
    EXPECT_EQ(right.note, "erste Zeile\n\ndritte fett");
    const Topic& left = child(s, s.root, 1);
    EXPECT_EQ(left.text, "Links\nreich");
    // LINK="#ID_2" names an ID of the file, which the reader has to translate into the topic it
    // created for that node, here the first child of the root on sheet 0.
    EXPECT_EQ(left.link, model::topic_link_text({0, s.get(s.root)->children.at(0)})) << "a link to a node of the map";
    EXPECT_EQ(child(s, s.root, 2).text, "ohne ID");
    EXPECT_EQ(child(s, s.root, 2).note, "alte Notiz") << "FreeMind 0.7 kept notes in a hook";
    ASSERT_EQ(s.relations.size(), 3u) << "arrow links both ways (a cycle) are two relations";
    // Relations follow the order of the arrowlinks in the file: ID_2 to ID_4 first, then the one
    // from "Kind", then the one from ID_4 labelled "zurück".
    EXPECT_EQ(s.relations[0].label, "hin");
    EXPECT_EQ(s.get(s.relations[0].to)->text, "Links\nreich");
    EXPECT_EQ(s.get(s.relations[1].from)->text, "Kind");
    EXPECT_EQ(s.relations[2].label, "zurück");
    // The two relations counted are the arrow to the absent ID_404 and the arrow from ID_4 to
    // itself: five arrowlinks, three kept.
    EXPECT_EQ(io::report_text(loaded->report), "1 Bild, 1 Symbol, 2 Beziehungen, 1 Textformatierung");
}

// Whatever a reader leaves behind is counted, and nothing else: one row per
// kind of content, the file and the report it gives.
TEST(ImportReport, CountsWhatTheReadersLeaveBehind) {
    // An empty report means that the reader claims to have kept everything in the file.
    struct Case {
        const char* file;  // a .mm file, or an .opml one when it starts with "<opml"
        const char* report;
    };
    const Case cases[] = {
        // Attributes are kept.
        {R"(<map><node TEXT="R"><attribute NAME="a" VALUE="1"/><attribute NAME="b" VALUE="2"/></node></map>)", ""},
        {R"(<map><node TEXT="R"><richcontent TYPE="DETAILS"><html><body><p>d</p></body></html></richcontent></node></map>)",
         "1 Detailtext (in der Notiz)"},
        // Two priorities (both kept) and an icon twice (kept once).
        {R"(<map><node TEXT="R"><icon BUILTIN="full-1"/><icon BUILTIN="full-2"/><icon BUILTIN="yes"/><icon BUILTIN="yes"/></node></map>)",
         "1 Symbol"},
        // A link to a node of the map is a link to its topic.
        {R"(<map><node TEXT="R" ID="ID_1"><node TEXT="a" LINK="#ID_1"/><node TEXT="b" LINK="https://b.org"/></node></map>)", ""},
        {R"(<map><node TEXT="R"><icon BUILTIN="full-1"/><icon BUILTIN="yes"/></node></map>)", ""},
        // A feed: its page is the link; its other attributes stay as attributes.
        {R"(<opml><body><outline text="Feed" title="Feed" type="rss" xmlUrl="https://f.org/rss" htmlUrl="https://f.org"/></body></opml>)",
         ""},
        {R"(<opml><body><outline text="R" title="anders" url="https://r.org" _note="n" created=""/></body></opml>)", ""},
        {R"(<opml><body><outline text="R" url="#oben"/></body></opml>)", "1 Link auf ein Thema"},
    };
    for (const Case& c : cases) {
        const std::string_view file = c.file;
        // The choice looks at the very first characters, so an OPML row must begin with its root
        // tag; one with an XML declaration in front would go to the FreeMind reader.
        auto loaded = file.starts_with("<opml") ? io::read_opml(file, "T") : io::read_freemind(file, "T");
        ASSERT_TRUE(loaded) << c.file << ": " << loaded.error();
        // The whole text is compared, so an extra count fails a row just as a missing one does.
        EXPECT_EQ(io::report_text(loaded->report), c.report) << c.file;
    }
}

// Checks the icon table in both directions: chosen icon names against their markers, then the
// whole catalog written out and read back.
TEST(FreemindRead, IconTable) {
    struct Case {
        const char* icon;
        const char* marker;  // "" = none
    };
    // Several icons may share one marker, and full-9 lands on prio-6. The emoji names carry
    // hexadecimal code points: 2705-FE0F has a variation selector behind the sign and still
    // matches, 1F600 is a valid emoji without a marker, ZZ is not hexadecimal, and 110000 is one
    // past the last Unicode code point, 10FFFF. Names that cannot be mapped give an empty marker.
    for (const Case& c : {Case{"full-1", "prio-1"}, Case{"full-9", "prio-6"}, Case{"flag", "flag-red"}, Case{"flag-pink", "flag-purple"},
                          Case{"bookmark", "star-yellow"}, Case{"help", "sym-question"}, Case{"yes", "sym-exclam"},
                          Case{"button_cancel", "sym-cross"}, Case{"smily_bad", "emo-sad"}, Case{"emoji-1F60A", "emo-smile"},
                          Case{"emoji-2B50", "star-red"}, Case{"emoji-2714", "sym-check"}, Case{"emoji-2705-FE0F", "task-100"},
                          Case{"emoji-1F600", ""}, Case{"emoji-ZZ", ""}, Case{"emoji-", ""}, Case{"emoji-110000", ""}, Case{"penguin", ""}})
        EXPECT_EQ(io::marker_from_freemind(c.icon), c.marker) << c.icon;
    // Every marker the export writes reads back as itself, stars aside (one icon for all colours).
    for (const markers::MarkerDef& def : markers::CATALOG) {
        // An empty icon means that the export has nothing to write for this marker, so there is
        // nothing to read back. Because the loop runs over the catalog, a newly added marker is
        // covered without a new row.
        const std::string_view icon = io::marker_to_freemind(def.marker_id);
        if (!icon.empty() && !def.marker_id.starts_with("star-")) {
            EXPECT_EQ(io::marker_from_freemind(icon), def.marker_id) << def.marker_id;
        }
    }
}

TEST(FreemindRead, SidesAsOurStructuresShowThem) {
    // sides: what each main topic keeps, R, L or - (placed by the balancing).
    struct Case {
        // A nullptr leaves the POSITION attribute out, which is different from giving it an empty
        // value.
        std::vector<const char*> positions;
        model::LayoutKind layout;
        std::string sides;
    };
    // When the given positions agree, the side becomes the layout of the sheet and the topics keep
    // none: right, right and a missing one give Right with "---". Once both sides occur the layout
    // is Mindmap and each topic keeps its own, so left, missing, right gives "L-R". The names
    // top_or_left and bottom_or_right count as left and right.
    const std::vector<Case> cases = {
        {{nullptr, nullptr}, model::LayoutKind::Mindmap, "--"},
        {{"right", "right", nullptr}, model::LayoutKind::Right, "---"},
        {{"left", "left"}, model::LayoutKind::Left, "--"},
        {{"right", "right", "left"}, model::LayoutKind::Mindmap, "RRL"},
        {{"left", "right", "left", "right"}, model::LayoutKind::Mindmap, "LRLR"},
        {{"left", nullptr, "right"}, model::LayoutKind::Mindmap, "L-R"},
        {{"top_or_left", "bottom_or_right"}, model::LayoutKind::Mindmap, "LR"},
    };
    for (const Case& c : cases) {
        std::string xml = "<map><node TEXT=\"R\">";
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            xml += "<node TEXT=\"" + std::to_string(i) + "\"";
            if (c.positions[i] != nullptr) xml += std::string(" POSITION=\"") + c.positions[i] + "\"";
            xml += "/>";
        }
        xml += "</node></map>";
        auto loaded = io::read_freemind(xml, "t");
        ASSERT_TRUE(loaded);
        const Sheet& s = loaded->doc.sheets[0];
        EXPECT_EQ(s.layout, c.layout) << xml;
        std::string sides;
        for (TopicId id : s.get(s.root)->children) {
            const model::FixedSide side = s.get(id)->side;
            sides += side == model::FixedSide::Right ? 'R' : side == model::FixedSide::Left ? 'L' : '-';
        }
        EXPECT_EQ(sides, c.sides) << xml;
        // Written out again, every main topic stands where it stood.
        auto back = io::read_freemind(io::freemind_text(s), "t");
        ASSERT_TRUE(back);
        // Whole sheets are compared for the rows RRL, LRLR and LR, where every topic has a fixed
        // side. Both reads pass "t" as the name, so the titles agree as well. Sheets with a
        // one-sided layout are compared in StructuresAndDeepChains.
        if (c.sides.find('-') == std::string::npos) {
            EXPECT_EQ(back->doc.sheets[0], s) << xml;
        }
    }
}

// Puts all opening tags before all closing ones, so each element is the only child of the one
// before. Depth 2 gives head, open, open, close, close, tail, and hence exactly as many topics as
// the depth when each element is one topic.
std::string nested(const std::string& open, const std::string& close, const std::string& head, const std::string& tail, int depth) {
    std::string xml = head;
    for (int i = 0; i < depth; ++i) xml += open;
    for (int i = 0; i < depth; ++i) xml += close;
    return xml + tail;
}

// Runs both readers over broken, odd and very deep input. A row either names the start of its
// error or the number of topics it must yield.
TEST(XmlReaders, ErrorTable) {
    struct Case {
        const char* name;
        bool opml;
        std::string bytes;
        std::string error_start;  // empty: opens
        // The count includes the root, and rows that expect an error leave it at 0 because it is
        // not looked at there.
        std::size_t topics = 0;   // when it opens
    };
    // Rows 3 and 6, counted from 0, are used again by index after the loop, so new rows belong at
    // the end. The literal in row 3 is split after \xFC because a hex escape would otherwise
    // swallow the "be" of "ber". In row 4 the declaration takes 38 bytes, the map tag 5 and the
    // node up to its quote 12, so the bad byte follows 55 others and is reported as number 56. A
    // map without nodes and an OPML file without a body still open with a root alone.
    const std::vector<Case> cases = {
        {"mm not XML", false, "# Überschrift\n- Punkt", "Die Datei ist kein gültiges XML (Byte "},
        {"mm truncated", false, "<map><node TEXT=\"a\">", "Die Datei ist kein gültiges XML (Byte "},
        {"mm empty", false, "", "Die Datei ist kein gültiges XML (Byte "},
        {"mm Latin-1 undeclared", false,
         "<map><node TEXT=\"\xFC"
         "ber\"/></map>",
         "", 1},
        {"mm not UTF-8 as declared", false, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><map><node TEXT=\"\xFF\"/></map>",
         "Die Datei ist kein gültiger UTF-8-Text (Byte 56)"},
        {"mm wrong root", false, "<opml><body/></opml>", "Keine FreeMind-/Freeplane-Datei"},
        {"mm Latin-1 declared", false, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><map><node TEXT=\"Gr\xFC\xDF\"/></map>", "", 1},
        {"mm without nodes", false, "<map version=\"1.0.1\"/>", "", 1},
        {"mm ids missing", false, "<map><node TEXT=\"r\"><node TEXT=\"a\"><arrowlink/></node><node/></node></map>", "", 3},
        {"mm deep", false, nested("<node TEXT=\"t\">", "</node>", "<map>", "</map>", 100000), "", 100000},
        {"opml not XML", true, "{}", "Die Datei ist kein gültiges XML (Byte "},
        {"opml wrong root", true, "<map/>", "Keine OPML-Datei"},
        {"opml no body", true, "<opml version=\"2.0\"/>", "", 1},
        {"opml deep", true, nested("<outline text=\"t\">", "</outline>", "<opml><body>", "</body></opml>", 100000), "", 100000},
    };
    // The rows with 100000 levels also show that reading, and destroying the result, does not
    // exhaust the stack at that depth.
    for (const Case& c : cases) {
        auto loaded = c.opml ? io::read_opml(c.bytes, "t") : io::read_freemind(c.bytes, "t");
        if (c.error_start.empty()) {
            ASSERT_TRUE(loaded) << c.name << ": " << loaded.error();
            EXPECT_EQ(loaded->doc.sheets[0].topics.size(), c.topics) << c.name;
        } else {
            ASSERT_FALSE(loaded) << c.name;
            // Only the beginning is compared, since most XML messages go on with a byte position
            // that the table leaves open.
            EXPECT_TRUE(loaded.error().starts_with(c.error_start)) << c.name << ": " << loaded.error();
        }
    }
    // A topic count alone would not notice wrongly decoded letters, so the two Latin-1 rows are
    // read again for their text. In Latin-1 the bytes FC and DF are "ü" and "ß". Topic 1 is the
    // root.
    auto latin = io::read_freemind(cases[6].bytes, "t");
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->doc.sheets[0].get(1)->text, "Grüß");
    // The result is used without a check because a failed ASSERT in the loop would already have
    // left the test, so this row is known to open.
    EXPECT_EQ(io::read_freemind(cases[3].bytes, "t")->doc.sheets[0].get(1)->text, "über");
}

// A sheet with everything the FreeMind format can hold.
Sheet rich_sheet() {
    // The markup characters, quotes and line break in the root text need escaping in an XML
    // attribute, so a writer that leaves one raw fails the round trip.
    Sheet s = Sheet::make("Karte", "Wurzel <&> \"Zitat\"\nZeile");
    s.show_attributes = true;  // a map with attributes shows them, as in Freeplane
    // Created in preorder, as the reader numbers them.
    const TopicId a = s.add_child(1, "A");
    const TopicId a1 = s.add_child(a, "A1");
    const TopicId b = s.add_child(1, "B ✓ 😀");
    const TopicId c = s.add_child(1, "C");
    Topic& ta = *s.get_mut(a);
    ta.note = "erste\n\ndritte <b> & mehr";
    ta.link = "https://example.org/?a=1&b=2";
    ta.text_color = model::Rgb{1, 20, 255};
    ta.fill = model::Rgb{255, 255, 0};
    ta.branch_color = model::Rgb{9, 8, 7};
    ta.bold = true;
    ta.italic = true;
    ta.font_size = 18.0f;
    // Listed in the order in which the reader returns them, since the round trip compares the
    // lists as they stand. Two priorities may stand together. Stars share one icon, and yellow is
    // the colour that icon reads back as, so another colour here would not survive.
    ta.markers = {"prio-1", "prio-3", "task-50", "flag-blue", "star-yellow", "sym-question", "emo-smile"};
    ta.boundary = true;
    ta.boundary_label = "Rahmen";
    ta.collapsed = true;
    // A and B stand right and C left on purpose: if all three were on one side, the reader would
    // turn that into the layout of the sheet and drop the sides of the topics.
    ta.side = model::FixedSide::Right;
    ta.labels = {"eins", "zwei"};
    ta.date = model::Date{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{4}};
    // Covers markup in a value, a name used twice and an empty name, so the attributes have to be
    // kept as an ordered list and not as a map from names to values.
    ta.attributes = {{"Status", "offen <&>"}, {"Status", "zweimal"}, {"", "ohne Namen"}};
    // The target must exist before the link can name its id, which is why the links are set after
    // the whole tree is built.
    s.get_mut(a1)->link = model::topic_link_text({0, c});
    s.get_mut(b)->markers = {"sym-exclam"};
    s.get_mut(b)->side = model::FixedSide::Right;
    s.get_mut(c)->side = model::FixedSide::Left;
    s.get_mut(c)->link = model::topic_link_text({0, 0});
    (void)s.add_relation(a1, c);
    // Labels the relation added just above, so it must stay before the next add_relation, which
    // would become the last one. That second relation runs the opposite way and has no label.
    s.relations.back().label = "zu C";
    (void)s.add_relation(c, a1);
    return s;
}

// The sheet as FreeMind keeps it: the same tree and everything above.
TEST(FreemindRoundTrip, KeepsWhatTheFormatHolds) {
    Sheet sheet = rich_sheet();
    const std::string text = io::freemind_text(sheet);
    EXPECT_TRUE(text.starts_with("<map version=\"freeplane 1.7.0\">")) << "Freeplane takes the map for its own by this start";
    // The written IDs follow the topic ids: the root is 1 and A, the first topic added, is 2.
    EXPECT_NE(text.find("ID=\"ID_2\""), std::string::npos);
    EXPECT_NE(text.find("TEXT=\"B &#x2713; &#x1f600;\""), std::string::npos) << "non-ASCII as references, as FreeMind writes";
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there, count as
    // below 0x80 and slip through.
    EXPECT_TRUE(std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // The name has to equal the title of the sheet, because the reader takes the title from this
    // argument and the comparison below includes it.
    auto back = io::read_freemind(text, "Karte");
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(back->report.empty()) << io::report_text(back->report);
    model::Document expected;
    expected.sheets = {sheet};
    // Compares the complete document, including ids, so the reader must number topics in the order
    // rich_sheet created them.
    EXPECT_EQ(back->doc, expected);
}

// The one-sided layouts must come back as a layout with no sides fixed on the topics, and a chain
// of 100000 topics must survive both writing and reading.
TEST(FreemindRoundTrip, StructuresAndDeepChains) {
    for (const model::LayoutKind layout : {model::LayoutKind::Right, model::LayoutKind::Left}) {
        Sheet sheet = Sheet::make("K", "R");
        sheet.layout = layout;
        (void)sheet.add_child(1, "a");
        (void)sheet.add_child(1, "b");
        auto back = io::read_freemind(io::freemind_text(sheet), "K");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->doc.sheets[0], sheet);
    }
    Sheet chain = Sheet::make("K", "R");
    TopicId at = 1;
    // Each new topic becomes the parent of the next, which gives depth and not breadth. With the
    // root that makes the 100001 topics expected below.
    for (int i = 0; i < 100000; ++i) at = chain.add_child(at, "t");
    auto back = io::read_freemind(io::freemind_text(chain), "K");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->doc.sheets[0].topics.size(), 100001u);
}

// A single top outline becomes the root itself; several are gathered below a root made for them.
// The title in the head wins over the name passed in, which steps in when there is none.
TEST(OpmlRead, RootFromOneOrSeveralTopOutlines) {
    auto one = io::read_opml(R"(<?xml version="1.0"?><opml version="2.0"><head><title>Plan</title></head><body>
        <outline text="Wurzel" _note="Notiz&#10;zwei"><outline title="nur Titel"/><outline text="Web" type="link" url="https://x.org"/></outline>
      </body></opml>)",
                             "Datei");
    ASSERT_TRUE(one) << one.error();
    const Sheet& s = one->doc.sheets[0];
    EXPECT_EQ(s.title, "Plan");
    EXPECT_EQ(s.get(s.root)->text, "Wurzel");
    EXPECT_EQ(s.get(s.root)->note, "Notiz\nzwei");
    EXPECT_EQ(child(s, s.root, 0).text, "nur Titel");
    // An outline without a text shows its title, and the title also stays as an attribute, so the
    // source of the text is not lost.
    EXPECT_EQ(child(s, s.root, 0).attributes, (std::vector<model::Attribute>{{"title", "nur Titel"}}));
    EXPECT_EQ(child(s, s.root, 1).link, "https://x.org");
    EXPECT_TRUE(child(s, s.root, 1).attributes.empty()) << "a plain link is the link alone";

    auto several = io::read_opml(R"(<opml><body><outline text="a"/><outline text="b"/></body></opml>)", "Datei");
    ASSERT_TRUE(several);
    const Sheet& t = several->doc.sheets[0];
    EXPECT_EQ(t.title, "Datei");
    // With neither a head title nor a single top outline, the name passed in serves both as sheet
    // title and as root text.
    EXPECT_EQ(t.get(t.root)->text, "Datei");
    EXPECT_EQ(t.get(t.root)->children.size(), 2u);
}

// A subscription list: what we have no field for comes back as it was.
TEST(OpmlRoundTrip, KeepsOtherAttributes) {
    const char* feeds = R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Feeds</title></head><body><outline text="Feeds"><outline text="Blog" type="rss" )"
                        R"(xmlUrl="https://b.example/feed" htmlUrl="https://b.example/" description="Ein &amp; anderes"/>)"
                        R"(<outline text="Seite" type="link" url="https://s.example/" created="Mon, 4 Jan 2027"/></outline></body></opml>)";
    auto loaded = io::read_opml(feeds, "t");
    ASSERT_TRUE(loaded);
    const Sheet& s = loaded->doc.sheets[0];
    const Topic& blog = child(s, s.root, 0);
    // The link is the page from htmlUrl and not the feed from xmlUrl; both addresses stay among
    // the attributes, in the order of the file.
    EXPECT_EQ(blog.link, "https://b.example/");
    EXPECT_EQ(
        blog.attributes,
        (std::vector<model::Attribute>{
            {"type", "rss"}, {"xmlUrl", "https://b.example/feed"}, {"htmlUrl", "https://b.example/"}, {"description", "Ein & anderes"}}));
    // The type and url of a plain link are taken up by the link field, so just the attribute
    // without a field of its own remains.
    EXPECT_EQ(child(s, s.root, 1).attributes, (std::vector<model::Attribute>{{"created", "Mon, 4 Jan 2027"}}));
    const std::string written = io::opml_text(loaded->doc, false);
    // The search text is one unbroken run, so it fixes the order of the attributes and the
    // escaping of the ampersand. It also shows that no separate url is written for the blog, whose
    // link is already there as htmlUrl.
    EXPECT_NE(written.find(R"(<outline text="Blog" type="rss" xmlUrl="https://b.example/feed" htmlUrl="https://b.example/" )"
                           R"(description="Ein &amp; anderes" />)"),
              std::string::npos)
        << written;
    auto back = io::read_opml(written, "t");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->doc, loaded->doc);
}

// The flag of opml_text decides what is written: false gives the active sheet, true gives every
// sheet as a top outline of its own.
TEST(OpmlRoundTrip, ActiveSheetAndAllSheets) {
    Sheet sheet = Sheet::make("Karte", "Wurzel <&>");
    const TopicId a = sheet.add_child(1, "A\nzweite Zeile");
    sheet.get_mut(a)->note = "Notiz\n\nmit Leerzeile";
    sheet.get_mut(a)->link = "https://example.org";
    (void)sheet.add_child(a, "A1 😀");
    (void)sheet.add_child(1, "B");
    model::Document doc;
    doc.sheets = {Sheet::make("Andere", "X"), sheet};
    // The active sheet is deliberately the second one, so a writer that simply took the first
    // would return "Andere" and fail.
    doc.active = 1;
    // The name "egal" must not show up anywhere in the result: the written head carries the title,
    // and the expected sheet is called "Karte".
    auto back = io::read_opml(io::opml_text(doc, false), "egal");
    ASSERT_TRUE(back) << back.error();
    model::Document expected;
    expected.sheets = {sheet};
    EXPECT_EQ(back->doc, expected);

    auto all = io::read_opml(io::opml_text(doc, true), "egal");
    ASSERT_TRUE(all);
    const Sheet& s = all->doc.sheets[0];
    // The title written for all sheets is that of the active sheet, "Karte", and not that of the
    // first, "Andere". The sheets below it keep their order in the document, and each is
    // represented by its root topic.
    EXPECT_EQ(s.get(s.root)->text, "Karte") << "several top outlines: a root named after the title";
    ASSERT_EQ(s.get(s.root)->children.size(), 2u);
    EXPECT_EQ(child(s, s.root, 0).text, "X");
    EXPECT_EQ(child(s, s.root, 1).text, "Wurzel <&>");
}

}  // namespace
