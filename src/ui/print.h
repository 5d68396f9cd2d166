// Printing a recorded picture through GTK's print dialog (GtkPrintOperation):
// the system's printers and "Print to File" (PDF), paper size and
// orientation from the dialog, and a tab of our own for how the map fills
// the paper: scaled to fit one page, or spread over several pages at a
// chosen scale, with the page count shown as the paper changes.
//
// How pages are cut (print_pages) is plain arithmetic, apart from GTK, so
// it is tested and measured without a dialog.
#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ui/cairo_export.h"

namespace ui {

enum class PrintFit : std::uint8_t {
    OnePage,  // the whole map scaled to fit one page
    Pages,    // the map at `percent` over as many pages as it needs
};

struct PrintRequest {
    std::string title;                              // the job's name, as the printer queue shows it
    PrintFit fit = PrintFit::OnePage;               // the dialog's tab starts with it
    int percent = 100;                              // scale for PrintFit::Pages: points on paper per 100 map units
    float margin_mm = 10.0f;                        // space kept free inside the printable area on every side
    std::optional<std::filesystem::path> pdf_file;  // none: the dialog; else written there as PDF without asking
};

// What became of a print.
enum class PrintResult : std::uint8_t { Printed, Cancelled };

// How the map is cut into pages. All sizes in points.
struct PrintPages {
    int columns = 1;
    int rows = 1;
    float scale = 1.0f;  // points per map unit
    base::Vec2 offset;   // where the map's area starts on each page's printable part (centring)
    [[nodiscard]] int count() const { return columns * rows; }
};

// The pages for a map area `map` (map units) on paper whose printable part
// is `page` (points, margins not yet taken off), with `margin_mm` kept free
// on each side. Never less than one page; a page too small for anything
// counts as one.
[[nodiscard]] PrintPages print_pages(base::Vec2 map, base::Vec2 page, PrintFit fit, int percent, float margin_mm);

// The map's area a picture prints: its painted area plus `options.margin`.
[[nodiscard]] base::Rect print_area(const Picture& picture, const PictureOptions& options);

// The dialog, or the PDF file of the request without one. Blocks until the
// job is handed to the printer system (GTK shows its progress with a cancel
// button while pages are drawn). The error text says what failed, in German.
[[nodiscard]] std::expected<PrintResult, std::string> print_picture(const Picture& picture, const PictureOptions& options,
                                                                    PrintRequest& request);

}  // namespace ui
