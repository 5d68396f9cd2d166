#include "app/picture_convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/picture_export.h"
#include "app/startup.h"
#include "imgui.h"
#include "io/native_file.h"
#include "ui/fonts.h"
#include "ui/soft_render.h"

namespace app {

namespace {

std::optional<double> number(std::string_view s) {
    if (!s.empty() && s.back() == '%') s.remove_suffix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

constexpr std::string_view kUsage = "zindrel-mind --convert EINGABE AUSGABE.png|AUSGABE.svg|AUSGABE.pdf [--scale PROZENT] [--sheet NUMMER]";

}  // namespace

std::optional<std::expected<ConvertArgs, std::string>> parse_convert_args(int argc, const char* const* argv) {
    int at = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--convert") at = i;
    }
    if (at < 0) return std::nullopt;
    auto fail = [](std::string why) -> std::optional<std::expected<ConvertArgs, std::string>> {
        return std::unexpected(why + "\nAufruf: " + std::string(kUsage));
    };
    if (at + 2 >= argc) return fail("--convert braucht eine Eingabe- und eine Ausgabedatei");
    ConvertArgs a;
    a.in = argv[at + 1];
    a.out = argv[at + 2];
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i == at) {
            i += 2;
            continue;
        }
        if ((arg == "--scale" || arg == "--sheet") && i + 1 < argc) {
            const std::optional<double> v = number(argv[i + 1]);
            if (arg == "--scale") {
                // Per cent, as the export window offers them.
                if (!v || *v < 1.0 || *v > 1000.0) return fail("--scale erwartet Prozent zwischen 1 und 1000, z. B. 200");
                a.scale = static_cast<float>(*v / 100.0);
            } else {
                if (!v || *v < 1.0 || *v != std::floor(*v)) return fail("--sheet erwartet die Nummer eines Blatts ab 1");
                a.sheet = static_cast<std::size_t>(*v) - 1;
            }
            ++i;
            continue;
        }
        return fail("Unbekanntes Argument: " + std::string(arg));
    }
    if (!picture_format_of(a.out)) return fail("Ausgabeformat unbekannt (erwartet .png, .svg oder .pdf): " + a.out.string());
    return a;
}

std::expected<void, std::string> convert_to_picture(const ConvertArgs& args) {
    const std::optional<ui::PictureFormat> format = picture_format_of(args.out);
    if (!format) return std::unexpected("Ausgabeformat unbekannt: " + args.out.string());
    auto doc = io::load_any(args.in);
    if (!doc) return std::unexpected("Öffnen fehlgeschlagen: " + doc.error());
    doc->repair();

    // A toolkit context without a window: the text layout measures with the
    // editor's own fonts, rasterised on demand as in headless frames.
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    io.DisplaySize = {1440.0f, 900.0f};
    std::expected<void, std::string> result;
    {
        ui::TextSystem text;
        FontSetup fs = setup_fonts(ui::default_font_definitions(), read_font);
        ui::install_fonts(fs.defs, text);
        ImGui::NewFrame();
        PictureRequest request;
        request.format = *format;
        request.scale = args.scale.value_or(default_picture_scale(*format));
        const std::size_t sheet = args.sheet.value_or(static_cast<std::size_t>(doc->active));
        result = export_picture(text, *doc, sheet, args.out, request, fs.fonts, model::today_local());
        if (result) result = {};
        ImGui::EndFrame();
        ImGui::Render();
        ui::serve_texture_requests();
    }
    ImGui::DestroyContext(ctx);
    if (!result) return std::unexpected("Bild-Export fehlgeschlagen: " + result.error());
    return {};
}

int run_convert(const std::expected<ConvertArgs, std::string>& args) {
    if (!args) {
        std::fprintf(stderr, "zindrel-mind: %s\n", args.error().c_str());
        return 2;
    }
    if (auto done = convert_to_picture(*args); !done) {
        std::fprintf(stderr, "zindrel-mind: %s\n", done.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
