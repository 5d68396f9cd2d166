/*
 * Decodes pictures with gdk-pixbuf and keeps them as Dear ImGui textures at the sizes they are
 * shown. Bytes come in through provide; look then reads the header once, picks a texture of
 * fitting size or decodes one, and falls back to a nearby size or the mean colour when this
 * frame's decoding time is spent. begin_frame has to run before the frame's looks: it advances the
 * frame count that marks textures as used, renews the decoding time and evicts what is idle or
 * over budget. Evicted textures wait in released_ until the renderer has let go of them.
 */
#include "ui/image_store.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "imgui.h"
#include "imgui_internal.h"

namespace ui {

namespace {

// Larger pictures are refused before their pixels are allocated: a corrupt
// or hostile header must not take all memory.
constexpr std::uint64_t MAX_PIXELS = std::uint64_t{1} << 28;
// Shown smaller than this (longer side, pixels), a picture is its mean colour.
constexpr float FLAT_BELOW = 20.0f;
// The smallest texture made; smaller sizes are drawn from it.
constexpr int SMALLEST_LEVEL = 32;
// Textures unused for this many frames are given up even within the budget.
constexpr std::uint64_t IDLE_FRAMES = 1800;

// Shared by run_loader and its signal handler: max_side goes in (0 means no limit), the facts and
// the refusal come out.
struct Loading {
    int max_side = 0;
    ImageFacts facts;
    bool refused = false;
};

// Called by the loader from within a write, once the header gives the size and before the pixels
// are allocated, which is why both the refusal and the scaling are decided here.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* state = static_cast<Loading*>(data);
    state->facts.width = width;
    state->facts.height = height;
    // Multiplied in 64 bits, as an int could overflow. 16384 × 16384 is exactly the limit and
    // passes; 20000 × 20000 is refused. The facts are set before this, so the message can name the
    // size.
    if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) > MAX_PIXELS) {
        // Asked for a single pixel, the loaders allocate nothing large.
        state->refused = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);
        return;
    }
    const int longer = std::max(width, height);
    if (state->max_side > 0 && longer > state->max_side) {
        // 4000 × 3000 with max_side 1024 gives f = 0.256 and 1024 × 768. The lower bound of 1
        // matters for thin pictures: a height of 1 would round to 0.
        const double f = double(state->max_side) / longer;
        gdk_pixbuf_loader_set_size(loader, std::max(1, int(std::lround(width * f))), std::max(1, int(std::lround(height * f))));
    }
}

// Gives the first MIME type of the format, or an empty string while the loader has not recognised
// one. The list of types belongs to the caller and is freed here; the format does not.
std::string loader_kind(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    if (!format) return {};
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    std::string out = types && types[0] ? types[0] : "";
    g_strfreev(types);
    return out;
}

// Takes over the error and frees it, so the caller must not use it afterwards.
std::string failure(GError* error, std::string_view fallback) {
    std::string out = error && error->message ? std::string(error->message) : std::string(fallback);
    if (error) g_error_free(error);
    return out;
}

// Feeds the bytes to a loader; `header_only` stops as soon as the size is known.
std::expected<ImageFacts, std::string> run_loader(std::string_view bytes, Loading& state, bool header_only, Image* out) {
    if (bytes.empty()) return std::unexpected(std::string("Das Bild ist eine leere Datei."));
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &state);
    GError* error = nullptr;
    constexpr std::size_t CHUNK = std::size_t{64} * 1024;
    bool written = true;
    // Written in pieces so that a header-only run can stop after the first one that reveals the
    // size.
    for (std::size_t at = 0; at < bytes.size(); at += CHUNK) {
        const std::size_t n = std::min(CHUNK, bytes.size() - at);
        if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), n, &error)) {
            written = false;
            break;
        }
        if (header_only && state.facts.width > 0) break;
    }
    // If all bytes went in and the size is still unknown, a header-only run goes on below like a
    // full one, and gets either the closing error or the size of the decoded picture.
    if (header_only && written && state.facts.width > 0) {
        gdk_pixbuf_loader_close(loader, nullptr);  // incomplete on purpose
        // Asked after closing: a file shorter than the loader's sniffing buffer names its kind only then.
        state.facts.media_type = loader_kind(loader);
        g_object_unref(loader);
        if (state.refused)
            return std::unexpected("Das Bild ist zu groß (" + std::to_string(state.facts.width) + " × " +
                                   std::to_string(state.facts.height) + " Pixel).");
        return state.facts;
    }
    GError* close_error = nullptr;
    // A loader has to be closed before its last reference goes, even after a failed write. In that
    // case the closing error is not asked for, and the write's own error is reported.
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &close_error : nullptr);
    if (!written || !closed) {
        g_object_unref(loader);
        if (close_error) {
            if (error) g_error_free(error);
            error = close_error;
        }
        return std::unexpected("Das Bild lässt sich nicht lesen: " + failure(error, "unbekanntes Format"));
    }
    // A refused picture was decoded as a single pixel; returning here keeps that pixel from
    // passing for the picture.
    if (state.refused) {
        g_object_unref(loader);
        return std::unexpected("Das Bild ist zu groß (" + std::to_string(state.facts.width) + " × " + std::to_string(state.facts.height) +
                               " Pixel).");
    }
    state.facts.media_type = loader_kind(loader);
    // The pixbuf belongs to the loader, so the loader is released only after the pixels are
    // copied.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);  // an animation's first frame
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB) {
        g_object_unref(loader);
        return std::unexpected(std::string("Das Bild lässt sich nicht lesen: keine Bildpunkte"));
    }
    // For a loader that never announced a size, the decoded picture supplies it.
    if (state.facts.width <= 0) {
        state.facts.width = gdk_pixbuf_get_width(pixbuf);
        state.facts.height = gdk_pixbuf_get_height(pixbuf);
    }
    if (out) {
        // These are the scaled dimensions when max_side took effect; facts keeps the picture's own
        // size.
        const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        out->width = w;
        out->height = h;
        out->rgba.resize(std::size_t(w) * h * 4);
        // Copied row by row, because a pixbuf's rows may end in padding that Image does not have.
        for (int y = 0; y < h; ++y) {
            const guchar* row = pixels + std::size_t(y) * stride;
            std::uint8_t* dst = out->rgba.data() + std::size_t(y) * w * 4;
            if (channels == 4) {
                std::memcpy(dst, row, std::size_t(w) * 4);
                continue;
            }
            // Three channels carry no alpha, so each pixel is made opaque.
            for (std::size_t x = 0; x < std::size_t(w); ++x) {
                const guchar* src = row + x * std::size_t(channels);
                dst[x * 4] = src[0];
                dst[x * 4 + 1] = src[1];
                dst[x * 4 + 2] = src[2];
                dst[x * 4 + 3] = 255;
            }
        }
    }
    g_object_unref(loader);
    return state.facts;
}

// Samples the pixels evenly instead of reading them all: 1024 × 768 has 786432 pixels, so every
// 192nd is taken, 4096 in total. The step is a multiple of four bytes, which keeps i on a red
// byte. An image without pixels gives light grey.
base::Rgba mean_color(const Image& image) {
    std::uint64_t sum[4] = {0, 0, 0, 0};
    const std::size_t step = std::max<std::size_t>(1, image.rgba.size() / 4 / 4096) * 4;
    std::uint64_t n = 0;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += step, ++n)
        for (int c = 0; c < 4; ++c) sum[c] += image.rgba[i + c];
    if (n == 0) return base::Rgba::rgb(0xC8, 0xC8, 0xC8);
    return base::Rgba{std::uint8_t(sum[0] / n), std::uint8_t(sum[1] / n), std::uint8_t(sum[2] / n), std::uint8_t(sum[3] / n)};
}

// Takes the texture out of Dear ImGui's lists (the renderer walks the
// frame's list, which is only rebuilt at the next frame) and frees it.
void forget_texture(ImTextureData* texture) {
    if (ImGui::GetCurrentContext()) {
        ImGui::UnregisterUserTexture(texture);
        ImGui::GetPlatformIO().Textures.find_erase(texture);
    }
    IM_DELETE(texture);
}

}  // namespace

// The next power of two from 32 up to 16384: 100 and 128 both give 128, 129 gives 256. Zooming
// therefore needs a new texture only when a doubling is crossed.
int texture_side(float shown) {
    int side = SMALLEST_LEVEL;
    while (static_cast<float>(side) < shown && side < (1 << 14)) side *= 2;
    return side;
}

std::expected<ImageFacts, std::string> probe_image(std::string_view bytes) {
    Loading state;
    return run_loader(bytes, state, true, nullptr);
}

// A picture whose longer side exceeds max_side is scaled down while loading; 0 decodes it in full.
// The facts describe the original size either way.
std::expected<DecodedImage, std::string> decode_image(std::string_view bytes, int max_side) {
    Loading state;
    state.max_side = max_side;
    DecodedImage out;
    auto facts = run_loader(bytes, state, false, &out.image);
    if (!facts) return std::unexpected(facts.error());
    out.facts = std::move(*facts);
    return out;
}

// Built on the first call and kept. Sorted because has_image_extension searches it by halving, and
// without the duplicates that arise when two formats share an extension.
const std::vector<std::string>& image_extensions() {
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> out;
        GSList* formats = gdk_pixbuf_get_formats();
        for (GSList* f = formats; f; f = f->next) {
            auto* format = static_cast<GdkPixbufFormat*>(f->data);
            if (gdk_pixbuf_format_is_disabled(format)) continue;
            gchar** names = gdk_pixbuf_format_get_extensions(format);
            for (gchar** n = names; n && *n; ++n) out.emplace_back(*n);
            g_strfreev(names);
        }
        g_slist_free(formats);
        std::ranges::sort(out);
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return extensions;
}

bool has_image_extension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The extension includes its dot, so a size below 2 means there is none or only the dot.
    // ".PNG" is looked up as "png".
    if (ext.size() < 2) return false;
    ext.erase(0, 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::ranges::binary_search(image_extensions(), ext);
}

// release moves the textures of all levels into released_, so the second loop frees them along
// with those already waiting there.
ImageStore::~ImageStore() {
    for (auto& [key, entry] : entries_)
        for (Level& level : entry.levels) release(level.texture);
    for (ImTextureData* texture : released_) forget_texture(texture);
}

// Bytes already present stay as they are; an entry that keep made without bytes receives them
// here.
void ImageStore::provide(const std::string& key, std::shared_ptr<const std::string> bytes) {
    auto [it, added] = entries_.try_emplace(key);
    if (added || !it->second.bytes) it->second.bytes = std::move(bytes);
}

// keep has to be sorted, since it is searched by halving; in an unsorted list a wanted key could
// be missed and its picture dropped.
void ImageStore::forget_others(std::span<const std::string_view> keep) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (std::ranges::binary_search(keep, std::string_view(it->first))) {
            ++it;
            continue;
        }
        for (Level& level : it->second.levels) release(level.texture);
        it = entries_.erase(it);
    }
}

// Null both for an unknown key and for an entry without bytes. The shared pointer keeps the bytes
// alive after the entry is forgotten.
std::shared_ptr<const std::string> ImageStore::bytes(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.bytes;
}

ImageStore::Entry* ImageStore::find(std::string_view key) {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

// Reads the header once per entry and remembers the outcome; an empty error stands for success. A
// failure is kept too, so a broken picture is not parsed again each frame.
bool ImageStore::probe(Entry& entry) {
    if (entry.probed) return entry.error.empty();
    entry.probed = true;
    if (!entry.bytes) {
        entry.error = "Das Bild fehlt in der Datei.";
        return false;
    }
    auto facts = probe_image(*entry.bytes);
    if (!facts) {
        entry.error = facts.error();
        return false;
    }
    entry.facts = std::move(*facts);
    return true;
}

// Takes a picture decoded elsewhere, so neither its header nor this size is decoded again. look
// still treats the entry as broken until provide has given it bytes.
void ImageStore::keep(const std::string& key, const DecodedImage& decoded) {
    Entry& entry = entries_[key];
    entry.probed = true;
    entry.facts = decoded.facts;
    entry.error.clear();
    add_level(entry, decoded.image);
}

// Empty when the picture is readable as far as known: beyond the header, a decoding failure shows
// up only after look has tried.
std::string ImageStore::problem(std::string_view key) {
    Entry* entry = find(key);
    if (!entry) return "Das Bild fehlt in der Datei.";
    probe(*entry);
    return entry->error;
}

void ImageStore::add_level(Entry& entry, const Image& image) {
    if (image.width <= 0 || image.height <= 0 || !ImGui::GetCurrentContext()) return;
    auto* texture = IM_NEW(ImTextureData)();
    texture->Create(ImTextureFormat_RGBA32, image.width, image.height);
    std::memcpy(texture->Pixels, image.rgba.data(), image.rgba.size());
    ImGui::RegisterUserTexture(texture);
    // Stamped with the current frame, so the next begin_frame does not evict it for the budget
    // before it could be drawn.
    entry.levels.push_back({std::max(image.width, image.height), texture, frame_});
    // Ascending order lets look take the first level that fits as the smallest one.
    std::ranges::sort(entry.levels, {}, &Level::side);
    entry.mean = mean_color(image);
    texture_bytes_ += image.rgba.size();
}

// Takes the bytes off the budget at once, though the memory is freed later by begin_frame. The
// caller has to remove the level itself. The min keeps the unsigned count from wrapping below
// zero.
void ImageStore::release(ImTextureData* texture) {
    if (!texture) return;
    texture_bytes_ -= std::min(texture_bytes_, std::size_t(texture->GetSizeInBytes()));
    released_.push_back(texture);
}

void ImageStore::begin_frame() {
    ++frame_;
    decoded_ms_ = 0.0;
    decoded_ = false;
    busy_ = false;
    // Textures beyond the budget, the longest unused first; and any unused for long.
    for (auto& [key, entry] : entries_) {
        std::erase_if(entry.levels, [&](const Level& level) {
            // The predicate runs once for each level, so each texture is released once.
            if (frame_ - level.used <= IDLE_FRAMES) return false;
            release(level.texture);
            return true;
        });
    }
    // Each pass releases one texture. Only those not used in the previous frame qualify: in frame
    // 100 a level used in 98 may go, one used in 99 stays, even if the budget is then exceeded.
    while (texture_bytes_ > budget_bytes) {
        Entry* oldest_entry = nullptr;
        std::size_t oldest = 0;
        for (auto& [key, entry] : entries_)
            for (std::size_t i = 0; i < entry.levels.size(); ++i)
                if (entry.levels[i].used + 1 < frame_ && (!oldest_entry || entry.levels[i].used < oldest_entry->levels[oldest].used)) {
                    oldest_entry = &entry;
                    oldest = i;
                }
        if (!oldest_entry) break;  // everything was on screen last frame
        release(oldest_entry->levels[oldest].texture);
        oldest_entry->levels.erase(oldest_entry->levels.begin() + std::ptrdiff_t(oldest));
    }
    // A texture the renderer never received goes at once; one it holds,
    // once it has destroyed its copy a frame or two later.
    std::erase_if(released_, [](ImTextureData* texture) {
        const bool gone = texture->Status == ImTextureStatus_Destroyed || texture->TexID == ImTextureID_Invalid;
        if (!gone) {
            // Asks the renderer to destroy its copy. The count of unused frames lets it wait until
            // no earlier frame still draws from the texture.
            if (texture->Status != ImTextureStatus_WantDestroy) texture->Status = ImTextureStatus_WantDestroy;
            ++texture->UnusedFrames;
            return false;
        }
        forget_texture(texture);
        return true;
    });
}

ImageLook ImageStore::look(std::string_view key, base::Vec2 shown) {
    Entry* entry = find(key);
    if (!entry || !entry->error.empty() || !entry->bytes) return {ImageLook::Kind::Broken};
    const float longer = std::max(shown.x, shown.y);
    // Decided before the header is read, so a crowd of tiny pictures costs no parsing or decoding.
    if (longer < FLAT_BELOW) return {ImageLook::Kind::Flat, nullptr, entry->mean};
    if (!probe(*entry)) return {ImageLook::Kind::Broken};
    const int natural = std::max(entry->facts.width, entry->facts.height);
    // Limited to the picture's own size, as a larger texture would add no detail: a 300-pixel
    // picture shown at 700 wants 300, not 1024.
    const int want = std::min(texture_side(longer), natural);
    // A texture between the size wanted and twice it.
    Level* best = nullptr;
    // Shown at 100, a picture wants 128, and an existing level of 200 serves because it is at most
    // 256. The upper bound avoids drawing from a texture far too large.
    for (Level& level : entry->levels)
        if (level.side >= want && level.side <= 2 * want) {
            best = &level;
            break;
        }
    // The first decode of a frame is allowed whatever its cost, so there is progress even with
    // slow pictures; further ones only while the time spent is below decode_ms.
    if (!best && (!decoded_ || decoded_ms_ < decode_ms) && ImGui::GetCurrentContext()) {
        const auto start = std::chrono::steady_clock::now();
        auto decoded = decode_image(*entry->bytes, want);
        decoded_ = true;
        decoded_ms_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!decoded) {
            // With the error set, later calls return Broken at the top and do not decode again.
            entry->error = decoded.error();
            for (Level& level : entry->levels) release(level.texture);
            entry->levels.clear();
            return {ImageLook::Kind::Broken};
        }
        add_level(*entry, decoded->image);
        // add_level has sorted the levels anew, so the new one is found by its side.
        for (Level& level : entry->levels)
            if (level.side == std::max(decoded->image.width, decoded->image.height)) best = &level;
    }
    if (!best) {
        // Until its size is decoded, the nearest texture there is stands in.
        busy_ = true;
        // With levels of 64 and 256 and a wish for 1024, the 256 is shown.
        for (Level& level : entry->levels)
            if (!best || std::abs(level.side - want) < std::abs(best->side - want)) best = &level;
    }
    if (!best) return {ImageLook::Kind::Flat, nullptr, entry->mean};
    // begin_frame evicts by this stamp, so a texture standing in for another size is kept as well.
    best->used = frame_;
    return {ImageLook::Kind::Texture, best->texture, entry->mean};
}

}  // namespace ui
