// A small CPU rasteriser for Dear ImGui draw data: headless tests and review
// pictures render real frames to an image without a GPU or a window.
#pragma once
#include "base/geometry.h"
#include "ui/image.h"

struct ImDrawData;

namespace ui {

// Renders the draw data onto a width × height image cleared to `clear`.
// Textures are read from the ImTextureData the draw commands point at.
[[nodiscard]] Image render_draw_data(const ImDrawData* data, int width, int height, base::Rgba clear);

// For contexts without a renderer: marks every texture request of the atlas as
// done, so Dear ImGui keeps rasterising glyphs on demand. Call after ImGui::Render().
void serve_texture_requests();

}  // namespace ui
