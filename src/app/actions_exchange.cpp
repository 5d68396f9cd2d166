// The clipboard and the actions that go through the exchange formats:
// outline text, Markdown, pictures, XMind, FreeMind/Freeplane and OPML.
#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "app/images.h"
#include "app/outline_paste.h"
#include "io/freemind/freemind.h"
#include "io/markdown/markdown.h"
#include "io/markdown/markdown_text.h"
#include "io/opml/opml.h"
#include "io/out_of_memory.h"
#include "io/outline/outline.h"
#include "io/xmind/xmind.h"

namespace app {

bool App::copy_topic(TopicId topic, ui::Frame& frame) {
    auto text = io::guard_memory([&] { return io::outline_text(sheet(), topic); });
    if (!text) {
        set_status("Kopieren fehlgeschlagen: " + text.error(), frame);
        return false;
    }
    clip.copy = sheet().extract(topic);
    clip.resources = resources_of(doc, clip.copy->topics);
    clip.text = std::move(*text);
    if (auto copied = frame.services.set_clipboard_text(clip.text); !copied) {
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
            const TopicId topic = sel.topic && sheet().topics.contains(*sel.topic) ? *sel.topic : sheet().root;
            // A cut whose copy failed keeps the branch.
            if (copy_topic(topic, frame) && act.kind == ActKind::Cut && topic != sheet().root) {
                sel.topic = topic;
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

void App::open_markdown_dialog() {
    io::MdOptions options;
    options.heading_levels = config.settings.md ? static_cast<unsigned>(config.settings.md->heading_levels) : 3u;
    options.all_maps = false;
    dialog.markdown = options;
}

void App::export_xmind(ui::Frame& frame) {
    ui::DialogRequest req{"Als XMind-Datei exportieren", {{"XMind", {"xmind"}}}, file_name() + ".xmind"};
    auto chosen = frame.services.save_dialog(req);
    if (!chosen) return;
    if (auto done = io::export_xmind(doc, *chosen))
        set_status("XMind-Datei exportiert", frame);
    else
        set_status("Export fehlgeschlagen: " + done.error(), frame);
}

// FreeMind and OPML hold one map: the active sheet is written.
void App::export_freemind(ui::Frame& frame) {
    ui::DialogRequest req{"Als FreeMind/Freeplane-Datei exportieren", {{"FreeMind/Freeplane", {"mm"}}}, file_name() + ".mm"};
    auto chosen = frame.services.save_dialog(req);
    if (!chosen) return;
    if (auto done = io::export_freemind(doc, *chosen))
        set_status("FreeMind-Datei exportiert", frame);
    else
        set_status("Export fehlgeschlagen: " + done.error(), frame);
}

void App::export_opml(ui::Frame& frame) {
    ui::DialogRequest req{"Als OPML exportieren", {{"OPML", {"opml"}}}, file_name() + ".opml"};
    auto chosen = frame.services.save_dialog(req);
    if (!chosen) return;
    if (auto done = io::export_opml(doc, *chosen, false))
        set_status("OPML-Datei exportiert", frame);
    else
        set_status("Export fehlgeschlagen: " + done.error(), frame);
}

}  // namespace app
