#include "app/links.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "io/markdown/markdown_text.h"

namespace app {

namespace {

// Longer than a program may be given as one argument (Linux: 128 KiB).
constexpr std::size_t kMaxLinkBytes = std::size_t{64} << 10;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A part that a handler could pass on as an option: "-…", also written "%2D…".
bool option_like(std::string_view part) { return part.starts_with('-') || lower(part.substr(0, 3)) == "%2d"; }

// The parts of a link a handler takes apart: the scheme, then for
// "scheme://authority/path" the authority, the user and the host in it and
// the path, for "scheme:path" the path.
struct LinkParts {
    std::string_view scheme, authority, host, path;
};

LinkParts parts_of(std::string_view url) {
    LinkParts p;
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        p.path = url;
        return p;
    }
    p.scheme = url.substr(0, colon);
    std::string_view rest = url.substr(colon + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
        p.authority = rest.substr(0, end);
        const std::size_t at = p.authority.rfind('@');
        p.host = at == std::string_view::npos ? p.authority : p.authority.substr(at + 1);
        rest.remove_prefix(end);
    }
    p.path = rest;
    return p;
}

}  // namespace

std::string normalize_url(std::string_view text) {
    std::string t(io::trim(text));
    // A scheme starts with a letter; "-x://y" or "--help://x" has none and
    // gets one, so the system's handler never reads the link as an option.
    const std::size_t scheme_end = t.find("://");
    const bool scheme = scheme_end != std::string::npos && scheme_end > 0 && std::isalpha(static_cast<unsigned char>(t[0])) &&
                        std::all_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(scheme_end),
                                    [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    if (scheme || (t.size() > 6 && t.starts_with("mailto:"))) return t;
    if (t.find(":\\") != std::string::npos || t.starts_with("/")) {
        std::string path = t;
        std::replace(path.begin(), path.end(), '\\', '/');
        const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
        if (drive) return "file:///" + path;
        if (path.starts_with("/")) return "file://" + path;
        return path;
    }
    return "https://" + t;
}

LinkDecision decide_link(std::string_view text) {
    LinkDecision d;
    d.url = normalize_url(text);
    if (d.url.size() > kMaxLinkBytes) {
        d.reason = "Link nicht geöffnet: er ist zu lang";
        return d;
    }
    // A line break or another control character would hide a part of the
    // link in the question, and belongs in no link.
    if (std::any_of(d.url.begin(), d.url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
        d.reason = "Link nicht geöffnet: er enthält Steuerzeichen";
        return d;
    }
    const LinkParts p = parts_of(d.url);
    static constexpr std::array<std::string_view, 3> kDirect = {"http", "https", "mailto"};
    const bool direct = std::ranges::find(kDirect, lower(p.scheme)) != kDirect.end();
    // Other handlers may also drop the slash a path starts with; a browser
    // keeps it ("https://gitlab.com/-/profile" is a page like any other).
    std::string_view segment = p.path;
    if (!direct && segment.starts_with('/')) segment.remove_prefix(1);
    if (option_like(p.authority) || option_like(p.host) || option_like(p.path) || option_like(segment)) {
        d.reason = "Link nicht geöffnet: Rechnername oder Pfad beginnt mit „-“";
        return d;
    }
    d.kind = direct ? LinkKind::Direct : LinkKind::Ask;
    return d;
}

}  // namespace app
