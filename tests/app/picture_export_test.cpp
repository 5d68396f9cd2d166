// Pictures of the whole sheet in files: the PNG drawn through cairo matches
// the screen, bands and tiles give the same picture as one piece, sizes past
// the limit are refused with a scale that fits, and the menu's export runs
// on its own thread, reports, cancels and never leaves a partial file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "app/picture_export.h"
#include "app_fixture.h"
#include "canvas/map_paint.h"
#include "imgui.h"
#include "layout/map_layout.h"
#include "layout/style.h"
#include "ui/image.h"
#include "ui/imgui_ext.h"
#include "ui/painter.h"

namespace {

// A fixed day keeps everything that depends on the current date the same from run to run.
const model::Date TODAY{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};

struct PictureTest : ::testing::Test {
    support::Headless h{{1800, 1000}};
    std::vector<theme::Theme> themes = theme::all_themes();
    layout::Fonts fonts;
    // The sheet is copied out of a temporary document that is gone after this line; a reference
    // would dangle.
    model::Sheet sheet = model::Document::sample(TODAY).sheets.front();

    void SetUp() override { h.install_default_fonts(); }

    // Recording needs the text engine of a running frame, so the picture is made inside the
    // callback and carried out through the captured variable.
    ui::Picture record(const model::Sheet& s) {
        ui::Picture p;
        h.frame([&](ui::Frame& f) { p = app::record_sheet(f.text, s, themes, fonts, TODAY, std::nullopt); });
        return p;
    }
    // Encodes and decodes again, so the tests compare what a reader of the file would see. ASSERT
    // cannot be used in a function that returns a value; a failure is noted and an empty image
    // returned, which the size checks of the callers then catch.
    ui::Image png(const ui::Picture& p, const ui::PictureOptions& o) {
        auto bytes = ui::render_picture(p, ui::PictureFormat::Png, o);
        EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error());
        if (!bytes) return {};
        auto img = ui::decode_png({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
        EXPECT_TRUE(img);
        return img ? *img : ui::Image{};
    }
    ui::PictureOptions options(const model::Sheet& s, float scale = 1.0f) {
        app::PictureRequest r;
        r.scale = scale;
        return app::picture_options(s, themes, r);
    }
};

// Pixels further apart than `tolerance` in any channel, as a share of all.
double differing(const ui::Image& a, const ui::Image& b, int tolerance) {
    // Only the size of `a` bounds the loop, so `b` must have the same width and at least as many
    // rows. For an empty picture the result is 0 / 0, a NaN, which fails each comparison instead
    // of passing as a perfect match.
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int d = 0;
        // The largest of the three colour differences counts and alpha is left out: (10, 20, 30)
        // against (10, 50, 130) gives 100, which is over a tolerance of 96.
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        if (d > tolerance) ++n;
    }
    const std::size_t pixels = a.rgba.size() / 4;
    return double(n) / double(pixels);
}

double share_unlike(const ui::Image& img, base::Rgba bg) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        // Here the three differences are added up: 10 off in each channel makes 30 and still
        // counts as background, 11 off makes 33 and does not.
        if (std::abs(img.rgba[i] - bg.r) + std::abs(img.rgba[i + 1] - bg.g) + std::abs(img.rgba[i + 2] - bg.b) > 30) ++n;
    }
    const std::size_t pixels = img.rgba.size() / 4;
    return double(n) / double(pixels);
}

TEST_F(PictureTest, PngThroughCairoMatchesTheScreen) {
    const ui::Picture pic = record(sheet);
    const ui::PictureOptions o = options(sheet);
    const ui::Image file = png(pic, o);
    const ui::PictureSize size = ui::picture_size(pic, o);
    // The comparison further down walks both pictures in step, so a wrong size has to stop the
    // test here.
    ASSERT_EQ(file.width, size.width);
    ASSERT_EQ(file.height, size.height);
    // The screen picture is cut out of the 1800 × 1000 window; a larger map would be clipped there
    // and could not be compared.
    ASSERT_LT(size.width, 1800);
    ASSERT_LT(size.height, 1000);

    // The screen: the same sheet at zoom 1, its painted area's corner less
    // the margin at the window's top-left corner, without selection or knobs.
    const theme::Theme& theme = theme::select(themes, sheet.theme);
    // With a painted corner at (-300, -200) and a margin of 50 the origin is (-350, -250). Moving
    // the layout by its negative puts that corner at (50, 50), the place it has in the file.
    const base::Vec2 origin = pic.bounds.min - base::Vec2{o.margin, o.margin};
    layout::MapLayout l;
    canvas::PaintScratch scratch;
    for (int frame = 0; frame < 2; ++frame) {  // the first frame rasterises the glyphs
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            // The layout is computed anew in each frame before it is moved; moving the first
            // frame's result again would shift the map twice.
            layout::compute(l, f.text, sheet, theme, fonts, 1.0f);
            layout::translate(l, origin * -1.0f);
            ui::Painter painter(ImGui::GetBackgroundDrawList(), {{0, 0}, {1800, 1000}});
            canvas::MapMarks marks;
            marks.exporting = true;
            canvas::paint_map(painter, f.text, sheet, theme, l, 1.0f, TODAY, marks, scratch);
        });
    }
    // Both pictures have their origin at the top-left corner, so cutting the window down to the
    // file's size makes the pixels correspond one to one.
    const ui::Image screen = ui::crop(h.render(o.background), 0, 0, file.width, file.height);
    ASSERT_EQ(screen.width, file.width);
    std::filesystem::create_directories(std::filesystem::path(ZM_BINARY_DIR) / "review");
    (void)ui::write_png(file, (std::filesystem::path(ZM_BINARY_DIR) / "review" / "export-cairo.png").string());
    (void)ui::write_png(screen, (std::filesystem::path(ZM_BINARY_DIR) / "review" / "export-screen.png").string());

    // Two blank pictures would agree perfectly, so it is first made sure that something other than
    // background was drawn.
    EXPECT_GT(share_unlike(file, o.background), 0.03) << "the picture shows the map";
    // Edges and glyphs are smoothed differently; shapes, colours and places agree.
    EXPECT_LT(differing(file, screen, 96), 0.02);
    // A pixel more than 96 off is also more than 24 off, so this count includes the one above.
    // Slight differences may cover up to 6 % of the picture, strong ones only 2 %.
    EXPECT_LT(differing(file, screen, 24), 0.06);
    // A picture one point off is told apart.
    const ui::Image shifted = ui::crop(h.render(o.background), 2, 2, file.width, file.height);
    // This checks the measure itself: if a shifted cut scored about as well as the right one, the
    // limits above would say nothing about position.
    EXPECT_GT(differing(file, shifted, 96), differing(file, screen, 96) * 2.0);
}

TEST_F(PictureTest, BandsAndTilesGiveTheSamePicture) {
    // A tall map: a few hundred topics in one column.
    model::Sheet tall = sheet;
    // This layout places the topics below each other on one side, which makes the picture tall
    // enough to need many bands.
    tall.layout = model::LayoutKind::Right;
    for (int i = 0; i < 300; ++i) (void)tall.add_child(tall.root, "Thema " + std::to_string(i + 1));
    const ui::Picture pic = record(tall);
    ui::PictureOptions o = options(tall);
    const ui::PictureSize size = ui::picture_size(pic, o);
    // At 97 rows each, more than 8000 rows take at least 83 bands, so there are plenty of joins to
    // get wrong.
    ASSERT_GT(size.height, 8000);
    const ui::Image whole = png(pic, o);
    ASSERT_EQ(whole.width, size.width);
    ASSERT_EQ(whole.height, size.height);
    // One row takes four bytes per pixel: at a width of 600 the budget is 600 × 4 × 97 = 232,800
    // bytes. The options are otherwise those of the whole picture, so only the cutting differs.
    o.band_bytes = std::size_t(size.width) * 4 * 97;  // bands of 97 rows
    o.tile_width = 173;
    const ui::Image pieces = png(pic, o);
    ASSERT_EQ(pieces.width, whole.width);
    ASSERT_EQ(pieces.height, whole.height);
    // At most 5 pixels in 10,000 may be more than 8 off. A visible line at each of the many joins
    // would exceed that.
    EXPECT_LT(differing(whole, pieces, 8), 0.0005) << "bands and tiles join without seams";
    // The last topic is drawn near the bottom, the first near the top.
    const int third = whole.height / 3;
    // Only the whole picture is looked at here; the pieces are covered because they have just been
    // found equal to it.
    EXPECT_GT(share_unlike(ui::crop(whole, 0, 0, whole.width, third), o.background), 0.01);
    EXPECT_GT(share_unlike(ui::crop(whole, 0, 2 * third, whole.width, third), o.background), 0.01);
}

TEST_F(PictureTest, TooLargeIsRefusedWithAScaleThatFits) {
    // One hand-made rectangle gives a picture with known bounds, without laying out a huge map.
    ui::Picture pic;
    pic.add(ui::shape_of(ui::ShapeKind::RectFilled, {{0, 0}, {40000, 100}}, base::Rgba::rgb(1, 2, 3), {0.0f, {}}));
    ui::PictureOptions o;
    o.scale = 2.0f;
    const std::string err = ui::check_png_size(pic, o);
    // The size follows from the shape and a margin of 50 on each side: (40000 + 100) × 2 = 80200
    // wide and (100 + 100) × 2 = 400 high.
    EXPECT_NE(err.find("80200 × 400"), std::string::npos) << err;
    EXPECT_NE(err.find("höchstens 160 %"), std::string::npos) << err;
    auto rendered = ui::render_picture(pic, ui::PictureFormat::Png, o);
    ASSERT_FALSE(rendered);
    // The check and the renderer give the same message, so a caller may ask beforehand or simply
    // try.
    EXPECT_EQ(rendered.error(), err);
    // 150 % lies below the 160 % that the message offers: 40100 × 1.5 = 60150 pixels wide. An
    // empty string means that the size is accepted.
    o.scale = 1.5f;
    EXPECT_EQ(ui::check_png_size(pic, o), "");
    // Vector files hold it.
    o.scale = 2.0f;
    EXPECT_TRUE(ui::render_picture(pic, ui::PictureFormat::Svg, o));
}

// cairo drops, without an error, everything past 2^23 points of a vector
// page: a page larger than kMaxVectorSide is refused before any drawing, with
// the whole per cent at which it fits.
TEST_F(PictureTest, VectorPagesPastCairosRangeAreRefused) {
    ui::Picture pic;
    pic.add(ui::shape_of(ui::ShapeKind::RectFilled, {{0, 0}, {9'999'900, 100}}, base::Rgba::rgb(1, 2, 3), {0.0f, {}}));
    ui::PictureOptions o;
    for (const ui::PictureFormat format : {ui::PictureFormat::Svg, ui::PictureFormat::Pdf}) {
        const std::string err = ui::check_picture_size(pic, format, o);
        EXPECT_EQ(err.rfind("Die Seite wäre 10000000 × 200 Punkte groß", 0), 0u) << err;
        EXPECT_NE(err.find("höchstens 79 %"), std::string::npos) << err;  // at 80 % the page is 8000001 points wide
        auto rendered = ui::render_picture(pic, format, o);
        ASSERT_FALSE(rendered);
        EXPECT_EQ(rendered.error(), err);
    }
    o.scale = 0.79f;
    EXPECT_EQ(ui::check_picture_size(pic, ui::PictureFormat::Pdf, o), "");
    o.scale = 0.0001f;
    pic.add(ui::shape_of(ui::ShapeKind::RectFilled, {{0, 0}, {1e12f, 100}}, base::Rgba::rgb(1, 2, 3), {0.0f, {}}));
    EXPECT_NE(ui::check_picture_size(pic, ui::PictureFormat::Svg, o).find("auch bei 1 % zu groß"), std::string::npos);
}

TEST_F(PictureTest, VectorFilesHoldTheTextsAndShapes) {
    const ui::Picture pic = record(sheet);
    const ui::PictureOptions o = options(sheet);
    auto svg = ui::render_picture(pic, ui::PictureFormat::Svg, o);
    auto pdf = ui::render_picture(pic, ui::PictureFormat::Pdf, o);
    ASSERT_TRUE(svg && pdf);
    // `rfind` with start 0 can only match at the very beginning, so this tests a prefix without
    // searching the whole file.
    EXPECT_EQ(svg->rfind("<?xml", 0), 0u);
    EXPECT_EQ(pdf->rfind("%PDF-", 0), 0u);
    // The transparent text layer names every topic, in order of painting.
    for (const auto& [id, t] : sheet.topics) {
        // The whole text has to stand in a single element, even if the topic is drawn in several
        // rows. It is searched for unescaped, so sample texts must stay free of characters such as
        // & that XML writes differently.
        EXPECT_NE(svg->find(">" + t.text + "</text>"), std::string::npos) << t.text;
    }
    EXPECT_NE(svg->find("<path"), std::string::npos);
}

// An SVG is sized in pixels, as the PNG at 100 %, and a colour emoji in it
// or in a PDF is an image of at least four times its size: sharp when the
// file is zoomed into or printed (drawn at its size it was 17 × 17 pixels).
TEST_F(PictureTest, VectorFilesArePixelSizedAndKeepEmojiSharp) {
    model::Sheet s = model::Sheet::make("Map 1", "Fertig \xE2\x9C\x85");
    const model::TopicId child = s.add_child(s.root, "Idee \xF0\x9F\x92\xA1");
    ASSERT_TRUE(s.get(child));
    const ui::Picture pic = record(s);
    const ui::PictureOptions o = options(s);
    const auto svg = ui::render_picture(pic, ui::PictureFormat::Svg, o);
    ASSERT_TRUE(svg) << svg.error();
    EXPECT_NE(svg->find("px\" height=\""), std::string::npos) << svg->substr(0, 300);
    std::size_t images = 0;
    for (std::size_t at = svg->find("<image"); at != std::string::npos; at = svg->find("<image", at + 1)) {
        const std::size_t w = svg->find("width=\"", at) + 7;
        EXPECT_GE(std::stoi(svg->substr(w)), 80) << svg->substr(at, 80);
        ++images;
    }
    EXPECT_EQ(images, 2u) << "one image per emoji";
}

//----- The menu's export

struct MenuExport : support::AppFixture, ::testing::Test {
    ui::WindowCommands& frame() {
        return h.frame([&](ui::Frame& f) { a.update(f); });
    }
    // Frames until the export thread is done and the frame has reported it.
    void finish() {
        // The job is taken away by a frame and not by the thread, so each round runs one. 2000
        // rounds of 5 ms give a stuck export about ten seconds before the test fails.
        for (int i = 0; i < 2000 && a.exports.picture_job; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(a.exports.picture_job);
    }
    bool start(ui::PictureFormat format, const std::filesystem::path& p, int percent = 100) {
        bool started = false;
        // This frame does not go through `a.update`, so the interface is begun here before the
        // export is asked for.
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            started = a.start_picture_export({format, percent, false}, p, f);
        });
        return started;
    }
};

TEST_F(MenuExport, EntriesOpenTheWindowThenTheSaveDialog) {
    struct Case {
        app::ActKind kind;
        ui::PictureFormat format;
        int percent;
        const char* title;
    };
    // PNG starts at 200 %, while the two vector formats start at 100 %.
    for (const Case& c : {Case{app::ActKind::ExportPng, ui::PictureFormat::Png, 200, "Als Bild exportieren"},
                          Case{app::ActKind::ExportSvg, ui::PictureFormat::Svg, 100, "Als SVG exportieren"},
                          Case{app::ActKind::ExportPdf, ui::PictureFormat::Pdf, 100, "Als PDF exportieren"}}) {
        // Without the reset the window of the previous round would satisfy the check below.
        a.dialog.picture.reset();
        // Queued as a menu click would queue it; the next update carries it out.
        a.actions.push_back(app::Act::make(c.kind));
        frame();
        ASSERT_TRUE(a.dialog.picture) << c.title;
        EXPECT_EQ(a.dialog.picture->format, c.format);
        EXPECT_EQ(a.dialog.picture->percent, c.percent);
        // The first frame only stores the dialog's state; its window can be looked up after a
        // further frame has drawn it.
        frame();
        const std::optional<ui::WindowInfo> w = ui::find_window(c.title);
        ASSERT_TRUE(w) << c.title;
        EXPECT_TRUE(w->active);
        EXPECT_TRUE(h.services.dialogs.empty()) << "the file dialog comes after the window";
    }
}

TEST_F(MenuExport, RunsOnItsOwnThreadAndReports) {
    add(root(), "Aufgabe");
    struct Case {
        ui::PictureFormat format;
        const char* name;
        const char* magic;
        const char* status;
    };
    for (const Case& c : {Case{ui::PictureFormat::Png, "bild.png", "\x89PNG", "Bild exportiert"},
                          Case{ui::PictureFormat::Svg, "bild.svg", "<?xml", "SVG exportiert"},
                          Case{ui::PictureFormat::Pdf, "bild.pdf", "%PDF", "PDF exportiert"}}) {
        // Nothing in this test creates the folder "out", so the export has to do that itself.
        const std::filesystem::path target = h.dir.path / "out" / c.name;
        ASSERT_TRUE(start(c.format, target));
        // No frame has run since the start, so the job is still held here even if its thread has
        // already finished.
        ASSERT_TRUE(a.exports.picture_job);
        finish();
        ASSERT_TRUE(a.status);
        EXPECT_EQ(a.status->first, c.status);
        std::ifstream in(target, std::ios::binary);
        // Five bytes hold the longest of the three signatures, "<?xml"; the shorter ones are
        // compared as a prefix.
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ(head.rfind(c.magic, 0), 0u) << c.name;
    }
    // The temporary name ends in ".tmp~". The folder is searched once, after all three exports
    // have written to it.
    for (const auto& e : std::filesystem::directory_iterator(h.dir.path / "out"))
        EXPECT_NE(e.path().extension(), ".tmp~") << "no temporary file stays";
}

TEST_F(MenuExport, CancelledExportLeavesTheOldFile) {
    for (int i = 0; i < 3000; ++i) add(root(), "Thema " + std::to_string(i));
    sheet().layout = model::LayoutKind::Right;
    const std::filesystem::path target = h.dir.path / "alt.png";
    { std::ofstream(target) << "alt"; }
    // 3 000 topics in a column at 20 %: a tall picture that takes a while.
    ASSERT_TRUE(start(ui::PictureFormat::Png, target, 20));
    // The job may be asked to stop at any point of its work, since the thread is already running.
    // Whatever it has done by then must not have touched the target.
    a.exports.picture_job->cancel();
    finish();
    EXPECT_EQ(a.status->first, "Export abgebrochen");
    std::ifstream in(target);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "alt");
    EXPECT_FALSE(std::filesystem::exists(h.dir.path / "alt.png.tmp~"));
}

TEST_F(MenuExport, ProgressShowsAfterHalfASecond) {
    for (int i = 0; i < 3000; ++i) add(root(), "Thema " + std::to_string(i));
    sheet().layout = model::LayoutKind::Right;
    // The largest scale this tall map may be written at: the export takes a while.
    int percent = 100;
    while (percent > 10 && !start(ui::PictureFormat::Png, h.dir.path / "lang.png", percent)) percent -= 10;
    // The loop above goes down in steps of 10 and stops at the first percentage accepted. If 20 is
    // refused as well, `percent` becomes 10, the loop ends without trying it, and this line stops
    // the test.
    ASSERT_TRUE(a.exports.picture_job);
    bool due = false;
    h.frame([&](ui::Frame& f) {
        a.update(f);
        due = a.picture_progress_due(f);
    });
    EXPECT_FALSE(due) << "not in the first half second";
    // The harness has its own clock, so a second passes without waiting, while the export thread
    // goes on in real time.
    h.time += 1.0;
    h.frame([&](ui::Frame& f) {
        a.update(f);
        due = a.picture_progress_due(f);
    });
    // A fast machine may be done already; otherwise the bar shows (kept for a person to look at).
    if (a.exports.picture_job) {
        EXPECT_TRUE(due);
        const std::filesystem::path review = std::filesystem::path(ZM_BINARY_DIR) / "review";
        std::filesystem::create_directories(review);
        (void)ui::write_png(h.render(), (review / "export-progress.png").string());
    }
    finish();
    EXPECT_EQ(a.status->first, "Bild exportiert");
}

TEST_F(MenuExport, TooLargeKeepsTheWindowOpen) {
    for (int i = 0; i < 3000; ++i) add(root(), "Thema " + std::to_string(i));
    sheet().layout = model::LayoutKind::Right;
    struct Case {
        ui::PictureFormat format;
        int percent;
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{ui::PictureFormat::Png, 300, "gross.png", "Das Bild wäre"},
                          Case{ui::PictureFormat::Svg, 20000, "gross.svg", "Die Seite wäre"},
                          Case{ui::PictureFormat::Pdf, 20000, "gross.pdf", "Die Seite wäre"}}) {
        a.dialog.picture = app::PictureDialog{c.format, c.percent, false};
        a.status.reset();
        EXPECT_FALSE(start(c.format, h.dir.path / c.file, c.percent)) << c.file;
        EXPECT_FALSE(a.exports.picture_job);
        ASSERT_TRUE(a.status);
        EXPECT_EQ(a.status->first.rfind(std::string("Bild-Export fehlgeschlagen: ") + c.says, 0), 0u) << a.status->first;
        EXPECT_FALSE(std::filesystem::exists(h.dir.path / c.file));
    }
}

// The size the window shows is the size of the PNG written through it, at
// each scale and whatever zoom the canvas shows the map at.
TEST_F(MenuExport, TheWindowsSizeIsTheWrittenPicturesSize) {
    for (int i = 0; i < 12; ++i) add(root(), "Thema " + std::to_string(i));
    sheet().get_mut(topic(root()).children[0])->note = "Eine Notiz";
    struct Case {
        float zoom;
        int percent;
        bool notes;
    };
    int n = 0;
    for (const Case& c : {Case{1.0f, 100, false}, Case{0.5f, 200, false}, Case{2.5f, 300, true}}) {
        a.view.zoom = c.zoom;
        a.view.fit = false;
        a.actions.push_back(app::Act::make(app::ActKind::ExportPng));
        frame();
        frame();
        frame();  // the first frame of a window takes no clicks
        ASSERT_TRUE(a.dialog.picture);
        a.dialog.picture->percent = c.percent;
        a.dialog.picture->notes = c.notes;
        ui::PictureSize shown;
        h.frame([&](ui::Frame& f) {
            a.update(f);
            shown = a.picture_file_size(*a.dialog.picture, f);
        });
        const std::filesystem::path target = h.dir.path / ("gross-" + std::to_string(n++) + ".png");
        h.services.save_answers.push_back(target);
        h.click(button_in_last_row("Als Bild exportieren", {"Speichern…", "Abbrechen"}, 0));
        frame();
        frame();
        ASSERT_TRUE(a.exports.picture_job) << "the click reached the window's button";
        finish();
        std::ifstream in(target, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        const auto be32 = [&](int at) {
            return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 | int(header[at + 3]);
        };
        EXPECT_EQ(be32(16), shown.width) << c.zoom << " " << c.percent;
        EXPECT_EQ(be32(20), shown.height) << c.zoom << " " << c.percent;
    }
}

}  // namespace

namespace {

// The picture of a topic goes into every picture file: as pixels in the PNG,
// as an embedded image in SVG and PDF; a broken one as its placeholder.
TEST_F(PictureTest, TopicPicturesAreEmbeddedInEveryFormat) {
    model::Document doc;
    model::Sheet& s = doc.sheets[0];
    const model::TopicId a = s.add_child(s.root, "Bild");
    const model::TopicId b = s.add_child(s.root, "Kaputt");
    const auto bytes = ui::encode_png(ui::Image::filled(40, 20, 250, 20, 20, 255));
    model::Resource r{"00000000000000a1", "image/png", 40, 20, model::Blob::of(std::string(bytes->begin(), bytes->end()))};
    doc.resources = {r, {"00000000000000b2", "image/png", 0, 0, model::Blob::of("kaputt")}};
    for (const auto& [id, hash] : {std::pair{a, r.hash}, std::pair{b, std::string("00000000000000b2")}}) {
        model::Topic& t = *s.get_mut(id);
        t.image = hash;
        t.image_width = 80.0f;
        t.image_height = 40.0f;
    }
    for (const ui::PictureFormat format : {ui::PictureFormat::Png, ui::PictureFormat::Svg, ui::PictureFormat::Pdf}) {
        std::expected<app::RecordedPicture, std::string> recorded;
        h.frame([&](ui::Frame& f) {
            app::PictureRequest request;
            request.format = format;
            request.scale = 1.0f;
            recorded = app::record_for_export(f.text, doc, 0, request, fonts, TODAY);
        });
        ASSERT_TRUE(recorded) << recorded.error();
        ASSERT_EQ(recorded->picture.images.size(), 1u) << "the broken picture is drawn as its placeholder";
        const auto file = ui::render_picture(recorded->picture, format, recorded->options);
        ASSERT_TRUE(file) << file.error();
        if (format == ui::PictureFormat::Png) {
            const auto img = ui::decode_png({reinterpret_cast<const std::uint8_t*>(file->data()), file->size()});
            ASSERT_TRUE(img);
            std::size_t red = 0;
            for (std::size_t i = 0; i + 3 < img->rgba.size(); i += 4) red += img->rgba[i] > 230 && img->rgba[i + 1] < 50;
            EXPECT_GT(red, 70u * 35u) << "the picture's pixels, 80 × 40 points";
        } else if (format == ui::PictureFormat::Svg) {
            EXPECT_NE(file->find("<image"), std::string::npos);
        } else {
            EXPECT_NE(file->find("/Subtype /Image"), std::string::npos);
        }
    }
}

}  // namespace
