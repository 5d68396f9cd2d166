#include "io/markdown_import.h"

namespace io {

// FIXME: the Markdown reader comes with the exchange formats; until then opening
// such a file says so instead of showing an empty map.
std::expected<model::Document, std::string> load_markdown(const std::filesystem::path&)
{
    return std::unexpected(std::string("Markdown- und Textdateien können noch nicht geöffnet werden"));
}

} // namespace io
