// How field values read in a change list and in a conflict note.
#include "model/fields.h"

#include <cstdio>

#include "base/utf8.h"

namespace model {

namespace {

// A value longer than this is cut with "…": a change list names a value, it
// does not reprint a note of several pages.
constexpr std::size_t kShownBytes = 80;

}  // namespace

// Empty text reads "leer", so a cleared value still shows up in a sentence. A result shorter than
// the text, cut by the limit or because later lines were dropped, ends in exactly one ellipsis:
// "Miete" with "Kaution" on a second line gives „Miete…“.
std::string shown(const std::string& text) {
    if (text.empty()) return "leer";
    std::string line = base::first_line_cut(text, kShownBytes);
    if (line.size() < text.size() && !line.ends_with(base::ELLIPSIS)) line += base::ELLIPSIS;
    return "„" + line + "“";
}

std::string shown(const std::vector<std::string>& list) {
    if (list.empty()) return "keine";
    std::string out;
    for (const std::string& item : list) {
        if (!out.empty()) out += ", ";
        // The length is tested after an item has been added, so the total never cuts into an item.
        // With three items of 50 bytes the second brings it to 102, above 80, and the third is
        // left out.
        out += base::first_line_cut(item, kShownBytes);
        if (out.size() > kShownBytes) return out.append(base::ELLIPSIS);
    }
    return out;
}

std::string shown(const std::optional<Date>& date) { return date ? format_date(*date) : "keins"; }

std::string shown(const std::optional<Rgb>& color) {
    if (!color) return "automatisch";
    // NO_COLOR is a value of its own, distinct from an absent colour. It has to be caught before
    // the channels are printed, or it would read like an ordinary hex colour.
    if (*color == NO_COLOR) return "keine";
    // Eight bytes hold "#", two hex digits for each of the three channels and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color->r, color->g, color->b);
    return text;
}

std::string shown(float number) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 1.0f reads "1" and 1.2f reads
    // "1.2", not 1.20000005.
    std::snprintf(text, sizeof text, "%g", double(number));
    return text;
}

std::string shown(const std::optional<float>& number) { return number ? shown(*number) : "automatisch"; }

std::string shown(const std::optional<bool>& flag) { return flag ? shown(*flag) : "automatisch"; }

std::string shown(bool flag) { return flag ? "ja" : "nein"; }

std::string shown(Shape shape) {
    switch (shape) {
        case Shape::Auto:
            return "automatisch";
        case Shape::Rounded:
            return "abgerundet";
        case Shape::Rect:
            return "Rechteck";
        case Shape::Pill:
            return "Pille";
        case Shape::Underline:
            return "unterstrichen";
        case Shape::NoBorder:
            return "ohne Rahmen";
    }
    // Reached only by a number that is none of the enumerators. The switch has no default, so a
    // compiler can warn here when Shape gains a value.
    return "?";
}

std::string shown(Align align) {
    switch (align) {
        case Align::Left:
            return "links";
        case Align::Center:
            return "mittig";
        case Align::Right:
            return "rechts";
    }
    return "?";
}

std::string shown(LayoutKind layout) {
    switch (layout) {
        case LayoutKind::Mindmap:
            return "Mindmap";
        case LayoutKind::Clockwise:
            return "im Uhrzeigersinn";
        case LayoutKind::Right:
            return "nach rechts";
        case LayoutKind::Left:
            return "nach links";
        case LayoutKind::Down:
            return "nach unten";
        case LayoutKind::Tree:
            return "Baum";
    }
    return "?";
}

std::string shown(BranchStyle style) {
    switch (style) {
        case BranchStyle::Theme:
            return "wie das Farbthema";
        case BranchStyle::Curve:
            return "Kurve";
        case BranchStyle::Elbow:
            return "Winkel";
        case BranchStyle::Rounded:
            return "abgerundeter Winkel";
        case BranchStyle::Straight:
            return "gerade";
    }
    return "?";
}

bool same_content(const Topic& a, const Topic& b) {
    if (a.parent == b.parent && a.children == b.children) return a == b;
    // The copy gets the other topic's tree fields, so == judges only the rest, the id included. It
    // is made only when the places differ, which spares the usual case a copy.
    Topic lifted = b;
    lifted.parent = a.parent;
    lifted.children = a.children;
    return a == lifted;
}

std::string topic_name(const Topic* topic) {
    if (!topic) return "„?“";
    // A topic without visible text still needs a name in a sentence; a null topic is told apart
    // from it by the question mark.
    if (topic->text.find_first_not_of(" \t\r\n") == std::string::npos) return "„(ohne Text)“";
    return "„" + base::first_line_cut(topic->text, 40) + "“";
}

}  // namespace model
