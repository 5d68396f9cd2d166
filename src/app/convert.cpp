// The command-line converter. It runs before the window is opened, so it
// needs no display: documents go through io, pictures through cairo.
#include "app/convert.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/images.h"
#include "app/picture_convert.h"
#include "io/file_access.h"
#include "io/freemind/freemind.h"
#include "io/load_any.h"
#include "io/markdown/markdown.h"
#include "io/native/native.h"
#include "io/opml/opml.h"
#include "io/out_of_memory.h"
#include "io/xmind/xmind.h"

namespace app {

// Turns the arguments after --convert into a checked request and carries that request out.
// parse_convert collects files and options in one pass, takes the output kind from the second
// file's extension through output_kind, and only then holds each option against rule_of, because
// the kind is unknown while options are being read. convert runs convert_unguarded, which loads
// the input, narrows the document to one sheet if asked and hands it to the writer for the kind.
// No state is kept between calls, and failures come back as German texts in std::expected.
std::string_view usage() {
    // Extensions and number ranges are spelled out by hand here, so a change in output_kind,
    // rule_of or the limits in parse_convert needs the same change in this text.
    return "Aufruf:\n"
           "  zindrel-mind [--screenshot DATEI.png] [--] [DATEI…]\n"
           "  zindrel-mind --convert EINGABE AUSGABE [--levels N] [--all-maps | --sheet NUMMER]\n"
           "  zindrel-mind --convert EINGABE AUSGABE.png|.svg|.pdf [--scale PROZENT] [--sheet NUMMER]\n"
           "  zindrel-mind --merge BASIS UNSERE IHRE -o AUSGABE\n"
           "  zindrel-mind --diff ALT NEU | --diff DATEI\n"
           "  zindrel-mind --help | --version\n"
           "\n"
           "DATEI öffnet eine Map (jede Art, die --convert liest); jede weitere Datei\n"
           "öffnet sich in einem eigenen Editor. --version nennt die Version.\n"
           "\n"
           "--convert liest EINGABE (.mindmap, .xmind, .mm, .opml, .md, .markdown, .txt;\n"
           "andere Endungen nach dem Dateiinhalt) und schreibt AUSGABE in der Art ihrer\n"
           "Endung: .mindmap, .xmind, .md, .mm (aktive Map) oder .opml (aktive Map),\n"
           "oder als Bild der ganzen Map: .png, .svg, .pdf.\n"
           "  --levels N   nur Markdown: N Ebenen als Überschriften (1 bis 6, sonst 3)\n"
           "  --all-maps   nur Markdown und OPML: alle Maps statt der aktiven\n"
           "  --scale P    nur Bilder: Maßstab in ganzen Prozent, 1 bis 1000 (PNG sonst 200,\n"
           "               SVG und PDF 100)\n"
           "  --sheet K    nur die K-te Map (ab 1) statt der, die die Datei zeigt (bei\n"
           "               .mindmap und .xmind statt aller)\n"
           ".mm, .opml und .md ohne --all-maps schreiben eine Map; hat die Datei mehr,\n"
           "steht auf der Standardfehlerausgabe, wie viele nicht geschrieben wurden.\n"
           "Eine Option, die für die Art der AUSGABE nicht gilt, ist ein falscher Aufruf.\n"
           "Lange Bild-Exporte melden ihren Fortschritt auf der Standardfehlerausgabe.\n"
           "Was der Import nicht übernehmen konnte, steht auf der Standardfehlerausgabe.\n"
           "Ende mit 0 bei Erfolg, 1 wenn Lesen oder Schreiben fehlschlägt, 2 bei falschem Aufruf.\n"
           "\n"
           "--merge führt zwei Fassungen (UNSERE, IHRE) einer Map mit ihrer gemeinsamen\n"
           "BASIS zusammen, Thema für Thema und Feld für Feld, und schreibt AUSGABE als\n"
           ".mindmap. Bei einem Konflikt bleibt UNSERE Fassung; das Thema bekommt das\n"
           "Label „Konflikt“ und die andere Fassung in die Notiz. Ende mit 0 ohne Konflikt,\n"
           "1 mit Konflikten (auf der Standardfehlerausgabe), 2 bei falscher Eingabe.\n"
           "--diff ALT NEU listet, was sich je Map geändert hat; --diff DATEI gibt die Map\n"
           "als Liste aus (für git: textconv).\n";
}

std::optional<OutputKind> output_kind(const std::filesystem::path& out) {
    const std::string ext = io::extension_of(out);
    // The names are compared in lower case and without a dot, the form io::extension_of has to
    // deliver. An extension that can be read but not written, such as txt, falls through to
    // nullopt, and parse_convert reports it.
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

namespace {

// The options that take effect only for some kinds of output.
enum class Option : std::uint8_t { Levels, AllMaps, Scale, Sheet };

// An option's spelling, the outputs it is for and how the error names them.
struct OptionRule {
    std::string_view name;
    unsigned kinds = 0;  // one bit per OutputKind
    // Completes the "gilt nur für" message; it may stay empty only when kinds covers every output,
    // as then the message cannot come up.
    std::string_view kinds_text;
};

// The enum's position picks the bit: Native gives 1, Markdown 4, Pdf 128. Masks are built and
// tested only within this run, so reordering OutputKind does no harm.
constexpr unsigned bit(OutputKind kind) { return 1u << static_cast<unsigned>(kind); }

// The spellings here serve the error texts; parse_convert matches the arguments against its own
// literals, so renaming an option means changing both.
OptionRule rule_of(Option option) {
    using enum OutputKind;
    switch (option) {
        case Option::Levels:
            return {"--levels", bit(Markdown), ".md"};
        case Option::AllMaps:
            return {"--all-maps", bit(Markdown) | bit(Opml), ".md und .opml"};
        case Option::Scale:
            return {"--scale", bit(Png) | bit(Svg) | bit(Pdf), ".png, .svg und .pdf"};
        case Option::Sheet:
            // Lists every kind, so --sheet is never refused for its output. A new OutputKind has
            // to be added here too, or --sheet would be rejected for it with an empty list of
            // kinds.
            return {"--sheet", bit(Native) | bit(XMind) | bit(Markdown) | bit(FreeMind) | bit(Opml) | bit(Png) | bit(Svg) | bit(Pdf), ""};
    }
    return {};
}

// A whole decimal number from low to high: digits only, no sign, point,
// exponent or anything after them.
std::optional<std::uint64_t> whole_number(std::string_view text, std::uint64_t low, std::uint64_t high) {
    // The empty test comes first because front() needs at least one character.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character that is not a digit, so "2.5"
    // yields 2 and only the end comparison rejects it. A number too big for 64 bits arrives as an
    // error. Leading zeros pass: "007" is 7.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::expected<ConvertRequest, std::string> parse_convert(std::span<const std::string_view> args) {
    ConvertRequest request;
    std::vector<std::string_view> files;
    // Kept in the order given, both to catch repeats and to check each option once the output kind
    // is known.
    std::vector<Option> given;
    // A repeated option is an error instead of the last one winning, even if both values agree.
    const auto take = [&](Option option) -> std::expected<void, std::string> {
        if (std::ranges::find(given, option) != given.end())
            return std::unexpected(std::string(rule_of(option).name) + " steht zweimal da");
        given.push_back(option);
        return {};
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        std::optional<Option> option;
        if (arg == "--all-maps") option = Option::AllMaps;
        if (arg == "--levels") option = Option::Levels;
        if (arg == "--scale") option = Option::Scale;
        if (arg == "--sheet") option = Option::Sheet;
        if (!option) {
            // Options match by exact spelling, so "--levels=3" ends here as unknown. A single dash
            // is no option: "-x" is taken as a file name.
            if (arg.starts_with("--")) return std::unexpected("unbekannte Option " + std::string(arg));
            files.push_back(arg);
            continue;
        }
        if (auto once = take(*option); !once) return std::unexpected(once.error());
        if (*option == Option::AllMaps) {
            request.all_maps = true;
            // --all-maps has no value; going on to the code below would swallow the next argument.
            continue;
        }
        if (i + 1 >= args.size()) return std::unexpected(std::string(arg) + " braucht eine Zahl");
        // Advancing i consumes the value, so the loop does not take it for a file. Whatever
        // follows is the value: in "--levels --scale" the complaint is about "--scale" not being a
        // number.
        std::string_view value = args[++i];
        // Built before a per cent sign is removed, so the message shows what was typed.
        const std::string quoted = "\"" + std::string(value) + "\"";
        switch (*option) {
            case Option::Levels: {
                const auto levels = whole_number(value, 1, 6);
                if (!levels) return std::unexpected("--levels erwartet eine ganze Zahl von 1 bis 6, nicht " + quoted);
                request.md.heading_levels = static_cast<unsigned>(*levels);
                break;
            }
            case Option::Scale: {
                // Per cent, as the export window offers them; "150%" as well.
                if (value.ends_with('%')) value.remove_suffix(1);
                const auto percent = whole_number(value, 1, 1000);
                if (!percent) return std::unexpected("--scale erwartet Prozent als ganze Zahl von 1 bis 1000, z. B. 200, nicht " + quoted);
                // 150 becomes 1.5. Without --scale the field stays empty and the format's default
                // applies.
                request.scale = static_cast<float>(*percent) / 100.0f;
                break;
            }
            case Option::Sheet: {
                // Far more maps than any file holds; the file itself says which exist.
                const auto number = whole_number(value, 1, 1'000'000'000);
                if (!number) return std::unexpected("--sheet erwartet die Nummer einer Map als ganze Zahl ab 1, nicht " + quoted);
                // Users count from 1, the request from 0: "--sheet 1" is index 0. The lower limit
                // of 1 keeps the subtraction from wrapping around. Whether the sheet exists is
                // checked after loading.
                request.sheet = static_cast<std::size_t>(*number - 1);
                break;
            }
            case Option::AllMaps:
                break;
        }
    }
    // Files may stand before, between or after the options; only their order counts, input first.
    if (files.size() != 2) return std::unexpected("--convert braucht genau eine Eingabe- und eine Ausgabedatei");
    request.in = std::filesystem::path(files[0]);
    request.out = std::filesystem::path(files[1]);
    const auto kind = output_kind(request.out);
    if (!kind) return std::unexpected("unbekannte Ausgabe-Endung: " + request.out.filename().string());
    request.kind = *kind;
    // An option the output ignores would write something other than what
    // was asked for without a word; a script learns of it by the exit code.
    for (const Option option : given) {
        const OptionRule rule = rule_of(option);
        // For "--levels 2" with out.pdf the mask 4 and the bit 128 share nothing, so the request
        // fails before any file is read.
        if ((rule.kinds & bit(request.kind)) == 0)
            return std::unexpected(std::string(rule.name) + " gilt nur für " + std::string(rule.kinds_text) + ", nicht für " +
                                   request.out.filename().string());
    }
    if (request.all_maps && request.sheet) return std::unexpected(std::string("--sheet und --all-maps schließen einander aus"));
    // The Markdown writer finds the choice in its own options, while the OPML writer is passed
    // request.all_maps; both must agree.
    request.md.all_maps = request.all_maps;
    return request;
}

namespace {

// Whether the output holds one map unless every map was asked for.
bool holds_one_map(const ConvertRequest& request) {
    switch (request.kind) {
        case OutputKind::FreeMind:
            return true;
        case OutputKind::Markdown:
        case OutputKind::Opml:
            return !request.all_maps;
        case OutputKind::Native:
        case OutputKind::XMind:
        // Pictures count as false here, so sheets_left_out stays 0 for them.
        case OutputKind::Png:
        case OutputKind::Svg:
        case OutputKind::Pdf:
            return false;
    }
    return false;
}

// Nothing is written until loading and the sheet check have succeeded.
std::expected<Converted, std::string> convert_unguarded(const ConvertRequest& request) {
    auto loaded = io::load_reported(request.in);
    if (!loaded) return std::unexpected("Öffnen fehlgeschlagen: " + loaded.error());
    // Imported pictures come without the size they are shown at, so it is filled in before a
    // writer sees the document.
    complete_image_sizes(loaded->doc);
    model::Document& doc = loaded->doc;
    Converted done{loaded->report, 0};
    if (request.sheet) {
        // The index is 0-based and the message adds 1 again: "--sheet 5" on three sheets is index
        // 4 and reports "Blatt 5".
        if (*request.sheet >= doc.sheets.size())
            return std::unexpected("Blatt " + std::to_string(*request.sheet + 1) + " gibt es nicht (die Datei hat " +
                                   std::to_string(doc.sheets.size()) + ")");
        // The chosen sheet alone, for every format: one sheet is one map.
        std::vector<model::Sheet> chosen;
        // The sheet is moved out before the old vector is replaced, which would destroy it.
        chosen.push_back(std::move(doc.sheets[*request.sheet]));
        doc.sheets = std::move(chosen);
        // The old active index could point past the single sheet that is left.
        doc.active = 0;
    } else if (holds_one_map(request)) {
        // Three sheets give 2 and one gives 0; the minimum keeps an empty document at 0 instead of
        // wrapping below it.
        done.sheets_left_out = doc.sheets.size() - std::min<std::size_t>(doc.sheets.size(), 1);
    }
    // Starts out as success, so a kind without a case below would be reported as written.
    std::expected<void, std::string> written;
    switch (request.kind) {
        case OutputKind::Native:
            written = io::save_doc(doc, request.out);
            break;
        case OutputKind::XMind:
            written = io::export_xmind(doc, request.out);
            break;
        case OutputKind::Markdown:
            written = io::export_markdown(doc, request.md, request.out);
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
            written = write_picture_file(doc, request.out, request.scale, std::nullopt);
            break;
    }
    if (!written) return std::unexpected("Schreiben fehlgeschlagen: " + written.error());
    return done;
}

}  // namespace

// There is no special wording for zero, so it suits only a count of at least 1.
std::string only_active_map_text(std::size_t left_out) {
    // "weitere" stands for one map as for many: "1 weitere", "2 weitere".
    return "Nur die aktive Map exportiert – " + std::to_string(left_out) + " weitere nicht";
}

// The guard spans loading as well as writing, so running out of memory in either comes back
// through the same error channel.
std::expected<Converted, std::string> convert(const ConvertRequest& request) {
    // A map too large for the memory its output needs is an error like any other.
    return io::guard_memory([&] { return convert_unguarded(request); });
}

}  // namespace app
