// Settings reader: any bytes give an error or settings; settings must write
// and read back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/native/native.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto settings = io::read_settings_json(text);
    if (!settings) return 0;
    const auto written = io::write_settings_json(*settings);
    if (!written) std::abort();
    const auto back = io::read_settings_json(*written);
    if (!back || *back != *settings) std::abort();
    return 0;
}
