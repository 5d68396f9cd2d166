/*
 * Turns picture bytes into resources named by their content hash and converts between file
 * extensions and media types through one table. On import, attach_pictures replaces each topic's
 * prefixed reference with the hash of a resource added to the document. On export, write_pictures
 * looks those hashes up again and writes each resource under its hash and extension.
 */
#include "io/resources.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <utility>
#include <vector>

#include "io/file_access.h"

namespace io {

namespace {

// Extensions stand in lower case because media_type_for lowers its input before comparing. Order
// counts in the other direction: extension_for takes the first row of a type, so "image/jpeg"
// gives ".jpg".
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> KINDS{{
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".svg", "image/svg+xml"},
    {".bmp", "image/bmp"},
    {".tif", "image/tiff"},
}};

}  // namespace

std::string resource_hash(std::string_view bytes) {
    // Sixteen digits and the terminating null; zero padding keeps every name the same length.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, content_hash(bytes));
    return hash;
}

model::Resource make_resource(std::string bytes, std::string media_type) {
    model::Resource r;
    // The hash must be taken before bytes is moved into the blob.
    r.hash = resource_hash(bytes);
    r.media_type = std::move(media_type);
    r.data = model::Blob::of(std::move(bytes));
    return r;
}

std::string media_type_for(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(file_name.substr(dot));
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [extension, type] : KINDS)
        if (extension == ext) return std::string(type);
    return {};
}

std::string extension_for(std::string_view media_type) {
    for (const auto& [extension, type] : KINDS)
        if (type == media_type) return std::string(extension);
    return ".bin";
}

std::string resource_file_name(const model::Resource& resource) { return resource.hash + extension_for(resource.media_type); }

void attach_pictures(model::Document& doc, std::string_view prefix,
                     const std::function<std::optional<std::string>(const std::string& reference)>& fetch, ImportReport& report) {
    // Shared by all sheets, so a picture fetched for one is reused in the next.
    std::vector<std::pair<std::string, std::string>> fetched;  // reference → hash
    for (model::Sheet& sheet : doc.sheets) {
        std::vector<model::TopicId> with;
        for (const auto& [id, topic] : sheet.topics)
            if (topic.image.starts_with(prefix)) with.push_back(id);
        for (model::TopicId id : with) {
            model::Topic& topic = *sheet.get_mut(id);
            const std::string reference = topic.image.substr(prefix.size());
            std::string hash;
            if (const auto it = std::ranges::find(fetched, reference, &std::pair<std::string, std::string>::first); it != fetched.end()) {
                hash = it->second;
            } else if (std::optional<std::string> bytes = fetch(reference)) {
                model::Resource resource = make_resource(std::move(*bytes), media_type_for(reference));
                hash = resource.hash;
                model::add_resource(doc.resources, std::move(resource));
                fetched.emplace_back(reference, hash);
            }
            // Empty only when the fetch gave nothing, since resource_hash returns 16 digits even
            // for empty bytes.
            if (hash.empty()) {
                report.add(LostKind::Images);
                topic.image.clear();
                topic.image_width = topic.image_height = 0.0f;
                continue;
            }
            topic.image = hash;
            // Without a separator find_last_of gives npos, and adding 1 wraps to 0, which keeps
            // the whole reference; "media/a.png" gives "a.png".
            topic.image_name = reference.substr(reference.find_last_of("/\\") + 1);
        }
    }
}

// Only the last extension goes: "plan.v2.md" gives "plan.v2-Bilder".
std::string picture_folder(const std::filesystem::path& file) { return file.stem().string() + "-Bilder"; }

std::expected<void, std::string> write_pictures(const model::Document& doc, const model::Sheet* sheet,
                                                const std::filesystem::path& folder) {
    std::vector<const model::Resource*> shown;
    auto collect = [&](const model::Sheet& s) {
        for (const auto& [id, topic] : s.topics) {
            if (topic.image.empty()) continue;
            const model::Resource* r = model::find_resource(doc.resources, topic.image);
            // A hash without a resource is passed over, and a picture shown by several topics is
            // listed once.
            if (r && std::ranges::find(shown, r) == shown.end()) shown.push_back(r);
        }
    };
    if (sheet)
        collect(*sheet);
    else
        for (const model::Sheet& s : doc.sheets) collect(s);
    if (shown.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists sets no error.
    if (ec) return std::unexpected("Der Ordner für die Bilder lässt sich nicht anlegen: " + folder.string() + " (" + ec.message() + ")");
    for (const model::Resource* r : shown) {
        // The first failure ends the export; pictures already written stay in the folder.
        if (auto written = replace_file(folder / resource_file_name(*r), r->data.view()); !written) return written;
    }
    return {};
}

}  // namespace io
