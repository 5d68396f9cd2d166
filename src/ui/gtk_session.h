// GTK inside this SDL program: started once, on first need (a file dialog,
// the print dialog, the recent files), and its pending work run to the end
// after a dialog so its window really goes.
#pragma once

namespace ui {

// Whether GTK could be started (it needs a display); tried once.
[[nodiscard]] bool gtk_ready();
void flush_gtk();

}  // namespace ui
