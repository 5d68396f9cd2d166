#include "ui/line_breaks.h"

#include <cstdint>

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include "ui/text.h"

namespace ui {

namespace {

bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0x200B; }

// How a character takes part in breaking rows.
enum class Breaking : std::uint8_t {
    Spaced,     // a script written with spaces: rows break only at white space
    Ideograph,  // a plain ideograph: a row may break before and after it, whatever is around
    Spaceless,  // another character of a script without spaces: ICU's rules decide
};

// By the character's line-breaking class. Emoji count as words of their
// own: "Fertig✅" stays whole, as it always did.
Breaking breaking(char32_t c) {
    if (c < 0x0E00) return Breaking::Spaced;  // nothing below Thai is written without spaces
    const auto cp = static_cast<UChar32>(c);
    switch (u_getIntPropertyValue(cp, UCHAR_LINE_BREAK)) {
        case U_LB_IDEOGRAPHIC:
            // No emoji between U+3400 and U+1F000: the common ideographs skip the second look-up.
            if ((c < 0x3400 || c >= 0x1F000) && u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC)) return Breaking::Spaced;
            return Breaking::Ideograph;
        case U_LB_CONDITIONAL_JAPANESE_STARTER:
        case U_LB_H2:
        case U_LB_H3:
        case U_LB_JL:
        case U_LB_JV:
        case U_LB_JT:
        case U_LB_COMPLEX_CONTEXT:
            return u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC) ? Breaking::Spaced : Breaking::Spaceless;
        default:
            return Breaking::Spaced;
    }
}

// One line-break iterator per thread, opened once: opening loads ICU's
// rules and dictionaries, which costs far more than a text's layout.
struct LineIterator {
    UBreakIterator* it = nullptr;
    bool tried = false;
    ~LineIterator() {
        if (it) ubrk_close(it);
    }
};

UBreakIterator* line_iterator() {
    thread_local LineIterator cached;
    if (!cached.tried) {
        cached.tried = true;
        UErrorCode error = U_ZERO_ERROR;
        cached.it = ubrk_open(UBRK_LINE, "", nullptr, 0, &error);
        if (U_FAILURE(error)) cached.it = nullptr;
    }
    return cached.it;
}

// ICU's break opportunities over a text, asked for only once a character of
// a script without spaces turns up: texts of spaced scripts never pay for it.
class IcuBreaks {
public:
    explicit IcuBreaks(std::string_view text) : text_(text) {}
    IcuBreaks(const IcuBreaks&) = delete;
    IcuBreaks& operator=(const IcuBreaks&) = delete;
    ~IcuBreaks() {
        if (open_) utext_close(&utext_);
    }

    // Whether a row may break before byte `at`, which starts a character;
    // without ICU's rules (its data missing), anywhere it is asked. Asked
    // for ever later bytes, so the iterator only ever steps forward (asking
    // ICU whether an arbitrary byte is a boundary costs twice as much).
    bool breaks_before(std::uint32_t at) {
        if (!open_ && !failed_) start();
        if (failed_) return true;
        const auto byte = static_cast<std::int32_t>(at);
        while (next_ != UBRK_DONE && next_ < byte) next_ = ubrk_next(iterator_);
        return next_ == byte;
    }

private:
    void start() {
        iterator_ = line_iterator();
        UErrorCode error = U_ZERO_ERROR;
        if (iterator_ && text_.size() < INT32_MAX) {
            utext_openUTF8(&utext_, text_.data(), static_cast<std::int64_t>(text_.size()), &error);
            open_ = U_SUCCESS(error);
            if (open_) ubrk_setUText(iterator_, &utext_, &error);
        }
        failed_ = !open_ || U_FAILURE(error);
        if (!failed_) next_ = ubrk_first(iterator_);
    }

    std::string_view text_;
    UText utext_ = UTEXT_INITIALIZER;
    UBreakIterator* iterator_ = nullptr;
    std::int32_t next_ = 0;  // the first boundary not passed yet
    bool open_ = false;
    bool failed_ = false;
};

}  // namespace

void find_pieces(std::string_view text, std::vector<Piece>& out) {
    out.clear();
    IcuBreaks icu(text);
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    std::uint32_t piece_start = 0;
    char32_t prev = 0;  // the character before, 0 at the start of a line
    Breaking prev_breaking = Breaking::Spaced;
    while (p < end) {
        const auto at = static_cast<std::uint32_t>(p - begin);
        // Most topic texts are mostly ASCII: those bytes need no decoder.
        const auto byte = static_cast<unsigned char>(*p);
        const char32_t c = byte < 0x80 ? (++p, char32_t{byte}) : next_code_point(p, end);
        if (c == '\n' || c == '\r') {
            out.push_back({piece_start, at, c == '\n'});
            piece_start = static_cast<std::uint32_t>(p - begin);
            prev = 0;
            prev_breaking = Breaking::Spaced;
            continue;
        }
        const Breaking c_breaking = breaking(c);
        // White space stays with the word before it; a break comes after
        // it. No rule of line breaking holds two ideographs together.
        bool breaks = false;
        if (prev != 0 && !is_space(c)) {
            const bool ideographs = c_breaking == Breaking::Ideograph && prev_breaking == Breaking::Ideograph;
            if (is_space(prev) || ideographs)
                breaks = true;
            else if (c_breaking != Breaking::Spaced || prev_breaking != Breaking::Spaced)
                breaks = icu.breaks_before(at);
        }
        if (breaks) {
            out.push_back({piece_start, at, false});
            piece_start = at;
        }
        prev = c;
        prev_breaking = c_breaking;
    }
    out.push_back({piece_start, static_cast<std::uint32_t>(text.size()), false});
}

}  // namespace ui
