/*
 * Writes one sheet to a picture file without a window. The extension is checked first, then a
 * temporary Dear ImGui context and one frame give export_picture the fonts and text measuring it
 * needs. Errors come back as text for the caller to show.
 */
#include "app/picture_convert.h"

#include <cmath>
#include <cstdio>

#include "app/picture_export.h"
#include "app/startup.h"
#include "imgui.h"
#include "ui/fonts.h"
#include "ui/services.h"
#include "ui/soft_render.h"

namespace app {

std::expected<void, std::string> write_picture_file(const model::Document& doc, const std::filesystem::path& out,
                                                    std::optional<float> scale, std::optional<std::size_t> sheet) {
    const std::optional<ui::PictureFormat> format = picture_format_of(out);
    if (!format) return std::unexpected("Ausgabeformat unbekannt: " + out.string());

    // A toolkit context without a window: the text layout measures with the
    // editor's own fonts, rasterised on demand as in headless frames.
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    // NewFrame needs a display size; it does not crop the picture, since record_sheet paints with
    // a practically unbounded clip.
    io.DisplaySize = {1440.0f, 900.0f};
    std::expected<void, std::string> result;
    {
        // The block ends the text system before DestroyContext removes the context it worked in.
        ui::TextSystem text;
        FontSetup fs = setup_fonts(ui::default_font_definitions(), read_font);
        ui::install_fonts(fs.defs, text);
        ImGui::NewFrame();
        PictureRequest request;
        request.format = *format;
        request.scale = scale.value_or(default_picture_scale(*format));
        // A negative active index turns huge in the cast, so export_picture's range check rejects
        // it.
        const std::size_t index = sheet.value_or(static_cast<std::size_t>(doc.active));
        result = export_picture(text, doc, index, out, request, fs.fonts, ui::SystemServices().today());
        if (result) result = {};
        ImGui::EndFrame();
        ImGui::Render();
        ui::serve_texture_requests();
    }
    ImGui::DestroyContext(ctx);
    return result;
}

}  // namespace app
