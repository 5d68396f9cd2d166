// The Markdown and outline readers on arbitrary text, then the writer on what
// each read, and the Markdown reader once more on that: nothing may crash,
// hang or leak.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/markdown/markdown.h"
#include "io/outline/outline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)io::read_markdown(text, "Import");
    (void)io::read_markdown(text, "Import", io::TextKind::Outline);
    io::MdOptions options;
    options.heading_levels = 1 + unsigned(size % 4);
    for (const model::Sheet& sheet : {io::markdown_to_sheet(text, "Import"), io::markdown_to_sheet(text, "_", io::Headings::BelowTheRoot),
                                      io::outline_to_sheet(text, "Import")}) {
        const std::string written = io::sheet_to_markdown(sheet, sheet.root, options);
        (void)io::markdown_to_sheet(written, "x");
        (void)io::outline_text(sheet, sheet.root);
    }
    return 0;
}
