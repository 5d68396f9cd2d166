/*
 * Turns one sheet of a document into a picture file and blocks the caller until that has succeeded
 * or failed. write_picture_file derives the format from the path, records the sheet inside a
 * temporary Dear ImGui frame and hands the recording to a PictureJob. While the job renders, the
 * calling thread polls it and lets a ProgressLine decide what goes to stderr. Failures come back
 * as text in the returned std::expected.
 */
#include "app/picture_convert.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/picture_export.h"
#include "app/picture_job.h"
#include "app/startup.h"
#include "imgui.h"
#include "ui/fonts.h"
#include "ui/services.h"
#include "ui/soft_render.h"
#include "ui/window_defaults.h"

namespace app {

std::string ProgressLine::update(float done, double seconds) {
    if (seconds < kQuietSeconds) return {};
    const int percent = static_cast<int>(std::clamp(done, 0.0f, 1.0f) * 100.0f);
    const int step = terminal ? 1 : 10;
    // Integer division rounds down to the step: off a terminal 37 gives 37 / 10 * 10 = 30, and
    // nothing more is written until 40. As `shown` starts at -1, 0 is reported too.
    const int reached = percent / step * step;
    if (reached <= shown) return {};
    shown = reached;
    char buf[64];
    std::snprintf(buf, sizeof buf, terminal ? "\rBild wird geschrieben: %3d %%" : "Bild wird geschrieben: %d %%\n", reached);
    return buf;
}

// A `shown` still at -1 means update wrote nothing, so there is no line to end.
std::string ProgressLine::finish() const { return terminal && shown >= 0 ? "\n" : ""; }

std::expected<void, std::string> write_picture_file(const model::Document& doc, const std::filesystem::path& out,
                                                    std::optional<float> scale, std::optional<std::size_t> sheet) {
    const std::optional<ui::PictureFormat> format = picture_format_of(out);
    if (!format) return std::unexpected("Ausgabeformat unbekannt: " + out.string());

    // A toolkit context without a window: the text layout measures with the
    // editor's own fonts, rasterised on demand as in headless frames.
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep Dear ImGui from leaving its settings and log files in the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.DisplaySize = {ui::kWindowSize.x, ui::kWindowSize.y};
    std::expected<void, std::string> result;
    {
        // The inner block destroys the text system and the font setup before DestroyContext runs;
        // `result` lives outside it to be returned.
        ui::TextSystem text;
        FontSetup fs = setup_fonts(ui::default_font_definitions(), read_font);
        ui::install_fonts(fs.defs, text);
        ImGui::NewFrame();
        PictureRequest request;
        request.format = *format;
        request.scale = scale.value_or(default_picture_scale(*format));
        const std::size_t index = sheet.value_or(static_cast<std::size_t>(doc.active));
        auto recorded = record_for_export(text, doc, index, request, fs.fonts, ui::SystemServices().today());
        if (recorded) {
            // Rendered on the export's own thread while this one reports how far it got.
            const auto started = std::chrono::steady_clock::now();
            PictureJob job(std::move(recorded->picture), *format, recorded->options, out, 0.0);
            ProgressLine line{ui::stderr_is_terminal()};
            const auto say = [](const std::string& line_text) { std::fputs(line_text.c_str(), stderr); };
            // The result is read only once the job has finished; the pause lets the loop notice
            // that up to about 100 ms late.
            while (!job.finished()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                say(line.update(job.done(), std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
            }
            say(line.finish());
            result = job.result();
        } else {
            result = std::unexpected(recorded.error());
        }
        // Reached on success and failure alike, so the frame begun above is closed before the
        // context goes.
        ImGui::EndFrame();
        ImGui::Render();
        ui::serve_texture_requests();
    }
    ImGui::DestroyContext(ctx);
    return result;
}

}  // namespace app
