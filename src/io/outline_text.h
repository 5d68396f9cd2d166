#pragma once
// The plain outline that copying a subtree puts on the system clipboard: the
// top topic on the first line, then every descendant as "- " items indented
// by two spaces per level. Any text editor or mail shows it readably, and the
// Markdown reader takes it back.

#include <string>

#include "model/document.h"

namespace io {

// The topic and its whole subtree (folded parts included); empty for an id
// that is not a topic. Texts keep their spaces; line feeds become spaces.
[[nodiscard]] std::string outline_text(const model::Sheet& sheet, model::TopicId id);

}  // namespace io
