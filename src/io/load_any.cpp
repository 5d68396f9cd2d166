// The single entry point for opening a file: the kind by its extension, else
// by its first bytes, then the reader of that kind.

#include "io/load_any.h"
#include "io/native/native.h"

#include <utility>

#include "io/file_access.h"
#include "io/freemind/freemind.h"
#include "io/markdown/markdown.h"
#include "io/opml/opml.h"
#include "io/xmind/xmind.h"

namespace io {

namespace {

constexpr std::size_t kSniffBytes = 4096;  // what sniff_kind looks at

// Decides whether read_reported goes by the extension or sniffs the bytes. classify_path answers
// Native both for "mindmap" and for an unknown extension, so it can't make that choice itself. An
// extension added to classify_path but not here would still be sniffed.
bool names_a_kind(const std::string& ext) {
    return ext == "mindmap" || ext == "xmind" || ext == "md" || ext == "markdown" || ext == "txt" || ext == "mm" || ext == "opml";
}

// g++ 12's std::expected has no transform yet.
std::expected<Loaded, std::string> unreported(std::expected<model::Document, std::string> doc) {
    if (!doc) return std::unexpected(std::move(doc.error()));
    return Loaded{std::move(*doc), {}};
}

}  // namespace

// ASCII lower case is enough: every extension we know is ASCII, and no
// non-ASCII letter lower-cases to one of them.
std::string extension_of(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // The last dot counts even at the start of the name: ".xmind" gives "xmind", "a.b.MD" gives
    // "md", and "notes." gives an empty string.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return ext;
}

// Looks at the name alone and never opens the file, so an unknown or missing extension comes out
// as Native.
FileKind classify_path(const std::filesystem::path& path) {
    const std::string ext = extension_of(path);
    if (ext == "xmind") return FileKind::XMind;
    if (ext == "md" || ext == "markdown" || ext == "txt") return FileKind::Markdown;
    if (ext == "mm") return FileKind::FreeMind;
    if (ext == "opml") return FileKind::Opml;
    return FileKind::Native;
}

FileKind sniff_kind(std::string_view bytes) {
    if (bytes.starts_with("PK\x03\x04")) return FileKind::XMind;
    // The first element's name, after a byte order mark, white space, the
    // declaration, comments and a doctype.
    std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Each pass steps over one prolog item. With "<?xml?><map>" the '>' is found at 6, so at
    // becomes 7 and the next pass tests "<map>".
    for (;;) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
        if (at >= bytes.size() || bytes[at] != '<') return FileKind::Native;
        const std::string_view rest = bytes.substr(at);
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // A comment may hold '>' in its text, so it ends only at "-->".
            const std::string_view close = rest.starts_with("<!--") ? "-->" : ">";
            const std::size_t end = rest.find(close);
            if (end == std::string_view::npos) return FileKind::Native;
            at += end + close.size();
            continue;
        }
        const auto named = [&](std::string_view name) {
            // The name must be followed by white space, '/' or '>', so "<mapping>" is no map. The
            // size test comes first because it keeps the index inside the view.
            return rest.substr(1).starts_with(name) && rest.size() > name.size() + 1 &&
                   std::string_view(" \t\r\n/>").find(rest[name.size() + 1]) != std::string_view::npos;
        };
        if (named("map")) return FileKind::FreeMind;
        if (named("opml")) return FileKind::Opml;
        return FileKind::Native;
    }
}

ReadLimit read_limit(FileKind kind) {
    constexpr std::uintmax_t mb = std::uintmax_t(1) << 20;
    switch (kind) {
        case FileKind::Native:
            return {512 * mb, "Karten im eigenen Format"};
        case FileKind::XMind:
            return {512 * mb, "XMind-Dateien"};
        case FileKind::FreeMind:
            return {256 * mb, "FreeMind-Dateien"};
        case FileKind::Opml:
            return {256 * mb, "OPML-Dateien"};
        case FileKind::Markdown:
            return {256 * mb, "Markdown- und Textdateien"};
    }
    return {};
}

std::expected<Loaded, std::string> read_reported(std::string bytes, const std::filesystem::path& path) {
    const std::string ext = extension_of(path);
    const FileKind kind = names_a_kind(ext) ? classify_path(path) : sniff_kind(std::string_view(bytes).substr(0, kSniffBytes));
    const std::string title = markdown_title(path);
    switch (kind) {
        case FileKind::XMind:
            return read_xmind_reported(bytes);
        case FileKind::FreeMind:
            return read_freemind(bytes, title, path.parent_path());
        case FileKind::Opml:
            return read_opml(bytes, title);
        case FileKind::Markdown:
            return unreported(read_markdown(bytes, title, text_kind(path)));
        case FileKind::Native:
            return unreported(read_native(std::move(bytes)));
    }
    return unreported(read_native(std::move(bytes)));
}

std::expected<Loaded, std::string> load_reported(const std::filesystem::path& path) {
    // The kind, and with it the bound on the size, comes from the extension
    // or else from the first bytes, before the whole file is read.
    FileKind kind = classify_path(path);
    if (!names_a_kind(extension_of(path))) {
        const auto start = read_file_start(path, kSniffBytes);
        if (!start) return std::unexpected(start.error());
        kind = sniff_kind(*start);
    }
    auto bytes = read_file(path, read_limit(kind));
    if (!bytes) return std::unexpected(bytes.error());
    return read_reported(std::move(*bytes), path);
}

// Runs the same path as load_reported, then moves out the document and drops the import report.
std::expected<model::Document, std::string> load_any(const std::filesystem::path& path) {
    auto loaded = load_reported(path);
    if (!loaded) return std::unexpected(loaded.error());
    return std::move(loaded->doc);
}

}  // namespace io
