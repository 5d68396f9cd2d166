// The FreeMind/Freeplane reader on arbitrary bytes: an error text or a
// document, never a crash; what it read, written as .mm, reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/freemind/freemind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto loaded = io::read_freemind(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz");
    if (!loaded) return 0;
    const auto again = io::read_freemind(io::freemind_text(loaded->doc.sheets[0]), "Fuzz");
    if (!again || again->doc.sheets[0].topics.size() != loaded->doc.sheets[0].topics.size()) std::abort();
    return 0;
}
