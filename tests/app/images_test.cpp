// Pictures in topics: inserting from the dialog, a drop and the clipboard,
// resizing by the handle, the commands on them, undo, copy and paste, search,
// saving, and what the details tab says of a broken one.
#include <gtest/gtest.h>

#include <fstream>

#include "app/images.h"
#include "app/view/canvas_parts.h"
#include "canvas_fixture.h"
#include "io/load_any.h"
#include "io/native/native.h"
#include "ui/image.h"

namespace {

using app::Act;
using app::ActKind;
using model::TopicId;

// A w × h PNG file's bytes in one colour.
std::string png_bytes(int w, int h, std::uint8_t red = 200) {
    const auto bytes = ui::encode_png(ui::Image::filled(w, h, red, 80, 40, 255));
    // The length is passed along with the pointer because PNG data contains zero bytes; built from
    // the pointer alone, the string would end at the first of them.
    return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

// SetUp runs before each test, so every one starts with a fresh "Urlaub" topic under the root;
// counts of undo steps are therefore taken inside a test as a difference and not assumed to start
// at zero.
struct Pictures : support::CanvasFixture, ::testing::Test {
    TopicId topic_a = 0;
    void SetUp() override { topic_a = add(root(), "Urlaub"); }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = h.dir.path / name;
        // Binary mode keeps line-feed bytes in the picture from being translated on some
        // platforms. The stream is a temporary, closed at the end of this statement, so the file
        // is complete before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(Pictures, TheDialogInsertsAPictureAsOneUndoStep) {
    h.services.open_answers.push_back(write("strand.png", png_bytes(800, 400)));
    run({Act::on_image(ActKind::InsertImage, topic_a)});
    ASSERT_EQ(h.services.dialogs.size(), 1u);
    EXPECT_EQ(h.services.dialogs[0].title, "Bild einfügen");
    const auto& extensions = h.services.dialogs[0].filters.at(0).extensions;
    EXPECT_NE(std::ranges::find(extensions, "png"), extensions.end());
    const model::Topic& t = topic(topic_a);
    ASSERT_FALSE(t.image.empty());
    EXPECT_EQ(t.image_name, "strand.png");
    // 800 × 400 is scaled by 240 / 800 = 0.3, which gives 240 × 120. Only the shown size in the
    // topic shrinks; the resource below still records the 800 pixels of the file.
    EXPECT_EQ(t.image_width, 240.0f) << "a large picture is first shown 240 points wide";
    EXPECT_EQ(t.image_height, 120.0f);
    ASSERT_EQ(a.doc.resources.size(), 1u);
    EXPECT_EQ(a.doc.resources[0].hash, t.image);
    EXPECT_EQ(a.doc.resources[0].width, 800u);
    EXPECT_EQ(a.doc.resources[0].media_type, "image/png");

    // A single undo has to take the picture away again, and a single redo has to bring it back
    // with its name.
    run(ActKind::Undo);
    EXPECT_TRUE(topic(topic_a).image.empty());
    run(ActKind::Redo);
    EXPECT_EQ(topic(topic_a).image_name, "strand.png");
}

TEST_F(Pictures, WhatNoLoaderReadsIsRefusedAndChangesNothing) {
    const std::size_t steps = a.history.undo.size();
    // The name ends in .png but the content is plain text, so the refusal has to come from reading
    // the bytes, not from the extension.
    h.services.open_answers.push_back(write("notiz.png", "Das ist kein Bild."));
    run({Act::on_image(ActKind::InsertImage, topic_a)});
    EXPECT_TRUE(topic(topic_a).image.empty());
    EXPECT_TRUE(a.doc.resources.empty());
    EXPECT_EQ(a.history.undo.size(), steps);
    ASSERT_TRUE(a.status);
    EXPECT_TRUE(a.status->first.starts_with("Bild nicht eingefügt: ")) << a.status->first;
}

TEST_F(Pictures, APictureDroppedOnATopicGoesIntoItOtherFilesStillOpen) {
    settle();
    const std::filesystem::path picture = write("drop.png", png_bytes(40, 30));
    // The drop lands where the pointer is, so the pointer is moved and a frame run first;
    // center_of needs the layout that settle has brought up to date.
    h.move(center_of(topic_a));
    frame();
    h.drop({picture});
    frames(2);
    EXPECT_EQ(topic(topic_a).image_name, "drop.png");
    EXPECT_EQ(topic(topic_a).image_width, 40.0f) << "a small picture at its own size";
    EXPECT_TRUE(h.services.started_editors.empty());

    // Dropped beside every topic, a file opens as before.
    const std::size_t topics = sheet().topics.size();
    // Five points inside the canvas corner, away from the topics.
    h.move(a.view.canvas_rect.min + base::Vec2{5.0f, 5.0f});
    frame();
    h.drop({write("zweite.png", png_bytes(10, 10))});
    frames(2);
    EXPECT_EQ(topic(topic_a).image_name, "drop.png");
    EXPECT_EQ(sheet().topics.size(), topics);
}

TEST_F(Pictures, PastingAPictureFromTheClipboardInsertsIt) {
    a.sel.topic = topic_a;
    h.services.clipboard_picture = ui::ClipboardImage{png_bytes(30, 20), "image/png"};
    run(ActKind::Paste);
    // Clipboard data carries no file name, so the paste supplies one.
    EXPECT_EQ(topic(topic_a).image_name, "Eingefügtes Bild.png");
    EXPECT_EQ(topic(topic_a).image_width, 30.0f);
    EXPECT_EQ(sheet().topics.size(), 2u) << "no topic pasted besides";
}

TEST_F(Pictures, DraggingTheHandleResizesKeepingTheAspectAsOneStep) {
    a.sel.topic = topic_a;
    h.services.clipboard_picture = ui::ClipboardImage{png_bytes(200, 100), "image/png"};
    run(ActKind::Paste);
    settle();
    const std::size_t steps = a.history.undo.size();
    const std::optional<base::Rect> handle = app::image_handle(a);
    ASSERT_TRUE(handle);
    const float zoom = a.view.map_view.zoom;
    // Pointer distance is in screen points, the width in map units: 100 points add 100 at zoom 1
    // but only 50 at zoom 2. The 7 points downwards must not show up in the height, which follows
    // the width at 2 : 1.
    drag(handle->center(), handle->center() + base::Vec2{100.0f, 7.0f}, 10);
    EXPECT_NEAR(topic(topic_a).image_width, 200.0f + 100.0f / zoom, 2.0f);
    EXPECT_NEAR(topic(topic_a).image_height, topic(topic_a).image_width / 2.0f, 1.0f) << "the aspect kept";
    EXPECT_EQ(a.history.undo.size(), steps + 1) << "one step for the whole drag";
    EXPECT_EQ(topic(topic_a).children.size(), 0u);
    run(ActKind::Undo);
    EXPECT_EQ(topic(topic_a).image_width, 200.0f);
}

TEST_F(Pictures, OriginalSizeSideAndRemovalEachTakeOneStep) {
    a.sel.topic = topic_a;
    // 600 is wider than the 240 a new picture is first shown at, so the first return to its own
    // size really changes something.
    h.services.clipboard_picture = ui::ClipboardImage{png_bytes(600, 300), "image/png"};
    run(ActKind::Paste);
    run({Act::on_image(ActKind::ImageOriginalSize, topic_a)});
    EXPECT_EQ(topic(topic_a).image_width, 600.0f);
    EXPECT_EQ(topic(topic_a).image_height, 300.0f);
    const std::size_t steps = a.history.undo.size();
    run({Act::on_image(ActKind::ImageOriginalSize, topic_a)});
    EXPECT_EQ(a.history.undo.size(), steps) << "already at its own size: no step";
    run({Act::on_image(ActKind::ToggleImageLeft, topic_a)});
    EXPECT_TRUE(topic(topic_a).image_left);
    run({Act::on_image(ActKind::RemoveImage, topic_a)});
    EXPECT_TRUE(topic(topic_a).image.empty());
    // Removal also resets the side, so the undo below has to restore side, width and picture
    // together.
    EXPECT_FALSE(topic(topic_a).image_left);
    run(ActKind::Undo);
    EXPECT_TRUE(topic(topic_a).image_left);
    EXPECT_EQ(topic(topic_a).image_width, 600.0f);
}

TEST_F(Pictures, APictureTravelsWithItsTopicIntoAnotherDocument) {
    a.sel.topic = topic_a;
    h.services.clipboard_picture = ui::ClipboardImage{png_bytes(30, 20), "image/png"};
    run(ActKind::Paste);
    // With the picture gone from the clipboard, only the text written by Copy can carry it into
    // the other document.
    h.services.clipboard_picture.reset();
    run(ActKind::Copy);
    // The new document starts without the old resources, and the selection moves to its root
    // because topic_a belonged to the replaced one.
    a.doc = model::Document::make_default();
    a.sel.topic = root();
    run({Act::paste_text(h.services.clipboard)});
    const TopicId pasted = topic(root()).children.at(0);
    EXPECT_EQ(topic(pasted).image_name, "Eingefügtes Bild.png");
    ASSERT_EQ(a.doc.resources.size(), 1u);
    EXPECT_EQ(a.doc.resources[0].hash, topic(pasted).image);
}

TEST_F(Pictures, SearchFindsThePicturesFileName) {
    h.services.open_answers.push_back(write("Leuchtturm.png", png_bytes(20, 20)));
    run({Act::on_image(ActKind::InsertImage, topic_a)});
    a.finder.shown = true;
    // The topic's text is "Urlaub", so the hit can only come from the file name, and the
    // lower-case query shows that case is ignored.
    a.finder.query = "leuchtturm";
    EXPECT_EQ(a.sorted_search_hits(), std::vector<TopicId>{topic_a});
}

TEST_F(Pictures, SavedAndOpenedAgainThePictureIsTheSame) {
    h.services.open_answers.push_back(write("karte.png", png_bytes(64, 32)));
    run({Act::on_image(ActKind::InsertImage, topic_a)});
    const std::filesystem::path file = h.dir.path / "bilder.mindmap";
    ASSERT_TRUE(io::save_doc(a.doc, file));
    auto loaded = io::load_any(file);
    ASSERT_TRUE(loaded);
    // Compares the whole document, so a loss outside the picture would fail here too.
    EXPECT_EQ(*loaded, a.doc);
}

TEST_F(Pictures, ABrokenPictureKeepsItsDataAndTheDetailsTabSaysWhy) {
    // Put into the document directly, since inserting refuses bytes that are no picture. The hash
    // is an arbitrary key that only has to match the topic's; the zero width and height leave no
    // size to derive the shown one from.
    model::Resource broken{"00000000000000aa", "image/png", 0, 0, model::Blob::of("kaputt")};
    a.doc.resources.push_back(broken);
    sheet().get_mut(topic_a)->image = broken.hash;
    sheet().get_mut(topic_a)->image_name = "kaputt.png";
    app::complete_image_sizes(a.doc);
    EXPECT_EQ(topic(topic_a).image_width, 64.0f) << "the stand-in size";
    a.sel.topic = topic_a;
    a.panes.panel = true;
    a.panes.tab = app::PanelTab::Details;
    settle();
    EXPECT_NE(a.images.problem(broken.hash), "");
    const auto saved = io::write_doc_json(a.doc);
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"data\": \"a2FwdXR0\""), std::string::npos) << "the bytes are saved as they came";
}

}  // namespace
