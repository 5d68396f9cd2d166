// XMind import: what is taken from "content.json" and how, the archive and
// JSON errors, hostile archives and deep nesting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/load_any.h"
#include "io/native/native.h"
#include "io/xmind/xmind.h"
#include "io/xmind/xmind_markers.h"
#include "markers/catalog.h"
#include "zip_fixture.h"

namespace {

using model::Document;
using model::Sheet;
using model::Topic;
using model::TopicId;
using Strings = std::vector<std::string>;

// Wraps hand-written content.json text in a ZIP archive in memory, passes it to io::read_xmind and
// checks the map or the error that comes back. Tests of the content go through import_content(),
// while those that expect a refusal call the reader themselves to get at its message. The cases
// draw one line throughout: a broken archive, broken UTF-8 or broken JSON is refused, but valid
// JSON with values of the wrong type still gives a map, with defaults in their place. The marker
// tests call the name lookups directly, and the last test goes through a real file.
const std::string NO_CONTENT = "Keine XMind-Datei: content.json und content.xml fehlen";

// A failed import is recorded with its error text, and an empty Document is returned so that the
// caller's own checks still run. The error is read only when the check fails, as a successful
// result has none.
Document import_content(const std::string& content) {
    auto doc = io::read_xmind(fixture::make_zip({{"content.json", content}}));
    EXPECT_TRUE(doc) << doc.error();
    return doc ? *doc : Document{};
}

// The reference points into the sheet, so the Document must outlive it. A missing child throws
// from at() instead of reading past the end.
const Topic& child(const Sheet& sheet, TopicId parent, std::size_t i) { return *sheet.get(sheet.get(parent)->children.at(i)); }

// Good values stand beside wrong ones of the same kind, so each bad one must be dropped without
// taking its neighbours along. The id x1 belongs to the second sheet, which lets a relation in the
// first try to reach across.
const char* WORKBOOK = R"([
  {"id": "s1", "title": "Erste", "rootTopic": {
     "id": "r", "title": "Wurzel", "structureClass": "org.xmind.ui.logic.right",
     "notes": {"plain": {"content": "Notiz"}, "html": {}},
     "children": {
       "attached": [
         {"id": "a", "title": "A", "href": "https://example.org", "labels": ["x", 3, null, "y"],
          "markers": [{"markerId": "priority-2"}, {"markerId": "priority-1"}, {"markerId": "flag-green"},
                      {"markerId": "star-pink"}, {"markerId": 5}, "priority-3", {"markerId": "unknown"}],
          "branch": "folded",
          "children": {"attached": [{"id": "a1", "title": "A1"}]}},
         {"id": "b", "title": 42, "branch": "folded",
          "markers": [{"markerId": "symbol-exclam"}, {"markerId": "symbol-attention"}, {"markerId": "task-7oct"}]},
         "not an object"
       ],
       "detached": [{"id": "d", "title": "Frei", "notes": {"plain": {"content": 7}}}]
     }},
   "relationships": [
     {"end1Id": "a", "end2Id": "d", "title": "führt zu"},
     {"end1Id": "a1", "end2Id": "b"},
     {"end1Id": "a1", "end2Id": "b", "title": ["no"]},
     {"end1Id": "a", "end2Id": "a"},
     {"end1Id": "a", "end2Id": "x1"},
     {"end1Id": "a", "end2Id": 7},
     "junk"
   ]},
  {"title": ["wrong"], "rootTopic": {"id": "x1", "title": "Zweite", "labels": "not an array",
                                      "children": {"attached": {"not": "an array"}}}},
  {"title": "Ohne Wurzel"}
])";

TEST(XmindImport, ReadingTable) {
    const Document doc = import_content(WORKBOOK);
    // The last sheet has no rootTopic and still counts.
    ASSERT_EQ(doc.sheets.size(), 3u);
    EXPECT_EQ(doc.active, 0u);

    const Sheet& s = doc.sheets[0];
    EXPECT_EQ(s.title, "Erste");
    const Topic& root = *s.get(s.root);
    EXPECT_EQ(root.text, "Wurzel");
    EXPECT_EQ(root.note, "Notiz");
    EXPECT_EQ(s.layout, model::LayoutKind::Right);  // the root's structure class
    // Three attached elements, the bare string among them, and one detached topic.
    ASSERT_EQ(root.children.size(), 4u);

    const Topic& a = child(s, s.root, 0);
    EXPECT_EQ(a.text, "A");
    EXPECT_EQ(a.link, "https://example.org");
    // The number and the null are left out, and the strings around them keep their order.
    EXPECT_EQ(a.labels, (Strings{"x", "y"}));
    // "priority-3" comes last but is a bare string and no object with a markerId. It is passed
    // over, otherwise it would have won over prio-1.
    EXPECT_EQ(a.markers, (Strings{"prio-1", "flag-green"}));          // same category: the later wins
    EXPECT_EQ(a.unknown_markers, (Strings{"star-pink", "unknown"}));  // kept for the export, not drawn
    EXPECT_TRUE(a.collapsed);                                         // folded with children stays folded
    EXPECT_EQ(child(s, a.id, 0).text, "A1");

    const Topic& b = child(s, s.root, 1);
    EXPECT_EQ(b.text, "");                                                 // a title that is no string
    // The order is not that of the file, where the task marker stands last. Seven eighths has no
    // marker of its own and reads as 75 percent.
    EXPECT_EQ(b.markers, (Strings{"task-75", "sym-exclam", "emo-warn"}));  // the warning triangle is a marker of its own
    EXPECT_FALSE(b.collapsed);                                             // folded without children arrives unfolded

    EXPECT_EQ(child(s, s.root, 2).text, "");  // an element that is no object is still a topic
    const Topic& d = child(s, s.root, 3);     // detached after attached
    EXPECT_EQ(d.text, "Frei");
    // The note's content is the number 7, which is not turned into text.
    EXPECT_EQ(d.note, "");

    // Seven entries leave three. The relation from a to itself, the one into the other sheet, the
    // one with a number as its end and the bare string are dropped. The two from a1 to b both
    // stay: equal ends are not merged.
    ASSERT_EQ(s.relations.size(), 3u);
    EXPECT_EQ(s.relations[0].from, a.id);
    EXPECT_EQ(s.relations[0].to, d.id);
    EXPECT_EQ(s.relations[0].label, "führt zu");
    EXPECT_EQ(s.relations[1].from, child(s, a.id, 0).id);
    EXPECT_EQ(s.relations[1].to, b.id);
    EXPECT_EQ(s.relations[1].label, "");
    EXPECT_EQ(s.relations[2].label, "");

    const Sheet& second = doc.sheets[1];
    // An array as title counts as no title, so the sheet gets the default name.
    EXPECT_EQ(second.title, "Map");
    EXPECT_EQ(second.get(second.root)->text, "Zweite");
    EXPECT_TRUE(second.get(second.root)->labels.empty());
    EXPECT_TRUE(second.get(second.root)->children.empty());

    const Sheet& third = doc.sheets[2];
    EXPECT_EQ(third.title, "Ohne Wurzel");
    EXPECT_EQ(third.get(third.root)->text, "");
    // A sheet always has a root, here an empty one made up for the missing rootTopic.
    EXPECT_EQ(third.topics.size(), 1u);
}

TEST(XmindImport, MarkerTable) {
    // Where XMind has finer steps, several names share one marker: one, two and three eighths all
    // read as task-25, and priorities 7 to 9 as prio-6. Priority 10 is out of range. Names must
    // match in case, and our own names are not accepted as XMind's.
    const std::pair<const char*, const char*> cases[] = {
        {"priority-1", "prio-1"},
        {"priority-5", "prio-5"},
        {"priority-6", "prio-6"},
        {"priority-9", "prio-6"},
        {"priority-10", ""},
        {"task-start", "task-0"},
        {"task-oct", "task-25"},
        {"task-quarter", "task-25"},
        {"task-3oct", "task-25"},
        {"task-half", "task-50"},
        {"task-5oct", "task-75"},
        {"task-3quar", "task-75"},
        {"task-7oct", "task-75"},
        {"task-done", "task-100"},
        {"symbol-right", "sym-check"},
        {"symbol-wrong", "sym-cross"},
        {"symbol-question", "sym-question"},
        {"symbol-exclam", "sym-exclam"},
        {"symbol-attention", "emo-warn"},
        {"symbol-pin", "emo-pin"},
        {"other-lightbulb", "emo-bulb"},
        {"symbol-info", "sym-info"},
        {"symbol-plus", "sym-plus"},
        {"symbol-minus", "sym-minus"},
        {"symbol-pause", "sym-pause"},
        {"smiley-smile", "emo-smile"},
        {"smiley-laugh", "emo-laugh"},
        {"smiley-boring", "emo-neutral"},
        {"smiley-embarrass", "emo-neutral"},
        {"smiley-cry", "emo-sad"},
        {"smiley-angry", "emo-angry"},
        {"smiley-surprise", "emo-surprise"},
        {"flag-red", "flag-red"},
        {"flag-purple", "flag-purple"},
        {"flag-dark-gray", ""},
        {"star-yellow", "star-yellow"},
        {"star-", ""},
        {"Priority-1", ""},
        {"prio-1", ""},
        {"people-red", ""},
    };
    for (const auto& [xmind, ours] : cases) EXPECT_EQ(io::marker_from_xmind(xmind), ours) << xmind;
}

// Reading and writing share one table: every XMind name reads as a catalogue
// marker, every catalogue marker in it writes a name that reads back as
// itself, and no XMind name is claimed by two of ours.
TEST(XmindMarkers, TableMapsBothWays) {
    std::set<std::string_view> xmind_names;
    for (const io::XmindMarkerPair& pair : io::xmind_marker_pairs()) {
        SCOPED_TRACE(std::string(pair.ours) + " / " + std::string(pair.xmind));
        EXPECT_NE(markers::find(pair.ours), nullptr);
        // insert() reports false in second when the name was already in the set.
        EXPECT_TRUE(xmind_names.insert(pair.xmind).second) << "XMind name listed twice";
        EXPECT_EQ(io::marker_from_xmind(pair.xmind), pair.ours);
        // The name written may differ from pair.xmind, so only the way back is checked. For
        // example task-oct and task-quarter both read as task-25, but task-quarter is what gets
        // written.
        const std::string_view written = io::marker_to_xmind(pair.ours);
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(io::marker_from_xmind(written), pair.ours);
    }
    // Starts from the catalogue, so a marker that writes a name without being in the pair table is
    // checked as well.
    for (const markers::MarkerDef& def : markers::CATALOG) {
        const std::string_view written = io::marker_to_xmind(def.marker_id);
        if (!written.empty()) {
            EXPECT_EQ(io::marker_from_xmind(written), def.marker_id) << def.marker_id;
        }
    }
}

TEST(XmindImport, DuplicateIdsLaterWins) {
    const Document doc = import_content(R"([{"rootTopic": {"id": "r", "children": {"attached": [
        {"id": "same", "title": "one"}, {"id": "same", "title": "two"}, {"id": "z"}]}},
      "relationships": [{"end1Id": "same", "end2Id": "z"}]}])");
    const Sheet& s = doc.sheets[0];
    ASSERT_EQ(s.relations.size(), 1u);
    // Relations know their ends only by id, so with an id used twice the topic read last takes it.
    EXPECT_EQ(s.get(s.relations[0].from)->text, "two");
}

TEST(XmindImport, TopLevelOfEveryOtherType) {
    // All of these are valid JSON but hold no list of sheets, so the import gives a fresh default
    // map and no error. An object that looks like a sheet does not count outside an array.
    for (const char* content : {"{}", "{\"rootTopic\": {}}", "1", "\"text\"", "null", "true", "[]"}) {
        const Document doc = import_content(content);
        ASSERT_EQ(doc.sheets.size(), 1u) << content;
        EXPECT_EQ(doc.sheets[0].title, "Map 1") << content;
        EXPECT_EQ(doc.sheets[0].get(1)->text, "Zentrales Thema") << content;
    }
    // Sheets of the wrong type still count as sheets, with what the defaults give.
    const Document junk = import_content(R"([1, null, "x", [], {"rootTopic": 5}])");
    ASSERT_EQ(junk.sheets.size(), 5u);
    // Not "Map 1" and "Zentrales Thema" as above: those belong to a fresh map, while a sheet that
    // is present but unusable gets the plain name and an empty root.
    EXPECT_EQ(junk.sheets[4].title, "Map");
    EXPECT_EQ(junk.sheets[4].get(1)->text, "");
}

TEST(XmindImport, ArchiveErrors) {
    struct Case {
        const char* name;
        std::string archive;
        // Only the start is compared, which leaves room for further detail after the colon.
        std::string error_start;
    };
    // Positions count from 1. In the UTF-8 case twelve bytes, up to and including the opening
    // quote of the value, precede the bad C3, hence byte 13. In the JSON case the brace stands
    // where a value should be, in column 12. The number 1e999 is well-formed but too large for a
    // double, and is refused too.
    const Case cases[] = {
        {"empty file", "", "Keine gültige XMind-Datei: "},
        {"not a zip", "PK\x03\x04 definitely not an archive", "Keine gültige XMind-Datei: "},
        {"text file", std::string(5000, 'x'), "Keine gültige XMind-Datei: "},
        {"neither content file", fixture::make_zip({{"META-INF/manifest.xml", ""}}), NO_CONTENT},
        {"name differs in case", fixture::make_zip({{"Content.json", "[]"}}), NO_CONTENT},
        {"name in a folder", fixture::make_zip({{"x/content.json", "[]"}}), NO_CONTENT},
        {"not utf-8", fixture::make_zip({{"content.json", "[{\"title\": \"\xC3\x28\"}]"}}),
         "content.json ist kein gültiger UTF-8-Text (Byte 13)"},
        {"not json", fixture::make_zip({{"content.json", "[{\"title\": }]"}}),
         "content.json ist kein gültiges JSON (Zeile 1, Spalte 12): "},
        {"empty entry", fixture::make_zip({{"content.json", ""}}), "content.json ist kein gültiges JSON (Zeile 1, Spalte 1): "},
        {"number past any range", fixture::make_zip({{"content.json", "[{\"x\": 1e999}]"}}), "content.json ist kein gültiges JSON"},
    };
    for (const Case& c : cases) {
        const auto doc = io::read_xmind(c.archive);
        ASSERT_FALSE(doc) << c.name;
        EXPECT_TRUE(doc.error().starts_with(c.error_start)) << c.name << ": " << doc.error();
    }
}

TEST(XmindImport, InflatedSizeIsLimited) {
    // Two mebibytes of spaces around an empty array compress to a few
    // kilobytes: over a one-mebibyte limit it is refused, under a larger one read.
    const std::string bomb = fixture::make_zip({{"content.json", std::string(2 << 20, ' ') + "[]"}});
    // Makes sure that the archive really is small, so that the refusal below can only come from
    // the inflated size.
    ASSERT_LT(bomb.size(), 16u << 10);
    const auto refused = io::read_xmind(bomb, 1 << 20);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "content.json ist entpackt größer als 1 MiB und wird nicht gelesen.");
    EXPECT_TRUE(io::read_xmind(bomb, 4 << 20));

    // The directory's size is a claim only: with both size fields patched to
    // 100 bytes the entry must still fail while it inflates, not be trusted.
    std::string lying = bomb;
    // 100 as four little-endian bytes. The explicit length is needed because a string built from
    // the literal alone would end at the first zero byte.
    const auto patch = [&](std::size_t at) { lying.replace(at, 4, std::string("\x64\0\0\0", 4)); };
    // The uncompressed size lies 22 bytes into the local header and 24 bytes into the directory
    // record. Both are patched so that they agree, and the compressed size stays true.
    patch(lying.find("PK\x03\x04") + 22);
    patch(lying.find("PK\x01\x02") + 24);
    const auto lie = io::read_xmind(lying, 1 << 20);
    ASSERT_FALSE(lie);
    // The wording is left open here, unlike the refusal above.
    EXPECT_FALSE(lie.error().empty()) << lie.error();
}

TEST(XmindImport, DeepNestingIsImported) {
    // A hundred thousand levels: the parser, the topic walk, the id walk, the
    // repair and the destruction of the JSON value must all do without recursion.
    const int depth = 100000;
    std::string content = R"([{"rootTopic":)";
    // Each level opens a topic, its children object and the attached array, three nested values,
    // so the parser meets some 300000 levels of JSON. The loop after the leaf closes them in
    // reverse order.
    for (int i = 0; i < depth; ++i) content += R"({"id":"t)" + std::to_string(i) + R"(","title":"x","children":{"attached":[)";
    content += R"({"id":"leaf"})";
    for (int i = 0; i < depth; ++i) content += "]}}";
    // The sheet object is still open here, so the relation can be added before the sheet and the
    // list are closed.
    content += R"(,"relationships":[{"end1Id":"t0","end2Id":"leaf"}]}])";
    const Document doc = import_content(content);
    const Sheet& s = doc.sheets.at(0);
    EXPECT_EQ(s.topics.size(), std::size_t(depth) + 1);
    ASSERT_EQ(s.relations.size(), 1u);
    // t0 is the root at level 0, which puts the leaf at exactly depth.
    EXPECT_EQ(s.level(s.relations[0].to), std::size_t(depth));
}

TEST(XmindImport, LoadAnyDispatchesByExtension) {
    const std::filesystem::path dir = fixture::scratch_dir("load_any");
    // The mixed case is deliberate: the extension must be recognised whatever its case.
    const std::filesystem::path path = dir / "Karte.XMind";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before load_any opens it.
    std::ofstream(path, std::ios::binary) << fixture::make_zip({{"content.json", R"([{"title":"T"}])"}});
    const auto doc = io::load_any(path);
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->sheets.at(0).title, "T");
    const auto missing = io::load_any(dir / "fehlt.xmind");
    ASSERT_FALSE(missing);
    // The part in brackets is the system's own text for a missing file.
    EXPECT_EQ(missing.error(), "Datei oder Ordner nicht gefunden (No such file or directory)");
}

}  // namespace
