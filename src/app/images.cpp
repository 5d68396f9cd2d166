/*
 * Turns picture bytes into document resources, works out the size a topic shows them at, and keeps
 * the image store in step with the document. A topic names its picture by hash, and the resource
 * found under that hash carries the bytes and the pixel size, where 0 means unknown. The functions
 * hold no state of their own; they work on the document and store passed in.
 */
#include "app/images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/resources.h"

namespace app {

// The factor is capped at 1, so small pictures are never enlarged. An extreme shape keeps at least
// one point per side: 1000 × 2 gives a factor of 0.24, and the height 0.48 rounds to 0 and is
// raised to 1.
base::Vec2 first_image_size(int width, int height) {
    if (width <= 0 || height <= 0) return {64.0f, 48.0f};
    const float f = std::min(1.0f, kImageFirstSide / float(std::max(width, height)));
    return {std::max(1.0f, std::round(float(width) * f)), std::max(1.0f, std::round(float(height) * f))};
}

// Takes the aspect from the resource's pixels, else from the topic's present size, else 4:3. For
// 640 × 480 pixels and a width of 160 the height is 120.
float image_height_for(const model::Topic& topic, const model::Resource* resource, float width) {
    if (resource && resource->width > 0 && resource->height > 0) return width * float(resource->height) / float(resource->width);
    if (topic.image_width > 0.0f && topic.image_height > 0.0f) return width * topic.image_height / topic.image_width;
    return width * 0.75f;
}

std::expected<model::Resource, std::string> image_resource(std::string bytes) {
    // Probed before the bytes are moved into the resource below.
    auto facts = ui::probe_image(bytes);
    if (!facts) return std::unexpected(facts.error());
    model::Resource r = io::make_resource(std::move(bytes), facts->media_type);
    r.width = static_cast<std::uint32_t>(facts->width);
    r.height = static_cast<std::uint32_t>(facts->height);
    return r;
}

std::vector<model::Resource> resources_of(const model::Document& doc, const model::TopicMap& topics) {
    std::vector<model::Resource> out;
    for (const auto& [id, topic] : topics) {
        if (topic.image.empty()) continue;
        if (const model::Resource* r = model::find_resource(doc.resources, topic.image)) model::add_resource(out, *r);
    }
    return out;
}

void provide_images(ui::ImageStore& store, const model::Document& doc) {
    for (const model::Resource& r : doc.resources) store.provide(r.hash, r.data.bytes);
    // More pictures than the document holds: one it no longer has (another
    // file opened) would keep its bytes alive. Undo brings one back by providing it again.
    if (store.size() > doc.resources.size()) {
        // These views point into the document's own hashes, so the document must stay unchanged
        // until forget_others returns.
        std::vector<std::string_view> keep;
        keep.reserve(doc.resources.size());
        for (const model::Resource& r : doc.resources) keep.push_back(r.hash);
        std::ranges::sort(keep);
        store.forget_others(keep);
    }
}

// Resources come first, because the topic sizes below are worked out from their pixel sizes. A
// resource that cannot be read keeps its 0.
void complete_image_sizes(model::Document& doc) {
    for (model::Resource& r : doc.resources) {
        if (r.width > 0 && r.height > 0) continue;
        if (auto facts = ui::probe_image(r.data.view())) {
            r.width = static_cast<std::uint32_t>(facts->width);
            r.height = static_cast<std::uint32_t>(facts->height);
            if (r.media_type.empty()) r.media_type = facts->media_type;
        }
    }
    for (model::Sheet& sheet : doc.sheets) {
        // The ids are collected first, so get_mut is not called while the loop walks the topics.
        std::vector<model::TopicId> unsized;
        for (const auto& [id, topic] : sheet.topics)
            if (!topic.image.empty() && !(topic.image_width > 0.0f && topic.image_height > 0.0f)) unsized.push_back(id);
        for (model::TopicId id : unsized) {
            model::Topic* t = sheet.get_mut(id);
            const model::Resource* r = model::find_resource(doc.resources, t->image);
            // A known width is kept and only the height filled in: width 120 with 400 × 300 pixels
            // gives 90. In other cases both sides are set anew, to 64 × 48 when there is no
            // resource.
            if (t->image_width > 0.0f && r && r->width > 0) {
                t->image_height = image_height_for(*t, r, t->image_width);
                continue;
            }
            const base::Vec2 size = r ? first_image_size(int(r->width), int(r->height)) : first_image_size(0, 0);
            t->image_width = size.x;
            t->image_height = size.y;
        }
    }
}

std::string image_summary(const model::Resource& resource) {
    std::string out;
    if (resource.width > 0) out = std::to_string(resource.width) + " × " + std::to_string(resource.height) + " Pixel";
    if (!resource.media_type.empty()) out += (out.empty() ? "" : ", ") + resource.media_type;
    const double kb = double(resource.data.view().size()) / 1024.0;
    char size[32];
    // Switches to MB at 1024 KB: 2048 bytes read "2 KB", 1536 KB read "1.5 MB".
    std::snprintf(size, sizeof size, kb < 1024.0 ? "%.0f KB" : "%.1f MB", kb < 1024.0 ? kb : kb / 1024.0);
    return out + (out.empty() ? "" : ", ") + size;
}

}  // namespace app
