// The global keyboard shortcuts and the shortcut overview the user sees.
#pragma once
#include <array>
#include <string_view>

namespace app {

struct ShortcutRow {
    std::string_view keys;
    std::string_view meaning;
};
// The overview of the shortcuts window, in its order.
extern const std::array<ShortcutRow, 28> kShortcutOverview;

}  // namespace app
