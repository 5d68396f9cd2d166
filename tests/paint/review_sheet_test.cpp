// The review sheet: every marker at 18, 30 and 60 points and every icon at 20
// and 40 points, on a light and on a dark background, rendered on the CPU
// into <build>/review/markers_and_icons.png for a person to look at:
//     build-asan/test_paint --gtest_filter=ReviewSheet.*
// It also runs with every test run, so the picture always shows the code as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "icons/icons.h"
#include "imgui.h"
#include "markers/catalog.h"
#include "markers/paint.h"
#include "support/headless.h"
#include "ui/image.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace {

// The full set of colours for one panel. A further scheme would need its own Surface, an entry in
// the test's surfaces array, one more turn of its loop and a wider picture.
struct Surface {
    const char* title;
    base::Rgba background;
    base::Rgba ink;    // text colour handed to markers and icons
    base::Rgba muted;  // captions
    base::Rgba rule;   // hairlines between sections
};

constexpr Surface LIGHT{"Hell", base::Rgba::rgb(0xFA, 0xFA, 0xF9), base::Rgba::rgb(0x26, 0x26, 0x26), base::Rgba::rgb(0x8A, 0x8A, 0x8A),
                        base::Rgba::rgb(0xE4, 0xE4, 0xE2)};
constexpr Surface DARK{"Dunkel", base::Rgba::rgb(0x2A, 0x2B, 0x2E), base::Rgba::rgb(0xF2, 0xF2, 0xF2), base::Rgba::rgb(0x8E, 0x90, 0x96),
                       base::Rgba::rgb(0x3C, 0x3E, 0x42)};

// Captions for the icon numbers: the tooltips, without their shortcuts.
constexpr std::pair<icons::Icon, std::string_view> ICON_NAMES[] = {
    {icons::Icon::AddChild, "Unterthema"},
    {icons::Icon::AddSibling, "Thema"},
    {icons::Icon::Relation, "Beziehung"},
    {icons::Icon::Boundary, "Umrandung"},
    {icons::Icon::Note, "Notiz"},
    {icons::Icon::Date, "Datum"},
    {icons::Icon::Markers, "Symbole"},
    {icons::Icon::FitMap, "Einpassen"},
    {icons::Icon::Outline, "Gliederung"},
    {icons::Icon::Search, "Suchen"},
    {icons::Icon::SidePanel, "Seitenleiste"},
    {icons::Icon::Undo, "Rückgängig"},
    {icons::Icon::Redo, "Wiederholen"},
    {icons::Icon::Plus, "Einfügen"},
    {icons::Icon::Link, "Link"},
    {icons::Icon::Bold, "Fett"},
    {icons::Icon::Italic, "Kursiv"},
    {icons::Icon::Underline, "Unterstrichen"},
    {icons::Icon::Bullets, "Aufzählung"},
    {icons::Icon::Numbers, "Nummerierung"},
};

// These sizes fix the width of the picture: PANEL_W is 132 + 8 * 116 = 1060, a margin on each side
// makes one panel 1156 wide, and two panels side by side need 2312.
constexpr float MARGIN = 48.0f;
constexpr float LABEL_W = 132.0f;  // category column
constexpr float CELL_W = 116.0f;   // one marker: 60 above, 30 and 18 beside it
constexpr float CELL_H = 104.0f;
constexpr int PER_ROW = 8;
constexpr float PANEL_W = LABEL_W + PER_ROW * CELL_W;
constexpr int ICONS_PER_ROW = 10;
// 928 / 10 = 92.8, so ten icons end at the same right edge as eight markers. The product is
// already a float, so the division keeps its fraction.
constexpr float ICON_CELL_W = PER_ROW * CELL_W / ICONS_PER_ROW;  // icon rows span the marker rows
constexpr float ICON_CELL_H = 92.0f;

// Holds references only, so it must not outlive the painter and text system of the frame it was
// made in. The test builds a new one in each frame.
struct Sheet {
    ui::Painter& p;
    ui::TextSystem& text;
};

void label(const Sheet& s, std::string_view t, base::Vec2 at, float size, base::Rgba color, ui::TextAlign align = ui::TextAlign::Left) {
    ui::TextJob job;
    job.text = std::string(t);
    job.size = size;
    job.color = color;
    const ui::Galley& g = s.text.layout(job);
    // For Center, at.x is the middle of the text and not its left edge. The width is known only
    // after layout: a text 50 wide centred on 100 starts at 75.
    const float x = align == ui::TextAlign::Center ? at.x - g.size.x / 2 : at.x;
    s.p.text({x, at.y}, g);
}

// Markers of one category, wrapped into rows of PER_ROW; returns the height used.
float marker_rows(const Sheet& s, const Surface& surf, std::string_view category, base::Vec2 at) {
    label(s, category, {at.x, at.y + 22}, 15, surf.ink);
    int n = 0;
    // The whole catalog is walked for each category, but n counts only the matches, so markers
    // keep their catalog order and skipped ones leave no gap.
    for (const auto& d : markers::CATALOG) {
        if (d.category != category) continue;
        const int row = n / PER_ROW;
        // The tenth match has n = 9, which gives row 1 and column 1: 132 + 116 to the right of the
        // start and 104 below it.
        const base::Vec2 cell{at.x + LABEL_W + static_cast<float>(n % PER_ROW) * CELL_W, at.y + static_cast<float>(row) * CELL_H};
        markers::paint(s.p, s.text, base::Rect::from_min_size({cell.x, cell.y + 4}, {60, 60}), d.marker_id, surf.ink);
        markers::paint(s.p, s.text, base::Rect::from_min_size({cell.x + 72, cell.y + 4}, {30, 30}), d.marker_id, surf.ink);
        markers::paint(s.p, s.text, base::Rect::from_min_size({cell.x + 78, cell.y + 44}, {18, 18}), d.marker_id, surf.ink);
        label(s, d.caption, {cell.x + 30, cell.y + 74}, 11.5f, surf.muted, ui::TextAlign::Center);
        ++n;
    }
    // Rounds up, so a part-filled row counts in full: 8 markers need one row, 9 need two, and a
    // category without markers takes no height.
    const int rows = (n + PER_ROW - 1) / PER_ROW;
    return static_cast<float>(rows) * CELL_H;
}

float icon_rows(const Sheet& s, const Surface& surf, base::Vec2 at) {
    label(s, "Icons", {at.x, at.y + 22}, 15, surf.ink);
    int n = 0;
    // The table's order decides the position, while the number in the caption is the enum value.
    // An icon without a row in ICON_NAMES is not painted.
    for (auto [icon, name] : ICON_NAMES) {
        const float x = at.x + LABEL_W + static_cast<float>(n % ICONS_PER_ROW) * ICON_CELL_W;
        const int row = n / ICONS_PER_ROW;
        const float y = at.y + static_cast<float>(row) * ICON_CELL_H;
        // Both sizes are centred 28 below the top of the row (8 + 20 and 18 + 10). The caption is
        // centred on 35, the middle of the 70 points they span.
        icons::paint(s.p, s.text, base::Rect::from_min_size({x, y + 8}, {40, 40}), icon, surf.ink);
        icons::paint(s.p, s.text, base::Rect::from_min_size({x + 50, y + 18}, {20, 20}), icon, surf.ink);
        label(s, std::to_string(static_cast<int>(icon)) + " " + std::string(name), {x + 35, y + 60}, 11.5f, surf.muted,
              ui::TextAlign::Center);
        ++n;
    }
    const int rows = (n + ICONS_PER_ROW - 1) / ICONS_PER_ROW;
    return static_cast<float>(rows) * ICON_CELL_H;
}

// One panel; returns its height.
float panel(const Sheet& s, const Surface& surf, base::Vec2 at, float width) {
    float y = at.y + MARGIN;
    const float x = at.x + MARGIN;
    label(s, "Zindrel:Mind · Symbole und Icons", {x, y}, 22, surf.ink);
    label(s, std::string(surf.title) + " · Markierungen in 60, 30 und 18 Punkt, Icons in 40 und 20 Punkt", {x, y + 32}, 13, surf.muted);
    y += 84;
    // These strings must equal the catalog's category texts exactly. A marker whose category is
    // not listed here does not appear on the sheet.
    for (std::string_view category : {"Priorität", "Fortschritt", "Flagge", "Stern", "Symbol", "Gesicht", "Sonstiges"}) {
        s.p.line({x, y}, {at.x + width - MARGIN, y}, {1, surf.rule});
        y += 18;
        y += marker_rows(s, surf, category, {x, y});
    }
    s.p.line({x, y}, {at.x + width - MARGIN, y}, {1, surf.rule});
    y += 18;
    y += icon_rows(s, surf, {x, y});
    // y is a position, so at.y is taken off to get a height. With 20 icons the fixed part is 508
    // and each marker row adds 104: ten rows give 1548, while eleven would exceed the 1600 the
    // test allows.
    return y + MARGIN - at.y;
}

TEST(ReviewSheet, PaintsEveryMarkerAndIconOnLightAndDark) {
    const float panel_w = PANEL_W + 2 * MARGIN;
    const base::Vec2 size{2 * panel_w, 1600};  // cut to the panels' height below
    support::Headless h{size};
    h.install_default_fonts();
    float used = 0;
    // Two frames: the first one rasterises the glyphs, the second draws with them in place.
    for (int frame = 0; frame < 3; ++frame) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ui::Painter painter(ImGui::GetBackgroundDrawList(), {{0, 0}, size});
            const Sheet s{painter, f.text};
            const Surface* surfaces[] = {&LIGHT, &DARK};
            for (int i = 0; i < 2; ++i) {
                const base::Rect r = base::Rect::from_min_size({static_cast<float>(i) * panel_w, 0}, {panel_w, size.y});
                painter.rect_filled(r, {}, surfaces[i]->background);
                used = std::max(used, panel(s, *surfaces[i], r.min, panel_w));
            }
        });
    }
    EXPECT_LE(used, size.y) << "the sheet is too short for its contents";
    // render() reads the draw data of the last frame, so it has to follow the loop. Rounding up
    // keeps a last pixel row that is only partly used.
    const ui::Image image = ui::crop(h.render(LIGHT.background), 0, 0, int(size.x), int(std::ceil(used)));
    const std::filesystem::path out = std::filesystem::path(ZM_BINARY_DIR) / "review" / "markers_and_icons.png";
    std::filesystem::create_directories(out.parent_path());
    const auto written = ui::write_png(image, out.string());
    ASSERT_TRUE(written.has_value()) << written.error();
}

}  // namespace
