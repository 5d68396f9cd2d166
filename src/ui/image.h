// RGBA images: PNG encode and decode, Lanczos-3 resize and "over" compositing.
#pragma once
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace ui {

// 8-bit RGBA, rows top to bottom, not premultiplied.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes
    [[nodiscard]] static Image filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    [[nodiscard]] std::uint8_t* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    friend bool operator==(const Image&, const Image&) = default;
};

[[nodiscard]] std::expected<Image, std::string> decode_png(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::expected<Image, std::string> read_png(const std::string& path);
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> encode_png(const Image& image);
// Writes through a temporary file next to the target, so a failed write never leaves half a picture.
[[nodiscard]] std::expected<void, std::string> write_png(const Image& image, const std::string& path);

// Resamples with a Lanczos filter of support 3 (weights sinc(x)·sinc(x/3)).
[[nodiscard]] Image resize_lanczos3(const Image& src, int width, int height);

// Composites src "over" dst with its top-left corner at (x, y); parts outside dst are dropped.
void draw_over(Image& dst, const Image& src, int x, int y);

// The part of an image inside the rectangle (clamped to the image).
[[nodiscard]] Image crop(const Image& src, int x, int y, int width, int height);

}  // namespace ui
