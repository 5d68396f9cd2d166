#pragma once
// What every format needs of the pictures a document carries: a resource
// made from a file's bytes, the kind a file name suggests, and the file name
// a picture gets when a format keeps it beside the map or in its archive.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/document.h"

namespace io {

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

// The folder beside a map file (or an exported text) that holds its
// pictures, relative to the file: "<name>-Bilder".
[[nodiscard]] std::string picture_folder(const std::filesystem::path& file);

// Writes the pictures the topics of `sheet` show (every sheet's when null)
// into `folder`, each as resource_file_name; the folder is made only when
// there is a picture to write.
[[nodiscard]] std::expected<void, std::string> write_pictures(const model::Document& doc, const model::Sheet* sheet,
                                                              const std::filesystem::path& folder);

}  // namespace io
