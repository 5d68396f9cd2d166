#pragma once
// The quick reader of the document's JSON form (simdjson). read_doc_json
// tries it first; it answers only "read" or "not read", and a text it does not
// read goes to the SAX reader, which accepts the same texts and names what is
// wrong with the others.

#include <cstddef>
#include <optional>
#include <string_view>

#include "model/document.h"

namespace io {

// `readable`: how many bytes from text.data() may be read, at least
// text.size(). With READ_PADDING (io/file_access.h) spare bytes after the
// text it is read in place, else from a copy.
[[nodiscard]] std::optional<model::Document> fast_read_doc_json(std::string_view text, std::size_t readable);

}  // namespace io
