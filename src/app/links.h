// Links of topics on their way to the system's handlers. The handler of a
// scheme other than the web's or mail's may be any program (a terminal's
// ssh, a file manager, a script a package installed), so a map from
// someone else must not start one with a single click: those links wait for
// the question "Diesen Link öffnen?", which shows the link whole. A link
// whose host or path starts with "-" is never handed over: a handler that
// passes it on to a command line would read it as an option
// ("ssh://-oProxyCommand=…").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

enum class LinkKind : std::uint8_t {
    Direct,   // http, https and mailto: opened at once
    Ask,      // any other scheme, files and paths: opened after the question
    Refused,  // never handed over; `reason` says why
};

struct LinkDecision {
    std::string url;  // what the system is given: the link as normalize_url makes it
    LinkKind kind = LinkKind::Refused;
    std::string reason;  // for Refused: the status line's text
};

// Turns what the user typed as a link into something the system can open.
[[nodiscard]] std::string normalize_url(std::string_view text);
// What becomes of a topic's link when it is clicked.
[[nodiscard]] LinkDecision decide_link(std::string_view text);

}  // namespace app
