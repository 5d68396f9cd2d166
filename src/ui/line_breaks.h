#pragma once
// Where a row of text may break. Scripts written with spaces break only at
// white space, never inside a word (not even after a hyphen: a topic's
// "E-Mail" stays whole); scripts written without them (Chinese, Japanese,
// Korean syllables, Thai and its neighbours) break where ICU's line breaking
// says a reader expects it: between ideographs but never before closing
// punctuation or small kana, between Thai words by dictionary.

#include <cstdint>
#include <string_view>
#include <vector>

namespace ui {

// One piece of a row: a word with the white space after it, or what lies
// between two break opportunities of a script without spaces. Bytes
// [from, to) of the text; `row_ends`: a line feed follows, so the row ends
// after this piece whatever the width. Line feeds and carriage returns
// belong to no piece.
struct Piece {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    bool row_ends = false;
};

// The pieces of `text` in order; together with the line feeds between them
// they cover it. `out` is cleared first and reused, so a caller that keeps
// it allocates only for longer texts than before.
void find_pieces(std::string_view text, std::vector<Piece>& out);

}  // namespace ui
