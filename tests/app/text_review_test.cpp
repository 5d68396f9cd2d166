// The review sheet of text samples: German with umlauts, the styles, every
// family of the table, Chinese, Japanese, Korean, Arabic and emoji sequences,
// laid out once and painted at 50, 100, 200 and 400 %, rendered on the CPU
// into <build>/review/text/*.png for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "imgui.h"
#include "support/headless.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace {

// Rows are filled by position and the three flags default to false, so a row names flags only up
// to the last one it sets: {text, regular, false, true} is underlined and not italic.
struct Sample {
    std::string text;
    ui::FontFamily family;
    bool italic = false, underline = false, strike = false;
};

// Gives six fixed rows, two for each family of the table and three of mixed scripts, so N families
// make 9 + 2N rows. Each family's own name opens its rows, which labels them in the picture.
std::vector<Sample> samples(const layout::Fonts& fonts) {
    const ui::FontFamily regular{};
    const ui::FontFamily bold = layout::family(fonts, "Standard", true);
    std::vector<Sample> out = {
        {"Größere Übersicht: Äpfel, Öfen, Füße und Maß – „Grüße“ · Wohnungsübergabe", regular},
        {"Fett: Projekt Wohnungsumzug, Kartons besorgen", bold},
        {"Kursiv: Mietvertrag unterschreiben (ffi fl)", regular, true},
        {"Fett kursiv: Umzugsfirma vergleichen", bold, true},
        {"Unterstrichen: Internet anmelden", regular, false, true},
        {"Durchgestrichen: Keller ausmisten", regular, false, false, true},
    };
    for (const layout::FontEntry& e : fonts) {
        out.push_back({e.name + ": Umzug planen, Kisten packen 0123456789", e.regular});
        out.push_back({e.name + " fett: Umzug planen, Kisten packen", e.bold});
    }
    out.push_back({"東京 / 서울 / 中文 · 我们一起去北京旅游吧", regular});
    out.push_back({"العربية · Reise 🚣 nach 東京", regular});
    out.push_back({"👍🏽 🇩🇪 1️⃣ 👨‍👩‍👧 ✅ 📅 ☎ ★ → ✔", regular});
    return out;
}

TEST(ReviewText, SamplesAtFourZooms) {
    const std::filesystem::path dir = std::filesystem::path(ZM_BINARY_DIR) / "review" / "text";
    std::filesystem::create_directories(dir);
    for (const float zoom : {0.5f, 1.0f, 2.0f, 4.0f}) {
        // The height has room for twenty rows of 30 points and does not follow the number of
        // samples, so a longer table may run off the bottom. The width stops at 1800: zoom 2 gives
        // 1480 × 1230, zoom 4 would need 2880 and gets 1800 × 2430.
        const base::Vec2 size{std::min(1800.0f, 700.0f * zoom + 80.0f), 30.0f + 20.0f * 30.0f * zoom};
        support::Headless h{size};
        app::FontSetup fs = app::setup_fonts(support::default_fonts(), app::read_font);
        ui::install_fonts(fs.defs, h.text);
        const std::vector<Sample> rows = samples(fs.fonts);
        for (int frame = 0; frame < 2; ++frame) {
            h.frame([&](ui::Frame& f) {
                ui::begin_gui(f);
                ui::Painter p(ImGui::GetBackgroundDrawList(), {{0, 0}, size});
                p.rect_filled({{0, 0}, size}, {}, base::Rgba::rgb(250, 250, 247));
                float y = 15.0f;
                for (const Sample& s : rows) {
                    ui::TextJob j;
                    j.text = s.text;
                    j.family = s.family;
                    j.size = 14.0f;
                    j.italic = s.italic;
                    j.underline = s.underline;
                    j.strike = s.strike;
                    j.color = base::Rgba::rgb(30, 30, 34);
                    j.wrap_width = 700.0f;
                    // Size and wrap width stay the same at every zoom, and only painting scales,
                    // so lines break alike in all four pictures. The step to the next row must
                    // scale too: a galley 20 points high moves y by 28 at zoom 1 and by 112 at
                    // zoom 4.
                    const ui::Galley& g = f.text.layout(j);
                    p.text({20.0f, y}, g, zoom);
                    y += (g.size.y + 8.0f) * zoom;
                }
            });
        }
        const ui::Image img = h.render(base::Rgba::rgb(255, 255, 255));
        // The four factors are exact in binary, so cutting off to int gives exactly 50, 100, 200
        // and 400 for the names.
        const auto written = ui::write_png(img, (dir / (std::to_string(int(zoom * 100)) + ".png")).string());
        // Only a failed write fails here; the look of the text is not asserted.
        EXPECT_TRUE(written) << written.error();
    }
}

}  // namespace
