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
        const std::array<base::Vec2, 3> check = {
            {{c.x - 0.45f * r, c.y}, {c.x - 0.1f * r, c.y + 0.38f * r}, {c.x + 0.5f * r, c.y - 0.35f * r}}};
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
    const std::array<base::Vec2, 3> tri = {
        {{x, rect.min.y + 0.2f * r}, {rect.max.x - 0.1f * r, rect.min.y + 0.55f * r}, {x, rect.min.y + 1.15f * r}}};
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
            const std::array<base::Vec2, 3> arch = {
                {{e.x - 0.13f * r, e.y + 0.06f * r}, {e.x, e.y - 0.08f * r}, {e.x + 0.13f * r, e.y + 0.06f * r}}};
            p.polyline(arch, ink);
        } else {
            p.circle_filled(e, 0.11f * r, FACE_INK);
        }
    }
    switch (expression) {
        case 0:
        case 1:
            p.polyline(mouth_arc({c.x, c.y + 0.05f * r}, 0.15f, 0.45f * r, 0.38f * r), ink);
            break;
        case 2:
            p.line({c.x - 0.35f * r, c.y + 0.32f * r}, {c.x + 0.35f * r, c.y + 0.32f * r}, ink);
            break;
        case 3:
        case 4:
            p.polyline(mouth_arc({c.x, c.y + 0.62f * r}, 1.15f, 0.4f * r, 0.3f * r), ink);
            break;
        case 5:
            p.circle_filled({c.x, c.y + 0.32f * r}, 0.17f * r, FACE_INK);
            break;
        default:
            break;
    }
}

// The pictograms of the "Sonstiges" category, as coloured vector signs in
// the manner of the others: a shape of its own (heart, warning sign) or a
// white figure on a coloured disc. Coordinates are fractions of r around c.
struct Sketch {
    ui::Painter& p;
    base::Vec2 c;
    float r;
    [[nodiscard]] base::Vec2 at(float x, float y) const { return {c.x + x * r, c.y + y * r}; }
    void disc(base::Rgba color) const { p.circle_filled(c, r, color); }
    void box(float x0, float y0, float x1, float y1, base::Rgba color, float round = 0.0f) const {
        p.rect_filled({at(x0, y0), at(x1, y1)}, base::CornerRadius::same(std::round(round * r)), color);
    }
    void dot(float x, float y, float radius, base::Rgba color) const { p.circle_filled(at(x, y), radius * r, color); }
    void ring(float x, float y, float radius, float width, base::Rgba color) const {
        p.circle_stroke(at(x, y), radius * r, {width * r, color});
    }
    void line(float x0, float y0, float x1, float y1, float width, base::Rgba color) const {
        p.line(at(x0, y0), at(x1, y1), {width * r, color});
    }
    template <std::size_t N>
    void fill(const std::array<base::Vec2, N>& unit, base::Rgba color) const {
        std::array<base::Vec2, N> pts;
        for (std::size_t i = 0; i < N; ++i) pts[i] = at(unit[i].x, unit[i].y);
        p.convex_polygon(pts, color);
    }
    template <std::size_t N>
    void stroke(const std::array<base::Vec2, N>& unit, float width, base::Rgba color) const {
        std::array<base::Vec2, N> pts;
        for (std::size_t i = 0; i < N; ++i) pts[i] = at(unit[i].x, unit[i].y);
        p.polyline(pts, {width * r, color});
    }
    // Points on an arc around (x, y), angles in degrees clockwise from +x.
    template <std::size_t N>
    [[nodiscard]] std::array<base::Vec2, N> arc(float x, float y, float rx, float ry, float a0, float a1) const {
        std::array<base::Vec2, N> pts;
        for (std::size_t i = 0; i < N; ++i) {
            const float a = radians(a0 + (a1 - a0) * float(i) / float(N - 1));
            pts[i] = {x + rx * std::cos(a), y + ry * std::sin(a)};
        }
        return pts;
    }
};

constexpr base::Rgba RED = base::Rgba::rgb(0xE5, 0x48, 0x4D);
constexpr base::Rgba ORANGE = base::Rgba::rgb(0xF7, 0x68, 0x08);
constexpr base::Rgba YELLOW = base::Rgba::rgb(0xF5, 0xC4, 0x00);
constexpr base::Rgba GREEN = base::Rgba::rgb(0x30, 0xA4, 0x6C);
constexpr base::Rgba BLUE = base::Rgba::rgb(0x3E, 0x63, 0xDD);
constexpr base::Rgba SKY = base::Rgba::rgb(0x00, 0x91, 0xFF);
constexpr base::Rgba PURPLE = base::Rgba::rgb(0x8E, 0x4E, 0xC6);
constexpr base::Rgba TEAL = base::Rgba::rgb(0x12, 0xA5, 0x94);
constexpr base::Rgba SLATE = base::Rgba::rgb(0x64, 0x6E, 0x7D);

void paint_thumb(const Sketch& s, bool up) {
    const float f = up ? 1.0f : -1.0f;  // thumbs down is thumbs up upside down
    s.disc(up ? BLUE : RED);
    s.box(-0.2f, up ? -0.08f : -0.42f, 0.42f, up ? 0.42f : 0.08f, WHITE, 0.12f);
    s.fill(std::array<base::Vec2, 4>{{{-0.2f, -0.06f * f}, {-0.06f, -0.56f * f}, {0.14f, -0.52f * f}, {0.1f, -0.06f * f}}}, WHITE);
    s.box(-0.5f, up ? -0.04f : -0.42f, -0.28f, up ? 0.42f : 0.04f, WHITE, 0.05f);
}

// True when the marker is one of the pictograms drawn here.
bool paint_other(ui::Painter& p, base::Vec2 c, float r, std::string_view id) {
    const Sketch s{p, c, r};
    if (id == "emo-bulb") {
        s.disc(YELLOW);
        s.dot(0.0f, -0.18f, 0.36f, WHITE);
        s.box(-0.17f, 0.14f, 0.17f, 0.3f, WHITE);
        s.line(-0.15f, 0.4f, 0.15f, 0.4f, 0.1f, FACE_INK);
        s.line(-0.1f, 0.52f, 0.1f, 0.52f, 0.08f, FACE_INK);
        s.stroke(std::array<base::Vec2, 3>{{{-0.1f, 0.1f}, {0.0f, -0.14f}, {0.1f, 0.1f}}}, 0.07f, FACE_INK);
    } else if (id == "emo-pin") {
        s.disc(RED);
        s.line(-0.05f, 0.0f, -0.42f, 0.46f, 0.12f, WHITE);
        s.dot(0.14f, -0.16f, 0.3f, WHITE);
        s.dot(0.14f, -0.16f, 0.12f, RED);
    } else if (id == "emo-clock") {
        s.disc(BLUE);
        s.ring(0.0f, 0.0f, 0.56f, 0.12f, WHITE);
        s.stroke(std::array<base::Vec2, 3>{{{0.0f, -0.36f}, {0.0f, 0.0f}, {0.27f, 0.12f}}}, 0.11f, WHITE);
    } else if (id == "emo-phone") {
        s.disc(GREEN);
        s.stroke(s.arc<9>(0.0f, -0.05f, 0.46f, 0.38f, 200.0f, 340.0f), 0.2f, WHITE);
        s.box(-0.3f, 0.02f, 0.3f, 0.44f, WHITE, 0.08f);
        s.dot(0.0f, 0.22f, 0.1f, GREEN);
    } else if (id == "emo-mail") {
        s.disc(SKY);
        s.box(-0.5f, -0.32f, 0.5f, 0.34f, WHITE, 0.06f);
        s.stroke(std::array<base::Vec2, 3>{{{-0.44f, -0.26f}, {0.0f, 0.08f}, {0.44f, -0.26f}}}, 0.1f, SKY);
    } else if (id == "emo-person") {
        s.disc(PURPLE);
        s.dot(0.0f, -0.24f, 0.22f, WHITE);
        s.fill(s.arc<12>(0.0f, 0.5f, 0.44f, 0.46f, 180.0f, 360.0f), WHITE);
    } else if (id == "emo-home") {
        s.disc(ORANGE);
        s.fill(std::array<base::Vec2, 3>{{{-0.54f, -0.02f}, {0.0f, -0.52f}, {0.54f, -0.02f}}}, WHITE);
        s.box(-0.34f, -0.06f, 0.34f, 0.44f, WHITE);
        s.box(-0.09f, 0.14f, 0.09f, 0.44f, ORANGE);
    } else if (id == "emo-money") {
        s.disc(GREEN);
        s.box(-0.56f, -0.3f, 0.56f, 0.3f, WHITE, 0.06f);
        s.dot(0.0f, 0.0f, 0.16f, GREEN);
        s.dot(-0.38f, 0.0f, 0.06f, GREEN);
        s.dot(0.38f, 0.0f, 0.06f, GREEN);
    } else if (id == "emo-lock") {
        s.disc(SLATE);
        s.stroke(s.arc<9>(0.0f, -0.14f, 0.22f, 0.24f, 180.0f, 360.0f), 0.12f, WHITE);
        s.line(-0.22f, -0.15f, -0.22f, 0.0f, 0.12f, WHITE);
        s.line(0.22f, -0.15f, 0.22f, 0.0f, 0.12f, WHITE);
        s.box(-0.38f, -0.02f, 0.38f, 0.46f, WHITE, 0.08f);
        s.dot(0.0f, 0.2f, 0.09f, SLATE);
    } else if (id == "emo-heart") {
        s.dot(-0.42f, -0.26f, 0.46f, RED);
        s.dot(0.42f, -0.26f, 0.46f, RED);
        s.fill(std::array<base::Vec2, 4>{{{-0.86f, -0.14f}, {0.86f, -0.14f}, {0.0f, 0.9f}, {-0.0f, 0.9f}}}, RED);
        s.fill(std::array<base::Vec2, 3>{{{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.0f, 0.1f}}}, RED);
    } else if (id == "emo-up" || id == "emo-down") {
        paint_thumb(s, id == "emo-up");
    } else if (id == "emo-warn") {
        s.fill(std::array<base::Vec2, 3>{{{0.0f, -0.92f}, {0.98f, 0.82f}, {-0.98f, 0.82f}}}, YELLOW);
        s.line(0.0f, -0.36f, 0.0f, 0.28f, 0.17f, FACE_INK);
        s.dot(0.0f, 0.54f, 0.1f, FACE_INK);
    } else if (id == "emo-fire") {
        s.disc(RED);
        s.fill(std::array<base::Vec2, 3>{{{0.0f, -0.62f}, {0.34f, 0.06f}, {-0.34f, 0.06f}}}, WHITE);
        s.dot(0.0f, 0.16f, 0.36f, WHITE);
        s.fill(std::array<base::Vec2, 3>{{{0.02f, -0.16f}, {0.18f, 0.2f}, {-0.16f, 0.2f}}}, YELLOW);
        s.dot(0.0f, 0.26f, 0.18f, YELLOW);
    } else if (id == "emo-book") {
        s.disc(TEAL);
        s.fill(std::array<base::Vec2, 4>{{{-0.56f, -0.34f}, {-0.04f, -0.24f}, {-0.04f, 0.44f}, {-0.56f, 0.34f}}}, WHITE);
        s.fill(std::array<base::Vec2, 4>{{{0.04f, -0.24f}, {0.56f, -0.34f}, {0.56f, 0.34f}, {0.04f, 0.44f}}}, WHITE);
    } else if (id == "emo-calendar") {
        s.disc(BLUE);
        s.box(-0.44f, -0.34f, 0.44f, 0.46f, WHITE, 0.1f);
        s.box(-0.44f, -0.34f, 0.44f, -0.1f, RED, 0.1f);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) s.dot(-0.24f + 0.24f * float(col), 0.06f + 0.22f * float(row), 0.06f, BLUE);
        }
    } else {
        return false;
    }
    return true;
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
            // The digit fills the disc so it stays legible at a topic's marker size.
            centred_text(p, text, std::to_string(def->number), 1.55f * r, WHITE, {c.x, c.y + 0.03f * r});
            break;
        case MarkerKind::Task:
            paint_task(p, c, r, def->number);
            break;
        case MarkerKind::Flag:
            paint_flag(p, rect, r, def->color, color);
            break;
        case MarkerKind::Star:
            paint_star(p, c, r, def->color);
            break;
        case MarkerKind::Symbol:
            p.circle_filled(c, r, def->color);
            centred_text(p, text, def->sign, count_code_points(def->sign) < 2 ? 1.45f * r : 1.0f * r, WHITE, c);
            break;
        case MarkerKind::Emoji:
            if (!paint_other(p, c, r, def->marker_id)) centred_text(p, text, def->sign, 1.7f * r, color, c);
            break;
        case MarkerKind::Face:
            paint_face(p, c, r, def->number);
            break;
    }
}

}  // namespace markers
