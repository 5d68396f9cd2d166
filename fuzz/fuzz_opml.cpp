// The OPML reader on arbitrary bytes: an error text or a document, never a
// crash; what it read, written as OPML, reads back with as many topics.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/opml/opml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto loaded = io::read_opml(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz");
    if (!loaded) return 0;
    const auto again = io::read_opml(io::opml_text(loaded->doc, false), "Fuzz");
    if (!again || again->doc.sheets[0].topics.size() != loaded->doc.sheets[0].topics.size()) std::abort();
    return 0;
}
