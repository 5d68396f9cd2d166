// Small value types every layer shares: points, rectangles, colours, strokes.
// Plain records of the standard library only, so that the file formats (the
// marker catalogue's colours), layout and painting use them without the GUI.
#pragma once
#include <algorithm>
#include <cstdint>

namespace base {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    constexpr Vec2& operator+=(Vec2 b) {
        x += b.x;
        y += b.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 b) {
        x -= b.x;
        y -= b.y;
        return *this;
    }
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Rect {
    Vec2 min;  // top-left corner
    Vec2 max;  // bottom-right corner
    [[nodiscard]] static constexpr Rect from_min_size(Vec2 min, Vec2 size) { return {min, min + size}; }
    [[nodiscard]] static constexpr Rect from_center_size(Vec2 c, Vec2 size) { return {c - size / 2.0f, c + size / 2.0f}; }
    [[nodiscard]] constexpr float width() const { return max.x - min.x; }
    [[nodiscard]] constexpr float height() const { return max.y - min.y; }
    [[nodiscard]] constexpr Vec2 size() const { return max - min; }
    [[nodiscard]] constexpr Vec2 center() const { return (min + max) / 2.0f; }
    [[nodiscard]] constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    [[nodiscard]] constexpr bool intersects(const Rect& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    [[nodiscard]] constexpr Rect expand(float d) const { return {{min.x - d, min.y - d}, {max.x + d, max.y + d}}; }
    [[nodiscard]] constexpr Rect translate(Vec2 d) const { return {min + d, max + d}; }
    [[nodiscard]] constexpr Rect united(const Rect& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)}, {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Paint colour: 8-bit RGBA, not premultiplied.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    [[nodiscard]] static constexpr Rgba rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    [[nodiscard]] static constexpr Rgba transparent() { return {0, 0, 0, 0}; }
    // Same colour with its alpha multiplied by f (0 … 1).
    [[nodiscard]] constexpr Rgba faded(float f) const {
        float v = static_cast<float>(a) * std::clamp(f, 0.0f, 1.0f) + 0.5f;
        return {r, g, b, static_cast<std::uint8_t>(v)};
    }
    [[nodiscard]] constexpr std::uint32_t packed() const {  // Dear ImGui's IM_COL32 order
        return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
    }
    friend constexpr bool operator==(Rgba, Rgba) = default;
};

// Corner radii of a rounded rectangle, one per corner.
struct CornerRadius {
    float nw = 0.0f, ne = 0.0f, sw = 0.0f, se = 0.0f;
    [[nodiscard]] static constexpr CornerRadius same(float r) { return {r, r, r, r}; }
    [[nodiscard]] constexpr bool is_zero() const { return nw <= 0 && ne <= 0 && sw <= 0 && se <= 0; }
    friend constexpr bool operator==(CornerRadius, CornerRadius) = default;
};

struct Stroke {
    float width = 1.0f;
    Rgba color;
    [[nodiscard]] constexpr bool is_visible() const { return width > 0.0f && color.a > 0; }
    friend constexpr bool operator==(Stroke, Stroke) = default;
};

// Where a rectangle's outline lies relative to its edge.
enum class StrokeKind { Inside, Middle, Outside };

}  // namespace base
