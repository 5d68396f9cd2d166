#pragma once
// Files a document carries inside itself (today: the pictures of topics).
// Each is stored once, under the hash of its bytes; topics refer to the hash.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// Bytes shared by every copy of the document: an undo snapshot or the
// clipboard copies the pointer, never a photograph's megabytes.
struct Blob {
    std::shared_ptr<const std::string> bytes;

    [[nodiscard]] static Blob of(std::string data) { return {std::make_shared<const std::string>(std::move(data))}; }
    [[nodiscard]] std::string_view view() const { return bytes ? std::string_view(*bytes) : std::string_view(); }
    [[nodiscard]] bool empty() const { return view().empty(); }
    friend bool operator==(const Blob& a, const Blob& b) { return a.bytes == b.bytes || a.view() == b.view(); }
};

struct Resource {
    std::string hash;         // content hash of `data`, 16 lower-case hex digits; what topics name
    std::string media_type;   // e.g. "image/png"; empty when unknown
    std::uint32_t width = 0;  // picture size in pixels as decoded; 0 when it could not be read
    std::uint32_t height = 0;
    Blob data;  // the file's bytes exactly as they came

    bool operator==(const Resource&) const = default;
};

// The resource with that hash, or null.
[[nodiscard]] inline const Resource* find_resource(const std::vector<Resource>& resources, std::string_view hash) {
    for (const Resource& r : resources)
        if (r.hash == hash) return &r;
    return nullptr;
}

// Adds the resource unless one with its hash is there already.
inline void add_resource(std::vector<Resource>& resources, Resource resource) {
    if (!find_resource(resources, resource.hash)) resources.push_back(std::move(resource));
}

}  // namespace model
