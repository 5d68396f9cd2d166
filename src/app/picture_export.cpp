/*
 * Turns a sheet into a picture file in two steps: the sheet is laid out and painted into a
 * ui::Picture, then that picture is encoded and put in place of the target file. record_for_export
 * does the first step with its checks, write_picture the second, and export_picture runs them in a
 * row. Between the steps passes a RecordedPicture, a picture with its options. Errors come back as
 * strings in std::expected, and a failed check or rendering returns before the target is touched.
 */
#include "app/picture_export.h"

#include <algorithm>
#include <cmath>

#include "app/images.h"
#include "canvas/map_paint.h"
#include "io/file_access.h"
#include "layout/map_layout.h"
#include "layout/style.h"
#include "ui/painter.h"

namespace app {

// The extension is compared in lower case, so "Map.PNG" gives Png; a path without an extension
// matches none of the three.
std::optional<ui::PictureFormat> picture_format_of(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII letters,
    // hence the unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png") return ui::PictureFormat::Png;
    if (ext == ".svg") return ui::PictureFormat::Svg;
    if (ext == ".pdf") return ui::PictureFormat::Pdf;
    return std::nullopt;
}

float default_picture_scale(ui::PictureFormat format) { return format == ui::PictureFormat::Png ? 2.0f : 1.0f; }

ui::Picture record_sheet(ui::TextSystem& text, const model::Sheet& sheet, const std::vector<theme::Theme>& themes,
                         const layout::Fonts& fonts, model::Date today, std::optional<bool> notes, ui::ImageStore* images) {
    // The sheet's tables share their storage with the document: a copy with
    // other note settings costs no more than its scalars.
    model::Sheet shown = sheet;
    // Without a value the sheet's own setting stays.
    if (notes) shown.show_notes = *notes;
    const theme::Theme& theme = theme::select(themes, shown.theme);
    // Zoom 1: the picture is in map units, and the file's scale multiplies it.
    const layout::MapLayout l = layout::compute(text, shown, theme, fonts, 1.0f);
    ui::Picture picture;
    constexpr float far = 1.0e9f;  // nothing of the map is culled
    ui::Painter painter(nullptr, {{-far, -far}, {far, far}});
    painter.set_picture(&picture);
    painter.set_images(images);
    canvas::MapMarks marks;
    marks.exporting = true;
    canvas::PaintScratch scratch;
    // The zoom must be the 1.0f the layout was computed with, or shapes and positions would
    // disagree.
    canvas::paint_map(painter, text, shown, theme, l, 1.0f, today, marks, scratch);
    return picture;
}

ui::PictureOptions picture_options(const model::Sheet& sheet, const std::vector<theme::Theme>& themes, const PictureRequest& request) {
    ui::PictureOptions o;
    o.scale = request.scale;
    o.margin = 50.0f;
    o.background = layout::background(sheet, theme::select(themes, sheet.theme));
    // Opaque whatever alpha the sheet or theme gives.
    o.background.a = 255;
    o.title = sheet.title;
    return o;
}

std::expected<void, std::string> write_picture(const ui::Picture& picture, ui::PictureFormat format, const ui::PictureOptions& options,
                                               const std::filesystem::path& path, ui::PictureProgress* progress) {
    auto bytes = ui::render_picture(picture, format, options, progress);
    if (!bytes) return std::unexpected(bytes.error());
    // Last point where a stop counts: one that arrives after the rendering still keeps the old
    // file, one after this check does not.
    if (progress && progress->stop.stop_requested()) return std::unexpected(std::string(ui::kPictureCancelled));
    // A bare file name such as "map.png" has no parent, so there is no folder to create.
    if (path.has_parent_path()) {
        std::error_code ec;
        // The error_code overload reports failure without an exception; ec is not read, and the
        // result returned is that of the replace below.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // Through the same atomic replace as every other file we write.
    return io::replace_file(path, *bytes);
}

std::expected<RecordedPicture, std::string> record_for_export(ui::TextSystem& text, const model::Document& doc, std::size_t sheet_index,
                                                              const PictureRequest& request, const layout::Fonts& fonts,
                                                              model::Date today) {
    // The index counts from 0 and the message from 1: index 3 in a document of 3 sheets reports
    // sheet 4 of 3.
    if (sheet_index >= doc.sheets.size()) {
        return std::unexpected("Blatt " + std::to_string(sheet_index + 1) + " gibt es nicht (die Datei hat " +
                               std::to_string(doc.sheets.size()) + ")");
    }
    // The negated comparison also catches NaN, for which every ordering test is false; isfinite
    // then rejects infinity.
    if (!(request.scale > 0.0f) || !std::isfinite(request.scale)) return std::unexpected(std::string("Maßstab ungültig"));
    const std::vector<theme::Theme> themes = theme::all_themes();
    const model::Sheet& sheet = doc.sheets[sheet_index];
    ui::ImageStore images;
    // The store must be filled before record_sheet paints with it.
    provide_images(images, doc);
    RecordedPicture recorded{record_sheet(text, sheet, themes, fonts, today, request.notes, &images),
                             picture_options(sheet, themes, request)};
    if (std::string too_big = ui::check_picture_size(recorded.picture, request.format, recorded.options); !too_big.empty())
        return std::unexpected(std::move(too_big));
    return recorded;
}

std::expected<void, std::string> export_picture(ui::TextSystem& text, const model::Document& doc, std::size_t sheet_index,
                                                const std::filesystem::path& path, const PictureRequest& request,
                                                const layout::Fonts& fonts, model::Date today) {
    auto recorded = record_for_export(text, doc, sheet_index, request, fonts, today);
    if (!recorded) return std::unexpected(recorded.error());
    // No progress is passed, so write_picture skips its stop check.
    return write_picture(recorded->picture, request.format, recorded->options, path);
}

}  // namespace app
