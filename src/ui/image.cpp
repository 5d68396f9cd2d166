/*
 * Loads, saves, scales, overlays and crops images held as tightly packed 8-bit RGBA rows with
 * straight (not premultiplied) alpha. The file functions wrap the in-memory ones: read_png hands
 * the file's bytes to decode_png, and write_png stores what encode_png returns. PNG failures come
 * back as German messages in std::expected, while the pixel operations cannot report errors and
 * instead clip or return an empty or transparent image. No state is shared between calls.
 */
#include "ui/image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace ui {

Image Image::filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img{w, h, {}};
    // A zero or negative side gives an empty buffer. The cast comes first so that the product is
    // computed in size_t rather than int.
    img.rgba.resize(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = a;
    }
    return img;
}

std::expected<Image, std::string> decode_png(std::span<const std::uint8_t> bytes) {
    png_image img;
    // libpng's simplified API requires a zeroed structure with the version set before the first
    // call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        return std::unexpected(std::string("PNG nicht lesbar: ") + img.message);
    }
    // Set once the header is read: libpng then converts palette, grey or 16-bit files to 8-bit
    // RGBA itself.
    img.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes before allocating: a corrupt header must not take all memory.
    if (img.width == 0 || img.height == 0 || static_cast<std::uint64_t>(img.width) * img.height > (1ull << 28)) {
        // After a successful begin, libpng holds reading state that must be freed when the read is
        // not carried out. The limit of 2^28 pixels is 1 GiB of RGBA; 16384 x 16384 is just
        // accepted.
        png_image_free(&img);
        return std::unexpected(std::string("PNG-Bildgröße ungültig"));
    }
    Image out{static_cast<int>(img.width), static_cast<int>(img.height), {}};
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means packed rows, matching the buffer's size. No background colour is
    // needed, as the alpha channel is kept.
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string msg = img.message;
        png_image_free(&img);
        return std::unexpected("PNG nicht lesbar: " + msg);
    }
    return out;
}

std::expected<Image, std::string> read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected("Datei nicht lesbar: " + path);
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // ends up as decode_png's error.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode_png(bytes);
}

std::expected<std::vector<std::uint8_t>, std::string> encode_png(const Image& image) {
    // libpng gets only a pointer and the dimensions, so a buffer too short for them has to be
    // refused here or it would be read past its end.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        return std::unexpected(std::string("Bildgröße ungültig"));
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer, this call only determines the size; the second one writes.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        return std::unexpected(std::string(img.message));
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        return std::unexpected(std::string(img.message));
    }
    // The second call sets size to the bytes really written.
    out.resize(size);
    return out;
}

// Writes to a temporary file beside the target and renames it, so a failed write leaves an
// existing image untouched. Being in the same directory keeps the rename within one file system.
std::expected<void, std::string> write_png(const Image& image, const std::string& path) {
    auto bytes = encode_png(image);
    if (!bytes) return std::unexpected(bytes.error());
    const std::string tmp = path + ".tmp~";
    {
        // The block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return std::unexpected("Datei kann nicht geschrieben werden: " + path);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        // Buffered data may fail only when it reaches the disk, for instance when that is full;
        // flushing brings the error out before the check.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return std::unexpected("Schreiben fehlgeschlagen: " + path);
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return std::unexpected("Schreiben fehlgeschlagen: " + path);
    }
    return {};
}

namespace {

// The Lanczos kernel, sinc(x) * sinc(x / 3). At 0 it returns the limit 1 instead of dividing by
// zero. It dips below zero between 1 and 2 (about -0.135 at 1.5), so resampled values can
// overshoot the range of their input.
double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-12) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// One separable pass along x (horizontal = true) or y. Works on premultiplied
// floats so transparent pixels do not bleed their colour into the edges.
std::vector<float> resample(const std::vector<float>& src, int sw, int sh, int dw, int dh, bool horizontal) {
    const int src_len = horizontal ? sw : sh;
    const int dst_len = horizontal ? dw : dh;
    // The other dimension must be the same in source and target: sh == dh for a horizontal pass,
    // sw == dw for a vertical one.
    const int lines = horizontal ? sh : dw;
    std::vector<float> dst(static_cast<std::size_t>(dw) * dh * 4, 0.0f);
    const double scale = static_cast<double>(src_len) / dst_len;
    // Shrinking stretches the kernel so that every source pixel counts: from 100 to 25 the scale
    // is 4 and the reach 12 pixels to each side. When enlarging, the reach stays at 3.
    const double support = 3.0 * std::max(scale, 1.0);
    const double filter_scale = std::max(scale, 1.0);
    std::vector<double> weights;
    for (int d = 0; d < dst_len; ++d) {
        // Pixel centres lie at half positions: at scale 4, target pixel 0 is centred on 2.0 in the
        // source. Its window, from -10 to 14, is cut to 0 to 14.
        const double center = (d + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(center - support)));
        const int hi = std::min(src_len - 1, static_cast<int>(std::ceil(center + support)));
        // The weights depend only on d, so they are worked out once and used for all lines.
        weights.assign(static_cast<std::size_t>(hi - lo) + 1, 0.0);
        double total = 0.0;
        for (int s = lo; s <= hi; ++s) {
            const double w = lanczos3((s + 0.5 - center) / filter_scale);
            weights[s - lo] = w;
            total += w;
        }
        if (total == 0.0) total = 1.0;
        for (int line = 0; line < lines; ++line) {
            float acc[4] = {0, 0, 0, 0};
            for (int s = lo; s <= hi; ++s) {
                const std::size_t si =
                    horizontal ? (static_cast<std::size_t>(line) * sw + s) * 4 : (static_cast<std::size_t>(s) * sw + line) * 4;
                // Dividing by the total makes the weights add up to 1, even where the window was
                // cut; otherwise the edges would change in brightness.
                const float w = static_cast<float>(weights[s - lo] / total);
                for (int c = 0; c < 4; ++c) acc[c] += src[si + c] * w;
            }
            const std::size_t di =
                horizontal ? (static_cast<std::size_t>(line) * dw + d) * 4 : (static_cast<std::size_t>(d) * dw + line) * 4;
            for (int c = 0; c < 4; ++c) dst[di + c] = acc[c];
        }
    }
    return dst;
}

}  // namespace

// The rgba buffer must hold width * height * 4 bytes, as resample indexes it by the sizes. With a
// zero or negative side in source or target, the result is fully transparent.
Image resize_lanczos3(const Image& src, int width, int height) {
    if (width == src.width && height == src.height) return src;
    if (width <= 0 || height <= 0 || src.width <= 0 || src.height <= 0)
        return Image{std::max(width, 0), std::max(height, 0),
                     std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0)};
    // Colours are multiplied by alpha, which itself stays on the 0 to 255 scale: 200 at alpha 128
    // becomes about 100.4.
    std::vector<float> pre(src.rgba.size());
    for (std::size_t i = 0; i < src.rgba.size(); i += 4) {
        const float a = src.rgba[i + 3] / 255.0f;
        pre[i] = src.rgba[i] * a;
        pre[i + 1] = src.rgba[i + 1] * a;
        pre[i + 2] = src.rgba[i + 2] * a;
        pre[i + 3] = src.rgba[i + 3];
    }
    // The first pass changes only the width, so the second has to take width x src.height as its
    // source size.
    const std::vector<float> tmp = resample(pre, src.width, src.height, width, src.height, true);
    const std::vector<float> out = resample(tmp, width, src.height, width, height, false);
    Image img{width, height, std::vector<std::uint8_t>(out.size())};
    for (std::size_t i = 0; i < out.size(); i += 4) {
        // Alpha is clamped before it is used as a divisor, since the kernel can push it below 0 or
        // above 255. The colour is then restored, 100.4 * 255 / 128 = 200, and pixels without
        // alpha become black. Adding 0.5 rounds, as the cast truncates.
        const float a = std::clamp(out[i + 3], 0.0f, 255.0f);
        const float inv = a > 0.0f ? 255.0f / a : 0.0f;
        for (int c = 0; c < 3; ++c) img.rgba[i + c] = static_cast<std::uint8_t>(std::clamp(out[i + c] * inv + 0.5f, 0.0f, 255.0f));
        img.rgba[i + 3] = static_cast<std::uint8_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
    }
    return img;
}

// Parts of src outside dst are skipped, so the offsets may be negative. dst keeps its size.
void draw_over(Image& dst, const Image& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y) {
        const int dy = y + oy;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dst.width) continue;
            const std::uint8_t* s = src.at(x, y);
            std::uint8_t* d = dst.at(dx, dy);
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1.0f - sa);
            for (int c = 0; c < 3; ++c) {
                // Both colours are weighted by their share of the resulting alpha and divided by
                // it again. 200 at half alpha over an opaque 100 gives 150; over a fully
                // transparent pixel the source colour remains as it is.
                const float v = oa > 0.0f ? (s[c] * sa + d[c] * da * (1.0f - sa)) / oa : 0.0f;
                d[c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
}

// The rectangle is cut to the source, so the result can be smaller than asked: x = -5 with width
// 20 yields the 15 columns from 0. One that lies wholly outside yields an image without pixels.
Image crop(const Image& src, int x, int y, int width, int height) {
    const int x0 = std::clamp(x, 0, src.width), y0 = std::clamp(y, 0, src.height);
    // Treating negative sizes as 0 keeps x1 >= x0 and y1 >= y0, so the result's size is never
    // negative.
    const int x1 = std::clamp(x + std::max(width, 0), 0, src.width), y1 = std::clamp(y + std::max(height, 0), 0, src.height);
    Image out{x1 - x0, y1 - y0, {}};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int row = 0; row < out.height; ++row) {
        std::memcpy(out.at(0, row), src.at(x0, y0 + row), static_cast<std::size_t>(out.width) * 4);
    }
    return out;
}

}  // namespace ui
