// Style resolution: colour conversion, the branch colour walk, the depth table and the main topics' text colour.
#include <gtest/gtest.h>

#include "fixture.h"
#include "layout/style.h"

namespace {

using base::Rgba;
using layout_test::MapTest;
using model::Rgb;

TEST(Colours, ConversionLuminanceAndContrast) {
    EXPECT_EQ(layout::to_rgba(model::NO_COLOR), Rgba::transparent());
    EXPECT_EQ(layout::to_rgba(Rgb{1, 2, 4}), Rgba::rgb(1, 2, 4));
    EXPECT_EQ(layout::to_rgba(Rgb{0, 0, 0}), Rgba::rgb(0, 0, 0));
    EXPECT_NEAR(layout::luminance(Rgba::rgb(255, 255, 255)), 1.0f, 1e-6f);
    EXPECT_NEAR(layout::luminance(Rgba::rgb(0, 255, 0)), 0.587f, 1e-6f);
    // Just above and below the 0.6 threshold; at 152 white would read at 2.9 : 1, so the dark text stays.
    EXPECT_EQ(layout::contrast_color(Rgba::rgb(154, 154, 154)), Rgba::rgb(0x22, 0x22, 0x22));
    EXPECT_EQ(layout::contrast_color(Rgba::rgb(152, 152, 152)), Rgba::rgb(0x22, 0x22, 0x22));
    EXPECT_EQ(layout::contrast_color(Rgba::rgb(110, 110, 110)), Rgba::rgb(255, 255, 255));
    EXPECT_EQ(layout::mix(Rgba::rgb(0, 100, 200), Rgba::rgb(100, 100, 0), 0.25f), Rgba::rgb(25, 100, 150));
    EXPECT_EQ(layout::scaled(Rgba{200, 100, 50, 255}, 0.35f), (Rgba{70, 35, 18, 89}));
}

struct Style : MapTest {
    model::TopicId a = 0, b = 0, c = 0, a1 = 0, a11 = 0;
    void SetUp() override {
        MapTest::SetUp();
        a = sheet.add_child(1, "A");
        b = sheet.add_child(1, "B");
        c = sheet.add_child(1, "C");
        a1 = sheet.add_child(a, "A1");
        a11 = sheet.add_child(a1, "A11");
    }
    [[nodiscard]] layout::TopicStyle style(model::TopicId id, std::string_view theme = "Graphit") const {
        return layout::style_for(sheet, theme_named(theme), *sheet.get(id), sheet.level(id));
    }
};

TEST_F(Style, BranchColourTakesTheFirstRuleThatApplies) {
    const theme::Theme& klassisch = theme_named("Klassisch");
    const theme::Theme& graphit = theme_named("Graphit");
    // Rainbow (Klassisch): the main ancestor's index picks the palette entry, for the whole branch,
    // as a line deepened where it would stand out less than 3 : 1 from the background.
    const auto line = [](const theme::Theme& th, Rgba colour) { return layout::readable_on(colour, th.background); };
    EXPECT_EQ(style(b, "Klassisch").branch_color, line(klassisch, klassisch.palette[1]));
    EXPECT_NE(style(b, "Pastell").branch_color, theme_named("Pastell").palette[1]) << "mint on near-white reads at 1.4 : 1";
    EXPECT_EQ(style(b, "Klassisch").fill, klassisch.palette[1]) << "the main topic keeps the palette's own hue";
    EXPECT_EQ(style(a11, "Klassisch").branch_color, line(klassisch, klassisch.palette[0]));
    EXPECT_EQ(style(1, "Klassisch").branch_color, line(klassisch, klassisch.palette[0]));
    // Graphit: no rainbow, the theme's branch line; its underline colour goes with it.
    EXPECT_EQ(style(a1).branch_color, *graphit.branch_line);
    EXPECT_EQ(style(a1).line_color, *graphit.underline);
    // Rainbow forced on by the sheet wraps around the palette.
    sheet.rainbow = true;
    for (int i = 0; i < 8; ++i) sheet.add_child(1, "X");
    const model::TopicId tenth = sheet.get(1)->children[9];
    EXPECT_EQ(style(tenth).branch_color, line(graphit, graphit.palette[9 % graphit.palette.size()]));
    // The sheet's colour, when rainbow is off; the underline follows the branch then.
    sheet.rainbow = false;
    sheet.branch_color = Rgb{10, 20, 30};
    EXPECT_EQ(style(a1).branch_color, Rgba::rgb(10, 20, 30));
    EXPECT_EQ(style(a1).line_color, Rgba::rgb(10, 20, 30));
    // An own colour on a main topic recolours its whole branch and beats everything else.
    sheet.rainbow = true;
    sheet.get_mut(a)->branch_color = Rgb{200, 0, 0};
    EXPECT_EQ(style(a11).branch_color, Rgba::rgb(200, 0, 0));
    EXPECT_EQ(style(a11).line_color, Rgba::rgb(200, 0, 0));
    EXPECT_EQ(style(b).branch_color, line(graphit, graphit.palette[1]));
}

TEST_F(Style, OwnBranchColourDisablesTheThemesUnderline) {
    sheet.get_mut(a)->branch_color = Rgb{0, 128, 0};
    EXPECT_EQ(style(a1).line_color, Rgba::rgb(0, 128, 0));
    EXPECT_EQ(style(b).line_color, *theme_named("Graphit").underline);
}

TEST_F(Style, DefaultsByDepth) {
    struct Case {
        model::TopicId id;
        std::string_view theme;
        float size;
        bool bold;
        model::Shape shape;
        float line_width;
    };
    const Case cases[] = {
        {1, "Graphit", 24, true, model::Shape::Rounded, 1.3f},     {a, "Graphit", 17, true, model::Shape::Underline, 3.5f},
        {a1, "Graphit", 14, false, model::Shape::Underline, 1.3f}, {1, "Ozean", 24, true, model::Shape::Pill, 1.3f},
        {a, "Ozean", 17, true, model::Shape::Pill, 3.5f},          {a11, "Ozean", 14, false, model::Shape::Rounded, 1.3f},
        {a1, "Minimal", 14, false, model::Shape::NoBorder, 1.3f},
    };
    for (const Case& k : cases) {
        const layout::TopicStyle s = style(k.id, k.theme);
        EXPECT_EQ(s.font_size, k.size) << k.id << " " << k.theme;
        EXPECT_EQ(s.bold, k.bold) << k.id << " " << k.theme;
        EXPECT_EQ(s.shape, k.shape) << k.id << " " << k.theme;
        EXPECT_EQ(s.line_width, k.line_width) << k.id << " " << k.theme;
    }
}

TEST_F(Style, FillsAndTextColoursByDepth) {
    const theme::Theme& kl = theme_named("Klassisch");
    const theme::Theme& oz = theme_named("Ozean");
    const theme::Theme& gr = theme_named("Graphit");
    EXPECT_EQ(style(1, "Klassisch").fill, kl.root_fill);
    EXPECT_EQ(style(1, "Klassisch").text_color, kl.root_text);
    // Klassisch fills main topics with their branch colour; white text still reads on red …
    EXPECT_EQ(style(a, "Klassisch").fill, kl.palette[0]);
    EXPECT_EQ(style(a, "Klassisch").text_color, kl.main_text);
    // … and on every other branch colour: the palette is dark enough for one text colour.
    EXPECT_EQ(style(b, "Klassisch").fill, kl.palette[1]);
    EXPECT_EQ(style(b, "Klassisch").text_color, kl.main_text);
    // A fill of the user's own that white does not read on takes the darker text.
    EXPECT_EQ(layout::better_of(kl.main_text, layout::contrast_color(Rgba::rgb(0xF3, 0x9C, 0x12)), Rgba::rgb(0xF3, 0x9C, 0x12)),
              Rgba::rgb(0x22, 0x22, 0x22));
    // The Zen family leaves main topics unfilled, with the theme's main text colour.
    EXPECT_EQ(style(a).fill.a, 0);
    EXPECT_EQ(style(a).text_color, gr.main_text);
    // Deeper topics: transparent, or a 22 % tint of the branch colour over the background.
    EXPECT_EQ(style(a1, "Klassisch").fill.a, 0);
    EXPECT_EQ(style(a1, "Klassisch").text_color, kl.sub_text);
    EXPECT_EQ(style(a1, "Ozean").fill, layout::mix(oz.background, oz.palette[0], 0.22f));
    EXPECT_EQ(style(a1, "Ozean").fill, Rgba::rgb(0xBA, 0xD9, 0xEB));
}

TEST_F(Style, OwnValuesWin) {
    model::Topic& t1 = *sheet.get_mut(a1);
    t1.fill = Rgb{250, 250, 250};
    t1.shape = model::Shape::Pill;
    t1.font_size = 30.0f;
    t1.bold = true;
    layout::TopicStyle s = style(a1);
    EXPECT_EQ(s.fill, Rgba::rgb(250, 250, 250));
    EXPECT_EQ(s.text_color, Rgba::rgb(0x22, 0x22, 0x22));  // contrast of the own fill
    EXPECT_EQ(s.shape, model::Shape::Pill);
    EXPECT_EQ(s.font_size, 30.0f);
    EXPECT_TRUE(s.bold);
    t1.text_color = Rgb{1, 1, 1};
    EXPECT_EQ(style(a1).text_color, Rgba::rgb(1, 1, 1));
    // A real own fill on a main topic: its contrast colour; the root likewise.
    sheet.get_mut(a)->fill = Rgb{20, 20, 20};
    EXPECT_EQ(style(a, "Klassisch").text_color, Rgba::rgb(255, 255, 255));
    sheet.get_mut(1)->fill = Rgb{240, 240, 240};
    EXPECT_EQ(style(1, "Klassisch").text_color, Rgba::rgb(0x22, 0x22, 0x22));
}

TEST_F(Style, NoColourFillOnAMainTopicIsTransparentWithTheMainTextColour) {
    sheet.get_mut(b)->fill = model::NO_COLOR;
    const layout::TopicStyle s = style(b, "Klassisch");
    EXPECT_EQ(s.fill, Rgba::transparent());
    EXPECT_EQ(s.text_color, theme_named("Klassisch").main_text);
}

TEST_F(Style, Outlines) {
    const Rgba ink = *theme_named("Minimal").box_border;
    EXPECT_EQ(style(1, "Minimal").border, ink);
    EXPECT_EQ(style(a, "Minimal").border, ink);            // Rect main topic
    EXPECT_EQ(style(a1, "Minimal").border, std::nullopt);  // deeper: never
    sheet.get_mut(a)->shape = model::Shape::Underline;
    EXPECT_EQ(style(a, "Minimal").border, std::nullopt);  // main topic not boxed
    EXPECT_EQ(style(1, "Graphit").border, std::nullopt);
    sheet.get_mut(a1)->border = model::NO_COLOR;
    EXPECT_EQ(style(a1, "Minimal").border, Rgba::transparent());  // present but invisible
    sheet.get_mut(a1)->border = Rgb{9, 9, 9};
    EXPECT_EQ(style(a1, "Graphit").border, Rgba::rgb(9, 9, 9));
}

TEST_F(Style, TheLayoutResolvesLikeTheWalkUp) {
    sheet.get_mut(a1)->branch_color = Rgb{1, 100, 1};
    for (const char* name : {"Graphit", "Klassisch", "Ozean", "Mitternacht", "Minimal", "Pastell"}) {
        sheet.theme = name;
        const layout::MapLayout l = lay();
        for (model::TopicId id : l.order) {
            EXPECT_EQ(layout_test::geom(l, id).style, style(id, name)) << name << " topic " << id;
        }
    }
}

}  // namespace

namespace {

TEST(Colours, WcagRatioDecidesWhereTheLuminanceSplitMisjudges) {
    EXPECT_NEAR(layout::contrast_ratio(Rgba::rgb(0, 0, 0), Rgba::rgb(255, 255, 255)), 21.0f, 0.01f);
    EXPECT_NEAR(layout::contrast_ratio(Rgba::rgb(0x77, 0x77, 0x77), Rgba::rgb(255, 255, 255)), 4.48f, 0.02f);
    // A bright orange is darker than 0.6 by the simple split, yet white reads at barely 2 : 1 on it.
    const Rgba orange = Rgba::rgb(0xE8, 0x84, 0x12);
    EXPECT_LT(layout::luminance(orange), 0.6f);
    EXPECT_EQ(layout::contrast_color(orange), Rgba::rgb(0x22, 0x22, 0x22));
    // Where the split's pick reads, it stays.
    EXPECT_EQ(layout::contrast_color(Rgba::rgb(0x24, 0x36, 0x4A)), Rgba::rgb(255, 255, 255));
    // Lines reach the minimum on light and on dark grounds, keeping their alpha.
    for (Rgba ground : {Rgba::rgb(0xFD, 0xFB, 0xF7), Rgba::rgb(0x0F, 0x16, 0x26)}) {
        for (Rgba c : {Rgba::rgb(0xFF, 0xC4, 0xD6), Rgba::rgb(0x24, 0x36, 0x4A), Rgba{0xB9, 0xB4, 0xC7, 128}}) {
            const Rgba r = layout::readable_on(c, ground);
            EXPECT_GE(layout::contrast_ratio(r, ground), layout::MIN_CONTRAST);
            EXPECT_EQ(r.a, c.a);
        }
    }
    EXPECT_EQ(layout::readable_on(Rgba::rgb(0x33, 0x33, 0x33), Rgba::rgb(255, 255, 255)), Rgba::rgb(0x33, 0x33, 0x33));
}

// Every theme, every depth, every palette colour: the text reads on its box
// at WCAG AA (4.5 : 1, also for the large root), so do the labels on their
// pills, and sibling main topics share one text colour; the branch line and
// the empty topic's placeholder reach 3 : 1 on what lies under them.
TEST(Colours, EveryThemeReachesAA) {
    for (const theme::Theme& th : theme::all_themes()) {
        model::Sheet sheet = model::Sheet::make("Map 1", "Wurzel");
        sheet.theme = th.name;
        std::vector<model::TopicId> mains;
        for (std::size_t i = 0; i < std::max<std::size_t>(th.palette.size(), 1); ++i) {
            const model::TopicId m = sheet.add_child(sheet.root, "Haupt");
            sheet.add_child(m, "Unter");
            mains.push_back(m);
        }
        const Rgba bg = layout::background(sheet, th);
        for (const auto& [id, topic] : sheet.topics) {
            const std::size_t level = sheet.level(id);
            const layout::TopicStyle s = layout::style_for(sheet, th, topic, level);
            const Rgba under = s.fill.a != 0 ? s.fill : bg;
            SCOPED_TRACE(th.name + " level " + std::to_string(level));
            EXPECT_GE(layout::contrast_ratio(s.text_color, under), layout::TEXT_CONTRAST);
            const Rgba pill = layout::label_fill(s.text_color, under);
            EXPECT_GE(layout::contrast_ratio(layout::label_text_color(s.text_color, pill), pill), layout::TEXT_CONTRAST);
            if (level == 1) {
                EXPECT_EQ(s.text_color, layout::style_for(sheet, th, *sheet.get(mains[0]), 1).text_color) << "siblings";
            }
            EXPECT_GE(layout::contrast_ratio(layout::placeholder_color(s.text_color, under), under), layout::MIN_CONTRAST);
            if (level > 0) {
                EXPECT_GE(layout::contrast_ratio(s.branch_color, bg), layout::MIN_CONTRAST);
            }
        }
    }
}

}  // namespace
