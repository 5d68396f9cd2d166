// The map canvas: lays the active sheet out and paints it every frame.
#include "app/app.h"
#include "canvas/map_paint.h"
#include "imgui.h"
#include "layout/map_layout.h"
#include "ui/painter.h"

namespace app {

void App::canvas(ui::Frame& frame) {
    const model::Sheet& sh = sheet();
    const theme::Theme& theme = theme::select(themes, sh.theme);
    if (begin_panel("##canvas", canvas_rect, {0, 0}, bg())) {
        // Laid out from scratch every frame; until the canvas can pan and
        // zoom, the map sits centred at zoom 1.
        constexpr float zoom = 1.0f;
        layout::compute(map_layout, frame.text, sh, theme, fonts, zoom);
        if (!map_layout.order.empty()) layout::translate(map_layout, canvas_rect.center() - map_layout.bounds.center());
        ui::Painter painter(ImGui::GetWindowDrawList(), canvas_rect);
        canvas::paint_map(painter, frame.text, sh, theme, map_layout, zoom, frame.services.today(), {}, paint_scratch);
    }
    ImGui::End();
}

}  // namespace app
