// Index
//   [SECTION] Font faces for cairo
//   [SECTION] Playing shapes back
//   [SECTION] PNG in bands
//   [SECTION] SVG and PDF
#include "ui/cairo_export.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <png.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "base/markup.h"
#include "ui/image_store.h"

namespace ui {

namespace {

//----- [SECTION] Font faces for cairo -----

// cairo keeps fonts in caches of its own beyond any one file, so a face
// handed to it lives as long as the process: one per font, made on first use.
struct CairoFace {
    std::string path;
    // Address of the font data, part of the lookup key; null for a font opened by path. Because
    // `keep` holds the data alive, the address cannot be handed out again and match a different
    // font by accident.
    const void* bytes = nullptr;
    int index = 0;
    std::shared_ptr<const std::vector<unsigned char>> keep;  // the face reads these bytes
    cairo_font_face_t* face = nullptr;
};

// The FreeType library, opened on first need, and the faces made with it. The one mutex covers
// both, so two threads asking for the same font neither make it twice nor use the library at the
// same time.
struct CairoFaces {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::deque<CairoFace> faces;
};

CairoFaces& cairo_faces() {
    static CairoFaces table;  // never torn down: cairo's caches may hold the faces until exit
    return table;
}

// Looks the font up by path, data address and index, and makes the face on a miss. Returns null
// when FreeType or cairo cannot open it; a failure is not stored, so the next call tries again.
// The table keeps the reference, so callers must not destroy the result.
cairo_font_face_t* cairo_face_for(const PictureFace& f) {
    CairoFaces& t = cairo_faces();
    std::lock_guard lock(t.mutex);
    const void* bytes = f.bytes ? f.bytes->data() : nullptr;
    for (const CairoFace& c : t.faces) {
        if (c.path == f.path && c.bytes == bytes && c.index == f.index) return c.face;
    }
    if (!t.library && FT_Init_FreeType(&t.library) != 0) return nullptr;
    FT_Face ft = nullptr;
    const FT_Error err = f.bytes ? FT_New_Memory_Face(t.library, f.bytes->data(), static_cast<FT_Long>(f.bytes->size()), f.index, &ft)
                                 : FT_New_Face(t.library, f.path.c_str(), f.index, &ft);
    if (err != 0) return nullptr;
    // Colour faces (emoji) are loaded in colour; outlines without hinting,
    // so glyphs keep the shapes and places the layout gave them at any scale.
    const int flags = FT_LOAD_NO_HINTING | (f.color ? FT_LOAD_COLOR : 0);
    // cairo does not take over `ft`, which has to stay open as long as the cairo face is used. On
    // success it is therefore left open; on failure it is closed here, after the cairo face that
    // refers to it.
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, flags);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(ft);
        return nullptr;
    }
    t.faces.push_back({f.path, bytes, f.index, f.bytes, face});
    return face;
}

//----- [SECTION] Playing shapes back -----

void set_color(cairo_t* cr, base::Rgba c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

// The same corners as the screen: each radius clamped to half the shorter side.
void rounded_rect(cairo_t* cr, base::Rect r, base::CornerRadius rad) {
    // For a 10 × 4 box `half` is 2, so a radius of 5 becomes 2 and neighbouring corners cannot
    // overlap. An inverted box gives a negative half; the inner max turns it into 0, because
    // std::clamp needs its upper bound at or above the lower one.
    const float half = std::min(r.width(), r.height()) * 0.5f;
    auto clamp_r = [&](float v) { return std::clamp(v, 0.0f, std::max(half, 0.0f)); };
    const double nw = clamp_r(rad.nw), ne = clamp_r(rad.ne), se = clamp_r(rad.se), sw = clamp_r(rad.sw);
    constexpr double pi = std::numbers::pi;
    // Drops the current point; with one set, the first arc would be joined to it by a stray line.
    cairo_new_sub_path(cr);
    auto corner = [&](double cx, double cy, double radius, double a0) {
        if (radius <= 0.0)
            cairo_line_to(cr, cx, cy);
        else
            cairo_arc(cr, cx, cy, radius, a0, a0 + pi * 0.5);
    };
    // With y pointing down the angles grow clockwise: this corner runs from pi (left) to 1.5 pi
    // (top). cairo_arc adds the straight edge from the previous corner by itself. At radius 0 the
    // centre is the corner point, so a plain line is enough.
    corner(r.min.x + nw, r.min.y + nw, nw, pi);
    corner(r.max.x - ne, r.min.y + ne, ne, pi * 1.5);
    corner(r.max.x - se, r.max.y - se, se, 0.0);
    corner(r.min.x + sw, r.max.y - sw, sw, pi * 0.5);
    cairo_close_path(cr);
}

// Replaces the current path with the given points. After cairo_new_path there is no current point,
// so the first cairo_line_to acts as a move and needs no special case.
void path_points(cairo_t* cr, const base::Vec2* p, std::uint32_t n, bool closed) {
    cairo_new_path(cr);
    for (std::uint32_t i = 0; i < n; ++i) cairo_line_to(cr, p[i].x, p[i].y);
    if (closed) cairo_close_path(cr);
}

// cairo_stroke consumes the path, so a caller that wants to use it again has to rebuild it. The
// dash pattern is whatever the context holds at that moment.
void stroke_path(cairo_t* cr, base::Stroke s) {
    set_color(cr, s.color);
    cairo_set_line_width(cr, s.width);
    cairo_stroke(cr);
}

// The pictures of a picture, each decoded once for the whole file at the
// size the file shows it (never above its own size).
struct PlayedImages {
    double scale = 1.0;                      // device pixels per picture unit
    std::vector<cairo_surface_t*> surfaces;  // by Picture::images; null until played, or unreadable
    std::vector<bool> tried;
    PlayedImages() = default;
    // The destructor releases the surfaces, so a copy would release them a second time.
    PlayedImages(const PlayedImages&) = delete;
    PlayedImages& operator=(const PlayedImages&) = delete;
    ~PlayedImages() {
        for (cairo_surface_t* s : surfaces)
            if (s) cairo_surface_destroy(s);
    }
};

// Copies an RGBA image with separate alpha into a new cairo surface that the caller must destroy.
// Returns null if cairo cannot make one; cairo reports that through the status of an error
// surface, not through a null pointer.
cairo_surface_t* image_surface(const Image& image) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Pixels are written past cairo's back here: the flush before and cairo_surface_mark_dirty
    // after are what cairo requires around such direct access.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            const std::uint32_t a = p[3];
            // Scales a channel by alpha, rounded: c = 200 with a = 128 gives (25600 + 127) / 255 =
            // 100. Alpha 255 leaves the channel as it is and alpha 0 clears it, so no channel
            // exceeds alpha, as ARGB32 demands.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);  // premultiplied, in the machine's byte order
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// What the play functions need to draw one picture on one context. make_player fills in the
// context, the faces and the cluster flag; the caller adds `images` and `sharp_scale` where
// wanted. `cr` and `images` are borrowed and must outlive the player.
struct Player {
    cairo_t* cr = nullptr;
    PlayedImages* images = nullptr;
    bool with_clusters = false;             // PDF: text that readers can copy and search
    float sharp_scale = 0.0f;               // vector files: device pixels per map unit for colour glyphs; 0 draws them directly
    // Runs along with `color` and Picture::faces, index for index. A font that could not be opened
    // stays in as null so that the indexes in the glyph runs still fit; play_text skips it.
    std::vector<cairo_font_face_t*> faces;  // by picture face
    std::vector<bool> color;                // by picture face: a colour bitmap face
    // Refilled for each run; kept here so the memory is reused from one run to the next.
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
};

// A vector file gets a colour bitmap glyph (an emoji) as an image at the size
// it is drawn, which is 17 × 17 pixels for text of 13 points: blurred as soon
// as anyone zooms in or prints. Drawn into an image of its own at several
// times that size and placed scaled down, it stays sharp.
void set_font_options(cairo_t* cr);

// Expects `pl.glyphs` filled and not empty, and the font face, font matrix and colour already set
// on the context, as play_text does before calling. Works out a box around the glyphs, draws them
// enlarged into an image and paints that back at map size.
void play_sharp_color_run(Player& pl, double size) {
    cairo_t* cr = pl.cr;
    // Bitmap glyphs have no outline extents; their square sits on the
    // baseline at most one em high and wide, with room for the descent.
    double x0 = pl.glyphs.front().x, x1 = x0, y0 = pl.glyphs.front().y, y1 = y0;
    for (const cairo_glyph_t& g : pl.glyphs) {
        x0 = std::min(x0, g.x);
        x1 = std::max(x1, g.x);
        y0 = std::min(y0, g.y);
        y1 = std::max(y1, g.y);
    }
    cairo_text_extents_t ext{};
    // The box starts from the glyph origins and adds room in ems. One glyph of size 13 at (0, 0)
    // gets a box from (-3.25, -16.25) that is 22.75 wide and high; at k = 4 that makes an image of
    // 91 + 2 = 93 pixels a side.
    ext.x_bearing = x0 - 0.25 * size;
    ext.y_bearing = y0 - 1.25 * size;
    ext.width = x1 - x0 + 1.75 * size;
    ext.height = y1 - y0 + 1.75 * size;
    const double k = pl.sharp_scale;
    const int iw = static_cast<int>(std::ceil(ext.width * k)) + 2, ih = static_cast<int>(std::ceil(ext.height * k)) + 2;
    // A long run at a high scale would need a huge image; beyond this size the glyphs are drawn
    // directly, less sharp but without the memory.
    if (iw > 8192 || ih > 8192) {
        cairo_show_glyphs(cr, pl.glyphs.data(), static_cast<int>(pl.glyphs.size()));
        return;
    }
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    cairo_t* ic = cairo_create(img);
    cairo_scale(ic, k, k);
    // Moves the box's corner to pixel (1, 1): 1 / k map units are one image pixel. The two pixels
    // added to the size leave such an edge on both sides, and the translation back onto the page
    // below subtracts the same amount.
    cairo_translate(ic, -ext.x_bearing + 1.0 / k, -ext.y_bearing + 1.0 / k);
    // The new context knows nothing of the first one's state, so face, matrix, font options and
    // source are carried over by hand. The getters for face and source return borrowed references,
    // so nothing is released here.
    cairo_set_font_face(ic, cairo_get_font_face(cr));
    cairo_matrix_t m;
    cairo_get_font_matrix(cr, &m);
    cairo_set_font_matrix(ic, &m);
    set_font_options(ic);
    cairo_set_source(ic, cairo_get_source(cr));
    cairo_show_glyphs(ic, pl.glyphs.data(), static_cast<int>(pl.glyphs.size()));
    cairo_destroy(ic);
    cairo_surface_flush(img);
    // The restore brings back the text colour as well as the transform: play_text sets the colour
    // once per text, and later runs would otherwise be drawn with this image as their source.
    cairo_save(cr);
    cairo_translate(cr, ext.x_bearing - 1.0 / k, ext.y_bearing - 1.0 / k);
    cairo_scale(cr, 1.0 / k, 1.0 / k);
    cairo_set_source_surface(cr, img, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

// Draws the runs of one text, each in one of three ways: colour bitmap glyphs through an enlarged
// image if `sharp_scale` is set, glyphs with their source text if clusters are wanted and present,
// plain glyphs otherwise.
void play_text(Player& pl, const PictureText& t) {
    cairo_t* cr = pl.cr;
    set_color(cr, t.color);
    for (const GlyphRun& run : t.runs) {
        // Leaving out empty runs is also what lets play_sharp_color_run read the first glyph
        // without a check.
        if (run.face >= pl.faces.size() || !pl.faces[run.face] || run.glyphs.empty()) continue;
        cairo_matrix_t m;
        // Slanted like the screen: the top of a glyph moves right by a fifth of its height.
        cairo_matrix_init(&m, run.size, 0.0, t.italic ? -0.2 * run.size : 0.0, run.size, 0.0, 0.0);
        cairo_set_font_face(cr, pl.faces[run.face]);
        cairo_set_font_matrix(cr, &m);
        pl.glyphs.clear();
        for (const PictureGlyph& g : run.glyphs) pl.glyphs.push_back({g.id, g.pos.x, g.pos.y});
        if (pl.sharp_scale > 0.0f && pl.color[run.face]) {
            play_sharp_color_run(pl, run.size);
        } else if (pl.with_clusters && !run.clusters.empty()) {
            pl.clusters.clear();
            // The byte counts must add up to the length of `utf8` and the glyph counts to the
            // number of glyphs. cairo treats a mismatch as an error, and a context in an error
            // state draws nothing more.
            for (auto [bytes, count] : run.clusters) pl.clusters.push_back({bytes, count});
            cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), pl.glyphs.data(),
                                   static_cast<int>(pl.glyphs.size()), pl.clusters.data(), static_cast<int>(pl.clusters.size()),
                                   cairo_text_cluster_flags_t{});
        } else {
            cairo_show_glyphs(cr, pl.glyphs.data(), static_cast<int>(pl.glyphs.size()));
        }
    }
}

// For images `s.text` is an index into Picture::images, `s.fill.a` the opacity and `s.bounds` the
// target box. Without a PlayedImages, with a bad index or with an empty box nothing is drawn.
void play_image(Player& pl, const Picture& pic, const Shape& s) {
    if (!pl.images || s.text >= pic.images.size() || !pic.images[s.text] || s.bounds.width() <= 0.0f || s.bounds.height() <= 0.0f) return;
    PlayedImages& played = *pl.images;
    if (played.surfaces.size() < pic.images.size()) {
        played.surfaces.resize(pic.images.size(), nullptr);
        played.tried.resize(pic.images.size(), false);
    }
    if (!played.tried[s.text]) {
        // Marked before decoding, so an image that cannot be read is tried once and not again for
        // each shape, band or tile that shows it.
        played.tried[s.text] = true;
        // The first shape to show an image settles its decoded size: a 120 × 80 box at scale 2
        // asks for a longer side of 240 pixels. The clamp keeps the request between 1 and 8192.
        const double side = std::max(s.bounds.width(), s.bounds.height()) * played.scale;
        if (auto decoded = decode_image(*pic.images[s.text], static_cast<int>(std::clamp(std::ceil(side), 1.0, 8192.0))))
            played.surfaces[s.text] = image_surface(decoded->image);
    }
    cairo_surface_t* surface = played.surfaces[s.text];
    if (!surface) return;
    cairo_t* cr = pl.cr;
    cairo_save(cr);
    cairo_rectangle(cr, s.bounds.min.x, s.bounds.min.y, s.bounds.width(), s.bounds.height());
    cairo_clip(cr);
    cairo_translate(cr, s.bounds.min.x, s.bounds.min.y);
    // Maps the decoded pixels onto the box whatever size the decoder returned: 240 pixels in a box
    // 120 wide give a factor of 0.5. Width and height are scaled separately, so the image fills
    // the box exactly.
    cairo_scale(cr, double(s.bounds.width()) / cairo_image_surface_get_width(surface),
                double(s.bounds.height()) / cairo_image_surface_get_height(surface));
    cairo_set_source_surface(cr, surface, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, s.fill.a / 255.0);
    cairo_restore(cr);
}

// Draws one shape according to its kind. Point-based kinds check `count` before they read from
// `p`, and an invisible shape returns early without touching the context. Each case leaves no path
// and no dash behind for the next shape.
void play_shape(Player& pl, const Picture& pic, const Shape& s) {
    cairo_t* cr = pl.cr;
    const base::Vec2* p = pic.points.data() + s.first;
    switch (s.kind) {
        case ShapeKind::RectFilled:
            if (s.fill.a == 0) return;
            cairo_new_path(cr);
            if (s.radius.is_zero())
                cairo_rectangle(cr, s.bounds.min.x, s.bounds.min.y, s.bounds.width(), s.bounds.height());
            else
                rounded_rect(cr, s.bounds, s.radius);
            set_color(cr, s.fill);
            cairo_fill(cr);
            return;
        case ShapeKind::RectStroke: {
            if (!s.stroke.is_visible()) return;
            const base::Rect r = s.bounds.expand(-s.stroke.width);
            cairo_new_path(cr);
            rounded_rect(cr, r, s.radius);
            stroke_path(cr, s.stroke);
            return;
        }
        case ShapeKind::Polyline:
            if (!s.stroke.is_visible() || s.count < 2) return;
            path_points(cr, p, s.count, s.closed);
            stroke_path(cr, s.stroke);
            return;
        case ShapeKind::ConvexPolygon:
            if (s.count < 3) return;
            if (s.fill.a > 0) {
                path_points(cr, p, s.count, true);
                set_color(cr, s.fill);
                cairo_fill(cr);
            }
            if (s.stroke.is_visible()) {
                // cairo_fill has consumed the path, so the outline needs it built again.
                path_points(cr, p, s.count, true);
                stroke_path(cr, s.stroke);
            }
            return;
        case ShapeKind::Bezier:
            if (!s.stroke.is_visible() || s.count < 4) return;
            cairo_new_path(cr);
            cairo_move_to(cr, p[0].x, p[0].y);
            cairo_curve_to(cr, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
            stroke_path(cr, s.stroke);
            return;
        case ShapeKind::Circle:
            if (s.count < 1 || s.radius.nw <= 0.0f) return;
            cairo_new_path(cr);
            cairo_arc(cr, p[0].x, p[0].y, s.radius.nw, 0.0, 2.0 * std::numbers::pi);
            if (s.fill.a > 0) {
                set_color(cr, s.fill);
                // Keeps the path for the outline, so the circle is not built twice.
                cairo_fill_preserve(cr);
            }
            if (s.stroke.is_visible()) stroke_path(cr, s.stroke);
            // Without a visible stroke the preserved circle would still be the current path, and
            // play_image, which adds its rectangle to whatever path there is, would clip to both.
            cairo_new_path(cr);
            return;
        case ShapeKind::Dashed: {
            // A zero dash is ruled out because cairo puts the context into an error state for a
            // pattern that is all zeros, and likewise for a negative entry, which the max on the
            // gap prevents.
            if (!s.stroke.is_visible() || s.count < 2 || s.dash <= 0.0f) return;
            // Dashes flow around corners, as on the screen.
            const double pattern[2] = {s.dash, std::max(s.gap, 0.0f)};
            path_points(cr, p, s.count, s.closed);
            cairo_set_dash(cr, pattern, 2, 0.0);
            stroke_path(cr, s.stroke);
            // The dash stays set on the context, so without this reset later outlines would come
            // out dashed too.
            cairo_set_dash(cr, nullptr, 0, 0.0);
            return;
        }
        case ShapeKind::Text:
            if (s.text < pic.texts.size()) play_text(pl, pic.texts[s.text]);
            return;
        case ShapeKind::Image:
            play_image(pl, pic, s);
            return;
    }
}

// How far beyond its box a shape may draw: glyphs reach past their text's box.
base::Rect reach_of(const Picture& pic, const Shape& s) {
    // Grown by the font size on each side. The result decides which bands, tiles or areas a shape
    // is drawn in, so a reach that is too small cuts the shape off at their edges.
    if (s.kind == ShapeKind::Text && s.text < pic.texts.size()) return s.bounds.expand(pic.texts[s.text].size);
    return s.bounds.expand(1.0f);
}

// Font options belong to a context, so each new one needs this call. Unhinted metrics keep glyph
// positions from being rounded to whole pixels.
void set_font_options(cairo_t* cr) {
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

// Sets up a context for playing a picture. `images` stays null and `sharp_scale` 0, which means no
// images and colour glyphs drawn directly, until the caller sets them.
Player make_player(cairo_t* cr, const Picture& pic, bool clusters) {
    Player pl;
    pl.cr = cr;
    pl.with_clusters = clusters;
    pl.faces.reserve(pic.faces.size());
    for (const PictureFace& f : pic.faces) {
        pl.faces.push_back(cairo_face_for(f));
        pl.color.push_back(f.color);
    }
    set_font_options(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    return pl;
}

bool cancelled(PictureProgress* progress) { return progress && progress->stop.stop_requested(); }
void report(PictureProgress* progress, double fraction) {
    if (progress) progress->done.store(static_cast<float>(std::clamp(fraction, 0.0, 1.0)), std::memory_order_relaxed);
}

// The map point at the file's top-left corner.
base::Vec2 origin_of(const Picture& pic, const PictureOptions& o) {
    // The margin is in map units and so grows with the scale. Bounds whose min lies beyond their
    // max mean an empty picture; its origin is then just the margin before zero.
    return pic.bounds.min.x <= pic.bounds.max.x ? pic.bounds.min - base::Vec2{o.margin, o.margin} : base::Vec2{-o.margin, -o.margin};
}

// cairo's own text is English; what failed is said first, in German.
std::string status_text(cairo_status_t s) { return std::string("Zeichnen mit cairo fehlgeschlagen: ") + cairo_status_to_string(s); }

//----- [SECTION] PNG in bands -----

struct PngOut {
    std::string bytes;
};

void png_write(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
    out->bytes.append(reinterpret_cast<const char*>(data), length);
}
void png_flush(png_structp) {}

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Also right after a partial set-up: libpng accepts null here, so each early return in
    // render_png can rely on it.
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

// Draws the picture in horizontal bands, so memory depends on the band size and not on the height.
// The same tile surfaces serve each band in turn: clear, draw the shapes listed for the band, hand
// the rows to libpng.
std::expected<std::string, std::string> render_png(const Picture& pic, const PictureOptions& o, PictureProgress* progress) {
    if (std::string err = check_picture_size(pic, PictureFormat::Png, o); !err.empty()) return std::unexpected(err);
    const PictureSize size = picture_size(pic, o);
    const int w = size.width, h = size.height;
    // Four bytes a pixel: with 4,000,000 band bytes a width of 1000 gives bands of 1000 rows. A
    // height of 2500 then takes (2500 + 999) / 1000 = 3 bands, the last with 500 rows.
    // picture_size returns at least 1, so the division is defined.
    const int band_h = static_cast<int>(std::clamp<std::size_t>(o.band_bytes / (std::size_t(w) * 4), 1, 4096));
    // A band wider than a tile is drawn in tiles side by side.
    const int tile_w = std::clamp(o.tile_width, 1, 16384);
    const int bands = (h + band_h - 1) / band_h;
    const base::Vec2 origin = origin_of(pic, o);

    // Which shapes reach into each band, so that a band draws only its own.
    std::vector<std::vector<std::uint32_t>> in_band(static_cast<std::size_t>(bands));
    // Lives outside the band loop, so an image that spans several bands or tiles is decoded once.
    PlayedImages images;
    images.scale = o.scale;
    for (std::uint32_t i = 0; i < pic.shapes.size(); ++i) {
        const base::Rect r = reach_of(pic, pic.shapes[i]);
        // At scale 2 with bands of 1000 rows, a shape from 400 to 600 below the origin covers
        // pixels 800 to 1200 and goes into bands 0 and 1. Shapes are added in rising index order,
        // which keeps the painting order within a band.
        const int b0 = std::clamp(static_cast<int>(std::floor((r.min.y - origin.y) * o.scale / static_cast<float>(band_h))), 0, bands - 1);
        const int b1 = std::clamp(static_cast<int>(std::floor((r.max.y - origin.y) * o.scale / static_cast<float>(band_h))), 0, bands - 1);
        for (int b = b0; b <= b1; ++b) in_band[static_cast<std::size_t>(b)].push_back(i);
    }

    PngOut out;
    PngWriter wr;
    wr.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!wr.png) return std::unexpected(std::string("PNG-Encoder nicht verfügbar"));
    wr.info = png_create_info_struct(wr.png);
    if (!wr.info) return std::unexpected(std::string("PNG-Encoder nicht verfügbar"));
    std::vector<cairo_surface_t*> tiles;
    auto free_tiles = [&] {
        for (cairo_surface_t* t : tiles) cairo_surface_destroy(t);
        tiles.clear();
    };
    // libpng reports errors by jumping back to this point, so it has to be set before the writing
    // calls below. The tiles are plain pointers and are released by hand.
    if (setjmp(png_jmpbuf(wr.png))) {
        free_tiles();
        return std::unexpected(std::string("PNG-Kodierung fehlgeschlagen"));
    }
    png_set_write_fn(wr.png, &out, png_write, png_flush);
    // Maps are mostly flat colour: fast compression loses little.
    png_set_compression_level(wr.png, 2);
    // Stores each byte as its difference from the pixel to the left, so a stretch of one colour
    // becomes zeros, which compress well.
    png_set_filter(wr.png, 0, PNG_FILTER_SUB);
    png_set_IHDR(wr.png, wr.info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(wr.png, wr.info);

    const int tile_count = (w + tile_w - 1) / tile_w;
    for (int t = 0; t < tile_count; ++t) {
        // The last tile takes what is left: a width of 40000 with tiles of 16384 gives three, the
        // last 7232 wide. The widths thus add up to exactly `w`, which the row buffer relies on.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::min(tile_w, w - t * tile_w), band_h);
        tiles.push_back(s);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            const std::string err = status_text(cairo_surface_status(s));
            free_tiles();
            return std::unexpected(err);
        }
    }
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
    const base::Rgba bg = o.background;
    for (int b = 0; b < bands; ++b) {
        if (cancelled(progress)) {
            free_tiles();
            return std::unexpected(std::string(kPictureCancelled));
        }
        const int y0 = b * band_h;
        const int rows = std::min(band_h, h - y0);
        for (int t = 0; t < tile_count; ++t) {
            cairo_t* cr = cairo_create(tiles[static_cast<std::size_t>(t)]);
            // Covers what the previous band left on the surface. The alpha of the background is
            // not used, as the file has no alpha channel.
            cairo_set_source_rgb(cr, bg.r / 255.0, bg.g / 255.0, bg.b / 255.0);
            cairo_paint(cr);
            // cairo applies the transform added last first: a map point loses the origin, is
            // scaled, then moves by the tile offset. With origin -20, scale 2 and tiles of 1000,
            // map x 600 becomes 620, then 1240, then 240 in tile 1.
            cairo_translate(cr, -double(t) * tile_w, -double(y0));
            cairo_scale(cr, o.scale, o.scale);
            cairo_translate(cr, -origin.x, -origin.y);
            Player pl = make_player(cr, pic, false);
            pl.images = &images;
            const base::Rect tile{
                {origin.x + float(t) * static_cast<float>(tile_w) / o.scale, origin.y + float(y0) / o.scale},
                {origin.x + float(t + 1) * static_cast<float>(tile_w) / o.scale, origin.y + float(y0 + band_h) / o.scale}};
            for (std::uint32_t i : in_band[static_cast<std::size_t>(b)]) {
                const Shape& s = pic.shapes[i];
                if (tile_count > 1 && !reach_of(pic, s).intersects(tile)) continue;
                play_shape(pl, pic, s);
            }
            cairo_destroy(cr);
            // Finishes cairo's pending drawing before the pixels are read directly below.
            cairo_surface_flush(tiles[static_cast<std::size_t>(t)]);
        }
        // Joins the tiles side by side into one row of RGB bytes. Only `rows` lines are read,
        // since the last band may be lower than the surfaces.
        for (int y = 0; y < rows; ++y) {
            png_byte* o_px = row.data();
            for (int t = 0; t < tile_count; ++t) {
                cairo_surface_t* s = tiles[static_cast<std::size_t>(t)];
                const unsigned char* data = cairo_image_surface_get_data(s);
                const int stride = cairo_image_surface_get_stride(s);
                const int tw = cairo_image_surface_get_width(s);
                const auto* px = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
                for (int x = 0; x < tw; ++x) {
                    const std::uint32_t v = px[x];  // x RRGGBB in the machine's byte order
                    o_px[0] = static_cast<png_byte>(v >> 16);
                    o_px[1] = static_cast<png_byte>(v >> 8);
                    o_px[2] = static_cast<png_byte>(v);
                    o_px += 3;
                }
            }
            png_write_row(wr.png, row.data());
        }
        report(progress, double(b + 1) / bands);
    }
    free_tiles();
    png_write_end(wr.png, nullptr);
    // `bytes` is a member, so a plain return would copy the whole file instead of moving it.
    return std::move(out.bytes);
}

//----- [SECTION] SVG and PDF -----

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// cairo draws SVG glyphs as outlines (the same shapes in every viewer);
// the text itself goes on top in transparent text elements, row by row,
// stretched over the drawn glyphs, so it can be selected and searched.
std::string svg_text_layer(const Picture& pic, const PictureOptions& o) {
    // These elements stand outside cairo's own transform, so positions and lengths are converted
    // to page units here: a baseline 100 units right of the origin at scale 2 lands at x = 200.
    const base::Vec2 origin = origin_of(pic, o);
    std::string layer = "<g id=\"text\" fill-opacity=\"0\" font-family=\"sans-serif\" xml:space=\"preserve\">\n";
    char buf[160];
    for (const PictureText& t : pic.texts) {
        for (const PictureText::Row& r : t.rows) {
            if (r.text.empty() || r.width <= 0.0f) continue;
            const double x = (r.baseline.x - origin.x) * o.scale, y = (r.baseline.y - origin.y) * o.scale;
            std::snprintf(buf, sizeof buf,
                          "<text x=\"%.2f\" y=\"%.2f\" font-size=\"%.2f\" textLength=\"%.2f\" lengthAdjust=\"spacingAndGlyphs\">", x, y,
                          t.size * o.scale, r.width * o.scale);
            layer += buf;
            base::append_escaped_markup(layer, r.text, base::LineFeed::Drop);
            layer += "</text>\n";
        }
    }
    layer += "</g>\n";
    return layer;
}

// Plays the shapes in order onto one SVG or PDF surface that writes into `bytes`. For SVG the
// selectable text layer is added afterwards to the finished file.
std::expected<std::string, std::string> render_vector(const Picture& pic, PictureFormat format, const PictureOptions& o,
                                                      PictureProgress* progress) {
    if (std::string err = check_picture_size(pic, format, o); !err.empty()) return std::unexpected(err);
    const base::Vec2 origin = origin_of(pic, o);
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    // Margins count on both sides and scale with the map: 100 units with a margin of 20 at scale 2
    // give 200 + 80 = 280. An empty picture still gets a page of its margins.
    const double w = (pic.bounds.max.x >= pic.bounds.min.x ? pic.bounds.width() : 0.0f) * o.scale + 2.0 * o.margin * o.scale;
    const double h = (pic.bounds.max.y >= pic.bounds.min.y ? pic.bounds.height() : 0.0f) * o.scale + 2.0 * o.margin * o.scale;
    if (format == PictureFormat::Svg) {
        surface = cairo_svg_surface_create_for_stream(append_bytes, &bytes, w, h);
        // Sized in pixels like the PNG: in points a browser shows it 1.33 × larger.
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    } else {
        surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, w, h);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Zindrel:Mind");
            if (!o.title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, o.title.c_str());
        }
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const std::string err = status_text(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return std::unexpected(err);
    }
    cairo_t* cr = cairo_create(surface);
    const base::Rgba bg = o.background;
    cairo_set_source_rgb(cr, bg.r / 255.0, bg.g / 255.0, bg.b / 255.0);
    cairo_paint(cr);
    cairo_scale(cr, o.scale, o.scale);
    cairo_translate(cr, -origin.x, -origin.y);
    Player pl = make_player(cr, pic, format == PictureFormat::Pdf);
    PlayedImages images;
    images.scale = o.scale * 2.0;  // a printed page or a zoomed drawing stays sharp
    pl.images = &images;
    // Colour glyphs at four times the size they have in the file (whose unit
    // is a pixel at 96 per inch): sharp on a 4× zoom or a 384 dpi print.
    pl.sharp_scale = 4.0f * o.scale;
    bool stopped = false;
    const std::size_t n = pic.shapes.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Checks for cancellation at shape 0 and each 1024th after it. Drawing counts for 0.9 of
        // the progress; the rest is reported once the file is complete. With no shapes the loop
        // never runs, so `n` is not divided by.
        if ((i & 1023) == 0) {
            if (cancelled(progress)) {
                stopped = true;
                break;
            }
            report(progress, 0.9 * double(i) / double(n));
        }
        play_shape(pl, pic, pic.shapes[i]);
    }
    // Read before the context is destroyed. Finishing the surface writes the end of the file and
    // can fail on its own, hence the second status; the result is complete only after that call,
    // and the surface must be gone before `bytes` is handed on.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (stopped) return std::unexpected(std::string(kPictureCancelled));
    if (drawn != CAIRO_STATUS_SUCCESS) return std::unexpected(status_text(drawn));
    if (finished != CAIRO_STATUS_SUCCESS) return std::unexpected(status_text(finished));
    if (format == PictureFormat::Svg) {
        // Searches from the end, as the closing tag of the document is the last one. Inserted just
        // before it, the text layer lies on top of the drawing.
        const std::size_t end = bytes.rfind("</svg>");
        if (end == std::string::npos) return std::unexpected(std::string("SVG unvollständig"));
        bytes.insert(end, svg_text_layer(pic, o));
    }
    report(progress, 1.0);
    return bytes;
}

}  // namespace

// Plays the shapes that reach into `area`, given in map units, onto a context the caller owns and
// has already transformed. No PlayedImages is set, so image shapes are left out.
void draw_picture(cairo_t* cr, const Picture& pic, base::Rect area, bool text_clusters) {
    Player pl = make_player(cr, pic, text_clusters);
    for (const Shape& s : pic.shapes)
        if (reach_of(pic, s).intersects(area)) play_shape(pl, pic, s);
}

// Rounds up, so a fraction of a pixel still gets a row or column: 100.2 wide with a margin of 20
// at scale 1.5 is 210.3, hence 211. The cap keeps the conversion to int in range, and the result
// is at least 1 × 1.
PictureSize picture_size(const Picture& pic, const PictureOptions& o) {
    const bool empty = !(pic.bounds.max.x >= pic.bounds.min.x && pic.bounds.max.y >= pic.bounds.min.y);
    const double w = (empty ? 0.0 : double(pic.bounds.width())) + 2.0 * o.margin;
    const double h = (empty ? 0.0 : double(pic.bounds.height())) + 2.0 * o.margin;
    auto px = [&](double v) { return static_cast<int>(std::min(std::ceil(v * o.scale), 2.0e9)); };
    return {std::max(1, px(w)), std::max(1, px(h))};
}

// Returns an empty string if the picture fits, otherwise a message for the user that names the
// largest scale that would fit, if there is one.
std::string check_picture_size(const Picture& pic, PictureFormat format, const PictureOptions& o) {
    const PictureSize s = picture_size(pic, o);
    const bool png = format == PictureFormat::Png;
    const int limit = png ? kMaxPictureSide : kMaxVectorSide;
    if (s.width <= limit && s.height <= limit) return {};
    // The largest scale at which the longer side fits: whole ten per cent for
    // PNG as the export window offers them, whole per cent for vector files.
    const double longer = static_cast<double>(std::max(s.width, s.height)) / std::max(o.scale, 0.001f);
    const int step = png ? 10 : 1;
    // For example, 30000 units against a limit of 10000 allow 33.3 %, which becomes 30 in steps of
    // ten. If the loop below finds no fitting step, `fits` ends below `step` and the message says
    // that no scale will do.
    int fits = static_cast<int>(std::floor(limit / longer * 100.0 / step)) * step;
    // The margin and the rounding up to whole units may still tip it over.
    for (PictureOptions at = o; fits >= step; fits -= step) {
        at.scale = static_cast<float>(fits) / 100.0f;
        const PictureSize fitted = picture_size(pic, at);
        if (fitted.width <= limit && fitted.height <= limit) break;
    }
    char buf[400];
    if (png && fits >= step) {
        std::snprintf(buf, sizeof buf,
                      "Das Bild wäre %d × %d Pixel groß, erlaubt sind höchstens %d Pixel je Seite. "
                      "Bitte einen kleineren Maßstab wählen (höchstens %d %%) oder als SVG oder PDF exportieren.",
                      s.width, s.height, limit, fits);
    } else if (png) {
        std::snprintf(buf, sizeof buf,
                      "Das Bild wäre %d × %d Pixel groß, erlaubt sind höchstens %d Pixel je Seite. "
                      "Die Map ist auch bei 10 %% zu groß: bitte als SVG oder PDF exportieren.",
                      s.width, s.height, limit);
    } else if (fits >= step) {
        std::snprintf(buf, sizeof buf,
                      "Die Seite wäre %d × %d Punkte groß, SVG und PDF fassen höchstens %d Punkte je Seite. "
                      "Bitte einen kleineren Maßstab wählen (höchstens %d %%) oder Zweige einklappen.",
                      s.width, s.height, limit, fits);
    } else {
        std::snprintf(buf, sizeof buf,
                      "Die Seite wäre %d × %d Punkte groß, SVG und PDF fassen höchstens %d Punkte je Seite. "
                      "Die Map ist auch bei 1 %% zu groß: bitte Zweige einklappen.",
                      s.width, s.height, limit);
    }
    return buf;
}

std::expected<std::string, std::string> render_picture(const Picture& picture, PictureFormat format, const PictureOptions& options,
                                                       PictureProgress* progress) {
    // Written as a negated comparison so that NaN is refused too; the second test refuses
    // infinity. The size calculations further down rely on a positive, finite scale.
    if (!(options.scale > 0.0f) || !std::isfinite(options.scale)) return std::unexpected(std::string("Maßstab ungültig"));
    switch (format) {
        case PictureFormat::Png:
            return render_png(picture, options, progress);
        case PictureFormat::Svg:
        case PictureFormat::Pdf:
            return render_vector(picture, format, options, progress);
    }
    return std::unexpected(std::string("Format unbekannt"));
}

}  // namespace ui
