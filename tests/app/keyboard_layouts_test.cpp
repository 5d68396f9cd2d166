// The whole command table pressed on US, German, French and Russian
// keyboards, with the values an X server sends for each press: the key code,
// the keysym of the event's group and level, the one with Shift toggled and
// the key's symbol in each group. The table below is what Xvfb reported
// after `setxkbmap -layout us|de|fr|ru`: per key code, level 1 and 2 of each.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app_fixture.h"
#include "ui/key_symbols.h"

namespace {

using app::Act;
using app::Chord;
using app::Command;

enum Layout : std::uint8_t { Us, De, Fr, Ru, RuUs };  // RuUs: Russian, with US as the layout's second group
constexpr const char* kLayoutNames[] = {"us", "de", "fr", "ru", "ru,us"};

struct KeyRow {
    std::uint32_t code = 0;
    std::array<std::array<std::uint32_t, 2>, 4> sym{};  // [us, de, fr, ru][level]
};

constexpr KeyRow kKeys[] = {
    {10, {{{0x31, 0x21}, {0x31, 0x21}, {0x26, 0x31}, {0x31, 0x21}}}},
    {11, {{{0x32, 0x40}, {0x32, 0x22}, {0xe9, 0x32}, {0x32, 0x22}}}},
    {12, {{{0x33, 0x23}, {0x33, 0xa7}, {0x22, 0x33}, {0x33, 0x6b0}}}},
    {13, {{{0x34, 0x24}, {0x34, 0x24}, {0x27, 0x34}, {0x34, 0x3b}}}},
    {14, {{{0x35, 0x25}, {0x35, 0x25}, {0x28, 0x35}, {0x35, 0x25}}}},
    {15, {{{0x36, 0x5e}, {0x36, 0x26}, {0x2d, 0x36}, {0x36, 0x3a}}}},
    {16, {{{0x37, 0x26}, {0x37, 0x2f}, {0xe8, 0x37}, {0x37, 0x3f}}}},
    {17, {{{0x38, 0x2a}, {0x38, 0x28}, {0x5f, 0x38}, {0x38, 0x2a}}}},
    {18, {{{0x39, 0x28}, {0x39, 0x29}, {0xe7, 0x39}, {0x39, 0x28}}}},
    {19, {{{0x30, 0x29}, {0x30, 0x3d}, {0xe0, 0x30}, {0x30, 0x29}}}},
    {20, {{{0x2d, 0x5f}, {0xdf, 0x3f}, {0x29, 0xb0}, {0x2d, 0x5f}}}},
    {21, {{{0x3d, 0x2b}, {0xfe51, 0xfe50}, {0x3d, 0x2b}, {0x3d, 0x2b}}}},
    {24, {{{0x71, 0x51}, {0x71, 0x51}, {0x61, 0x41}, {0x6ca, 0x6ea}}}},
    {25, {{{0x77, 0x57}, {0x77, 0x57}, {0x7a, 0x5a}, {0x6c3, 0x6e3}}}},
    {26, {{{0x65, 0x45}, {0x65, 0x45}, {0x65, 0x45}, {0x6d5, 0x6f5}}}},
    {27, {{{0x72, 0x52}, {0x72, 0x52}, {0x72, 0x52}, {0x6cb, 0x6eb}}}},
    {28, {{{0x74, 0x54}, {0x74, 0x54}, {0x74, 0x54}, {0x6c5, 0x6e5}}}},
    {29, {{{0x79, 0x59}, {0x7a, 0x5a}, {0x79, 0x59}, {0x6ce, 0x6ee}}}},
    {30, {{{0x75, 0x55}, {0x75, 0x55}, {0x75, 0x55}, {0x6c7, 0x6e7}}}},
    {31, {{{0x69, 0x49}, {0x69, 0x49}, {0x69, 0x49}, {0x6db, 0x6fb}}}},
    {32, {{{0x6f, 0x4f}, {0x6f, 0x4f}, {0x6f, 0x4f}, {0x6dd, 0x6fd}}}},
    {33, {{{0x70, 0x50}, {0x70, 0x50}, {0x70, 0x50}, {0x6da, 0x6fa}}}},
    {34, {{{0x5b, 0x7b}, {0xfc, 0xdc}, {0xfe52, 0xfe57}, {0x6c8, 0x6e8}}}},
    {35, {{{0x5d, 0x7d}, {0x2b, 0x2a}, {0x24, 0xa3}, {0x6df, 0x6ff}}}},
    {38, {{{0x61, 0x41}, {0x61, 0x41}, {0x71, 0x51}, {0x6c6, 0x6e6}}}},
    {39, {{{0x73, 0x53}, {0x73, 0x53}, {0x73, 0x53}, {0x6d9, 0x6f9}}}},
    {40, {{{0x64, 0x44}, {0x64, 0x44}, {0x64, 0x44}, {0x6d7, 0x6f7}}}},
    {41, {{{0x66, 0x46}, {0x66, 0x46}, {0x66, 0x46}, {0x6c1, 0x6e1}}}},
    {42, {{{0x67, 0x47}, {0x67, 0x47}, {0x67, 0x47}, {0x6d0, 0x6f0}}}},
    {43, {{{0x68, 0x48}, {0x68, 0x48}, {0x68, 0x48}, {0x6d2, 0x6f2}}}},
    {44, {{{0x6a, 0x4a}, {0x6a, 0x4a}, {0x6a, 0x4a}, {0x6cf, 0x6ef}}}},
    {45, {{{0x6b, 0x4b}, {0x6b, 0x4b}, {0x6b, 0x4b}, {0x6cc, 0x6ec}}}},
    {46, {{{0x6c, 0x4c}, {0x6c, 0x4c}, {0x6c, 0x4c}, {0x6c4, 0x6e4}}}},
    {47, {{{0x3b, 0x3a}, {0xf6, 0xd6}, {0x6d, 0x4d}, {0x6d6, 0x6f6}}}},
    {48, {{{0x27, 0x22}, {0xe4, 0xc4}, {0xf9, 0x25}, {0x6dc, 0x6fc}}}},
    {49, {{{0x60, 0x7e}, {0xfe52, 0xb0}, {0xb2, 0x7e}, {0x6a3, 0x6b3}}}},
    {51, {{{0x5c, 0x7c}, {0x23, 0x27}, {0x2a, 0xb5}, {0x5c, 0x2f}}}},
    {52, {{{0x7a, 0x5a}, {0x79, 0x59}, {0x77, 0x57}, {0x6d1, 0x6f1}}}},
    {53, {{{0x78, 0x58}, {0x78, 0x58}, {0x78, 0x58}, {0x6de, 0x6fe}}}},
    {54, {{{0x63, 0x43}, {0x63, 0x43}, {0x63, 0x43}, {0x6d3, 0x6f3}}}},
    {55, {{{0x76, 0x56}, {0x76, 0x56}, {0x76, 0x56}, {0x6cd, 0x6ed}}}},
    {56, {{{0x62, 0x42}, {0x62, 0x42}, {0x62, 0x42}, {0x6c9, 0x6e9}}}},
    {57, {{{0x6e, 0x4e}, {0x6e, 0x4e}, {0x6e, 0x4e}, {0x6d4, 0x6f4}}}},
    {58, {{{0x6d, 0x4d}, {0x6d, 0x4d}, {0x2c, 0x3f}, {0x6d8, 0x6f8}}}},
    {59, {{{0x2c, 0x3c}, {0x2c, 0x3b}, {0x3b, 0x2e}, {0x6c2, 0x6e2}}}},
    {60, {{{0x2e, 0x3e}, {0x2e, 0x3a}, {0x3a, 0x2f}, {0x6c0, 0x6e0}}}},
    {61, {{{0x2f, 0x3f}, {0x2d, 0x5f}, {0x21, 0xa7}, {0x2e, 0x2c}}}},
    {22, {{{0xff08, 0xff08}, {0xff08, 0xff08}, {0xff08, 0xff08}, {0xff08, 0xff08}}}},
    {23, {{{0xff09, 0xfe20}, {0xff09, 0xfe20}, {0xff09, 0xfe20}, {0xff09, 0xfe20}}}},
    {36, {{{0xff0d, 0x0}, {0xff0d, 0x0}, {0xff0d, 0x0}, {0xff0d, 0x0}}}},
    {65, {{{0x20, 0x0}, {0x20, 0x0}, {0x20, 0x0}, {0x20, 0x0}}}},
    {67, {{{0xffbe, 0xffbe}, {0xffbe, 0xffbe}, {0xffbe, 0xffbe}, {0xffbe, 0xffbe}}}},
    {68, {{{0xffbf, 0xffbf}, {0xffbf, 0xffbf}, {0xffbf, 0xffbf}, {0xffbf, 0xffbf}}}},
    {75, {{{0xffc6, 0xffc6}, {0xffc6, 0xffc6}, {0xffc6, 0xffc6}, {0xffc6, 0xffc6}}}},
    {95, {{{0xffc8, 0xffc8}, {0xffc8, 0xffc8}, {0xffc8, 0xffc8}, {0xffc8, 0xffc8}}}},
    {111, {{{0xff52, 0x0}, {0xff52, 0x0}, {0xff52, 0x0}, {0xff52, 0x0}}}},
    {113, {{{0xff51, 0x0}, {0xff51, 0x0}, {0xff51, 0x0}, {0xff51, 0x0}}}},
    {114, {{{0xff53, 0x0}, {0xff53, 0x0}, {0xff53, 0x0}, {0xff53, 0x0}}}},
    {116, {{{0xff54, 0x0}, {0xff54, 0x0}, {0xff54, 0x0}, {0xff54, 0x0}}}},
    {118, {{{0xff63, 0x0}, {0xff63, 0x0}, {0xff63, 0x0}, {0xff63, 0x0}}}},
    {119, {{{0xffff, 0x0}, {0xffff, 0x0}, {0xffff, 0x0}, {0xffff, 0x0}}}},
    {82, {{{0xffad, 0xffad}, {0xffad, 0xffad}, {0xffad, 0xffad}, {0xffad, 0xffad}}}},
    {86, {{{0xffab, 0xffab}, {0xffab, 0xffab}, {0xffab, 0xffab}, {0xffab, 0xffab}}}},
};

// What the X server says about the key `row` pressed with Shift or without.
ui::KeySymbols symbols(Layout layout, const KeyRow& row, bool shift) {
    const int first = layout == RuUs ? Ru : layout;
    ui::KeySymbols s;
    s.keycode = row.code;
    s.keysym = row.sym[first][shift ? 1 : 0];
    s.other_level = row.sym[first][shift ? 0 : 1];
    s.groups[0] = row.sym[first][0];
    if (layout == RuUs) s.groups[1] = row.sym[Us][0];
    return s;
}

struct Press {
    const KeyRow* row = nullptr;
    bool shift = false;
};

// Where a user finds a chord's key: the key that gives its symbol, unshifted
// if it can; on a layout without that symbol (Cyrillic letters), the key in
// its place on a US keyboard.
Press find(Layout layout, ImGuiKey key) {
    const int first = layout == RuUs ? Ru : layout;
    for (const int level : {0, 1}) {
        for (const KeyRow& row : kKeys)
            if (ui::key_of_keysym(row.sym[first][level]) == key) return {&row, level == 1};
    }
    for (const KeyRow& row : kKeys)
        if (ui::key_of_keysym(row.sym[Us][0]) == key) return {&row, false};
    return {};
}

ui::InputEvent key_event(Layout layout, const KeyRow& row, ui::Modifiers mods) {
    const ui::KeyChoice choice = ui::key_from_symbols(symbols(layout, row, mods.shift));
    ui::InputEvent e;
    e.kind = ui::EventKind::Key;
    e.key = choice.key;
    e.second_key = choice.second;
    e.pressed = true;
    e.mods = mods;
    return e;
}

const KeyRow& row_of(std::uint32_t code) {
    for (const KeyRow& row : kKeys)
        if (row.code == code) return row;
    return kKeys[0];
}

struct Layouts : support::AppFixture, ::testing::Test {
    std::vector<Act> press(const ui::InputEvent& e) {
        h.event(e);
        std::vector<Act> out;
        h.frame([&](ui::Frame& f) {
            a.keyboard(f, out, false, false, false);
            a.typing_and_escape(f, out, false, false, false);
        });
        return out;
    }
    const model::Date today{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};
};

TEST_F(Layouts, EveryChordOfTheTableRunsItsCommandOnEveryLayout) {
    const auto t = add(root(), "Thema");
    for (const Layout layout : {Us, De, Fr, Ru, RuUs}) {
        for (const Command& c : app::commands()) {
            for (const Chord& chord : c.chords) {
                if (chord.key == ImGuiKey_None) continue;
                const Press p = find(layout, chord.key);
                ASSERT_TRUE(p.row) << kLayoutNames[layout] << " has no key for " << app::chord_text(chord);
                const ui::Modifiers mods{chord.command, chord.shift || p.shift, chord.alt};
                if (chord.no_shift && mods.shift) continue;  // only reachable with Shift there: it means the Shift variant
                a.sel.topic = t;
                const std::string what = std::string(kLayoutNames[layout]) + " " + app::chord_text(chord) + " (key code " +
                                         std::to_string(p.row->code) + (p.shift ? " with Shift)" : ")");
                EXPECT_EQ(press(key_event(layout, *p.row, mods)), std::vector<Act>{app::act_of(c, today)}) << what;
            }
        }
    }
}

// Presses named by the key the user hits, where the symbol and the place differ.
TEST_F(Layouts, KeysWhereSymbolAndPlaceDiffer) {
    struct Case {
        Layout layout;
        std::uint32_t code;
        ui::Modifiers mods;
        std::optional<Act> expected;
        const char* what;
    };
    constexpr ui::Modifiers kCmd{true, false, false};
    constexpr ui::Modifiers kCmdShift{true, true, false};
    const Case cases[] = {
        {Fr, 10, kCmd, Act::toggle_marker("prio-1"), "AZERTY: Strg+1 without Shift (the key gives \"&\")"},
        {Fr, 11, kCmd, Act::toggle_marker("prio-2"), "AZERTY: the key gives \"é\""},
        {Fr, 12, kCmd, Act::toggle_marker("prio-3"), "AZERTY: the key gives '\"'"},
        {Fr, 13, kCmd, Act::toggle_marker("prio-4"), "AZERTY: the key gives \"'\", a key of its own"},
        {Fr, 14, kCmd, Act::toggle_marker("prio-5"), "AZERTY: the key gives \"(\""},
        {Fr, 15, kCmd, Act::zoom_by(1.0f / 1.2f), "AZERTY: the 6 key gives \"-\": Strg+- zooms out"},
        {Fr, 15, kCmdShift, Act::toggle_marker("prio-6"), "AZERTY: Strg+Umschalt+6"},
        {Fr, 19, kCmd, Act::zoom_to(1.0f), "AZERTY: the 0 key gives \"à\""},
        {Fr, 21, kCmdShift, Act::zoom_by(1.2f), "AZERTY: Strg++"},
        {De, 35, kCmd, Act::zoom_by(1.2f), "QWERTZ: Strg++ on the + key"},
        {De, 61, kCmd, Act::zoom_by(1.0f / 1.2f), "QWERTZ: Strg+- on the - key"},
        {De, 29, kCmd, Act::make(app::ActKind::Undo), "QWERTZ: Strg+Z where a US keyboard has Y"},
        {De, 52, kCmd, Act::make(app::ActKind::Redo), "QWERTZ: Strg+Y where a US keyboard has Z"},
        {De, 20, kCmd, std::nullopt, "QWERTZ: Strg+ß is nothing"},
        {Ru, 39, kCmd, Act::make(app::ActKind::Save), "Russian: Strg+ы"},
        {Ru, 52, kCmd, Act::make(app::ActKind::Undo), "Russian: Strg+я"},
        {RuUs, 52, kCmdShift, Act::make(app::ActKind::Redo), "Russian before US: Strg+Umschalt+я"},
        {Ru, 61, kCmd, Act::toggle_collapse(std::nullopt), "Russian: Strg+. on the key that gives \".\""},
    };
    for (const Case& c : cases) {
        const std::vector<Act> got = press(key_event(c.layout, row_of(c.code), c.mods));
        if (c.expected)
            EXPECT_EQ(got, std::vector<Act>{*c.expected}) << c.what;
        else
            EXPECT_TRUE(got.empty()) << c.what;
    }
    // The "a" of AZERTY sits where a US keyboard has Q: Strg+A is no Strg+Q.
    EXPECT_EQ(press(key_event(Fr, row_of(24), kCmd)), std::vector<Act>{Act::make(app::ActKind::SelectAll)});
}

// What the translation gives for single presses, without the app.
TEST(KeySymbols, TranslatesLikeGtkAndQt) {
    struct Case {
        Layout layout;
        std::uint32_t code;
        bool shift;
        ui::KeyChoice expected;
    };
    const Case cases[] = {
        {Us, 39, false, {ImGuiKey_S}},
        {Us, 39, true, {ImGuiKey_S}},
        {Us, 10, true, {ImGuiKey_1}},                        // "!": its unshifted symbol
        {Us, 21, true, {ImGuiKey_Equal}},                    // "+"
        {Fr, 13, false, {ImGuiKey_Apostrophe, ImGuiKey_4}},  // "'", and the digit for shortcuts without a "'"
        {Fr, 11, false, {ImGuiKey_2}},                       // "é" is Latin: no look at other places
        {De, 47, false, {ImGuiKey_None}},                    // "ö": Latin, no key of its own
        {Ru, 39, false, {ImGuiKey_S}},                       // only a Cyrillic group: the US place
        {Ru, 47, false, {ImGuiKey_Semicolon}},
        {RuUs, 24, false, {ImGuiKey_Q}},               // the second group's Latin symbol
        {Ru, 10, false, {ImGuiKey_1, ImGuiKey_None}},  // "!" with Shift gives no other key
        {Ru, 12, true, {ImGuiKey_3}},                  // "№" is no Latin character, but the key has "3"
    };
    for (const Case& c : cases) {
        const ui::KeyChoice got = ui::key_from_symbols(symbols(c.layout, row_of(c.code), c.shift));
        EXPECT_EQ(got.key, c.expected.key) << kLayoutNames[c.layout] << " " << c.code << (c.shift ? " shifted" : "");
        EXPECT_EQ(got.second, c.expected.second) << kLayoutNames[c.layout] << " " << c.code << (c.shift ? " shifted" : "");
    }
    EXPECT_TRUE(ui::other_script(0x6d9));      // Cyrillic_yeru
    EXPECT_TRUE(ui::other_script(0x10005d0));  // Hebrew alef as a Unicode keysym
    EXPECT_FALSE(ui::other_script(0xe9));      // eacute
    EXPECT_FALSE(ui::other_script(0xff0d));    // Return
}

}  // namespace
