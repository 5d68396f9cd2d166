#include "ui/lower_case.h"

#include <unicode/casemap.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ui {

namespace {

void lower_ascii(std::string_view text, std::string& out) {
    out.resize(text.size());
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
}

}  // namespace

void lower_case(std::string_view text, std::string& out) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4)) {
        lower_ascii(text, out);
        return;
    }
    // Lower-casing may lengthen the text (İ becomes i and a combining dot), so
    // ICU reports the room it needs and we ask a second time.
    out.resize(std::max(out.capacity(), text.size()));
    const auto src_len = static_cast<std::int32_t>(text.size());
    UErrorCode err = U_ZERO_ERROR;
    std::int32_t n =
        icu::CaseMap::utf8ToLower("", 0, text.data(), src_len, out.data(), static_cast<std::int32_t>(out.size()), nullptr, err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        err = U_ZERO_ERROR;
        out.resize(static_cast<std::size_t>(n));
        n = icu::CaseMap::utf8ToLower("", 0, text.data(), src_len, out.data(), n, nullptr, err);
    }
    if (U_FAILURE(err)) {
        lower_ascii(text, out);
        return;
    }
    out.resize(static_cast<std::size_t>(n));
}

}  // namespace ui
