// Measuring: text block, markers and symbols, pills, note text, margins by shape and the root's minimum width.
#include <gtest/gtest.h>

#include "fixture.h"
#include "layout/measure.h"
#include "layout/style.h"

namespace {

using layout_test::expect_near;

// Checks layout::measure, which turns a topic and its style into a box size plus the positions of
// the pieces inside it. The fixture keeps a main topic and a sub-topic below it under the root,
// topic 1; a test edits the sheet through get_mut and calls measure() again to see the effect.
// Expected sizes are rebuilt from margins, text galley, gaps of 5 and zoom, mostly against a plain
// measurement taken beforehand. The closing tests cover moving a finished set of pieces, choosing
// a font family and topics with a picture.
struct Measure : layout_test::MapTest {
    model::TopicId main = 0, sub = 0;
    void SetUp() override {
        MapTest::SetUp();
        main = sheet.add_child(1, "Hauptthema");
        sub = sheet.add_child(main, "Unterthema");
    }
    // Level and style are looked up afresh on each call, so a change to the topic, the theme or
    // its shape shows in the next measurement. The result is declared outside the callback because
    // it has to outlive the frame in which the text is laid out.
    [[nodiscard]] layout::Measured measure(model::TopicId id, float z = 1.0f) {
        const model::Topic& t = *sheet.get(id);
        const std::size_t level = sheet.level(id);
        const layout::TopicStyle s = layout::style_for(sheet, current_theme(), t, level);
        layout::Measured m;
        in_frame([&] { m = layout::measure(h.text, sheet, current_theme(), fonts, z, t, level, s); });
        return m;
    }
};

TEST_F(Measure, BlankTextMeasuresLikeAnEmptyTopic) {
    sheet.get_mut(sub)->text = "   ";
    const layout::Measured blank = measure(sub);
    sheet.get_mut(sub)->text = "";
    const layout::Measured empty = measure(sub);
    EXPECT_TRUE(blank.text_empty);
    EXPECT_TRUE(empty.text_empty);
    // Three spaces must not add their own width: blank text takes the same placeholder room as no
    // text, hence the exact comparison.
    EXPECT_EQ(blank.size, empty.size);
    // Underline sub-topic in Graphit: 5 + 40 + 5 wide.
    EXPECT_NEAR(empty.size.x, 50.0f, 1e-3f);
    EXPECT_NEAR(measure(sub, 2.0f).size.x, 100.0f, 1e-3f);
    EXPECT_FALSE(measure(main).text_empty);
}

TEST_F(Measure, MarginsAndUnderlineRoomByShapeAndDepth) {
    sheet.theme = "Klassisch";  // root and main topics Rounded, deeper Underline
    struct Case {
        model::TopicId id;
        model::Shape shape;
        float pad_x, pad_y, extra;
    };
    const Case cases[] = {
        {1, model::Shape::Auto, 26, 14, 0},
        {main, model::Shape::Auto, 14, 8, 0},
        {sub, model::Shape::Rect, 10, 6, 0},
        {sub, model::Shape::NoBorder, 5, 4, 0},
        {sub, model::Shape::Auto, 5, 4, 2 + 1.3f},        // Underline, width factor 1.3
        {main, model::Shape::Underline, 5, 4, 2 + 3.5f},  // main topics underline with 3.5
    };
    for (const Case& c : cases) {
        sheet.get_mut(c.id)->shape = c.shape;
        const layout::Measured m = measure(c.id);
        const ui::Galley& g = *m.galley;
        // The margin counts on both sides, and only the root has a floor: a root text 20 wide
        // would give 20 + 2 * 26 = 72 and is raised to 80.
        EXPECT_NEAR(m.size.x, std::max(g.size.x + 2 * c.pad_x, c.id == 1 ? 80.0f : 0.0f), 1e-3f) << c.id;
        // An underlined box needs 2 plus the line width below its margins, so the sub-topic gets 8
        // + 3.3 on top of its text height. The text position is unaffected, as the extra room lies
        // at the bottom.
        EXPECT_NEAR(m.size.y, g.size.y + 2 * c.pad_y + c.extra, 1e-3f) << c.id;
        expect_near(m.parts.text_pos, {c.pad_x, c.pad_y});
        sheet.get_mut(c.id)->shape = model::Shape::Auto;
    }
}

TEST_F(Measure, ShortRootIsAtLeast80Wide) {
    sheet.get_mut(1)->text = "A";
    EXPECT_NEAR(measure(1).size.x, 80.0f, 1e-3f);
    // The floor scales with the zoom; a fixed 80 would make short roots too wide when zoomed out.
    EXPECT_NEAR(measure(1, 0.5f).size.x, 40.0f, 1e-3f);
}

TEST_F(Measure, MarkersAndSymbolsShareTheFirstRow) {
    const layout::Measured plain = measure(sub);
    model::Topic& t = *sheet.get_mut(sub);
    t.markers = {"prio-1", "no-such-marker", "task-50"};
    t.link = "https://example.org";
    t.note = "  Notiz  ";
    const layout::Measured m = measure(sub);
    // Marker side 14 * 1.1 = 15.4 and symbol side 0.85 * 15.4 = 13.09. Each brings its own gap of
    // 5, so two of each widen the box by 40.8 + 36.18 = 76.98.
    const float px = 14, ms = px * 1.1f, ic = 0.85f * ms, g = 5;
    ASSERT_EQ(m.parts.markers.size(), 2u);  // the unknown one takes no room
    EXPECT_EQ(m.parts.markers[0].marker_id, "prio-1");
    EXPECT_EQ(m.parts.markers[1].marker_id, "task-50");
    EXPECT_NEAR(m.size.x - plain.size.x, 2 * (ms + g) + 2 * (ic + g), 1e-3f);
    const float x0 = 5;  // Underline margin
    EXPECT_NEAR(m.parts.markers[0].rect.min.x, x0, 1e-3f);
    // The second marker follows at 5 + 20.4 = 25.4 although an unknown one is listed between them,
    // and the text starts at 45.8.
    EXPECT_NEAR(m.parts.markers[1].rect.min.x, x0 + ms + g, 1e-3f);
    EXPECT_NEAR(m.parts.text_pos.x, x0 + 2 * (ms + g), 1e-3f);
    ASSERT_TRUE(m.parts.note_icon && m.parts.link_icon);
    EXPECT_NEAR(m.parts.note_icon->width(), ic, 1e-3f);
    EXPECT_NEAR(m.parts.link_icon->min.x, m.parts.note_icon->max.x + g, 1e-3f);
    EXPECT_NEAR(m.parts.link_icon->center().y, m.parts.markers[0].rect.center().y, 1e-3f);
    // The root's markers are smaller.
    sheet.get_mut(1)->markers = {"prio-1"};
    // Smaller only in relation to the text: 24 * 0.85 = 20.4, against the factor 1.1 for the
    // sub-topic.
    EXPECT_NEAR(measure(1).parts.markers[0].rect.width(), 24 * 0.85f, 1e-3f);
}

TEST_F(Measure, NotesShowAsSymbolOrAsTextUnderTheTopic) {
    const layout::Measured plain = measure(sub);
    sheet.get_mut(sub)->note = "\n Anbieter vergleichen \n";
    const layout::Measured off = measure(sub);
    EXPECT_TRUE(off.parts.note_icon.has_value());
    EXPECT_FALSE(off.parts.note.has_value());
    sheet.show_notes = true;
    const layout::Measured on = measure(sub);
    EXPECT_FALSE(on.parts.note_icon.has_value());
    ASSERT_TRUE(on.parts.note.has_value());
    const ui::Galley& note = *on.parts.note->galley;
    EXPECT_EQ(note.job.text, "Anbieter vergleichen");  // trimmed
    // Small text is 0.8 of the topic's size but at least 9; here 11.2 wins.
    const float mf = std::max(0.8f * 14, 9.0f);
    EXPECT_NEAR(note.job.size, mf, 1e-4f);
    const theme::Theme& t = current_theme();
    EXPECT_EQ(note.job.color, layout::mix(t.sub_text, t.background, 0.25f));
    EXPECT_NEAR(on.size.y, plain.size.y + 5 + note.size.y, 1e-3f);
    // The note starts right after the text and the gap, while the height still includes the
    // underline's room. That room therefore ends up below the note, not between text and note.
    EXPECT_NEAR(on.parts.note->pos.y, 4 + plain.galley->size.y + 5, 1e-3f);
    // A blank note is no note.
    sheet.get_mut(sub)->note = "  \n ";
    // show_notes is still on here, so it is the blank text alone that suppresses the note.
    EXPECT_FALSE(measure(sub).parts.note.has_value());
}

TEST_F(Measure, DatePillFirstThenLabels) {
    model::Topic& t = *sheet.get_mut(sub);
    t.date = model::Date{std::chrono::year{2025}, std::chrono::month{3}, std::chrono::day{5}};
    t.labels = {"Pflicht", "B"};
    const layout::Measured m = measure(sub);
    const float mf = std::max(0.8f * 14, 9.0f), g = 5;
    ASSERT_EQ(m.parts.metas.size(), 3u);
    EXPECT_EQ(m.parts.metas[0].kind, layout::MetaKind::Date);
    EXPECT_EQ(m.parts.metas[0].galley->job.text, "📅 05.03.2025");
    EXPECT_EQ(m.parts.metas[0].galley->job.color, base::Rgba::rgb(255, 255, 255));
    EXPECT_EQ(m.parts.metas[1].kind, layout::MetaKind::Label);
    // The label field indexes the topic's own label list, not the pills: with the date in front,
    // pill 2 is label 1.
    EXPECT_EQ(m.parts.metas[2].label, 1u);
    EXPECT_EQ(m.parts.metas[1].galley->job.color, m.style.text_color);
    float meta_w = 0;
    for (const auto& meta : m.parts.metas) {
        // The pill adds one small text size to its text's width, 11.2 here, and is 1.6 * 11.2 =
        // 17.92 high.
        EXPECT_NEAR(meta.rect.width(), meta.galley->size.x + mf, 1e-3f);
        EXPECT_NEAR(meta.rect.height(), 1.6f * mf, 1e-3f);
        meta_w += meta.rect.width();
    }
    // Three pills have two gaps between them.
    meta_w += 2 * g;
    EXPECT_NEAR(m.parts.metas[1].rect.min.x, m.parts.metas[0].rect.max.x + g, 1e-3f);
    const float row1_h = m.galley->size.y;
    EXPECT_NEAR(m.parts.metas[0].rect.min.y, 4 + row1_h + g, 1e-3f);
    EXPECT_NEAR(m.size.y, 8 + row1_h + (2 + 1.3f) + g + 1.6f * mf, 1e-3f);
    // The pills are wider than the text here: the box follows them, the text is centred above.
    EXPECT_NEAR(m.size.x, 10 + std::max(meta_w, m.galley->size.x), 1e-3f);
}

TEST_F(Measure, FixedWidthWrapsOrWidens) {
    model::Topic& t = *sheet.get_mut(sub);
    t.text = "ein langer Text mit Wörtern";
    const layout::Measured natural = measure(sub);
    // The text must fit one row by itself, otherwise the wrapping below would not prove that the
    // width caused it.
    ASSERT_EQ(natural.galley->rows.size(), 1u);
    t.width = 80.0f;
    const layout::Measured narrow = measure(sub);
    EXPECT_GT(narrow.galley->rows.size(), 1u);
    EXPECT_LE(narrow.galley->size.x, 80.0f + 1e-3f);
    // The set width is that of the text area, without margins. It holds even where the wrapped
    // rows are narrower, and a width beyond the text widens the box.
    EXPECT_NEAR(narrow.size.x, 10 + 80.0f, 1e-3f);
    t.width = 600.0f;
    EXPECT_NEAR(measure(sub).size.x, 10 + 600.0f, 1e-3f);
    EXPECT_NEAR(measure(sub, 0.5f).size.x, (10 + 600.0f) * 0.5f, 1e-3f);
}

TEST_F(Measure, TextJobCarriesTheTopicsTextStyle) {
    model::Topic& t = *sheet.get_mut(sub);
    t.italic = t.strike = t.underline_text = true;
    t.align = model::Align::Right;
    const ui::TextJob& job = measure(sub, 1.5f).galley->job;
    EXPECT_TRUE(job.italic && job.strike);
    // The sub-topic's own underline shape already underlines the text: one line, not two.
    EXPECT_FALSE(job.underline);
    t.shape = model::Shape::Rounded;
    EXPECT_TRUE(measure(sub, 1.5f).galley->job.underline);
    t.shape = model::Shape::Auto;
    EXPECT_EQ(job.align, ui::TextAlign::Right);
    EXPECT_NEAR(job.size, 14 * 1.5f, 1e-4f);
    // Without a width of its own a sub-topic wraps at 260, times the zoom: 390 here. The root has
    // a limit of 360.
    EXPECT_NEAR(job.wrap_width, 260 * 1.5f, 1e-3f);
    EXPECT_NEAR(measure(1).galley->job.wrap_width, 360.0f, 1e-3f);
}

TEST(Parts, TranslateMovesEveryPiece) {
    layout::Parts p;
    p.markers.push_back({{{1, 1}, {2, 2}}, "prio-1"});
    // Null galleys will do, since moving the pieces concerns positions only.
    p.metas.push_back({{{3, 3}, {4, 4}}, layout::MetaKind::Date, 0, nullptr, {}});
    p.text_pos = {5, 5};
    p.note = layout::NoteText{{6, 6}, nullptr, {}};
    p.note_icon = base::Rect{{7, 7}, {8, 8}};
    p.translate({10, 20});
    EXPECT_EQ(p.markers[0].rect, (base::Rect{{11, 21}, {12, 22}}));
    EXPECT_EQ(p.metas[0].rect, (base::Rect{{13, 23}, {14, 24}}));
    EXPECT_EQ(p.text_pos, (base::Vec2{15, 25}));
    EXPECT_EQ(p.note->pos, (base::Vec2{16, 26}));
    EXPECT_EQ(*p.note_icon, (base::Rect{{17, 27}, {18, 28}}));
    // A symbol that is absent stays absent instead of appearing at the offset.
    EXPECT_FALSE(p.link_icon.has_value());
}

TEST(FontLookup, ByNameElseFirstElseProportional) {
    layout::Fonts fonts(2);
    fonts[0].name = "Standard";
    // Only the bold family is named, so falling back to the first font is recognisable in bold;
    // its regular family stays at the default, which is what the empty name yields below.
    fonts[0].bold = ui::FontFamily::named("Standard-b");
    fonts[1] = {"Serif", ui::FontFamily::named("Serif"), ui::FontFamily::named("Serif-b")};
    EXPECT_EQ(layout::family(fonts, "Serif", true), ui::FontFamily::named("Serif-b"));
    EXPECT_EQ(layout::family(fonts, "Serif", false), ui::FontFamily::named("Serif"));
    EXPECT_EQ(layout::family(fonts, "serif", true), ui::FontFamily::named("Standard-b"));  // exact names only
    EXPECT_EQ(layout::family(fonts, "", false), ui::FontFamily{});
    EXPECT_EQ(layout::family({}, "Serif", true), ui::FontFamily{});
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the picture tests a suite name of their own.
struct MeasurePicture : Measure {};

// The picture stands above the text, centred, or left of it in the first row;
// either way the box grows by its size and a gap, at every zoom.
TEST_F(MeasurePicture, PictureAboveOrLeftOfTheTextWidensAndHeightensTheBox) {
    // Taken once at zoom 1; the expectations multiply it by the zoom.
    const layout::Measured plain = measure(sub);
    model::Topic& t = *sheet.get_mut(sub);
    t.image = "0123456789abcdef";
    t.image_width = 200.0f;
    t.image_height = 100.0f;
    for (const float z : {1.0f, 2.0f}) {
        t.image_left = false;
        const layout::Measured above = measure(sub, z);
        ASSERT_TRUE(above.parts.image);
        const base::Rect img = *above.parts.image;
        expect_near(img.size(), base::Vec2{200.0f, 100.0f} * z, 1e-3f);
        EXPECT_LE(img.max.y, above.parts.text_pos.y) << "above the text";
        EXPECT_NEAR(img.center().x, above.size.x / 2.0f, 1e-3f) << "centred";
        // Above the text the picture adds its height and one gap: 105 at zoom 1, 210 at zoom 2.
        EXPECT_NEAR(above.size.y, (plain.size.y + 100.0f + 5.0f) * z, 1e-2f);

        t.image_left = true;
        const layout::Measured left = measure(sub, z);
        ASSERT_TRUE(left.parts.image);
        EXPECT_LE(left.parts.image->max.x, left.parts.text_pos.x) << "left of the text";
        EXPECT_NEAR(left.size.x, plain.size.x * z + (200.0f + 5.0f) * z, 1e-2f);
        // Only a lower bound, because the row is as high as its tallest piece and the margins come
        // on top.
        EXPECT_GE(left.size.y, 100.0f * z);
    }
    t.image_width = t.image_height = 0.0f;
    expect_near(measure(sub).parts.image->size(), {64.0f, 48.0f}, 1e-3f);  // a stand-in until the size is known
    t.image.clear();
    EXPECT_FALSE(measure(sub).parts.image);
}

}  // namespace
