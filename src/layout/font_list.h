// The font families the program offers for topics, in a fixed order; built at
// start-up and handed to measuring and to the font pickers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ui/text.h"

namespace layout {

struct FontEntry {
    std::string name;        // display name, e.g. "Standard"
    ui::FontFamily regular;  // the toolkit's proportional family for "Standard", else the family named like the entry
    ui::FontFamily bold;     // the family named name + "-b"
    friend bool operator==(const FontEntry&, const FontEntry&) = default;
};

// "Standard" always comes first.
using Fonts = std::vector<FontEntry>;

// The family a sheet naming `name` gets: from the first entry with exactly
// that name, else from the first entry; its bold family when `bold` is set.
// An empty list answers with the toolkit's proportional family. The reference
// points into `fonts` (or at a constant), so measuring copies nothing.
[[nodiscard]] const ui::FontFamily& family(const Fonts& fonts, std::string_view name, bool bold);

}  // namespace layout
