#include "app/outline_paste.h"

#include "io/markdown_text.h"

namespace app {

std::string as_outline(std::string_view text)
{
    std::string out;
    bool first = true;
    for (std::string_view line : io::split_lines(text)) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (io::is_blank(line))
            continue;
        const std::string_view content = io::trim_start(line);
        const std::string_view indent = line.substr(0, line.size() - content.size());
        if (!first)
            out += '\n';
        first = false;
        const bool is_markdown = (content.size() > 1 && (content.starts_with("- ") || content.starts_with("* "))) ||
                                 content.starts_with('#') || content.starts_with('>');
        if (is_markdown) {
            out += line;
        } else {
            out += indent;
            out += "- ";
            out += content;
        }
    }
    return out;
}

} // namespace app
