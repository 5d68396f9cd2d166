// The review set: the sample map in all six structures and five themes, and
// with compact spacing, aligned levels and notes shown, each with a boundary,
// a labelled relation, a collapsed topic and a date pill of every colour,
// rendered on the CPU into <build>/review/maps/*.png for a person to look at:
//     build-asan/test_layout --gtest_filter=ReviewMaps.*
// Every test run renders three of them, so the pictures always show the code
// as it is; ZM_REVIEW_ALL=1 renders the whole set (the real-window review
// script sets it).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "canvas/map_paint.h"
#include "canvas/relations.h"
#include "imgui.h"
#include "layout/map_layout.h"
#include "support/headless.h"
#include "theme/themes.h"
#include "ui/fonts.h"
#include "ui/image.h"
#include "ui/painter.h"

namespace {

const model::Date TODAY{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};

// The sample map with one of everything a map can show.
model::Sheet review_sheet() {
    model::Sheet s = model::Document::sample(TODAY).sheets.front();
    auto by_text = [&](std::string_view text) -> model::Topic& {
        for (const auto& [id, t] : s.topics) {
            if (t.text == text) return *s.get_mut(id);
        }
        throw std::runtime_error("no topic " + std::string(text));
    };
    model::Topic& packing = by_text("Packen");
    packing.boundary = true;
    packing.boundary_label = "Wochenende";
    by_text("Kartons besorgen").date = model::add_days(TODAY, -2);  // red
    by_text("Internet anmelden").date = model::add_days(TODAY, 1);  // orange
    by_text("Ideen").collapsed = true;
    const model::TopicId budget = by_text("Budget festlegen").id;
    const model::TopicId boxes = by_text("Kartons besorgen").id;
    if (auto rel = s.add_relation(budget, boxes)) s.relations.back().label = "bezahlt";
    return s;
}

std::string file_part(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c))
            out += char(std::tolower(c));
        else if (c == ' ')
            out += '-';
    }
    return out;
}

constexpr std::string_view KIND_NAMES[] = {"mindmap", "clockwise", "right", "left", "down", "tree"};

TEST(ReviewMaps, SampleInEveryStructureAndTheme) {
    const base::Vec2 screen{1800, 1200};
    support::Headless h{screen};
    ui::install_fonts(support::fonts_with_bold(), h.text);
    const std::vector<theme::Theme> themes = theme::all_themes();
    const layout::Fonts fonts{{"Standard", ui::FontFamily{}, ui::FontFamily::named("Standard-b")}};
    const std::filesystem::path dir = std::filesystem::path(ZM_BINARY_DIR) / "review" / "maps";
    std::filesystem::create_directories(dir);

    struct Variant {
        const char* suffix;
        bool compact, align, notes;
    };
    struct Shot {
        model::LayoutKind kind;
        const char* theme;
        Variant v;
    };
    std::vector<Shot> shots;
    for (int k = 0; k < 6; ++k) {
        for (const char* name : {"Graphit", "Klassisch", "Ozean", "Mitternacht", "Minimal"}) {
            shots.push_back({model::LayoutKind(k), name, {"", false, false, false}});
        }
    }
    for (const char* name : {"Graphit", "Klassisch"}) {
        shots.push_back({model::LayoutKind::Mindmap, name, {"-compact", true, false, false}});
        shots.push_back({model::LayoutKind::Mindmap, name, {"-aligned", false, true, false}});
        shots.push_back({model::LayoutKind::Right, name, {"-aligned", false, true, false}});
        shots.push_back({model::LayoutKind::Mindmap, name, {"-notes", false, false, true}});
        shots.push_back({model::LayoutKind::Down, name, {"-compact", true, false, false}});
    }
    shots.push_back({model::LayoutKind::Clockwise, "Pastell", {"-all", true, true, true}});
    shots.push_back({model::LayoutKind::Tree, "Wald", {"-notes", false, false, true}});

    // The whole set takes a while under the sanitizers.
    if (!std::getenv("ZM_REVIEW_ALL")) shots = {shots[0], shots[6], shots[shots.size() - 2]};
    for (const Shot& shot : shots) {
        model::Sheet sheet = review_sheet();
        sheet.layout = shot.kind;
        sheet.theme = shot.theme;
        sheet.compact = shot.v.compact;
        sheet.align_levels = shot.v.align;
        sheet.show_notes = shot.v.notes;
        const theme::Theme& theme = theme::select(themes, sheet.theme);
        layout::MapLayout l;
        canvas::PaintScratch scratch;
        const base::Rgba bg = layout::background(sheet, theme);
        // The first frame rasterises the glyphs, the second draws with them in place.
        for (int frame = 0; frame < 2; ++frame) {
            h.frame([&](ui::Frame& f) {
                ui::begin_gui(f);
                layout::compute(l, f.text, sheet, theme, fonts, 1.0f);
                layout::translate(l, screen / 2.0f - l.bounds.center());
                ui::Painter painter(ImGui::GetBackgroundDrawList(), {{0, 0}, screen});
                painter.rect_filled({{0, 0}, screen}, {}, bg);
                canvas::MapMarks marks;
                marks.selected = 3;  // "Umzugsfirma vergleichen"
                canvas::paint_map(painter, f.text, sheet, theme, l, 1.0f, TODAY, marks, scratch);
            });
        }
        // The relations' curves bow out of the topics' bounds: keep them in the picture.
        base::Rect area = l.bounds;
        for (const model::Relation& rel : sheet.relations) {
            const layout::Geom* a = layout::find(l, rel.from);
            const layout::Geom* b = layout::find(l, rel.to);
            if (!a || !b) continue;
            for (int k = 0; k <= 16; ++k) {
                const base::Vec2 p = canvas::bezier_point(canvas::relation_points(a->rect, b->rect, l.geoms), float(k) / 16.0f);
                area = area.united({p, p});
            }
        }
        area = area.expand(48.0f);
        ASSERT_GE(area.min.x, 0.0f) << "the map does not fit the review frame";
        ASSERT_GE(area.min.y, 0.0f);
        const ui::Image image =
            ui::crop(h.render(bg), int(area.min.x), int(area.min.y), int(std::ceil(area.width())), int(std::ceil(area.height())));
        const std::string name = std::string(KIND_NAMES[int(shot.kind)]) + "-" + file_part(shot.theme) + shot.v.suffix + ".png";
        const auto written = ui::write_png(image, (dir / name).string());
        ASSERT_TRUE(written.has_value()) << written.error();
    }
}

}  // namespace
