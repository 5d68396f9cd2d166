// Pictures in topics: inserting one from a file, a drop or the clipboard,
// taking it away, its size and its place beside the text.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/images.h"
#include "io/file_access.h"
#include "io/resources.h"
#include "layout/measure.h"

namespace app {

// Finds the topic drawn under a screen point, or nothing when the point is off the canvas. The box
// query in map coordinates only narrows the candidates; each one is tested again with its
// rectangle turned back into screen coordinates.
std::optional<TopicId> App::topic_at(base::Vec2 point) const {
    const layout::MapLayout& ml = view.map_layout;
    if (ml.geoms.empty() || !view.canvas_rect.contains(point)) return std::nullopt;
    std::vector<std::uint32_t> near;
    layout::query(ml.boxes, view.map_view.to_map(base::Rect{point, point}), near);
    std::optional<TopicId> found;
    for (const std::uint32_t i : near)
        if (i < ml.geoms.size() && view.map_view.to_screen(ml.geoms[i].rect).contains(point))
            found = ml.geoms[i].id;  // the last painted wins
    // The layout can still hold a topic the sheet no longer has, so callers only get ids the sheet
    // knows.
    if (found && !sheet().topics.contains(*found)) return std::nullopt;
    return found;
}

// Both early returns come before change_document, so an unknown topic or unreadable bytes leave
// the document and the selection as they were. Only unreadable bytes set a status message.
bool App::insert_image(TopicId topic, std::string bytes, std::string name, ui::Frame& frame) {
    if (!sheet().topics.contains(topic)) return false;
    auto resource = image_resource(std::move(bytes));
    if (!resource) {
        set_status("Bild nicht eingefügt: " + resource.error(), frame);
        return false;
    }
    const base::Vec2 size = first_image_size(int(resource->width), int(resource->height));
    // Decoded once, at the size the map shows it now, and kept as its
    // texture: the first frame with the picture decodes nothing again.
    const float shown = std::max(size.x, size.y) * view.zoom * frame.input.pixels_per_point;
    // The side to decode at never exceeds the picture's own longer side. With 240 points shown,
    // zoom 1 and 2 pixels per point, texture_side gets 480, but a 300-pixel picture is decoded at
    // 300 at most.
    const int side = std::min(ui::texture_side(shown), int(std::max(resource->width, resource->height)));
    // A failed decode does not stop the insertion; the store is just not filled ahead of time.
    if (auto decoded = ui::decode_image(resource->data.view(), side)) {
        images.provide(resource->hash, resource->data.bytes);
        images.keep(resource->hash, *decoded);
    }
    change_document([&](model::Document& d) {
        model::Sheet& s = d.sheets[d.active];
        model::Topic* t = s.get_mut(topic);
        if (!t) return;
        t->image = resource->hash;
        t->image_name = std::move(name);
        t->image_width = size.x;
        t->image_height = size.y;
        // Comes last because it moves the resource away, and the topic's hash is copied from it
        // first.
        model::add_resource(d.resources, std::move(*resource));
    });
    sel.topic = topic;
    return true;
}

bool App::insert_image_file(TopicId topic, const std::filesystem::path& path, ui::Frame& frame) {
    auto bytes = io::read_file(path, {io::MAX_PICTURE_BYTES, "Bilder"});
    if (!bytes) {
        set_status("Bild nicht eingefügt: " + bytes.error(), frame);
        return false;
    }
    return insert_image(topic, std::move(*bytes), path.filename().string(), frame);
}

// The result says whether the clipboard held a picture, not whether it was inserted: for
// unreadable bytes insert_image sets the status and this still returns true.
bool App::paste_image(ui::Frame& frame) {
    std::optional<ui::ClipboardImage> picture = frame.services.clipboard_image();
    if (!picture) return false;
    const std::string name = "Eingefügtes Bild" + io::extension_for(picture->media_type);
    insert_image(sel_or_root(), std::move(picture->bytes), name, frame);
    return true;
}

void App::run_images(const Act& act, ui::Frame& frame) {
    std::optional<TopicId> asked;
    if (const auto* on = std::get_if<OnTopic>(&act.payload)) asked = on->id;
    if (const auto* picture = std::get_if<PictureFile>(&act.payload)) asked = picture->id;
    // A topic named by the action may be gone when the action runs; the selection or the root then
    // takes its place.
    const TopicId id = asked && sheet().topics.contains(*asked) ? *asked : sel_or_root();
    switch (act.kind) {
        case ActKind::InsertImage: {
            std::vector<std::string> extensions = ui::image_extensions();
            const ui::DialogRequest req{"Bild einfügen", {{"Bilder", std::move(extensions)}}, ""};
            if (auto chosen = frame.services.open_dialog(req)) insert_image_file(id, *chosen, frame);
            break;
        }
        case ActKind::InsertImageFile:
            insert_image_file(id, act.arg<PictureFile>().path, frame);
            break;
        case ActKind::RemoveImage:
            // Only the topic's reference, name, sizes and side are reset; the entry in
            // doc.resources is not touched here.
            if (sheet().get(id) && !sheet().get(id)->image.empty()) {
                change_document([id](model::Sheet& s) {
                    model::Topic* t = s.get_mut(id);
                    t->image.clear();
                    t->image_name.clear();
                    t->image_width = t->image_height = 0.0f;
                    t->image_left = false;
                });
            }
            break;
        // One pixel becomes one point, without the limit of a first insertion: a 640 × 480 picture
        // first shown at 240 × 180 goes to 640 × 480. Nothing happens when the resource is missing
        // or its pixel size is unknown (0).
        case ActKind::ImageOriginalSize: {
            const model::Topic* t = sheet().get(id);
            const model::Resource* r = t ? model::find_resource(doc.resources, t->image) : nullptr;
            if (!r || r->width == 0 || r->height == 0) break;
            const float w = float(r->width), h = float(r->height);
            change_document_if([&](model::Sheet& s) {
                model::Topic* topic = s.get_mut(id);
                if (topic->image_width == w && topic->image_height == h) return false;
                topic->image_width = w;
                topic->image_height = h;
                return true;
            });
            break;
        }
        case ActKind::ToggleImageLeft:
            if (sheet().get(id) && !sheet().get(id)->image.empty())
                change_document([id](model::Sheet& s) { s.get_mut(id)->image_left = !s.get(id)->image_left; });
            break;
        default:
            break;
    }
}

}  // namespace app
