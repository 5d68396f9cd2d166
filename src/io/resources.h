#pragma once
// What every format needs of the pictures a document carries: a resource
// made from a file's bytes, the kind a file name suggests, and the file name
// a picture gets when a format keeps it beside the map or in its archive.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "io/import_report.h"
#include "model/document.h"

namespace io {

// Pictures larger than this are not taken into a map (inserted or
// imported): a map must stay a file the editor can hold and save.
inline constexpr std::size_t MAX_PICTURE_BYTES = std::size_t{64} << 20;

// The hash topics name a resource by: 16 lower-case hex digits of the bytes' content_hash.
[[nodiscard]] std::string resource_hash(std::string_view bytes);
// A resource of the bytes, its pixel size left for the editor to read.
[[nodiscard]] model::Resource make_resource(std::string bytes, std::string media_type);
// The media type the file name's extension names ("image/png" for "a.PNG"); empty when none we know.
[[nodiscard]] std::string media_type_for(std::string_view file_name);
// ".png", ".jpg", …: the extension of a media type; ".bin" for one we do not know.
[[nodiscard]] std::string extension_for(std::string_view media_type);
// The file a resource is written to beside a map or in an archive: its hash and extension.
[[nodiscard]] std::string resource_file_name(const model::Resource& resource);

// An importer's topics name their pictures by `prefix` and a reference (an
// archive entry, a file) until it has read the map: each reference is then
// fetched once (the bytes, none when it cannot be had) and becomes a
// resource the topics name by its hash and the reference's file name; a
// picture that cannot be fetched is counted in the report and left out.
void attach_pictures(model::Document& doc, std::string_view prefix,
                     const std::function<std::optional<std::string>(const std::string& reference)>& fetch, ImportReport& report);

// The folder beside a map file (or an exported text) that holds its
// pictures, relative to the file: "<name>-Bilder".
[[nodiscard]] std::string picture_folder(const std::filesystem::path& file);

// Writes the pictures the topics of `sheet` show (every sheet's when null)
// into `folder`, each as resource_file_name; the folder is made only when
// there is a picture to write.
[[nodiscard]] std::expected<void, std::string> write_pictures(const model::Document& doc, const model::Sheet* sheet,
                                                              const std::filesystem::path& folder);

}  // namespace io
