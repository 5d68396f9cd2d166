// Pictures of a whole sheet in files: PNG, SVG and PDF, at a chosen scale,
// with a margin and the map's background, whatever the window shows.
//
// Recording (layout and text) happens on the thread that owns the text
// system; rendering and writing the file may happen on any thread.
#pragma once
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "layout/font_list.h"
#include "model/date.h"
#include "model/document.h"
#include "theme/themes.h"
#include "ui/cairo_export.h"
#include "ui/image_store.h"
#include "ui/text.h"

namespace app {

struct PictureRequest {
    ui::PictureFormat format = ui::PictureFormat::Png;
    float scale = 2.0f;         // 1, 2 or 3 in the export window; any positive value from the command line
    std::optional<bool> notes;  // show notes under their topics; none: as the sheet shows them
};

// The format an output path asks for by its extension; none for any other.
[[nodiscard]] std::optional<ui::PictureFormat> picture_format_of(const std::filesystem::path& path);
// The default scale of a format: 200 % for PNG, 100 % for vector files.
[[nodiscard]] float default_picture_scale(ui::PictureFormat format);

// The sheet laid out at zoom 1 and painted as for an export (no selection,
// hover or knobs) into a picture.
[[nodiscard]] ui::Picture record_sheet(ui::TextSystem& text, const model::Sheet& sheet, const std::vector<theme::Theme>& themes,
                                       const layout::Fonts& fonts, model::Date today, std::optional<bool> notes,
                                       ui::ImageStore* images = nullptr);

// The options a sheet's picture is rendered with.
[[nodiscard]] ui::PictureOptions picture_options(const model::Sheet& sheet, const std::vector<theme::Theme>& themes,
                                                 const PictureRequest& request);

// Renders and replaces the file through a temporary file next to it, so a
// failed or cancelled export leaves no partial file and the old one intact.
[[nodiscard]] std::expected<void, std::string> write_picture(const ui::Picture& picture, ui::PictureFormat format,
                                                             const ui::PictureOptions& options, const std::filesystem::path& path,
                                                             ui::PictureProgress* progress = nullptr);

struct RecordedPicture {
    ui::Picture picture;
    ui::PictureOptions options;
};

// Sheet `sheet_index` recorded for a file of the request's format and scale,
// or why it cannot be: no such sheet, an invalid scale, or a picture larger
// than the format holds (known before the long part, the rendering).
[[nodiscard]] std::expected<RecordedPicture, std::string> record_for_export(ui::TextSystem& text, const model::Document& doc,
                                                                            std::size_t sheet_index, const PictureRequest& request,
                                                                            const layout::Fonts& fonts, model::Date today);

// Everything at once on this thread: sheet `sheet_index` of the document to the file.
[[nodiscard]] std::expected<void, std::string> export_picture(ui::TextSystem& text, const model::Document& doc, std::size_t sheet_index,
                                                              const std::filesystem::path& path, const PictureRequest& request,
                                                              const layout::Fonts& fonts, model::Date today);

}  // namespace app
