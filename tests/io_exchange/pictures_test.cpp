// Pictures of topics in the exchange formats: XMind's xap:resources/…,
// FreeMind/Freeplane's <img> relative to the map, Markdown's ![](…) beside
// the exported file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "../io/temp_dir.h"
#include "io/freemind/freemind.h"
#include "io/load_any.h"
#include "io/markdown/markdown.h"
#include "io/resources.h"
#include "io/xmind/xmind.h"
#include "zip_fixture.h"

namespace {

using model::TopicId;

// Bytes no reader here decodes: the formats carry them as they are.
const std::string PICTURE = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\x01\xfe picture bytes", 17);

// One document for the export tests: the root's first child carries a picture and the second does
// not. The tests reach them as child 0 and child 1, so the order of the two add_child calls
// matters.
struct Picture {
    model::Document doc;
    TopicId with = 0, without = 0;
    Picture() {
        model::Sheet& s = doc.sheets[0];
        with = s.add_child(s.root, "Mit Bild");
        without = s.add_child(s.root, "Ohne");
        model::Resource r = io::make_resource(PICTURE, "image/png");
        model::Topic& t = *s.get_mut(with);
        // The topic refers to the picture by the resource's hash, not by its index. The hash has
        // to be taken here, before r is moved into the document below.
        t.image = r.hash;
        t.image_name = "foto.png";
        t.image_width = 120.0f;
        t.image_height = 90.0f;
        doc.resources.push_back(std::move(r));
    }
    // The stored name is derived from the resource and is not the topic's image_name, so the tests
    // build expected paths from this call rather than from "foto.png".
    [[nodiscard]] std::string file_name() const { return io::resource_file_name(doc.resources[0]); }
};

// Binary mode matters because PICTURE holds \r\n, a lone \n and a zero byte; newline translation
// on Windows would make the comparison fail.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// at() throws when the importer produced too few children, so the test fails instead of reading
// past the end.
const model::Topic& child(const model::Sheet& s, std::size_t i) { return *s.get(s.get(s.root)->children.at(i)); }

TEST(PicturesXmind, ExportedAsResourcesEntriesAndReadBack) {
    const Picture p;
    const auto archive = io::xmind_archive(p.doc);
    ASSERT_TRUE(archive) << archive.error();
    // Checks the raw archive first, so that an exporter and importer making the same mistake
    // cannot hide it from the read-back below.
    EXPECT_EQ(fixture::zip_entry(*archive, "resources/" + p.file_name()), PICTURE);
    const auto manifest = nlohmann::json::parse(fixture::zip_entry(*archive, "manifest.json"));
    EXPECT_TRUE(manifest["file-entries"].contains("resources/" + p.file_name()));
    const auto content = nlohmann::json::parse(fixture::zip_entry(*archive, "content.json"));
    const auto& image = content[0]["rootTopic"]["children"]["attached"][0]["image"];
    EXPECT_EQ(image["src"], "xap:resources/" + p.file_name());
    EXPECT_EQ(image["width"], 120.0);
    // A topic without a picture must lack the image member altogether, not carry an empty one.
    EXPECT_FALSE(content[0]["rootTopic"]["children"]["attached"][1].contains("image"));

    const auto loaded = io::read_xmind_reported(*archive);
    ASSERT_TRUE(loaded) << loaded.error();
    const model::Topic& t = child(loaded->doc.sheets[0], 0);
    // Stops the test here if the count is wrong, since the lines below index resources[0].
    ASSERT_EQ(loaded->doc.resources.size(), 1u);
    EXPECT_EQ(loaded->doc.resources[0].data.view(), PICTURE);
    EXPECT_EQ(loaded->doc.resources[0].media_type, "image/png");
    EXPECT_EQ(t.image, loaded->doc.resources[0].hash);
    EXPECT_EQ(t.image_width, 120.0f);
    EXPECT_EQ(t.image_height, 90.0f);
    EXPECT_EQ(loaded->report.count(io::LostKind::Images), 0u);
}

TEST(PicturesXmind, OnePictureOfManyTopicsIsReadOnceAMissingOneIsReported) {
    // A and B share one entry, C names an entry that the archive does not hold, and D points to
    // the web. Only x.jpg can therefore become a resource.
    const std::string content = R"([{"id":"s","class":"sheet","title":"S","rootTopic":{"id":"r","title":"R","children":{"attached":[
        {"id":"a","title":"A","image":{"src":"xap:resources/x.jpg"}},
        {"id":"b","title":"B","image":{"src":"xap:resources/x.jpg","width":50,"height":40}},
        {"id":"c","title":"C","image":{"src":"xap:resources/fehlt.png"}},
        {"id":"d","title":"D","image":{"src":"https://example.org/bild.png"}}]}}}])";
    const auto loaded = io::read_xmind_reported(fixture::make_zip({{"content.json", content}, {"resources/x.jpg", "jpeg bytes"}}));
    ASSERT_TRUE(loaded) << loaded.error();
    const model::Sheet& s = loaded->doc.sheets[0];
    ASSERT_EQ(loaded->doc.resources.size(), 1u);
    // The entry's content is plain text without a JPEG signature, so the media type has to follow
    // from the .jpg name.
    EXPECT_EQ(loaded->doc.resources[0].media_type, "image/jpeg");
    EXPECT_EQ(child(s, 0).image, child(s, 1).image);
    EXPECT_EQ(child(s, 0).image_name, "x.jpg");
    EXPECT_EQ(child(s, 0).image_width, 0.0f) << "no size given: the editor takes the picture's";
    EXPECT_EQ(child(s, 1).image_width, 50.0f);
    EXPECT_TRUE(child(s, 2).image.empty());
    EXPECT_TRUE(child(s, 3).image.empty());
    // Two pictures are lost, C's absent entry and D's web address. B's second use of x.jpg is not
    // a loss.
    EXPECT_EQ(loaded->report.count(io::LostKind::Images), 2u);
}

TEST(PicturesFreemind, WrittenBesideTheMapAndReadBackRelativeToIt) {
    const Picture p;
    const std::filesystem::path dir = make_test_dir();
    ASSERT_TRUE(io::export_freemind(p.doc, dir / "Karte.mm"));
    // The folder is named after the map: Karte.mm gives Karte-Bilder beside it.
    EXPECT_EQ(read_text(dir / "Karte-Bilder" / p.file_name()), PICTURE);
    const std::string text = read_text(dir / "Karte.mm");
    EXPECT_NE(text.find("<img src=\"Karte-Bilder/" + p.file_name() + "\" width=\"120\" height=\"90\""), std::string::npos) << text;
    EXPECT_NE(text.find("<node TEXT=\"Ohne\""), std::string::npos) << "a topic without a picture keeps its plain text";

    // Loading goes by path, not by content, because the img source is relative and needs the map's
    // folder to be resolved.
    const auto loaded = io::load_reported(dir / "Karte.mm");
    ASSERT_TRUE(loaded) << loaded.error();
    const model::Topic& t = child(loaded->doc.sheets[0], 0);
    EXPECT_EQ(t.text, "Mit Bild");
    ASSERT_EQ(loaded->doc.resources.size(), 1u);
    EXPECT_EQ(loaded->doc.resources[0].data.view(), PICTURE);
    EXPECT_EQ(t.image, loaded->doc.resources[0].hash);
    // The name comes back as the stored file's name, not as "foto.png": the file name in src is
    // what the reader takes it from.
    EXPECT_EQ(t.image_name, p.file_name());
}

TEST(PicturesFreemind, FreeplanesNodePicturesAreReadAMissingOneIsReported) {
    const std::filesystem::path dir = make_test_dir();
    std::filesystem::create_directories(dir / "img");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the map is loaded.
    std::ofstream(dir / "img" / "blume.png", std::ios::binary) << PICTURE;
    const std::string map = R"(<map version="freeplane 1.9.0"><node TEXT="Wurzel">
        <node><richcontent TYPE="NODE"><html><body><p>Blume</p><p><img src="img/blume.png"/></p></body></html></richcontent></node>
        <node><richcontent TYPE="NODE"><html><body><img src="fehlt.png"/>Weg</body></html></richcontent></node>
        <node TEXT="Notiz"><richcontent TYPE="NOTE"><html><body><img src="img/blume.png"/></body></html></richcontent></node>
        </node></map>)";
    std::ofstream(dir / "plan.mm", std::ios::binary) << map;
    const auto loaded = io::load_reported(dir / "plan.mm");
    ASSERT_TRUE(loaded) << loaded.error();
    const model::Sheet& s = loaded->doc.sheets[0];
    // The paragraph that holds just the picture must add no line break to the topic's text.
    EXPECT_EQ(child(s, 0).text, "Blume");
    EXPECT_EQ(child(s, 0).image_name, "blume.png");
    EXPECT_TRUE(child(s, 1).image.empty());
    EXPECT_TRUE(child(s, 2).image.empty()) << "a note's picture has no place in our notes";
    // The two losses are the absent fehlt.png and the note's picture. The latter counts although
    // blume.png itself exists and was read for the first node.
    EXPECT_EQ(loaded->report.count(io::LostKind::Images), 2u);
    EXPECT_EQ(loaded->doc.resources.size(), 1u);
}

TEST(PicturesMarkdown, TheExportKeepsThePicturesBesideItAndNamesThem) {
    const Picture p;
    const std::filesystem::path dir = make_test_dir();
    io::MdOptions options;
    // With one heading level the main topics are list items, so the picture line is indented by
    // two spaces to stay inside its item. With two levels, further down, they become headings and
    // the picture is a paragraph of its own.
    options.heading_levels = 1;
    ASSERT_TRUE(io::export_markdown(p.doc, options, dir / "Notizen.md"));
    EXPECT_EQ(read_text(dir / "Notizen-Bilder" / p.file_name()), PICTURE);
    const std::string text = read_text(dir / "Notizen.md");
    // The alt text is the topic's image_name, while the path uses the stored file name.
    EXPECT_NE(text.find("- Mit Bild\n  ![foto.png](Notizen-Bilder/" + p.file_name() + ")\n- Ohne\n"), std::string::npos) << text;
    options.heading_levels = 2;
    ASSERT_TRUE(io::export_markdown(p.doc, options, dir / "Kapitel.md"));
    EXPECT_NE(read_text(dir / "Kapitel.md").find("## Mit Bild\n\n![foto.png](Kapitel-Bilder/" + p.file_name() + ")\n\n"),
              std::string::npos);
    EXPECT_EQ(io::doc_to_markdown(p.doc, options).find("!["), std::string::npos) << "a copy has no files beside it";

    // A default document has no resources, so the export succeeds without creating a picture
    // folder.
    model::Document plain;
    ASSERT_TRUE(io::export_markdown(plain, options, dir / "Leer.md"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Leer-Bilder")) << "no folder without pictures";
}

}  // namespace
