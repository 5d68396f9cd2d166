// The clipboard and the actions that go through the exchange formats:
// outline text, Markdown, pictures, XMind, FreeMind/Freeplane and OPML.
#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "app/convert.h"
#include "app/images.h"
#include "app/outline_paste.h"
#include "app/picture_export.h"
#include "io/freemind/freemind.h"
#include "io/markdown/markdown.h"
#include "io/markdown/markdown_text.h"
#include "io/opml/opml.h"
#include "io/out_of_memory.h"
#include "io/outline/outline.h"
#include "io/xmind/xmind.h"

namespace app {

bool App::copy_topics(const std::vector<TopicId>& tops, ui::Frame& frame) {
    // The subtrees one after the other, in document order, as one outline and one copy.
    auto text = io::guard_memory([&] {
        std::string all;
        for (const TopicId top : tops) {
            if (!all.empty() && all.back() != '\n') all += '\n';
            all += io::outline_text(sheet(), top);
        }
        return all;
    });
    if (!text) {
        set_status("Kopieren fehlgeschlagen: " + text.error(), frame);
        return false;
    }
    auto html = io::guard_memory([&] {
        std::string all;
        for (const TopicId top : tops) all += io::outline_html(sheet(), top);
        return all;
    });
    model::SubtreeCopy copy = sheet().extract(tops.front());
    for (std::size_t k = 1; k < tops.size(); ++k) {
        const model::SubtreeCopy more = sheet().extract(tops[k]);
        for (const auto& [id, topic] : more.topics) copy.topics.insert(id, topic);
    }
    clip.copy = std::move(copy);
    clip.tops = tops.size() > 1 ? tops : std::vector<TopicId>{};
    clip.resources = resources_of(doc, clip.copy->topics);
    clip.text = std::move(*text);
    // Office programs and mail take the HTML and keep the structure; a
    // text field takes the outline.
    if (auto copied = frame.services.set_clipboard({clip.text, html ? std::move(*html) : std::string(), {}}); !copied) {
        set_status(copied.error(), frame);
        return false;
    }
    return true;
}

void App::paste_text(const std::string& text, ui::Frame& frame) {
    // What Copy put on the system clipboard comes back as the internal copy,
    // so markers, notes and styles survive a copy and paste.
    if (clip.copy && io::trim(text) == io::trim(clip.text)) {
        paste_clipboard();
        return;
    }
    (void)frame;
    const model::Sheet pasted = pasted_sheet(text);
    const TopicId target = sel_or_root();
    std::optional<TopicId> last;
    change_document([&](model::Sheet& s) {
        const model::Topic* pasted_root = pasted.get(pasted.root);
        if (!pasted_root) return;
        for (TopicId child : pasted_root->children) {
            const model::SubtreeCopy copy = pasted.extract(child);
            last = s.paste_rec(copy, child, target);
        }
        // What stood before the pasted text's first heading or item belongs to
        // the topic it is pasted under.
        if (model::Topic* under = s.get_mut(target); under && !pasted_root->note.empty()) {
            if (!under->note.empty()) under->note += "\n\n";
            under->note += pasted_root->note;
        }
    });
    if (last) {
        sel.topic = *last;
        sel.reveal = *last;
    }
}

void App::run_exchange(const Act& act, ui::Frame& frame) {
    switch (act.kind) {
        case ActKind::Copy:
        case ActKind::Cut: {
            const std::vector<TopicId> tops = selected_tops();
            // A cut whose copy failed keeps the branches.
            if (copy_topics(tops, frame) && act.kind == ActKind::Cut) {
                if (selection_size(sel) <= 1) select_only(sel, tops.front());
                delete_selection();
            }
            break;
        }
        case ActKind::Paste:
            // A picture on the clipboard (which then holds no text) goes into the selected topic.
            if (frame.services.clipboard_text().empty() && paste_image(frame)) break;
            paste_clipboard();
            break;
        case ActKind::PasteText:
            paste_text(act.arg<PastedText>().text, frame);
            break;
        case ActKind::CopyMarkdown:
            copy_markdown(frame);
            break;
        case ActKind::CopyImage:
            copy_image(frame);
            break;
        case ActKind::ExportMarkdown:
            open_markdown_dialog();
            break;
        case ActKind::ExportPng:
            open_picture_dialog(ui::PictureFormat::Png, frame);
            break;
        case ActKind::ExportSvg:
            open_picture_dialog(ui::PictureFormat::Svg, frame);
            break;
        case ActKind::ExportPdf:
            open_picture_dialog(ui::PictureFormat::Pdf, frame);
            break;
        case ActKind::Print:
            print_map(frame);
            break;
        case ActKind::ExportXmind:
            export_xmind(frame);
            break;
        case ActKind::ExportFreemind:
            export_freemind(frame);
            break;
        case ActKind::ExportOpml:
            export_opml(frame);
            break;
        default:
            break;
    }
}

void App::copy_markdown(ui::Frame& frame) {
    io::MdOptions options;  // three heading levels, the content flags on, one map
    options.heading_levels = 3;
    const auto text = io::guard_memory([&] { return io::sheet_to_markdown(sheet(), sel_or_root(), options); });
    if (!text) {
        set_status("Kopieren fehlgeschlagen: " + text.error(), frame);
        return;
    }
    if (auto copied = frame.services.set_clipboard_text(*text); !copied)
        set_status(copied.error(), frame);
    else
        set_status("Als Markdown in die Zwischenablage kopiert", frame);
}

namespace {

// The branch under `top` as a sheet of its own, `top` its central topic:
// what "Als Bild kopieren" draws. Relations and settings that reach outside stay out.
model::Sheet branch_sheet(const model::Sheet& sheet, TopicId top) {
    model::Sheet branch = sheet;
    if (top == sheet.root) return branch;
    branch.topics = sheet.extract(top).topics;
    branch.root = top;
    if (model::Topic* t = branch.get_mut(top)) t->parent.reset();
    std::erase_if(branch.relations,
                  [&](const model::Relation& r) { return !branch.topics.contains(r.from) || !branch.topics.contains(r.to); });
    return branch;
}

}  // namespace

void App::copy_image(ui::Frame& frame) {
    const TopicId top = sel.topic && sheet().topics.contains(*sel.topic) ? *sel.topic : sheet().root;
    const model::Sheet branch = branch_sheet(sheet(), top);
    PictureRequest as_png;
    as_png.format = ui::PictureFormat::Png;
    as_png.scale = default_picture_scale(ui::PictureFormat::Png);
    const ui::PictureOptions options = picture_options(branch, themes, as_png);
    const ui::Picture picture = record_sheet(frame.text, branch, themes, fonts, frame.services.today(), std::nullopt);
    if (std::string too_big = ui::check_picture_size(picture, ui::PictureFormat::Png, options); !too_big.empty()) {
        set_status("Kopieren fehlgeschlagen: " + too_big, frame);
        return;
    }
    auto png = ui::render_picture(picture, ui::PictureFormat::Png, options);
    if (!png) {
        set_status("Kopieren fehlgeschlagen: " + png.error(), frame);
        return;
    }
    // The picture alone: with a text beside it, office programs paste the text.
    if (auto copied = frame.services.set_clipboard({{}, {}, std::move(*png)}); !copied)
        set_status(copied.error(), frame);
    else
        set_status("Als Bild in die Zwischenablage kopiert", frame);
}

void App::print_map(ui::Frame& frame) {
    // Recorded as for a PDF at 100 %: the print scales the picture itself.
    const ui::Picture picture = record_sheet(frame.text, sheet(), themes, fonts, frame.services.today(), std::nullopt);
    PictureRequest as_pdf;
    as_pdf.format = ui::PictureFormat::Pdf;
    as_pdf.scale = 1.0f;
    ui::PictureOptions options = picture_options(sheet(), themes, as_pdf);
    options.margin = kPrintMargin;
    exports.print.title = file_name();
    const std::expected<ui::PrintResult, std::string> printed = frame.services.print(picture, options, exports.print);
    if (!printed)
        set_status("Drucken fehlgeschlagen: " + printed.error(), frame);
    else if (*printed == ui::PrintResult::Cancelled)
        set_status("Drucken abgebrochen", frame);
    else
        set_status("Gedruckt", frame);
}

void App::open_markdown_dialog() {
    io::MdOptions options;
    // The stored heading depth is used when the settings have one, otherwise three levels.
    options.heading_levels = config.settings.md ? static_cast<unsigned>(config.settings.md->heading_levels) : 3u;
    options.all_maps = false;
    // Storing the options is what hands them to the dialog; no file is written here.
    dialog.markdown = options;
}

void App::export_xmind(ui::Frame& frame) {
    ui::DialogRequest req{"Als XMind-Datei exportieren", {{"XMind", {"xmind"}}}, file_name() + ".xmind"};
    auto chosen = frame.services.save_dialog(req);
    // A cancelled dialog ends the command without a message.
    if (!chosen) return;
    // The result is either success or an error text, and both end in the status line, so a failed
    // export is not silent. The whole document is passed on.
    if (auto done = io::export_xmind(doc, *chosen))
        set_status("XMind-Datei exportiert", frame);
    else
        set_status("Export fehlgeschlagen: " + done.error(), frame);
}

std::string App::one_map_exported(std::string_view done) const {
    if (doc.sheets.size() <= 1) return std::string(done);
    return only_active_map_text(doc.sheets.size() - 1);
}

// FreeMind and OPML hold one map: the active sheet is written, and the
// status says so when the document has more.
void App::export_freemind(ui::Frame& frame) {
    ui::DialogRequest req{"Als FreeMind/Freeplane-Datei exportieren", {{"FreeMind/Freeplane", {"mm"}}}, file_name() + ".mm"};
    auto chosen = frame.services.save_dialog(req);
    if (!chosen) return;
    if (auto done = io::export_freemind(doc, *chosen))
        set_status(one_map_exported("FreeMind-Datei exportiert"), frame);
    else
        set_status("Export fehlgeschlagen: " + done.error(), frame);
}

void App::export_opml(ui::Frame& frame) {
    ui::DialogRequest req{"Als OPML exportieren", {{"OPML", {"opml"}}}, file_name() + ".opml"};
    auto chosen = frame.services.save_dialog(req);
    if (!chosen) return;
    if (auto done = io::export_opml(doc, *chosen, false))
        set_status(one_map_exported("OPML-Datei exportiert"), frame);
    else
        set_status("Export fehlgeschlagen: " + done.error(), frame);
}

}  // namespace app
