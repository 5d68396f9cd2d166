/*
 * Compares and transfers the style of topics through a bit mask: the bits style_difference returns
 * are those copy_style takes, so one topic's change can be carried to others without touching the
 * rest of their style.
 */
#include "app/topic_style.h"

namespace app {

// Topics differing only in fill and bold give 2 | 64 = 66; equal styles give 0. A new style field
// needs its bit, a line here and in copy_style, and a wider kAllStyleFields.
std::uint16_t style_difference(const model::Topic& a, const model::Topic& b) {
    std::uint16_t d = 0;
    auto note = [&d](bool differs, StyleField f) {
        if (differs) d |= f;
    };
    note(a.shape != b.shape, kStyleShape);
    note(a.fill != b.fill, kStyleFill);
    note(a.border != b.border, kStyleBorder);
    note(a.width != b.width, kStyleWidth);
    note(a.font_size != b.font_size, kStyleFontSize);
    note(a.text_color != b.text_color, kStyleTextColor);
    note(a.bold != b.bold, kStyleBold);
    note(a.italic != b.italic, kStyleItalic);
    note(a.strike != b.strike, kStyleStrike);
    note(a.underline_text != b.underline_text, kStyleUnderline);
    note(a.align != b.align, kStyleAlign);
    note(a.branch_color != b.branch_color, kStyleBranchColor);
    return d;
}

// A field whose bit is clear keeps the value `to` had, so a mask of 0 changes nothing.
void copy_style(const model::Topic& from, model::Topic& to, std::uint16_t fields) {
    if (fields & kStyleShape) to.shape = from.shape;
    if (fields & kStyleFill) to.fill = from.fill;
    if (fields & kStyleBorder) to.border = from.border;
    if (fields & kStyleWidth) to.width = from.width;
    if (fields & kStyleFontSize) to.font_size = from.font_size;
    if (fields & kStyleTextColor) to.text_color = from.text_color;
    if (fields & kStyleBold) to.bold = from.bold;
    if (fields & kStyleItalic) to.italic = from.italic;
    if (fields & kStyleStrike) to.strike = from.strike;
    if (fields & kStyleUnderline) to.underline_text = from.underline_text;
    if (fields & kStyleAlign) to.align = from.align;
    if (fields & kStyleBranchColor) to.branch_color = from.branch_color;
}

// The defaults come from a freshly built Topic, copied under the default mask of all twelve bits.
void reset_style(model::Topic& t) { copy_style(model::Topic{}, t); }

}  // namespace app
