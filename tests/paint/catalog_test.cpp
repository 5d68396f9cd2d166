// The marker catalogue against the design table, and the toggle rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "markers/catalog.h"

namespace {

using markers::CATALOG;
using markers::MarkerKind;

// The design table, one row per entry: marker_id|category|caption|glyph|kind|number|color|sign,
// "—" where the kind does not use the field. Kept as text so a row reads like the table it came from.
const char* const EXPECTED[] = {
    "prio-1|Priorität|Priorität 1|1️⃣|Priority|1|#E5484D|—",
    "prio-2|Priorität|Priorität 2|2️⃣|Priority|2|#F76808|—",
    "prio-3|Priorität|Priorität 3|3️⃣|Priority|3|#E5A50A|—",
    "prio-4|Priorität|Priorität 4|4️⃣|Priority|4|#30A46C|—",
    "prio-5|Priorität|Priorität 5|5️⃣|Priority|5|#3E63DD|—",
    "prio-6|Priorität|Priorität 6|6️⃣|Priority|6|#8E4EC6|—",
    "task-0|Fortschritt|Nicht begonnen|⚪|Task|0|—|—",
    "task-25|Fortschritt|25 % erledigt|◔|Task|1|—|—",
    "task-50|Fortschritt|50 % erledigt|◑|Task|2|—|—",
    "task-75|Fortschritt|75 % erledigt|◕|Task|3|—|—",
    "task-100|Fortschritt|Erledigt|✅|Task|4|—|—",
    "flag-red|Flagge|Rote Flagge|🚩|Flag|—|#E5484D|—",
    "flag-orange|Flagge|Orange Flagge|🟧|Flag|—|#F76808|—",
    "flag-yellow|Flagge|Gelbe Flagge|🟨|Flag|—|#E5A50A|—",
    "flag-green|Flagge|Grüne Flagge|🟩|Flag|—|#30A46C|—",
    "flag-blue|Flagge|Blaue Flagge|🟦|Flag|—|#3E63DD|—",
    "flag-purple|Flagge|Lila Flagge|🟪|Flag|—|#8E4EC6|—",
    "star-red|Stern|Roter Stern|⭐|Star|—|#E5484D|—",
    "star-orange|Stern|Oranger Stern|⭐|Star|—|#F76808|—",
    "star-yellow|Stern|Gelber Stern|⭐|Star|—|#F5C400|—",
    "star-green|Stern|Grüner Stern|⭐|Star|—|#30A46C|—",
    "star-blue|Stern|Blauer Stern|⭐|Star|—|#3E63DD|—",
    "star-purple|Stern|Lila Stern|⭐|Star|—|#8E4EC6|—",
    "sym-check|Symbol|Richtig|✔️|Symbol|—|#30A46C|✔",
    "sym-cross|Symbol|Falsch|❌|Symbol|—|#E5484D|✖",
    "sym-question|Symbol|Frage|❓|Symbol|—|#3E63DD|?",
    "sym-exclam|Symbol|Wichtig|❗|Symbol|—|#F76808|!",
    "sym-info|Symbol|Info|ℹ️|Symbol|—|#0091FF|i",
    "sym-plus|Symbol|Plus|➕|Symbol|—|#30A46C|+",
    "sym-minus|Symbol|Minus|➖|Symbol|—|#E5484D|−",
    "sym-pause|Symbol|Pause|⏸️|Symbol|—|#7D7D7D|❚❚",
    "emo-smile|Gesicht|Lächeln|😊|Face|0|—|—",
    "emo-laugh|Gesicht|Lachen|😄|Face|1|—|—",
    "emo-neutral|Gesicht|Neutral|😐|Face|2|—|—",
    "emo-sad|Gesicht|Traurig|😢|Face|3|—|—",
    "emo-angry|Gesicht|Wütend|😠|Face|4|—|—",
    "emo-surprise|Gesicht|Überrascht|😮|Face|5|—|—",
    "emo-bulb|Sonstiges|Idee|💡|Emoji|—|—|💡",
    "emo-pin|Sonstiges|Pinnwand|📌|Emoji|—|—|📌",
    "emo-clock|Sonstiges|Zeit|⏰|Emoji|—|—|⏰",
    "emo-phone|Sonstiges|Telefon|☎️|Emoji|—|—|☎",
    "emo-mail|Sonstiges|E-Mail|✉️|Emoji|—|—|✉",
    "emo-person|Sonstiges|Person|👤|Emoji|—|—|👤",
    "emo-home|Sonstiges|Zuhause|🏠|Emoji|—|—|🏠",
    "emo-money|Sonstiges|Geld|💰|Emoji|—|—|💰",
    "emo-lock|Sonstiges|Vertraulich|🔒|Emoji|—|—|🔒",
    "emo-heart|Sonstiges|Herz|❤️|Emoji|—|—|❤",
    "emo-up|Sonstiges|Daumen hoch|👍|Emoji|—|—|👍",
    "emo-down|Sonstiges|Daumen runter|👎|Emoji|—|—|👎",
    "emo-warn|Sonstiges|Warnung|⚠️|Emoji|—|—|⚠",
    "emo-fire|Sonstiges|Dringend|🔥|Emoji|—|—|🔥",
    "emo-book|Sonstiges|Buch|📖|Emoji|—|—|📖",
    "emo-calendar|Sonstiges|Termin|📅|Emoji|—|—|📅",
};

// The names have to match the kind column of the table letter for letter. Leaving out a default
// case lets compilers warn when a new kind is not handled; a value outside the enum gives "?",
// which fits no row.
std::string kind_name(MarkerKind k) {
    switch (k) {
        case MarkerKind::Priority:
            return "Priority";
        case MarkerKind::Task:
            return "Task";
        case MarkerKind::Flag:
            return "Flag";
        case MarkerKind::Star:
            return "Star";
        case MarkerKind::Symbol:
            return "Symbol";
        case MarkerKind::Emoji:
            return "Emoji";
        case MarkerKind::Face:
            return "Face";
    }
    return "?";
}

// The buffer holds '#', six digits and the terminating zero exactly. Red 229, green 72 and blue 77
// give #E5484D, and padding with zeros keeps #0091FF at full width. Alpha is left out, so a
// separate test checks it.
std::string hex_of(base::Rgba c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

// An entry written back in the table's form, with "—" for the fields its kind leaves unused.
std::string row_of(const markers::MarkerDef& d) {
    // These three flags decide which cells hold a value. They go by kind and not by content, so a
    // used number of 0, as in task-0 or emo-smile, is written as 0 and not as a dash.
    const bool numbered = d.kind == MarkerKind::Priority || d.kind == MarkerKind::Task || d.kind == MarkerKind::Face;
    const bool coloured =
        d.kind == MarkerKind::Priority || d.kind == MarkerKind::Flag || d.kind == MarkerKind::Star || d.kind == MarkerKind::Symbol;
    const bool signed_ = d.kind == MarkerKind::Symbol || d.kind == MarkerKind::Emoji;
    std::string number = numbered ? std::to_string(d.number) : "—";
    std::string color = coloured ? hex_of(d.color) : "—";
    std::string sign = signed_ ? std::string(d.sign) : "—";
    std::string out;
    // The inner parentheses append the cell first and return out, so the separator lands behind
    // it. The sum on the last line begins with the trailing '|', which is why the kind follows
    // without another one.
    for (std::string_view cell : {d.marker_id, d.category, d.caption, d.glyph}) (out += cell) += '|';
    return out + kind_name(d.kind) + '|' + number + '|' + color + '|' + sign;
}

TEST(MarkerCatalog, MatchesTheDesignTableEntryByEntry) {
    // The loop runs over the catalogue and indexes the table with the same number, so unequal
    // lengths must stop the test before it reads past the end. Comparing by position also fixes
    // the order, which sorting in toggle depends on.
    ASSERT_EQ(std::size(EXPECTED), CATALOG.size());
    for (std::size_t i = 0; i < CATALOG.size(); ++i) {
        EXPECT_EQ(row_of(CATALOG[i]), EXPECTED[i]) << "entry " << i;
    }
}

// The table test writes a dash for an unused field without looking at it, so a stray value there
// would pass unnoticed. This test looks at the fields themselves.
TEST(MarkerCatalog, UnusedFieldsStayEmpty) {
    for (const auto& d : CATALOG) {
        SCOPED_TRACE(std::string(d.marker_id));
        if (d.kind != MarkerKind::Symbol && d.kind != MarkerKind::Emoji) {
            EXPECT_TRUE(d.sign.empty());
        }
        if (d.kind == MarkerKind::Flag || d.kind == MarkerKind::Star || d.kind == MarkerKind::Symbol || d.kind == MarkerKind::Emoji) {
            EXPECT_EQ(d.number, 0);
        }
        // Priority, flag, star and symbol entries are drawn in their own colour. The table form
        // has no alpha digits, so a transparent colour would still match its row and has to be
        // caught here.
        if (d.kind != MarkerKind::Task && d.kind != MarkerKind::Face && d.kind != MarkerKind::Emoji) {
            EXPECT_EQ(d.color.a, 255) << "drawing colours are opaque";
        }
    }
}

TEST(MarkerCatalog, LookupComparesWholeIdentifiers) {
    EXPECT_EQ(markers::index_of("prio-1"), 0u);
    // The table has 53 entries, so 52 is the index of the last one. Together with index 0 above it
    // covers both ends of the lookup.
    EXPECT_EQ(markers::index_of("emo-calendar"), 52u);
    // The near misses are a shortened identifier, an extended one, another letter case, a trailing
    // blank, an empty text and a bare prefix. A comparison by prefix or without regard to case
    // would accept some of them.
    for (const char* near_miss : {"prio", "prio-10", "Prio-1", "prio-1 ", "", "emo-"}) {
        EXPECT_EQ(markers::index_of(near_miss), std::nullopt) << near_miss;
        EXPECT_EQ(markers::find(near_miss), nullptr) << near_miss;
    }
    // The null check has to stop the test, because the next line dereferences the result.
    ASSERT_NE(markers::find("task-50"), nullptr);
    EXPECT_EQ(markers::find("task-50")->caption, "50 % erledigt");
}

TEST(MarkerCatalog, ExclusiveCategories) {
    // Exclusivity depends on the category and not on the identifier: emo-smile belongs to Gesicht
    // and excludes other faces, while emo-bulb belongs to Sonstiges and combines freely.
    for (const char* c : {"Priorität", "Fortschritt", "Flagge", "Stern", "Gesicht"}) EXPECT_TRUE(markers::is_exclusive(c)) << c;
    // The lower-case "stern" shows that category names are compared exactly. Unknown and empty
    // categories count as not exclusive, so markers without a known category can be combined.
    for (const char* c : {"Symbol", "Sonstiges", "", "stern"}) EXPECT_FALSE(markers::is_exclusive(c)) << c;
}

using List = std::vector<std::string>;

// One toggle step: the list before, the identifier that is toggled and the list expected
// afterwards. what appears in the failure message.
struct ToggleCase {
    const char* what;
    List before;
    const char* id;
    List after;
};

class MarkerToggle : public testing::TestWithParam<ToggleCase> {};

TEST_P(MarkerToggle, GivesTheExpectedList) {
    const ToggleCase& c = GetParam();
    // The parameter is const and toggle edits its list in place, so each case works on a copy.
    List list = c.before;
    markers::toggle(list, c.id);
    EXPECT_EQ(list, c.after) << c.what;
}

// A present marker loses its first occurrence and the rest keeps its order. An absent one first
// drives out all markers of its category if that is exclusive, then the list is put into catalogue
// order with unknown identifiers at the end. For "zeta", "alpha", "prio-2" plus "emo-fire", the
// known ones have indexes 1 and 50 and come first. "zeta" and "alpha" keep their mutual order
// behind them, so the sort has to be stable.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerToggle,
    testing::Values(
        ToggleCase{"another priority goes, the flag stays, catalogue order", {"prio-1", "flag-red"}, "prio-3", {"prio-3", "flag-red"}},
        ToggleCase{"toggling a present marker removes it", {"prio-3", "flag-red"}, "prio-3", {"flag-red"}},
        ToggleCase{"symbols combine", {"sym-cross"}, "sym-check", {"sym-check", "sym-cross"}},
        ToggleCase{"progress replaces progress", {"task-25", "star-red"}, "task-50", {"task-50", "star-red"}},
        ToggleCase{"done replaces progress", {"task-75"}, "task-100", {"task-100"}},
        ToggleCase{"faces exclude faces", {"emo-smile", "emo-bulb"}, "emo-angry", {"emo-angry", "emo-bulb"}},
        ToggleCase{"others combine and sort", {"emo-calendar", "emo-bulb"}, "sym-info", {"sym-info", "emo-bulb", "emo-calendar"}},
        ToggleCase{"into an empty list", {}, "star-blue", {"star-blue"}},
        ToggleCase{"unknown identifiers are added after known ones", {"flag-red"}, "x-new", {"flag-red", "x-new"}},
        ToggleCase{"unknown ones keep their order behind known ones",
                   {"zeta", "alpha", "prio-2"},
                   "emo-fire",
                   {"prio-2", "emo-fire", "zeta", "alpha"}},
        ToggleCase{"unknown ones survive an exclusive replacement", {"prio-1", "legacy"}, "prio-2", {"prio-2", "legacy"}},
        ToggleCase{"an unknown present one is removed like any", {"prio-1", "legacy"}, "legacy", {"prio-1"}},
        ToggleCase{"removal leaves the rest untouched, even out of order", {"emo-bulb", "prio-1", "x"}, "prio-1", {"emo-bulb", "x"}},
        ToggleCase{"only the first duplicate goes", {"emo-bulb", "emo-bulb"}, "emo-bulb", {"emo-bulb"}},
        ToggleCase{
            "every marker of the category goes, duplicates too", {"flag-red", "flag-blue", "flag-red"}, "flag-green", {"flag-green"}},
        ToggleCase{"adding sorts an unsorted list", {"emo-bulb", "sym-check"}, "prio-6", {"prio-6", "sym-check", "emo-bulb"}}));

TEST(MarkerToggle, TwiceRestoresASortedList) {
    for (const auto& d : CATALOG) {
        // The list starts in catalogue order. Adding sorts the list but removing does not, so an
        // unsorted start would not come back after two toggles.
        List list = {"prio-2", "task-25", "sym-plus", "emo-heart"};
        const List before = list;
        markers::toggle(list, d.marker_id);
        // flag-red displaces nothing, so the list grows from 4 to 5 and a second toggle restores
        // it. prio-1 drives out prio-2 and the size stays 4; toggling again would leave 3 entries
        // without prio-2. For sym-plus, which is already present, the first toggle shrinks the
        // list, so that case is passed over too.
        if (list.size() == before.size() + 1) {  // nothing was displaced: toggling again undoes it
            markers::toggle(list, d.marker_id);
            EXPECT_EQ(list, before) << d.marker_id;
        }
    }
}

}  // namespace
