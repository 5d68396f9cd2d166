// Index
//   [SECTION] Cutting the map into pages
//   [SECTION] The dialog's tab of our own
//   [SECTION] Drawing the pages
//   [SECTION] The print operation
#include "ui/print.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/gtk_session.h"
#include "ui/services.h"

namespace ui {

namespace {

constexpr float kPointsPerMm = 72.0f / 25.4f;

}  // namespace

//----- [SECTION] Cutting the map into pages -----

base::Rect print_area(const Picture& picture, const PictureOptions& options) {
    const bool empty = !(picture.bounds.max.x >= picture.bounds.min.x && picture.bounds.max.y >= picture.bounds.min.y);
    const base::Rect painted = empty ? base::Rect{{0.0f, 0.0f}, {0.0f, 0.0f}} : picture.bounds;
    return painted.expand(options.margin);
}

PrintPages print_pages(base::Vec2 map, base::Vec2 page, PrintFit fit, int percent, float margin_mm) {
    PrintPages p;
    const float margin = std::max(margin_mm, 0.0f) * kPointsPerMm;
    // What is left of the page inside the margins; a point at least, so
    // that paper smaller than its margins still gives a page, not a division by zero.
    const base::Vec2 room{std::max(page.x - 2.0f * margin, 1.0f), std::max(page.y - 2.0f * margin, 1.0f)};
    const base::Vec2 size{std::max(map.x, 1.0f), std::max(map.y, 1.0f)};
    switch (fit) {
        case PrintFit::OnePage:
            p.scale = std::min(room.x / size.x, room.y / size.y);
            p.offset = {margin + (room.x - size.x * p.scale) * 0.5f, margin + (room.y - size.y * p.scale) * 0.5f};
            return p;
        case PrintFit::Pages: {
            p.scale = static_cast<float>(std::clamp(percent, 1, 10000)) / 100.0f;
            // A thousandth of a point over a page is no reason for another sheet of paper.
            const auto pieces = [](float length, float per_page) {
                return std::max(1, static_cast<int>(std::ceil(length / per_page - 1e-3f)));
            };
            p.columns = pieces(size.x * p.scale, room.x);
            p.rows = pieces(size.y * p.scale, room.y);
            p.offset = {margin, margin};
            return p;
        }
    }
    return p;
}

namespace {

//----- [SECTION] The dialog's tab of our own -----

struct PrintJob {
    const Picture* picture = nullptr;
    const PictureOptions* options = nullptr;
    PrintRequest* request = nullptr;
    base::Rect area;                        // the map's area that prints, map units
    PrintPages pages;                       // as cut for the printer's page
    base::Vec2 page;                        // the printable part of the page, points
    base::Vec2 shown_page{595.0f, 842.0f};  // the same for the paper the dialog shows now (A4 until it says)
    GtkWidget* one_page = nullptr;          // the tab's widgets, alive while the dialog is
    GtkWidget* spread = nullptr;
    GtkWidget* percent = nullptr;
    GtkWidget* margin = nullptr;
    GtkWidget* count = nullptr;
    GtkPageSetup* used_setup = nullptr;  // the paper and orientation the job printed on (owned)
};

// The choices on the tab, over the request's.
PrintRequest chosen(const PrintJob& job) {
    PrintRequest r = *job.request;
    if (!job.one_page) return r;
    r.fit = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(job.one_page)) ? PrintFit::OnePage : PrintFit::Pages;
    r.percent = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(job.percent));
    r.margin_mm = static_cast<float>(gtk_spin_button_get_value(GTK_SPIN_BUTTON(job.margin)));
    return r;
}

void show_count(PrintJob& job) {
    if (!job.count) return;
    const PrintRequest r = chosen(job);
    const PrintPages p = print_pages(job.area.size(), job.shown_page, r.fit, r.percent, r.margin_mm);
    char text[128];
    if (r.fit == PrintFit::OnePage)
        std::snprintf(text, sizeof text, "1 Seite, Maßstab %d %%", static_cast<int>(std::lround(p.scale * 100.0f)));
    else if (p.count() == 1)
        std::snprintf(text, sizeof text, "1 Seite");
    else
        std::snprintf(text, sizeof text, "%d Seiten (%d × %d)", p.count(), p.columns, p.rows);
    gtk_label_set_text(GTK_LABEL(job.count), text);
    gtk_widget_set_sensitive(job.percent, r.fit == PrintFit::Pages);
}

void on_choice_changed(GtkWidget*, gpointer data) { show_count(*static_cast<PrintJob*>(data)); }

GtkWidget* labelled(const char* text, GtkWidget* field) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(row), gtk_label_new(text), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), field, FALSE, FALSE, 0);
    return row;
}

GObject* create_tab(GtkPrintOperation*, gpointer data) {
    auto& job = *static_cast<PrintJob*>(data);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    job.one_page = gtk_radio_button_new_with_label(nullptr, "Auf eine Seite einpassen");
    job.spread = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(job.one_page), "Auf mehrere Seiten verteilen");
    job.percent = gtk_spin_button_new_with_range(10, 1000, 10);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(job.percent), job.request->percent);
    job.margin = gtk_spin_button_new_with_range(0, 50, 1);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(job.margin), job.request->margin_mm);
    job.count = gtk_label_new("");
    gtk_widget_set_halign(job.count, GTK_ALIGN_START);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(job.request->fit == PrintFit::OnePage ? job.one_page : job.spread), TRUE);
    gtk_box_pack_start(GTK_BOX(box), job.one_page, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), job.spread, FALSE, FALSE, 0);
    GtkWidget* scale_row = labelled("Maßstab (%)", job.percent);
    gtk_widget_set_margin_start(scale_row, 24);
    gtk_box_pack_start(GTK_BOX(box), scale_row, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), labelled("Rand (mm)", job.margin), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), job.count, FALSE, FALSE, 0);
    g_signal_connect(job.one_page, "toggled", G_CALLBACK(on_choice_changed), &job);
    g_signal_connect(job.percent, "value-changed", G_CALLBACK(on_choice_changed), &job);
    g_signal_connect(job.margin, "value-changed", G_CALLBACK(on_choice_changed), &job);
    show_count(job);
    gtk_widget_show_all(box);
    return G_OBJECT(box);
}

void update_tab(GtkPrintOperation*, GtkWidget*, GtkPageSetup* setup, GtkPrintSettings*, gpointer data) {
    auto& job = *static_cast<PrintJob*>(data);
    if (!setup) return;
    // The page without the printer's own margins, as the paper and orientation now chosen give it.
    job.shown_page = {static_cast<float>(gtk_page_setup_get_page_width(setup, GTK_UNIT_POINTS)),
                      static_cast<float>(gtk_page_setup_get_page_height(setup, GTK_UNIT_POINTS))};
    show_count(job);
}

void apply_tab(GtkPrintOperation*, GtkWidget*, gpointer data) {
    auto& job = *static_cast<PrintJob*>(data);
    *job.request = chosen(job);
    // The widgets go with the dialog; the drawing reads the request.
    job.one_page = job.spread = job.percent = job.margin = job.count = nullptr;
}

//----- [SECTION] Drawing the pages -----

void begin_print(GtkPrintOperation* op, GtkPrintContext* context, gpointer data) {
    auto& job = *static_cast<PrintJob*>(data);
    job.page = {static_cast<float>(gtk_print_context_get_width(context)), static_cast<float>(gtk_print_context_get_height(context))};
    if (GtkPageSetup* setup = gtk_print_context_get_page_setup(context); setup && !job.used_setup)
        job.used_setup = gtk_page_setup_copy(setup);
    job.pages = print_pages(job.area.size(), job.page, job.request->fit, job.request->percent, job.request->margin_mm);
    gtk_print_operation_set_n_pages(op, job.pages.count());
}

void draw_page(GtkPrintOperation*, GtkPrintContext* context, gint page_nr, gpointer data) {
    const auto& job = *static_cast<const PrintJob*>(data);
    const PrintPages& p = job.pages;
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    const int column = page_nr % p.columns, row = page_nr / p.columns;
    const float margin = std::max(job.request->margin_mm, 0.0f) * kPointsPerMm;
    // The part of the map on this page: a page's room in map units, the last ones cut at the map's edge.
    const base::Vec2 piece{std::max(job.page.x - 2.0f * margin, 1.0f) / p.scale, std::max(job.page.y - 2.0f * margin, 1.0f) / p.scale};
    base::Rect part{{job.area.min.x + piece.x * static_cast<float>(column), job.area.min.y + piece.y * static_cast<float>(row)}, {}};
    part.max = {std::min(part.min.x + piece.x, job.area.max.x), std::min(part.min.y + piece.y, job.area.max.y)};
    if (p.count() == 1) part = job.area;
    cairo_save(cr);
    cairo_translate(cr, p.offset.x, p.offset.y);
    cairo_scale(cr, p.scale, p.scale);
    cairo_translate(cr, -part.min.x, -part.min.y);
    cairo_rectangle(cr, part.min.x, part.min.y, part.width(), part.height());
    cairo_clip(cr);
    const base::Rgba bg = job.options->background;
    cairo_set_source_rgb(cr, bg.r / 255.0, bg.g / 255.0, bg.b / 255.0);
    cairo_paint(cr);
    draw_picture(cr, *job.picture, part, true);
    cairo_restore(cr);
}

//----- [SECTION] The print operation -----

// The printer, paper and orientation last chosen, for the next print of this session.
struct Remembered {
    GtkPrintSettings* settings = nullptr;
    GtkPageSetup* setup = nullptr;
};
Remembered& remembered() {
    static Remembered r;  // owned for the whole process, like GTK itself
    return r;
}

}  // namespace

std::expected<PrintResult, std::string> print_picture(const Picture& picture, const PictureOptions& options, PrintRequest& request) {
    // Writing a PDF needs no display; the dialog does.
    const bool gtk = gtk_ready();
    if (!gtk && !request.pdf_file) return std::unexpected(std::string("Der Druckdialog braucht eine grafische Sitzung"));
    PrintJob job;
    job.picture = &picture;
    job.options = &options;
    job.request = &request;
    job.area = print_area(picture, options);
    GtkPrintOperation* op = gtk_print_operation_new();
    gtk_print_operation_set_job_name(op, window_system_title(request.title.empty() ? "Mindmap" : request.title).c_str());
    gtk_print_operation_set_unit(op, GTK_UNIT_POINTS);
    // GTK's progress window, with its cancel button, for what the dialog
    // prints; a file written without the dialog may have no display for it.
    gtk_print_operation_set_show_progress(op, gtk && !request.pdf_file);
    gtk_print_operation_set_embed_page_setup(op, TRUE);
    gtk_print_operation_set_custom_tab_label(op, "Mindmap");
    Remembered& r = remembered();
    if (r.settings) gtk_print_operation_set_print_settings(op, r.settings);
    if (r.setup) gtk_print_operation_set_default_page_setup(op, r.setup);
    g_signal_connect(op, "create-custom-widget", G_CALLBACK(create_tab), &job);
    g_signal_connect(op, "update-custom-widget", G_CALLBACK(update_tab), &job);
    g_signal_connect(op, "custom-widget-apply", G_CALLBACK(apply_tab), &job);
    g_signal_connect(op, "begin-print", G_CALLBACK(begin_print), &job);
    g_signal_connect(op, "draw-page", G_CALLBACK(draw_page), &job);
    if (request.pdf_file) gtk_print_operation_set_export_filename(op, request.pdf_file->c_str());
    GError* error = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(
        op, request.pdf_file ? GTK_PRINT_OPERATION_ACTION_EXPORT : GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, &error);
    std::expected<PrintResult, std::string> outcome = PrintResult::Printed;
    switch (result) {
        case GTK_PRINT_OPERATION_RESULT_ERROR:
            outcome = std::unexpected(std::string(error && error->message ? error->message : "unbekannter Fehler"));
            break;
        case GTK_PRINT_OPERATION_RESULT_CANCEL:
            outcome = PrintResult::Cancelled;
            break;
        case GTK_PRINT_OPERATION_RESULT_APPLY:
        case GTK_PRINT_OPERATION_RESULT_IN_PROGRESS:
            if (GtkPrintSettings* used = gtk_print_operation_get_print_settings(op); used && !request.pdf_file) {
                if (r.settings) g_object_unref(r.settings);
                r.settings = GTK_PRINT_SETTINGS(g_object_ref(used));
            }
            if (job.used_setup && !request.pdf_file) std::swap(r.setup, job.used_setup);
            // A cancel in GTK's progress window ends the job after the page being drawn.
            if (gtk_print_operation_get_status(op) == GTK_PRINT_STATUS_FINISHED_ABORTED) outcome = PrintResult::Cancelled;
            break;
    }
    if (error) g_error_free(error);
    if (job.used_setup) g_object_unref(job.used_setup);
    g_object_unref(op);
    if (gtk) flush_gtk();
    return outcome;
}

}  // namespace ui
