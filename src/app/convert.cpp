// The command-line converter. It runs before the window is opened, so it
// needs no display: documents go through io, pictures through cairo.
#include "app/convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/picture_convert.h"
#include "io/file_access.h"
#include "io/freemind_write.h"
#include "io/load_any.h"
#include "io/markdown_write.h"
#include "io/opml.h"
#include "io/xmind_export.h"

namespace app {

namespace {

std::expected<void, std::string> write_atomic(const std::filesystem::path& out, const std::string& text) {
    return io::replace_file(out, text);
}

}  // namespace

std::string_view usage() {
    return "Aufruf:\n"
           "  zindrel-mind [--screenshot DATEI.png] [--] [DATEI…]\n"
           "  zindrel-mind --convert EINGABE AUSGABE [--levels N] [--all-maps]\n"
           "  zindrel-mind --convert EINGABE AUSGABE.png|.svg|.pdf [--scale PROZENT] [--sheet NUMMER]\n"
           "  zindrel-mind --help | --version\n"
           "\n"
           "DATEI öffnet eine Map (jede Art, die --convert liest); jede weitere Datei\n"
           "öffnet sich in einem eigenen Editor. --version nennt die Version.\n"
           "\n"
           "--convert liest EINGABE (.mindmap, .xmind, .mm, .opml, .md, .markdown, .txt;\n"
           "andere Endungen nach dem Dateiinhalt) und schreibt AUSGABE in der Art ihrer\n"
           "Endung: .mindmap, .xmind, .md, .mm (aktive Map) oder .opml (aktive Map),\n"
           "oder als Bild der ganzen Map: .png, .svg, .pdf.\n"
           "  --levels N   Markdown: N Ebenen als Überschriften (1 bis 6, sonst 3)\n"
           "  --all-maps   Markdown und OPML: alle Maps statt der aktiven\n"
           "  --scale P    Bilder: Maßstab in Prozent (PNG sonst 200, SVG und PDF 100)\n"
           "  --sheet K    Bilder: die K-te Map (ab 1) statt der, die die Datei zeigt\n"
           "Was der Import nicht übernehmen konnte, steht auf der Standardfehlerausgabe.\n"
           "Ende mit 0 bei Erfolg, 1 wenn Lesen oder Schreiben fehlschlägt, 2 bei falschem Aufruf.\n";
}

std::optional<OutputKind> output_kind(const std::filesystem::path& out) {
    const std::string ext = io::extension_of(out);
    if (ext == "mindmap") return OutputKind::Native;
    if (ext == "xmind") return OutputKind::XMind;
    if (ext == "md" || ext == "markdown") return OutputKind::Markdown;
    if (ext == "mm") return OutputKind::FreeMind;
    if (ext == "opml") return OutputKind::Opml;
    if (ext == "png") return OutputKind::Png;
    if (ext == "svg") return OutputKind::Svg;
    if (ext == "pdf") return OutputKind::Pdf;
    return std::nullopt;
}

std::expected<ConvertRequest, std::string> parse_convert(std::span<const std::string_view> args) {
    ConvertRequest request;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--all-maps") {
            request.all_maps = true;
        } else if (arg == "--levels") {
            if (i + 1 >= args.size()) return std::unexpected("--levels braucht eine Zahl");
            const std::string_view value = args[++i];
            unsigned levels = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), levels);
            if (error != std::errc{} || end != value.data() + value.size() || levels < 1 || levels > 6)
                return std::unexpected("--levels erwartet 1 bis 6, nicht \"" + std::string(value) + "\"");
            request.md.heading_levels = levels;
        } else if (arg == "--scale" || arg == "--sheet") {
            if (i + 1 >= args.size()) return std::unexpected(std::string(arg) + " braucht eine Zahl");
            std::string_view value = args[++i];
            if (arg == "--scale" && value.ends_with('%')) value.remove_suffix(1);
            double v = 0.0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
            const bool number = error == std::errc{} && end == value.data() + value.size() && std::isfinite(v);
            if (arg == "--scale") {
                // Per cent, as the export window offers them.
                if (!number || v < 1.0 || v > 1000.0) return std::unexpected("--scale erwartet Prozent zwischen 1 und 1000, z. B. 200");
                request.scale = static_cast<float>(v / 100.0);
            } else {
                if (!number || v < 1.0 || v != std::floor(v)) return std::unexpected("--sheet erwartet die Nummer einer Map ab 1");
                request.sheet = static_cast<std::size_t>(v) - 1;
            }
        } else if (arg.starts_with("--")) {
            return std::unexpected("unbekannte Option " + std::string(arg));
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return std::unexpected("--convert braucht genau eine Eingabe- und eine Ausgabedatei");
    request.in = std::filesystem::path(files[0]);
    request.out = std::filesystem::path(files[1]);
    const auto kind = output_kind(request.out);
    if (!kind) return std::unexpected("unbekannte Ausgabe-Endung: " + request.out.filename().string());
    request.kind = *kind;
    request.md.all_maps = request.all_maps;
    return request;
}

std::expected<io::ImportReport, std::string> convert(const ConvertRequest& request) {
    auto loaded = io::load_reported(request.in);
    if (!loaded) return std::unexpected("Öffnen fehlgeschlagen: " + loaded.error());
    const model::Document& doc = loaded->doc;
    std::expected<void, std::string> written;
    switch (request.kind) {
        case OutputKind::Native:
            written = io::save_doc(doc, request.out);
            break;
        case OutputKind::XMind:
            written = io::export_xmind(doc, request.out);
            break;
        case OutputKind::Markdown:
            written = write_atomic(request.out, io::doc_to_markdown(doc, request.md));
            break;
        case OutputKind::FreeMind:
            written = io::export_freemind(doc, request.out);
            break;
        case OutputKind::Opml:
            written = io::export_opml(doc, request.out, request.all_maps);
            break;
        case OutputKind::Png:
        case OutputKind::Svg:
        case OutputKind::Pdf:
            written = write_picture_file(doc, request.out, request.scale, request.sheet);
            break;
    }
    if (!written) return std::unexpected("Schreiben fehlgeschlagen: " + written.error());
    return loaded->report;
}

}  // namespace app
