// The theme list against the design tables, and theme selection by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "theme/themes.h"

namespace {

using model::BranchStyle;
using model::Shape;

// One row per theme, in list order: name, background, root_fill, root_text,
// main_text, sub_text, accent, dark, box_border, main_fill, sub_tint,
// branch_line, underline, rainbow, branch_style, root_shape, main_shape,
// sub_shape, palette. "—" is absent, "transparent" a present colour with alpha 0.
const char* const EXPECTED[] = {
    "Zen "
    "Weiß|#FFFFFF|#E3E3E3|#222222|#262626|#262626|#2EA8FF|no|—|transparent|no|#7A7A7A|#262626|no|Elbow|Rounded|Underline|Underline|#E5484D "
    "#F59E0B #30A46C #0091FF #8E4EC6 #12A594 #F76808 #D6409F",
    "Zen "
    "Hellgrau|#ECECEC|#CFCFCF|#222222|#262626|#262626|#2EA8FF|no|—|transparent|no|#808080|#262626|no|Elbow|Rounded|Underline|Underline|#"
    "E5484D #F59E0B #30A46C #0091FF #8E4EC6 #12A594 #F76808 #D6409F",
    "Zen "
    "Grau|#B9B9B9|#747474|#FFFFFF|#1F1F1F|#1F1F1F|#2EA8FF|no|—|transparent|no|#4D4D4D|#1F1F1F|no|Elbow|Rounded|Underline|Underline|#E5484D "
    "#F59E0B #30A46C #0091FF #8E4EC6 #12A594 #F76808 #D6409F",
    "Graphit|#383838|#747474|#FFFFFF|#F2F2F2|#F2F2F2|#2EA8FF|yes|—|transparent|no|#D0D0D0|#F2F2F2|no|Elbow|Rounded|Underline|Underline|#"
    "E5484D #F59E0B #30A46C #0091FF #8E4EC6 #12A594 #F76808 #D6409F",
    "Zen "
    "Dunkel|#242424|#4A4A4A|#FFFFFF|#EEEEEE|#EEEEEE|#2EA8FF|yes|—|transparent|no|#BDBDBD|#EEEEEE|no|Elbow|Rounded|Underline|Underline|#"
    "E5484D #F59E0B #30A46C #0091FF #8E4EC6 #12A594 #F76808 #D6409F",
    "Zen "
    "Schwarz|#0D0D0D|#3A3A3A|#FFFFFF|#F5F5F5|#F5F5F5|#2EA8FF|yes|—|transparent|no|#B0B0B0|#F5F5F5|no|Elbow|Rounded|Underline|Underline|#"
    "E5484D #F59E0B #30A46C #0091FF #8E4EC6 #12A594 #F76808 #D6409F",
    "Klassisch|#F7F8FA|#24364A|#FFFFFF|#FFFFFF|#2B2B2B|#1A73E8|no|—|—|no|—|—|yes|Curve|Rounded|Rounded|Underline|#D04436 #A0670C #1E864A "
    "#277BB2 #8E44AD #12836D #C64F00 #34495E",
    "Ozean|#E8F3FA|#0B4F6C|#FFFFFF|#FFFFFF|#12324A|#FF7A00|no|—|—|yes|—|—|yes|Curve|Pill|Pill|Rounded|#167BB5 #247BA0 #088286 #3C6E71 "
    "#5672BE #13315C",
    "Wald|#EEF3E8|#2F5D3A|#FFFFFF|#FFFFFF|#26331F|#D62828|no|—|—|no|—|—|yes|Rounded|Rounded|Rounded|Underline|#567E55 #AB6222 #3A5A40 "
    "#6D7A48 #6B705C #8E6F57",
    "Sonnenuntergang|#FFF4E6|#C2523B|#FFFFFF|#FFFFFF|#4A2A1D|#2A9D8F|no|—|—|yes|—|—|yes|Curve|Pill|Pill|Rounded|#A96429 #B65840 #9C3D54 "
    "#9A6B27 #C2523B #6D597A",
    "Mitternacht|#0F1626|#F2C14E|#1A1A1A|#FFFFFF|#D8DEEA|#F2C14E|yes|—|transparent|no|—|—|yes|Curve|Rounded|Underline|Underline|#00D1FF "
    "#FF4F9A #7CFF6B #FFD23F #B07CFF #FF8C42",
    "Pastell|#FDFBF7|#6C5B7B|#FFFFFF|#333333|#333333|#6C5B7B|no|—|—|yes|#B9B4C7|—|yes|Curve|Rounded|Rounded|Rounded|#FFC4D6 #B5E4DE "
    "#D5CBFF #FFEAA0 #BDE0FE #FFC8A2",
    "Minimal|#FFFFFF|#FFFFFF|#111111|#111111|#222222|#0070F3|no|#111111|#FFFFFF|no|#333333|#333333|no|Straight|Rect|Rect|NoBorder|#333333",
};

// Full alpha gives "#2EA8FF", alpha 128 gives "#2EA8FF/128". The transparent colour is tested
// first because the tables spell it as a word. The short format leaves the alpha argument unread,
// which snprintf permits.
std::string hex_of(base::Rgba c) {
    if (c == base::Rgba::transparent()) return "transparent";
    char buf[16];
    std::snprintf(buf, sizeof buf, c.a == 255 ? "#%02X%02X%02X" : "#%02X%02X%02X/%u", c.r, c.g, c.b, unsigned(c.a));
    return buf;
}
// Keeps "no colour set" apart from "set to transparent". The tables use both, and the Zen test
// further down depends on the difference.
std::string opt_of(const std::optional<base::Rgba>& c) { return c ? hex_of(*c) : "—"; }
std::string yes_no(bool b) { return b ? "yes" : "no"; }

std::string name_of(BranchStyle s) {
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // at a new one. Until it gets a case it comes out as "?", which matches no cell in EXPECTED.
    switch (s) {
        case BranchStyle::Theme:
            return "Theme";
        case BranchStyle::Curve:
            return "Curve";
        case BranchStyle::Elbow:
            return "Elbow";
        case BranchStyle::Rounded:
            return "Rounded";
        case BranchStyle::Straight:
            return "Straight";
    }
    return "?";
}

std::string name_of(Shape s) {
    switch (s) {
        case Shape::Auto:
            return "Auto";
        case Shape::Rounded:
            return "Rounded";
        case Shape::Rect:
            return "Rect";
        case Shape::Pill:
            return "Pill";
        case Shape::Underline:
            return "Underline";
        case Shape::NoBorder:
            return "NoBorder";
    }
    return "?";
}

// A theme written back in the tables' form.
std::string row_of(const theme::Theme& t) {
    std::string palette;
    // The separator goes in front of every colour but the first, so a palette of one colour is
    // written without any space, as in the row for Minimal.
    for (base::Rgba c : t.palette) palette += (palette.empty() ? "" : " ") + hex_of(c);
    // The order here must be the column order of EXPECTED, 19 cells from name to palette. A new
    // theme field needs a cell here and a column in every row, at the same place.
    const std::string cells[] = {t.name,
                                 hex_of(t.background),
                                 hex_of(t.root_fill),
                                 hex_of(t.root_text),
                                 hex_of(t.main_text),
                                 hex_of(t.sub_text),
                                 hex_of(t.accent),
                                 yes_no(t.dark),
                                 opt_of(t.box_border),
                                 opt_of(t.main_fill),
                                 yes_no(t.sub_tint),
                                 opt_of(t.branch_line),
                                 opt_of(t.underline),
                                 yes_no(t.rainbow),
                                 name_of(t.branch_style),
                                 name_of(t.root_shape),
                                 name_of(t.main_shape),
                                 name_of(t.sub_shape),
                                 palette};
    std::string out;
    // Only the first cell goes without a bar in front. An empty cell later on still gets its bar,
    // so an empty palette would leave the row ending in "|" and the columns would not shift.
    for (const std::string& c : cells) out += (out.empty() ? "" : "|") + c;
    return out;
}

TEST(Themes, MatchTheDesignTablesInListOrder) {
    const auto themes = theme::all_themes();
    // Must stop the test on failure: the loop below indexes EXPECTED with the theme count and
    // would read past its end if there were more themes than rows.
    ASSERT_EQ(themes.size(), std::size(EXPECTED));
    for (std::size_t i = 0; i < themes.size(); ++i) EXPECT_EQ(row_of(themes[i]), EXPECTED[i]) << "theme " << i;
}

TEST(Themes, NamesAreUniqueAndDefaultsAreConcrete) {
    const auto themes = theme::all_themes();
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const auto& t = themes[i];
        SCOPED_TRACE(t.name);
        // Theme and Auto are enum values that a theme itself may not carry: each one has to name
        // an actual branch style and actual shapes for its three topic levels.
        EXPECT_NE(t.branch_style, BranchStyle::Theme);
        for (Shape s : {t.root_shape, t.main_shape, t.sub_shape}) EXPECT_NE(s, Shape::Auto);
        EXPECT_FALSE(t.palette.empty());
        // Looking only at earlier entries covers each pair once. Selection goes by name, so with
        // two equal names one of the themes could not be told from the other.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(themes[j].name, t.name);
    }
}

// A requested theme name and the name of the theme that select() has to answer with.
struct SelectCase {
    const char* asked;
    const char* painted_with;
};

TEST(Themes, SelectionByExactNameFallsBackToGraphit) {
    const auto themes = theme::all_themes();
    // The first three names are in the list and come back unchanged. The others show that matching
    // is exact: an empty name, an unknown one, wrong case, a trailing space and "ss" for "ß" all
    // end at Graphit.
    const SelectCase cases[] = {
        {"Zen Weiß", "Zen Weiß"}, {"Minimal", "Minimal"}, {"Graphit", "Graphit"},  {"", "Graphit"},          {"Nebel", "Graphit"},
        {"zen weiß", "Graphit"},  {"MINIMAL", "Graphit"}, {"Minimal ", "Graphit"}, {"Zen Weiss", "Graphit"},
    };
    for (const auto& c : cases) EXPECT_EQ(theme::select(themes, c.asked).name, c.painted_with) << '"' << c.asked << '"';
    // A new sheet names "Graphit" itself.
    EXPECT_EQ(&theme::select(themes, model::Sheet{}.theme), &themes[3]);
    // The answer is the caller's own entry, not a copy.
    EXPECT_EQ(&theme::select(themes, "Ozean"), &themes[7]);
    // Addresses are compared, not names: the fallback too has to be the entry inside the caller's
    // list, here index 3. Putting a theme in front of Graphit or Ozean in the list shifts these
    // indices.
    EXPECT_EQ(&theme::select(themes, "nope"), &themes[3]);
}

TEST(Themes, SelectionFromAListWithoutGraphitStillAnswers) {
    // Index 12 is Minimal, the last row of EXPECTED. It is copied into a list of one, given to
    // select() as pointer and length.
    const theme::Theme only = theme::all_themes()[12];
    EXPECT_EQ(theme::select({&only, 1}, "Minimal").name, "Minimal");
    // Neither this list nor the empty one below holds Graphit, so the answer has to come from
    // somewhere other than the caller's entries. A caller can therefore use the result without
    // checking for an empty list.
    EXPECT_EQ(theme::select({&only, 1}, "Wald").name, "Graphit");
    EXPECT_EQ(theme::select({}, "Wald").name, "Graphit");
}

TEST(Themes, ZenMainTopicsAreUnfilledWhileKlassischUsesBranchColours) {
    const auto themes = theme::all_themes();
    // The names must be spelled as in the theme list. select() answers an unknown name with
    // Graphit, which passes the same checks, so a misspelled entry would test Graphit a second
    // time and not fail.
    for (const char* zen : {"Zen Weiß", "Zen Hellgrau", "Zen Grau", "Graphit", "Zen Dunkel", "Zen Schwarz"}) {
        const auto& t = theme::select(themes, zen);
        // Stops the test before the next line dereferences an absent fill. The fill has to be
        // present with alpha 0, which is not the same as the absent fill expected of Klassisch.
        ASSERT_TRUE(t.main_fill.has_value()) << zen;
        EXPECT_EQ(t.main_fill->a, 0) << zen;
    }
    EXPECT_FALSE(theme::select(themes, "Klassisch").main_fill.has_value());
}

TEST(Themes, MinimalHasOnePaletteColour) {
    const auto themes = theme::all_themes();
    const auto& t = theme::select(themes, "Minimal");
    // Guards the access to palette[0]. It also notices a fallback to Graphit, whose palette has
    // eight colours.
    ASSERT_EQ(t.palette.size(), 1u);
    EXPECT_EQ(t.palette[0], base::Rgba::rgb(0x33, 0x33, 0x33));
}

}  // namespace
