// Pictures shown on the map: reading them through the system's gdk-pixbuf
// loaders (PNG, JPEG, GIF's first frame, and WebP, SVG and others where the
// loaders are installed) and keeping textures of them at a few sizes.
//
// Memory stays bounded however many pictures a map holds: a picture is kept
// as its file's bytes (which the document owns anyway) and decoded only at
// the sizes it is shown at, each texture at most about twice the size shown;
// textures not used lately go first once their sum exceeds the budget. A
// picture shown only a few pixels large is a plain rectangle in its mean
// colour and needs no texture at all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "ui/image.h"

struct ImTextureData;

namespace ui {

struct ImageFacts {
    int width = 0;  // in pixels, as the file says
    int height = 0;
    std::string media_type;  // the loader's, e.g. "image/png"
};

struct DecodedImage {
    Image image;  // at most `max_side` pixels on its longer side, never enlarged
    ImageFacts facts;
};

// Size and kind from the file's header, without decoding the pixels.
[[nodiscard]] std::expected<ImageFacts, std::string> probe_image(std::string_view bytes);
// Decodes, scaled down so that the longer side is at most `max_side`
// (0: full size). Pictures of more than 2²⁸ pixels are refused.
[[nodiscard]] std::expected<DecodedImage, std::string> decode_image(std::string_view bytes, int max_side);
// File name extensions (lower case, without the dot) of the picture formats
// the system's loaders read.
[[nodiscard]] const std::vector<std::string>& image_extensions();
[[nodiscard]] bool has_image_extension(const std::filesystem::path& path);

// The texture size (longer side, pixels) for a picture shown `shown` pixels
// large: the next of the sizes 32, 64, 128, … at or above it.
[[nodiscard]] int texture_side(float shown);

// How a picture is to be shown this frame.
struct ImageLook {
    enum class Kind : std::uint8_t { Texture, Flat, Broken } kind = Kind::Flat;
    ImTextureData* texture = nullptr;                     // Texture
    base::Rgba flat = base::Rgba::rgb(0xC8, 0xC8, 0xC8);  // Flat: the picture's mean colour once known
};

class ImageStore {
public:
    ImageStore() = default;
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;
    ~ImageStore();

    // Makes the picture under `key` known; nothing when it is known already.
    void provide(const std::string& key, std::shared_ptr<const std::string> bytes);
    [[nodiscard]] std::shared_ptr<const std::string> bytes(std::string_view key) const;
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    // Forgets every picture whose key `keep` does not name (sorted), with its
    // bytes and textures: another document was opened.
    void forget_others(std::span<const std::string_view> keep);
    // A picture just decoded elsewhere (the one being inserted), kept as a
    // texture so that its first frame decodes nothing again.
    void keep(const std::string& key, const DecodedImage& decoded);
    // Why the picture cannot be shown ("" when it can); reads its header the
    // first time it is asked about a picture not yet shown.
    [[nodiscard]] std::string problem(std::string_view key);

    // Once per frame before painting: the frame count for "used lately",
    // textures beyond the budget given up, given-up textures freed once the
    // renderer let go of them.
    void begin_frame();
    // The look of the picture `key` shown `shown` pixels large.
    [[nodiscard]] ImageLook look(std::string_view key, base::Vec2 shown);
    // Decodes were put off to keep this frame short: another frame should follow.
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] std::size_t texture_bytes() const { return texture_bytes_; }

    std::size_t budget_bytes = std::size_t{160} << 20;  // textures kept at most
    double decode_ms = 8.0;                             // decoding per frame beyond the first picture

private:
    struct Level {
        int side = 0;  // longer side in pixels
        ImTextureData* texture = nullptr;
        std::uint64_t used = 0;  // frame it was last shown in
    };
    struct Entry {
        std::shared_ptr<const std::string> bytes;
        ImageFacts facts;
        std::string error;  // set once reading failed
        bool probed = false;
        base::Rgba mean = base::Rgba::rgb(0xC8, 0xC8, 0xC8);
        std::vector<Level> levels;
    };
    Entry* find(std::string_view key);
    bool probe(Entry& entry);
    void add_level(Entry& entry, const Image& image);
    void release(ImTextureData* texture);

    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<ImTextureData*> released_;  // waiting for the renderer to let go
    std::uint64_t frame_ = 0;
    std::size_t texture_bytes_ = 0;
    double decoded_ms_ = 0.0;  // decoding done this frame
    bool decoded_ = false;     // a picture was decoded this frame
    bool busy_ = false;
};

}  // namespace ui
