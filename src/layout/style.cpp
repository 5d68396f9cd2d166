#include "layout/style.h"

#include <cmath>

namespace layout {

//----- [SECTION] Colour rules -----

base::Rgba to_rgba(model::Rgb c) {
    if (c == model::NO_COLOR) return base::Rgba::transparent();
    return base::Rgba::rgb(c.r, c.g, c.b);
}

float luminance(base::Rgba c) { return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f; }

base::Rgba contrast_color(base::Rgba fill) {
    return luminance(fill) > 0.6f ? base::Rgba::rgb(0x22, 0x22, 0x22) : base::Rgba::rgb(0xFF, 0xFF, 0xFF);
}

namespace {

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f)); }

std::uint8_t lerp(std::uint8_t a, std::uint8_t b, float t) { return channel(a + (float(b) - float(a)) * t); }

bool is_boxed(model::Shape s) { return s == model::Shape::Rounded || s == model::Shape::Rect || s == model::Shape::Pill; }

}  // namespace

base::Rgba mix(base::Rgba from, base::Rgba to, float t) {
    return base::Rgba::rgb(lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t));
}

base::Rgba scaled(base::Rgba c, float f) { return {channel(c.r * f), channel(c.g * f), channel(c.b * f), channel(c.a * f)}; }

base::Rgba background(const model::Sheet& sheet, const theme::Theme& theme) {
    return sheet.bg ? to_rgba(*sheet.bg) : theme.background;
}

//----- [SECTION] Resolution -----

BranchSource branch_source(const model::Sheet& sheet, const model::Topic& topic) {
    BranchSource src;
    const model::Topic* t = &topic;
    const model::Topic* main = nullptr;
    // A damaged file may hold a parent cycle: never take more steps than there are topics.
    for (std::size_t steps = 0; t && steps <= sheet.topics.size(); ++steps) {
        if (!src.own && t->branch_color) src.own = t->branch_color;
        if (t->parent && *t->parent == sheet.root && t->id != sheet.root) main = t;
        t = t->parent ? sheet.get(*t->parent) : nullptr;
    }
    if (main) {
        if (const model::Topic* root = sheet.get(sheet.root)) {
            const auto& kids = root->children;
            const auto it = std::find(kids.begin(), kids.end(), main->id);
            if (it != kids.end()) src.main_index = std::size_t(it - kids.begin());
        }
    }
    return src;
}

TopicStyle style_for(const model::Sheet& sheet, const theme::Theme& theme, const model::Topic& topic, std::size_t level) {
    return style_with(sheet, theme, topic, level, branch_source(sheet, topic));
}

TopicStyle style_with(const model::Sheet& sheet, const theme::Theme& theme, const model::Topic& topic, std::size_t level,
                      const BranchSource& source) {
    const base::Rgba bg = background(sheet, theme);
    TopicStyle s;

    // Branch colour: an own colour on the way up, then rainbow, then the
    // sheet's colour, then the theme's line. Only the last one lets the
    // theme's fixed underline colour through.
    bool theme_default = false;
    if (source.own) {
        s.branch_color = to_rgba(*source.own);
    } else if (sheet.rainbow.value_or(theme.rainbow)) {
        const std::size_t n = theme.palette.size();
        s.branch_color = n ? theme.palette[source.main_index % n] : base::Rgba::rgb(0x80, 0x80, 0x80);
    } else if (sheet.branch_color) {
        s.branch_color = to_rgba(*sheet.branch_color);
    } else {
        theme_default = true;
        s.branch_color = theme.branch_line ? *theme.branch_line
                         : theme.palette.empty() ? base::Rgba::rgb(0x80, 0x80, 0x80)
                                                 : theme.palette.front();
    }
    s.line_color = theme_default && theme.underline ? *theme.underline : s.branch_color;

    const bool own_fill = topic.fill.has_value();
    const bool no_color_fill = own_fill && *topic.fill == model::NO_COLOR;
    const bool real_fill = own_fill && !no_color_fill;
    const base::Rgba own = own_fill ? to_rgba(*topic.fill) : base::Rgba::transparent();

    switch (level) {
    case 0:
        s.fill = theme.root_fill;
        s.text_color = real_fill ? contrast_color(own) : theme.root_text;
        s.shape = theme.root_shape;
        s.font_size = 24.0f;
        s.line_width = 1.3f;
        break;
    case 1:
        s.fill = theme.main_fill ? *theme.main_fill : s.branch_color;
        s.shape = theme.main_shape;
        s.font_size = 17.0f;
        s.line_width = 3.5f;
        break;
    default:
        s.fill = theme.sub_tint ? mix(bg, s.branch_color, 0.22f) : base::Rgba::transparent();
        s.text_color = real_fill ? contrast_color(own) : theme.sub_text;
        s.shape = theme.sub_shape;
        s.font_size = 14.0f;
        s.line_width = 1.3f;
        break;
    }
    if (own_fill) s.fill = own;
    if (topic.shape != model::Shape::Auto) s.shape = topic.shape;

    if (level == 1) {
        if (s.fill.a == 0 || no_color_fill || (!own_fill && theme.main_fill)) {
            s.text_color = theme.main_text;
        } else if (!own_fill) {
            // The fill is the branch colour: keep the theme's text colour only where it still reads.
            s.text_color = std::fabs(luminance(theme.main_text) - luminance(s.fill)) > 0.35f ? theme.main_text
                                                                                             : contrast_color(s.fill);
        } else {
            s.text_color = contrast_color(own);
        }
    }
    if (topic.text_color) s.text_color = to_rgba(*topic.text_color);

    if (topic.border) {
        s.border = to_rgba(*topic.border);
    } else if (level == 0 || (level == 1 && is_boxed(s.shape))) {
        s.border = theme.box_border;
    }
    if (topic.font_size) s.font_size = *topic.font_size;
    s.bold = topic.bold.value_or(level <= 1);
    return s;
}

}  // namespace layout
