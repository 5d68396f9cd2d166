// The finishing review: one picture per detail a designer looks at closely —
// relations and boundary titles, org-chart elbows, small marks at four zooms,
// low-contrast themes, the drop-into outline — rendered on the CPU into
// <build>/review/polish/*.png. The scenes and file names stay the same from
// one version to the next, so pictures taken before and after a change can be
// laid side by side:
//     build-asan/test_layout --gtest_filter=ReviewPolish.*
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "canvas/map_paint.h"
#include "canvas/relations.h"
#include "imgui.h"
#include "layout/map_layout.h"
#include "support/headless.h"
#include "theme/themes.h"
#include "ui/image.h"
#include "ui/painter.h"

namespace {

// Renders mind map sheets to PNG files for a person to compare by eye; the only checks made are
// that the looked-up topics exist and the files can be written. Each test builds or alters a
// sheet, then hands it to the fixture's shoot(), which lays it out, paints it, crops the frame to
// the map and writes the file. Sheets are reused between shots with just the layout, branch style
// or zoom changed, so pictures in a series differ in that one respect. Dates are counted from this
// fixed day, which keeps date pills the same on every run.
const model::Date TODAY{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};

// Matches the whole text exactly and returns the first hit in the container's own order, so the
// texts looked up should be unique in the sheet. The result refers into `s` and must not outlive
// it. A renamed sample topic ends the test with the exception rather than giving a picture that
// lacks its detail.
model::Topic& by_text(model::Sheet& s, std::string_view text) {
    for (const auto& [id, t] : s.topics) {
        if (t.text == text) return *s.get_mut(id);
    }
    throw std::runtime_error("no topic " + std::string(text));
}

struct ReviewPolish : ::testing::Test {
    const base::Vec2 screen{1800, 1200};
    // Built from `screen`, so `screen` has to stay declared before it: members are initialised in
    // declaration order.
    support::Headless h{screen};
    std::vector<theme::Theme> themes = theme::all_themes();
    layout::Fonts fonts;
    std::filesystem::path dir = std::filesystem::path(ZM_BINARY_DIR) / "review" / "polish";

    ReviewPolish() {
        h.install_default_fonts();
        std::filesystem::create_directories(dir);
    }

    // Renders the sheet at zoom z, centred, and keeps the part around the map.
    void shoot(const model::Sheet& sheet, float z, const std::string& name, canvas::MapMarks marks = {}) {
        const theme::Theme& theme = theme::select(themes, sheet.theme);
        // Declared outside the frame loop because the cropping below needs the layout of the last
        // frame.
        layout::MapLayout l;
        canvas::PaintScratch scratch;
        const base::Rgba bg = layout::background(sheet, theme);
        // Two frames, because glyphs first asked for in one frame are drawn properly in the next;
        // the picture is taken from the second.
        for (int frame = 0; frame < 2; ++frame) {
            h.frame([&](ui::Frame& f) {
                ui::begin_gui(f);
                layout::compute(l, f.text, sheet, theme, fonts, z);
                // Moves the centre of the map to the centre of the screen: with bounds centred on
                // (500, 300) the shift is (900, 600) - (500, 300) = (400, 300).
                layout::translate(l, screen / 2.0f - l.bounds.center());
                ui::Painter painter(ImGui::GetBackgroundDrawList(), {{0, 0}, screen});
                painter.rect_filled({{0, 0}, screen}, {}, bg);
                canvas::paint_map(painter, f.text, sheet, theme, l, z, TODAY, marks, scratch);
            });
        }
        base::Rect area = l.bounds;
        for (const model::Relation& rel : sheet.relations) {
            const layout::Geom* a = layout::find(l, rel.from);
            const layout::Geom* b = layout::find(l, rel.to);
            // A relation with an end that has no geometry in this layout adds nothing to the crop.
            if (!a || !b) continue;
            // Relation curves can bow outside the topics' bounds, so 17 points along each one,
            // both ends included, widen the area. Each point is joined as a rectangle of no size.
            for (int k = 0; k <= 16; ++k) {
                const base::Vec2 p = canvas::bezier_point(canvas::relation_points(a->rect, b->rect, l.geoms), float(k) / 16.0f);
                area = area.united({p, p});
            }
        }
        // The margin grows with the zoom but never drops below 20 pixels: 20 at 50 %, 40 at 100 %,
        // 160 at 400 %.
        area = area.expand(40.0f * std::max(z, 0.5f));
        // An enlarged map may be bigger than the screen. The crop is then cut to the rendered
        // frame, so an area from -200 to 2000 across becomes 0 to 1800 and the picture shows the
        // middle of the map.
        area.min = {std::max(area.min.x, 0.0f), std::max(area.min.y, 0.0f)};
        area.max = {std::min(area.max.x, screen.x), std::min(area.max.y, screen.y)};
        const ui::Image image =
            ui::crop(h.render(bg), int(area.min.x), int(area.min.y), int(std::ceil(area.width())), int(std::ceil(area.height())));
        const auto written = ui::write_png(image, (dir / name).string());
        // A failed ASSERT leaves only this function, so the calling test still goes on to its next
        // picture.
        ASSERT_TRUE(written.has_value()) << written.error();
    }
};

// Relations across the map and between neighbours, a main and an inner boundary with titles.
TEST_F(ReviewPolish, RelationsAndBoundaries) {
    for (const char* theme : {"Graphit", "Klassisch"}) {
        model::Sheet s = model::Document::sample(TODAY).sheets.front();
        s.theme = theme;
        model::Topic& packing = by_text(s, "Packen");
        packing.boundary = true;
        packing.boundary_label = "Wochenende";
        model::Topic& cellar = by_text(s, "Keller ausmisten");
        cellar.boundary = true;
        cellar.boundary_label = "Samstag";
        const model::TopicId planning = by_text(s, "Planung").id;
        const model::TopicId party = by_text(s, "Einweihungsparty").id;
        // The label is set only if the relation was really added; otherwise back() would be some
        // other relation, or the list might be empty.
        if (s.add_relation(planning, party)) s.relations.back().label = "danach";
        const model::TopicId lease = by_text(s, "Mietvertrag unterschreiben").id;
        const model::TopicId internet = by_text(s, "Internet anmelden").id;
        if (s.add_relation(lease, internet)) s.relations.back().label = "zuerst";
        // The std::string makes this compare characters; two plain `const char*` would compare
        // addresses.
        const std::string t = theme == std::string("Graphit") ? "graphit" : "klassisch";
        shoot(s, 1.0f, "relations-" + t + ".png");
        // The same sheet goes on with its boundaries and relations in place, so the three pictures
        // of a theme differ only in structure.
        s.layout = model::LayoutKind::Down;
        shoot(s, 1.0f, "relations-down-" + t + ".png");
        s.layout = model::LayoutKind::Tree;
        shoot(s, 1.0f, "relations-tree-" + t + ".png");
    }
}

// The org chart's elbows, at 100 % and enlarged, in a sharp-cornered and a rounded style.
TEST_F(ReviewPolish, OrgChartElbows) {
    model::Sheet s = model::Document::sample(TODAY).sheets.front();
    s.layout = model::LayoutKind::Down;
    for (float z : {1.0f, 2.5f}) {
        for (model::BranchStyle style : {model::BranchStyle::Elbow, model::BranchStyle::Rounded}) {
            s.branch_style = style;
            // Style and zoom both go into the name, so the four pictures don't overwrite each
            // other: 2.5 with Elbow gives "down-elbow-250.png".
            const std::string name = std::string("down-") + (style == model::BranchStyle::Elbow ? "elbow" : "rounded") + "-" +
                                     std::to_string(int(z * 100)) + ".png";
            shoot(s, z, name);
        }
    }
}

// Every small mark a topic can carry, at 50, 100, 200 and 400 %.
model::Sheet marks_sheet(const char* theme) {
    model::Sheet s = model::Sheet::make("Marken", "Kleine Zeichen");
    s.theme = theme;
    const model::TopicId root = s.root;
    const model::TopicId a = s.add_child(root, "Prioritäten");
    // Each string serves as both the topic's text and its marker, so the picture names the marker
    // it shows.
    for (const char* m : {"prio-1", "prio-4", "sym-check", "sym-question", "sym-pause", "task-50"}) {
        const model::TopicId k = s.add_child(a, m);
        s.get_mut(k)->markers = {m};
    }
    const model::TopicId b = s.add_child(root, "Sonstiges");
    const char* other[] = {"emo-bulb", "emo-pin",   "emo-clock", "emo-phone", "emo-mail", "emo-person", "emo-home", "emo-money",
                           "emo-lock", "emo-heart", "emo-up",    "emo-down",  "emo-warn", "emo-fire",   "emo-book", "emo-calendar"};
    for (int row = 0; row < 4; ++row) {
        const model::TopicId k = s.add_child(b, "Reihe " + std::to_string(row + 1));
        // Walks the 16 names in rows of four: row 2, i 1 is index 9, "emo-heart". Changing the
        // number of rows or columns means changing the array too, as nothing checks the index.
        for (int i = 0; i < 4; ++i) s.get_mut(k)->markers.push_back(other[row * 4 + i]);
    }
    const model::TopicId c = s.add_child(root, "Notiz und Link");
    model::Topic& ct = *s.get_mut(c);
    ct.note = "Eine Notiz";
    ct.link = "https://example.org";
    ct.labels = {"Pflicht"};
    // One date ahead of TODAY here, 23 December, and one already past on the child below, 17
    // December.
    ct.date = model::add_days(TODAY, 5);
    const model::TopicId u = s.add_child(c, "Unterstrichen");
    s.get_mut(u)->underline_text = true;
    s.get_mut(u)->date = model::add_days(TODAY, -1);
    const model::TopicId folded = s.add_child(root, "Zugeklappt");
    // Four children with two each make 4 + 4 × 2 = 12 topics under the folded one, enough for a
    // count of two digits.
    for (int i = 0; i < 4; ++i) {
        const model::TopicId k = s.add_child(folded, "Teil " + std::to_string(i + 1));
        for (int j = 0; j < 2; ++j) s.add_child(k, "Stück");
    }
    s.get_mut(folded)->collapsed = true;  // 12 below it
    s.add_child(root, "");                // the placeholder
    return s;
}

TEST_F(ReviewPolish, SmallMarks) {
    for (const char* theme : {"Klassisch", "Mitternacht"}) {
        const model::Sheet s = marks_sheet(theme);
        for (float z : {0.5f, 1.0f, 2.0f, 4.0f}) {
            const std::string t = theme == std::string("Klassisch") ? "klassisch" : "mitternacht";
            // These zooms are exact in binary, so the cast gives 50, 100, 200 and 400. One that is
            // not exact could be cut to the number below.
            shoot(s, z, "marks-" + t + "-" + std::to_string(int(z * 100)) + ".png");
        }
    }
}

// Themes whose lines sat close to their background, and the drop-into outline next to the selection ring.
TEST_F(ReviewPolish, LowContrastThemesAndMarks) {
    for (const char* theme : {"Pastell", "Minimal"}) {
        model::Sheet s = model::Document::sample(TODAY).sheets.front();
        s.theme = theme;
        by_text(s, "Ideen").collapsed = true;
        canvas::MapMarks marks;
        // The marks hold ids taken from this very sheet, which is made anew for each theme.
        // Selection and drop target are different topics, so both outlines appear in one picture.
        marks.selected = by_text(s, "Planung").id;
        marks.target = by_text(s, "Packen").id;
        shoot(s, 1.0f, std::string("theme-") + (theme == std::string("Pastell") ? "pastell" : "minimal") + ".png", marks);
    }
}

}  // namespace
