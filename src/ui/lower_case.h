// Full Unicode lower-casing, for comparing texts regardless of case (the
// search bar finds "äpfel" in "ÄPFEL"). Through ICU, which the text layer
// links anyway for character properties.
#pragma once
#include <string>
#include <string_view>

namespace ui {

// Full Unicode lower-casing ("ÄPFEL" → "äpfel", "ΣΟΦΊΑ" → "σοφία") into `out`,
// which keeps its capacity. ASCII text takes a fast path without ICU.
void lower_case(std::string_view text, std::string& out);

}  // namespace ui
