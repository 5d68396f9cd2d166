// Picture export from the menu: a small window asks for the scale (PNG) and
// whether notes are shown, then the native save dialog for the file. The
// active sheet is recorded on this thread (the text system lives here) and
// rendered on the export's own thread; the status area shows the progress
// of an export that takes longer than half a second, with a cancel button.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/picture_export.h"
#include "imgui.h"

namespace app {

namespace {

struct FormatTexts {
    const char* title;   // of the export window and the save dialog
    const char* filter;  // name of the save dialog's filter
    const char* ext;     // without the dot
    const char* done;    // status after success
};

FormatTexts texts_of(ui::PictureFormat f) {
    switch (f) {
        case ui::PictureFormat::Png:
            return {"Als Bild exportieren", "PNG-Bild", "png", "Bild exportiert"};
        case ui::PictureFormat::Svg:
            return {"Als SVG exportieren", "SVG-Grafik", "svg", "SVG exportiert"};
        case ui::PictureFormat::Pdf:
            return {"Als PDF exportieren", "PDF-Dokument", "pdf", "PDF exportiert"};
    }
    return {"Als Bild exportieren", "PNG-Bild", "png", "Bild exportiert"};
}

// Exports that end sooner than this show no progress.
constexpr double kProgressAfter = 0.5;

}  // namespace

void App::open_picture_dialog(ui::PictureFormat format, ui::Frame& frame) {
    if (exports.picture_job) {
        set_status("Ein Export läuft noch", frame);
        return;
    }
    PictureDialog d;
    d.format = format;
    d.percent = static_cast<int>(std::lround(default_picture_scale(format) * 100.0f));
    d.notes = sheet().show_notes;
    dialog.picture = d;
}

namespace {

PictureRequest request_of(const PictureDialog& d) {
    PictureRequest request;
    request.format = d.format;
    request.scale = static_cast<float>(d.percent) / 100.0f;
    request.notes = d.notes;
    return request;
}

}  // namespace

const ui::Picture& App::recorded_picture(const PictureDialog& d, ui::Frame& frame) {
    PictureRecording& r = dialog.recording;
    if (r.revision != history.revision || r.sheet != doc.active || r.notes != d.notes) {
        r.picture = record_sheet(frame.text, sheet(), themes, fonts, frame.services.today(), d.notes, &images);
        r.revision = history.revision;
        r.sheet = doc.active;
        r.notes = d.notes;
    }
    return r.picture;
}

ui::PictureSize App::picture_file_size(const PictureDialog& d, ui::Frame& frame) {
    return ui::picture_size(recorded_picture(d, frame), picture_options(sheet(), themes, request_of(d)));
}

bool App::start_picture_export(const PictureDialog& d, const std::filesystem::path& path, ui::Frame& frame) {
    const ui::PictureOptions options = picture_options(sheet(), themes, request_of(d));
    const ui::Picture& picture = recorded_picture(d, frame);
    // Refused here, before the thread starts: rendering a picture too large
    // for its format would take minutes only to fail.
    if (std::string too_big = ui::check_picture_size(picture, d.format, options); !too_big.empty()) {
        set_status("Bild-Export fehlgeschlagen: " + too_big, frame);
        return false;
    }
    // The recording goes to the export's thread whole; the next window records anew.
    exports.picture_job = std::make_unique<PictureJob>(std::move(dialog.recording.picture), d.format, options, path, frame.input.time);
    dialog.recording = PictureRecording{};
    frame.commands.request_repaint_after(0.05);
    return true;
}

void App::poll_picture_export(ui::Frame& frame) {
    if (!exports.picture_job) return;
    if (!exports.picture_job->finished()) {
        // Frames keep coming so the progress moves and the end is noticed.
        frame.commands.request_repaint_after(0.1);
        return;
    }
    const std::expected<void, std::string> result = exports.picture_job->result();
    const ui::PictureFormat format = exports.picture_job->format;
    exports.picture_job.reset();
    if (result)
        set_status(texts_of(format).done, frame);
    else if (result.error() == ui::kPictureCancelled)
        set_status("Export abgebrochen", frame);
    else
        set_status("Bild-Export fehlgeschlagen: " + result.error(), frame);
}

bool App::picture_progress_due(const ui::Frame& frame) const {
    return exports.picture_job && !exports.picture_job->finished() && frame.input.time - exports.picture_job->started >= kProgressAfter;
}

void App::picture_progress(ui::Frame& frame) {
    if (!picture_progress_due(frame)) return;
    char label[64];
    std::snprintf(label, sizeof label, "Export %d %%", static_cast<int>(exports.picture_job->done() * 100.0f));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(exports.picture_job->cancelling() ? "Wird abgebrochen…" : "Exportiere…");
    ImGui::SameLine();
    ImGui::ProgressBar(exports.picture_job->done(), {140.0f, 0.0f}, label);
    ImGui::SameLine();
    ImGui::BeginDisabled(exports.picture_job->cancelling());
    if (ImGui::SmallButton("Abbrechen##picture")) exports.picture_job->cancel();
    ImGui::EndDisabled();
}

void App::picture_dialog_ui(ui::Frame& frame) {
    PictureDialog d = *dialog.picture;
    const FormatTexts t = texts_of(d.format);
    static constexpr const char* kButtons[] = {"Speichern…", "Abbrechen"};
    const panels::ModalSpec spec{.title = t.title, .buttons = kButtons, .default_button = 0, .cancel_button = 1, .close_button = true};
    const std::optional<std::size_t> chosen = panels::modal_window(dialog.modal, spec, [&] {
        if (d.format == ui::PictureFormat::Png) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted("Maßstab");
            for (int p : {100, 200, 300}) {
                ImGui::SameLine();
                char name[16];
                std::snprintf(name, sizeof name, "%d %%", p);
                if (ImGui::RadioButton(name, d.percent == p)) d.percent = p;
            }
        }
        ImGui::Checkbox("Alle Notizen anzeigen", &d.notes);
        // The size of the very picture the export writes, with the choices just made.
        if (d.format == ui::PictureFormat::Png) {
            const ui::PictureSize px = picture_file_size(d, frame);
            ImGui::TextDisabled("Etwa %d × %d Pixel", px.width, px.height);
        } else {
            ImGui::TextDisabled("Vektorgrafik: scharf in jeder Größe");
        }
        ImGui::Separator();
    });
    bool close = false;
    if (chosen == 0) {
        ui::DialogRequest req{t.title, {{t.filter, {t.ext}}}, file_name() + "." + t.ext};
        if (std::optional<std::filesystem::path> chosen_path = frame.services.save_dialog(req)) {
            // A size that cannot be written keeps the window for a lower scale.
            close = start_picture_export(d, *chosen_path, frame);
        }
    } else if (chosen == 1) {
        close = true;
    }
    if (close) {
        dialog.picture.reset();
        dialog.recording = PictureRecording{};
    } else {
        dialog.picture = d;
    }
}

}  // namespace app
