// Pictures in topics, the parts that need no App: how large a new picture is
// shown, the resource made from a file's bytes, which pictures a branch uses.
#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "model/document.h"
#include "ui/image_store.h"

namespace app {

// A new picture is shown at its own size in points, scaled down to fit this square.
inline constexpr float kImageFirstSide = 240.0f;
// The smallest width a picture can be dragged to, in points.
inline constexpr float kImageMinWidth = 16.0f;

// The size a picture of w × h pixels is first shown at.
[[nodiscard]] base::Vec2 first_image_size(int width, int height);
// The height of a picture dragged to `width`, its aspect kept.
[[nodiscard]] float image_height_for(const model::Topic& topic, const model::Resource* resource, float width);

// The resource for a picture file's bytes: its hash, kind and size read from
// the bytes; fails, saying why in German, when no loader reads them.
[[nodiscard]] std::expected<model::Resource, std::string> image_resource(std::string bytes);

// The resources the topics of `topics` show, once each.
[[nodiscard]] std::vector<model::Resource> resources_of(const model::Document& doc, const model::TopicMap& topics);

// Hands every resource of the document to the store (new ones only cost a
// look-up) and lets it forget those the document no longer has.
void provide_images(ui::ImageStore& store, const model::Document& doc);

// Gives every topic whose picture has no shown size yet (an import) the first
// size of its picture; resources whose pixel size is unknown are read for it.
void complete_image_sizes(model::Document& doc);

// What the details tab says about a picture: "640 × 480 Pixel, image/png".
[[nodiscard]] std::string image_summary(const model::Resource& resource);

}  // namespace app
