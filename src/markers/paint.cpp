// Vector painting of the catalogued markers. Every measure is a fraction of
// the half width r of the square, so a marker looks the same at 18 points in
// a topic and at 60 points in a preview.
//
// Index of this file:
//   [SECTION] Helpers
//   [SECTION] Kinds
//   [SECTION] Dispatch
#include "markers/paint.h"

#include <array>
#include <cmath>
#include <numbers>

#include "markers/catalog.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace markers {

namespace {

constexpr base::Rgba WHITE = base::Rgba::rgb(255, 255, 255);
constexpr base::Rgba DONE_GREEN = base::Rgba::rgb(0x30, 0xA4, 0x6C);
constexpr base::Rgba FACE_YELLOW = base::Rgba::rgb(0xF5, 0xC4, 0x00);
constexpr base::Rgba FACE_ORANGE = base::Rgba::rgb(0xF7, 0x68, 0x08);  // the angry face only
constexpr base::Rgba FACE_INK = base::Rgba::rgb(0x46, 0x32, 0x0A);
constexpr float PI = std::numbers::pi_v<float>;

//----- [SECTION] Helpers -----

// Point at angle a (radians, clockwise from +x since y points down) and distance d from c.
base::Vec2 polar(base::Vec2 c, float a, float d) { return {c.x + d * std::cos(a), c.y + d * std::sin(a)}; }

float radians(float degrees) { return degrees * PI / 180.0f; }

// Number of code points, so that "❚❚" counts as two signs and "✔" as one.
std::size_t count_code_points(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// Text in the proportional family whose laid-out box is centred on `at`.
void centred_text(ui::Painter& p, ui::TextSystem& text, std::string_view s, float size, base::Rgba color, base::Vec2 at) {
    ui::TextJob job;
    job.text = std::string(s);
    job.size = size;
    job.color = color;
    const ui::Galley& g = text.layout(job);
    p.text(at - g.size / 2.0f, g, color);
}

//----- [SECTION] Kinds -----

void paint_task(ui::Painter& p, base::Vec2 c, float r, int quarters) {
    if (quarters >= 4) {
        p.circle_filled(c, r, DONE_GREEN);
        const std::array<base::Vec2, 3> check = {{{c.x - 0.45f * r, c.y}, {c.x - 0.1f * r, c.y + 0.38f * r}, {c.x + 0.5f * r, c.y - 0.35f * r}}};
        p.polyline(check, {0.22f * r, WHITE});
        return;
    }
    p.circle_filled(c, r, WHITE);
    for (int q = 0; q < quarters; ++q) {
        // Centre first, then nine arc points clockwise: a convex fan the painter fills in one go.
        std::array<base::Vec2, 10> wedge;
        wedge[0] = c;
        const float a0 = radians(float(q) * 90.0f - 90.0f);
        for (int k = 0; k < 9; ++k) wedge[k + 1] = polar(c, a0 + radians(90.0f) * float(k) / 8.0f, 0.82f * r);
        p.convex_polygon(wedge, DONE_GREEN);
    }
    p.circle_stroke(c, 0.9f * r, {0.18f * r, DONE_GREEN});
}

void paint_flag(ui::Painter& p, base::Rect rect, float r, base::Rgba cloth, base::Rgba pole_color) {
    const float x = rect.min.x + 0.25f * rect.width();
    p.line({x, rect.min.y + 0.15f * r}, {x, rect.max.y - 0.05f * r}, {0.16f * r, pole_color});
    const std::array<base::Vec2, 3> tri = {{{x, rect.min.y + 0.2f * r}, {rect.max.x - 0.1f * r, rect.min.y + 0.55f * r}, {x, rect.min.y + 1.15f * r}}};
    p.convex_polygon(tri, cloth);
}

// A concave star does not fit a convex fill, so it is the inner pentagon plus
// one triangle per tip; all are wound the same way so anti-aliasing fringes
// face outwards everywhere.
void paint_star(ui::Painter& p, base::Vec2 c, float r, base::Rgba color) {
    std::array<base::Vec2, 5> inner;
    for (int i = 0; i < 5; ++i) inner[i] = polar(c, radians(-54.0f + 72.0f * float(i)), 0.42f * r);
    p.convex_polygon(inner, color);
    for (int i = 0; i < 5; ++i) {
        // The tip at -90° + 72° i sits between inner vertices i - 1 and i.
        const base::Vec2 tip = polar(c, radians(-90.0f + 72.0f * float(i)), 0.98f * r);
        const std::array<base::Vec2, 3> tri = {{inner[(i + 4) % 5], tip, inner[i]}};
        p.convex_polygon(tri, color);
    }
}

// Nine points on an elliptic arc from start to start + 0.7 π (in units of π).
std::array<base::Vec2, 9> mouth_arc(base::Vec2 c, float start, float rx, float ry) {
    std::array<base::Vec2, 9> pts;
    for (int k = 0; k < 9; ++k) {
        const float t = (start + 0.7f * float(k) / 8.0f) * PI;
        pts[k] = {c.x + rx * std::cos(t), c.y + ry * std::sin(t)};
    }
    return pts;
}

void paint_face(ui::Painter& p, base::Vec2 c, float r, int expression) {
    p.circle_filled(c, r, expression == 4 ? FACE_ORANGE : FACE_YELLOW);
    const base::Stroke ink{0.12f * r, FACE_INK};
    for (float side : {-1.0f, 1.0f}) {
        const base::Vec2 e{c.x + side * 0.33f * r, c.y - 0.22f * r};
        if (expression == 1) {  // laughing: eyes squeezed to little arches
            const std::array<base::Vec2, 3> arch = {{{e.x - 0.13f * r, e.y + 0.06f * r}, {e.x, e.y - 0.08f * r}, {e.x + 0.13f * r, e.y + 0.06f * r}}};
            p.polyline(arch, ink);
        } else {
            p.circle_filled(e, 0.11f * r, FACE_INK);
        }
    }
    switch (expression) {
        case 0:
        case 1: p.polyline(mouth_arc({c.x, c.y + 0.05f * r}, 0.15f, 0.45f * r, 0.38f * r), ink); break;
        case 2: p.line({c.x - 0.35f * r, c.y + 0.32f * r}, {c.x + 0.35f * r, c.y + 0.32f * r}, ink); break;
        case 3:
        case 4: p.polyline(mouth_arc({c.x, c.y + 0.62f * r}, 1.15f, 0.4f * r, 0.3f * r), ink); break;
        case 5: p.circle_filled({c.x, c.y + 0.32f * r}, 0.17f * r, FACE_INK); break;
        default: break;
    }
}

}  // namespace

//----- [SECTION] Dispatch -----

void paint(ui::Painter& p, ui::TextSystem& text, base::Rect rect, std::string_view marker_id, base::Rgba color) {
    const MarkerDef* def = find(marker_id);
    if (!def) return;
    const float r = rect.width() / 2.0f;
    const base::Vec2 c = rect.center();
    switch (def->kind) {
        case MarkerKind::Priority:
            p.circle_filled(c, r, def->color);
            centred_text(p, text, std::to_string(def->number), 1.3f * r, WHITE, {c.x, c.y + 0.03f * r});
            break;
        case MarkerKind::Task: paint_task(p, c, r, def->number); break;
        case MarkerKind::Flag: paint_flag(p, rect, r, def->color, color); break;
        case MarkerKind::Star: paint_star(p, c, r, def->color); break;
        case MarkerKind::Symbol:
            p.circle_filled(c, r, def->color);
            centred_text(p, text, def->sign, count_code_points(def->sign) < 2 ? 1.25f * r : 0.9f * r, WHITE, c);
            break;
        case MarkerKind::Emoji: centred_text(p, text, def->sign, 1.7f * r, color, c); break;
        case MarkerKind::Face: paint_face(p, c, r, def->number); break;
    }
}

}  // namespace markers
