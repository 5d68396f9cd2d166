// The XMind reader on arbitrary archive bytes: an error text or a document,
// never a crash. A document must also survive our own export.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/xmind/xmind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small limit keeps each run fast; the limit's own path is the same.
    const auto doc = io::read_xmind(std::string_view(reinterpret_cast<const char*>(data), size), 8u << 20);
    if (doc) (void)io::xmind_archive(*doc);
    return 0;
}
