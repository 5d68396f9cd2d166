#include "layout/style.h"

#include <algorithm>
#include <cmath>

namespace layout {

//----- [SECTION] Colour rules -----

base::Rgba to_rgba(model::Rgb c) {
    if (c == model::NO_COLOR) return base::Rgba::transparent();
    return base::Rgba::rgb(c.r, c.g, c.b);
}

float luminance(base::Rgba c) { return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f; }

namespace {

constexpr base::Rgba DARK_TEXT = base::Rgba::rgb(0x22, 0x22, 0x22);
constexpr base::Rgba LIGHT_TEXT = base::Rgba::rgb(0xFF, 0xFF, 0xFF);

float linear(std::uint8_t v) {
    const float c = float(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relative_luminance(base::Rgba c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

float contrast_ratio(base::Rgba a, base::Rgba b) {
    const float la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

base::Rgba better_of(base::Rgba preferred, base::Rgba other, base::Rgba fill) {
    if (contrast_ratio(preferred, fill) >= TEXT_CONTRAST) return preferred;
    return contrast_ratio(other, fill) > contrast_ratio(preferred, fill) ? other : preferred;
}

base::Rgba contrast_color(base::Rgba fill) {
    // By the contrast ratio alone: a luminance split misjudges saturated mid
    // tones (a bright orange would take white at 2 : 1).
    return contrast_ratio(DARK_TEXT, fill) >= contrast_ratio(LIGHT_TEXT, fill) ? DARK_TEXT : LIGHT_TEXT;
}

base::Rgba readable_on(base::Rgba c, base::Rgba ground, float ratio) {
    if (contrast_ratio(c, ground) >= ratio) return c;
    const bool light_ground = relative_luminance(ground) > 0.18f;
    const base::Rgba end = light_ground ? base::Rgba::rgb(0, 0, 0) : base::Rgba::rgb(255, 255, 255);
    // Twenty steps are finer than the eye can tell apart here.
    for (int k = 1; k <= 20; ++k) {
        const base::Rgba m = mix(c, end, float(k) / 20.0f);
        if (contrast_ratio(m, ground) >= ratio) return base::Rgba{m.r, m.g, m.b, c.a};
    }
    return base::Rgba{end.r, end.g, end.b, c.a};
}

base::Rgba label_fill(base::Rgba text, base::Rgba under) { return mix(under, text, 0.16f); }

// A little above the minimum: a label's text is small, and smoothing lightens its strokes.
base::Rgba label_text_color(base::Rgba text, base::Rgba pill) { return readable_on(text, pill, TEXT_CONTRAST + 0.5f); }

base::Rgba placeholder_color(base::Rgba text, base::Rgba ground, float ratio) {
    // From the faintest wanted shade towards the text itself until it reads.
    for (int k = 0; k <= 20; ++k) {
        const base::Rgba m = mix(ground, text, 0.45f + 0.55f * float(k) / 20.0f);
        if (contrast_ratio(m, ground) >= ratio) return m;
    }
    return base::Rgba{text.r, text.g, text.b, 255};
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

base::Rgba background(const model::Sheet& sheet, const theme::Theme& theme) { return sheet.bg ? to_rgba(*sheet.bg) : theme.background; }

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
    bool chosen = false;  // the user picked the colour (own or the sheet's)
    if (source.own) {
        s.branch_color = to_rgba(*source.own);
        chosen = true;
    } else if (sheet.rainbow.value_or(theme.rainbow)) {
        const std::size_t n = theme.palette.size();
        s.branch_color = n ? theme.palette[source.main_index % n] : base::Rgba::rgb(0x80, 0x80, 0x80);
    } else if (sheet.branch_color) {
        s.branch_color = to_rgba(*sheet.branch_color);
        chosen = true;
    } else {
        theme_default = true;
        s.branch_color = theme.branch_line       ? *theme.branch_line
                         : theme.palette.empty() ? base::Rgba::rgb(0x80, 0x80, 0x80)
                                                 : theme.palette.front();
    }
    // The branch's own hue fills main topics and tints sub-topics; as a line,
    // fold knob and frame a theme's colour is darkened (or lightened) until it
    // stands out from the background. A colour the user chose stays as chosen.
    const base::Rgba hue = s.branch_color;
    if (!chosen) s.branch_color = readable_on(s.branch_color, bg);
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
            s.fill = theme.main_fill ? *theme.main_fill : hue;
            s.shape = theme.main_shape;
            s.font_size = 17.0f;
            s.line_width = 3.5f;
            break;
        default:
            s.fill = theme.sub_tint ? mix(bg, hue, 0.22f) : base::Rgba::transparent();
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
            // The fill is the branch colour: the theme's text colour where it
            // reads (the palettes are made for it), else the better of it and
            // the contrast colour.
            s.text_color = better_of(theme.main_text, contrast_color(s.fill), s.fill);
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
