// The XMind 8 reader on arbitrary "content.xml" bytes (the archive around it
// is the XMind target's concern): an error text or a document, never a crash.
// A document must also survive our XMind and FreeMind writers.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/freemind/freemind.h"
#include "io/xmind/xmind.h"
#include "io/xmind/xmind_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    io::ImportReport report;
    const auto doc = io::xmind8_document(std::string_view(reinterpret_cast<const char*>(data), size), report);
    if (doc) {
        (void)io::xmind_archive(*doc);
        (void)io::freemind_text(doc->sheets[0]);
    }
    return 0;
}
