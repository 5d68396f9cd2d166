// XMind export: the archive's form, the exact JSON of sheets, topics and
// relationships, the marker table, the atomic write, and export-then-import.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zip.h>
#include <nlohmann/json.hpp>

#include "io/file_access.h"
#include "io/native/native.h"
#include "io/xmind/xmind.h"
#include "io/xmind/xmind_markers.h"
#include "markers/catalog.h"
#include "model/topic_link.h"
#include "zip_fixture.h"

namespace {

using model::Document;
using model::Sheet;
using model::TopicId;
using nlohmann::json;

// Builds small maps in memory, exports them and checks the result as exact JSON text, as archive
// bytes read with libzip, or as the map that io::read_xmind makes of them. Four tests share
// small_doc(), so a change to one of its fields also changes the expected JSON and the
// expectations of the import test. Where a whole map is compared after the round trip, it is
// repaired before the export. Only the atomic write test touches the disk.
model::Date ymd(int y, unsigned m, unsigned d) { return model::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}}; }

// Topic numbers count up from the root's 1, so A is 2 and B is 3, which the expected JSON shows as
// mm0t00000002 and mm0t00000003. Blank values sit beside padded ones, to tell dropping apart from
// trimming.
Document small_doc() {
    Document doc;
    Sheet& s = doc.sheets[0];
    s = Sheet::make("Plan", "Ziel");
    const TopicId a = s.add_child(1, "A");
    // The outer spaces and the line break must survive: the note is written untrimmed.
    s.get_mut(a)->note = "  Notiz\n";
    // Written in this order, but the import returns them in an order of its own, with emo-bulb
    // last.
    s.get_mut(a)->markers = {"prio-2", "emo-bulb", "star-blue", "sym-exclam"};
    // Leaves as the label "📅 07.03.2025", since the expected JSON has no date member.
    s.get_mut(a)->date = ymd(2025, 3, 7);
    s.get_mut(a)->link = " x ";
    const TopicId b = s.add_child(a, "B\n\"zitiert\"");
    s.get_mut(b)->labels = {"l1", "l2"};
    // Nothing but white space counts as no note: B gets no "notes" member, and likewise no "href"
    // for its blank link.
    s.get_mut(b)->note = " \n\t";
    s.get_mut(b)->link = "  ";
    s.get_mut(a)->collapsed = true;
    s.get_mut(b)->collapsed = true;  // a folded leaf is written as folded
    (void)s.add_relation(a, b);
    // Pins the number that appears as "mm0r15", so the expected text does not hang on what
    // add_relation assigns. It has to follow add_relation, as back() is the relation just added.
    s.relations.back().id = 15;
    // The second sheet shows the sheet index in the ids (mm1) and that "relationships" and
    // "children" are left out when there are none.
    doc.sheets.push_back(Sheet::make("Leer", "Nur Wurzel"));
    return doc;
}

TEST(XmindExport, ContentJsonExactly) {
    // The members come in alphabetical order and without spaces, which is what makes comparing
    // against one literal possible.
    EXPECT_EQ(io::compact_json(io::xmind_content(small_doc())),
              R"([{"class":"sheet","id":"mm0sheet","relationships":[{"controlPoints":{"0":{"amount":0.3,"angle":0.0},)"
              R"("1":{"amount":0.3,"angle":0.0}},"end1Id":"mm0t00000002","end2Id":"mm0t00000003",)"
              R"("id":"mm0r15","title":""}],"rootTopic":{"children":{"attached":[{"branch":"folded","children":)"
              R"({"attached":[{"branch":"folded","class":"topic","id":"mm0t00000003","labels":["l1","l2"],)"
              R"("title":"B\n\"zitiert\""}]},"class":"topic","href":" x ","id":"mm0t00000002",)"
              R"("labels":["📅 07.03.2025"],"markers":[{"markerId":"priority-2"},{"markerId":"other-lightbulb"},{"markerId":"star-blue"},)"
              R"({"markerId":"symbol-exclam"}],"notes":{"plain":{"content":"  Notiz\n"}},"title":"A"}]},)"
              R"("class":"topic","id":"mm0t00000001","structureClass":"org.xmind.ui.map.unbalanced","title":"Ziel"},)"
              R"("title":"Plan"},{"class":"sheet","id":"mm1sheet","rootTopic":{"class":"topic","id":"mm1t00000001",)"
              R"("structureClass":"org.xmind.ui.map.unbalanced","title":"Nur Wurzel"},"title":"Leer"}])");
}

// Structures, links between topics (across sheets, and broken ones) and the
// date come back from our own export as they were.
TEST(XmindExport, StructuresAndTopicLinksComeBack) {
    Document doc;
    doc.sheets = {Sheet::make("S0", "R0"), Sheet::make("S1", "R1")};
    const TopicId a = doc.sheets[0].add_child(1, "a");
    const TopicId b = doc.sheets[1].add_child(1, "b");
    // Topic numbers start anew in each sheet, so a and b are both 2 and only the sheet index in
    // the link tells them apart.
    doc.sheets[0].get_mut(a)->link = model::topic_link_text({1, b});
    doc.sheets[1].get_mut(b)->link = model::topic_link_text({0, a});
    // Sheet 1 has topics 1 and 2 only, so this link is broken from the start.
    doc.sheets[1].get_mut(1)->link = model::topic_link_text({1, 77});
    model::Topic& styled = *doc.sheets[0].get_mut(a);
    styled.fill = model::Rgb{0x12, 0xab, 0xef};
    styled.border = model::NO_COLOR;
    styled.text_color = model::Rgb{1, 2, 4};
    styled.branch_color = model::Rgb{200, 0, 0};
    // A half size, so that rounding to whole points would show in the comparison.
    styled.font_size = 18.5f;
    // Both values of bold travel: false here, true on b.
    styled.bold = false;
    styled.italic = true;
    styled.strike = true;
    styled.underline_text = true;
    styled.align = model::Align::Left;
    doc.sheets[1].get_mut(b)->bold = true;
    doc.sheets[1].get_mut(b)->align = model::Align::Right;
    for (const model::LayoutKind layout : {model::LayoutKind::Mindmap, model::LayoutKind::Clockwise, model::LayoutKind::Right,
                                           model::LayoutKind::Left, model::LayoutKind::Down, model::LayoutKind::Tree}) {
        doc.sheets[1].layout = layout;
        // The repaired map is the yardstick for the comparison below, so this comes before the
        // export.
        doc.repair();
        auto back = io::read_xmind(*io::xmind_archive(doc));
        ASSERT_TRUE(back) << back.error();
        // The broken link stays a link, to no topic (which one XMind cannot say).
        std::string& broken = back->sheets[1].get_mut(1)->link;
        const auto link = model::parse_topic_link(broken);
        ASSERT_TRUE(link) << broken;
        EXPECT_EQ(model::link_target(*back, *link), nullptr);
        // broken refers into back, so this puts the original text there. Without it the one
        // expected difference would fail the comparison of the whole files.
        broken = doc.sheets[1].get(1)->link;
        // Compared as files: a difference reads as the member that differs.
        EXPECT_EQ(*io::write_doc_json(*back), *io::write_doc_json(doc)) << int(layout);
    }
}

// Fixed sides travel as XMind's number of main topics on the right, where
// the sides come right ones first; XMind balances the others itself.
TEST(XmindExport, SidesAsTheNumberOnTheRight) {
    // An Auto topic ahead of the first Left one counts as right: R, A, L gives the number 2 and
    // comes back as R, R, L. L, R cannot be said as such a number, so both come back as Auto, as
    // they do when no side was fixed.
    constexpr model::FixedSide A = model::FixedSide::Auto, R = model::FixedSide::Right, L = model::FixedSide::Left;
    struct Case {
        std::vector<model::FixedSide> sides;
        std::vector<model::FixedSide> back;
    };
    const std::vector<Case> cases = {
        {{R, A, L}, {R, R, L}},
        {{A, A, L, L}, {R, R, L, L}},
        {{L, R}, {A, A}},
        {{A, A}, {A, A}},
    };
    for (const Case& c : cases) {
        Document doc;
        for (const model::FixedSide side : c.sides) doc.sheets[0].get_mut(doc.sheets[0].add_child(1, "m"))->side = side;
        const auto back = io::read_xmind(*io::xmind_archive(doc));
        ASSERT_TRUE(back);
        std::vector<model::FixedSide> sides;
        for (const TopicId id : back->sheets[0].get(1)->children) sides.push_back(back->sheets[0].get(id)->side);
        EXPECT_EQ(sides, c.back) << c.sides.size();
    }
}

TEST(XmindExport, TopicDetails) {
    Sheet s = Sheet::make("M", "R");
    // Neither has a counterpart in XMind, so the whole "markers" member must be missing rather
    // than be an empty array.
    s.get_mut(1)->markers = {"emo-fire", "emo-heart"};
    EXPECT_FALSE(io::topic_json(s, 0, 1, true).contains("markers"));
    // Topic 1 is the sheet's root, yet no structure is expected here: the last argument decides,
    // not the topic's place.
    EXPECT_FALSE(io::topic_json(s, 0, 1, false).contains("structureClass"));
    EXPECT_FALSE(io::topic_json(s, 0, 1, false).contains("labels"));
    // Eight digits are a minimum width: nine digits stay whole, while 1 is padded to 00000001.
    EXPECT_EQ(io::xmind_topic_id(2, 123456789), "mm2t123456789");
    EXPECT_EQ(io::xmind_topic_id(0, 1), "mm0t00000001");

    // Flags and stars keep their names, even the bare "flag-", while the other kinds need a known
    // name. An empty result means that XMind has no counterpart.
    const std::pair<const char*, const char*> table[] = {
        {"prio-6", "priority-6"},
        {"task-0", "task-start"},
        {"task-25", "task-quarter"},
        {"task-75", "task-3quar"},
        {"task-100", "task-done"},
        {"emo-neutral", "smiley-boring"},
        {"flag-orange", "flag-orange"},
        {"star-purple", "star-purple"},
        {"flag-", "flag-"},
        {"emo-heart", ""},
        {"sym-", ""},
        {"", ""},
    };
    for (const auto& [ours, xmind] : table) EXPECT_EQ(io::marker_to_xmind(ours), xmind) << ours;

    // The keys are sorted, and the escaped ä is written as plain UTF-8.
    EXPECT_EQ(io::compact_json(json::parse(R"({"b":[1,2.5,null,true,{}],"a":"\u00e4"})")), R"({"a":"ä","b":[1,2.5,null,true,{}]})");
    // C3 announces a two-byte character, but 28 is "(" and cannot continue it. The stray byte
    // becomes U+FFFD and the bracket stays, where the library's default dump would throw.
    EXPECT_EQ(io::compact_json(json("\xC3\x28")), "\"\xEF\xBF\xBD(\"");
}

TEST(XmindExport, ArchiveForm) {
    const auto bytes = io::xmind_archive(small_doc());
    ASSERT_TRUE(bytes) << bytes.error();
    // The 0 tells libzip not to free the buffer: it still belongs to bytes, which must outlive the
    // open archive.
    zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, nullptr);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip_get_num_entries(zip, 0), 3);
    const char* names[] = {"content.json", "metadata.json", "manifest.json"};
    for (zip_uint64_t i = 0; i < 3; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat_index(zip, i, 0, &stat), 0);
        EXPECT_STREQ(stat.name, names[i]);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
        std::tm local{};
        // ZIP stores local time without a zone, so converting back to local time gives the stored
        // fields on any machine. Months count from 0.
        localtime_r(&stat.mtime, &local);
        EXPECT_EQ(local.tm_year + 1900, 1980);
        EXPECT_EQ(local.tm_mon, 0);
        EXPECT_EQ(local.tm_mday, 1);
        EXPECT_EQ(local.tm_hour * 60 + local.tm_min, 0);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        ASSERT_EQ(zip_file_get_external_attributes(zip, i, 0, &system, &attributes), 0);
        EXPECT_EQ(system, ZIP_OPSYS_UNIX);
        // For Unix entries the upper 16 bits hold the file mode: a regular file with rw-r--r--.
        EXPECT_EQ(attributes >> 16, 0100644u);
    }
    // Closes without writing and releases the source, which the archive has owned since it was
    // opened.
    zip_discard(zip);
    EXPECT_EQ(fixture::zip_entry(*bytes, "metadata.json"), R"({"creator":{"name":"Zindrel:Mind","version":"1.0"}})");
    EXPECT_EQ(fixture::zip_entry(*bytes, "manifest.json"), R"({"file-entries":{"content.json":{},"metadata.json":{}}})");
    // The same map gives the same bytes: nothing in the archive depends on the clock.
    EXPECT_EQ(*bytes, *io::xmind_archive(small_doc()));
}

TEST(XmindExport, ThenImportGivesTheMapBack) {
    Document doc = small_doc();
    doc.repair();
    const auto back = io::read_xmind(*io::xmind_archive(doc));
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->sheets.size(), 2u);
    const Sheet& s = back->sheets[0];
    EXPECT_EQ(s.title, "Plan");
    const model::Topic& a = *s.get(s.get(s.root)->children.at(0));
    EXPECT_EQ(a.text, "A");
    EXPECT_EQ(a.note, "  Notiz\n");
    EXPECT_EQ(a.markers, (std::vector<std::string>{"prio-2", "star-blue", "sym-exclam", "emo-bulb"}));
    // The date label was A's only label in the JSON, so it must be taken out of the list and not
    // just read.
    EXPECT_TRUE(a.labels.empty());
    EXPECT_EQ(a.date, ymd(2025, 3, 7)) << "the date label comes back as the date";
    EXPECT_EQ(a.link, " x ");
    EXPECT_TRUE(a.collapsed);
    const model::Topic& b = *s.get(a.children.at(0));
    EXPECT_EQ(b.text, "B\n\"zitiert\"");
    EXPECT_FALSE(b.collapsed);  // a folded leaf: the import unfolds it
    ASSERT_EQ(s.relations.size(), 1u);
    EXPECT_EQ(s.relations[0].from, a.id);
    EXPECT_EQ(s.relations[0].to, b.id);
}

TEST(XmindExport, EveryMappedMarkerComesBackAsItself) {
    Document doc;
    Sheet& s = doc.sheets[0];
    std::vector<std::string> mapped;
    for (const markers::MarkerDef& def : markers::CATALOG) {
        if (io::marker_to_xmind(def.marker_id).empty()) continue;
        mapped.emplace_back(def.marker_id);
        // One topic for each marker, because the import keeps only one marker of a category per
        // topic.
        s.get_mut(s.add_child(1, std::string(def.marker_id)))->markers = {std::string(def.marker_id)};
    }
    // A fixed count, so that a marker losing its XMind name is noticed and not silently skipped
    // above. It needs changing whenever a mapped marker is added or removed.
    EXPECT_EQ(mapped.size(), 46u);  // everything but seven "Sonstiges" emoji XMind has no picture of
    const auto back = io::read_xmind(*io::xmind_archive(doc));
    ASSERT_TRUE(back);
    const Sheet& r = back->sheets[0];
    ASSERT_EQ(r.get(r.root)->children.size(), mapped.size());
    for (std::size_t i = 0; i < mapped.size(); ++i)
        EXPECT_EQ(r.get(r.get(r.root)->children[i])->markers, std::vector<std::string>{mapped[i]});
}

TEST(XmindExport, WritesAtomically) {
    const std::filesystem::path dir = fixture::scratch_dir("export");
    const std::filesystem::path target = dir / "Karte.xmind";
    ASSERT_TRUE(io::export_xmind(small_doc(), target));
    // Comparing with a second export works only because equal maps give equal bytes.
    EXPECT_EQ(*io::read_file(target), *io::xmind_archive(small_doc()));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "Karte.xmind") << "no temporary file left";

    // A target that cannot be replaced stays as it was.
    const std::filesystem::path blocked = dir / "Ordner.xmind";
    // A folder with something in it stands at the target's name, and a file cannot be renamed over
    // that.
    std::filesystem::create_directories(blocked / "inhalt");
    const auto failed = io::export_xmind(small_doc(), blocked);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().empty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inhalt"));
    // A missing parent folder is an error: the export does not create it.
    EXPECT_FALSE(io::export_xmind(small_doc(), dir / "fehlt" / "x.xmind"));
}

TEST(XmindExport, DeepChainWithoutRecursion) {
    Document doc;
    Sheet& s = doc.sheets[0];
    TopicId id = 1;
    // Each topic hangs below the one before, so the last sits 100000 levels under the root.
    for (int i = 0; i < 100000; ++i) id = s.add_child(id, "t");
    (void)s.add_relation(1, id);
    const auto bytes = io::xmind_archive(doc);
    ASSERT_TRUE(bytes) << bytes.error();
    const auto back = io::read_xmind(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->sheets[0].topics.size(), 100001u);
    ASSERT_EQ(back->sheets[0].relations.size(), 1u);
    // The leaf is found through the relation, so this also shows that the relation's end was
    // matched at full depth. The root is level 0.
    EXPECT_EQ(back->sheets[0].level(back->sheets[0].relations[0].to), 100000u);
}

}  // namespace
