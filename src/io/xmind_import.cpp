#include "io/xmind_import.h"

namespace io {

// FIXME: the XMind reader comes with the exchange formats; until then opening
// such a file says so instead of showing an empty map.
std::expected<model::Document, std::string> load_xmind(const std::filesystem::path&)
{
    return std::unexpected(std::string("XMind-Dateien können noch nicht geöffnet werden"));
}

} // namespace io
