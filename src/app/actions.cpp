// App::run: what every action does, plus the small helpers the actions share.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Topic actions
//   [SECTION] Clipboard
//   [SECTION] History, files and exports
//   [SECTION] Markers, dates, relations, boundaries, notes
//   [SECTION] View
//   [SECTION] Sheets
//   [SECTION] Selection and navigation
#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "io/markdown_text.h"
#include "markers/catalog.h"
#include "theme/themes.h"

namespace app {

//----- [SECTION] Helpers -----

TopicId App::sel_or_root() const {
    if (sel.topic && sheet().topics.contains(*sel.topic)) return *sel.topic;
    return sheet().root;
}

std::string App::new_topic_text(TopicId parent) const {
    const model::Topic* p = sheet().get(parent);
    if (!p) return "Hauptthema 1";
    const std::string n = std::to_string(p->children.size() + 1);
    return (p->parent ? "Unterthema " : "Hauptthema ") + n;
}

void App::set_status(std::string text, const ui::Frame& frame) { status = std::pair{std::move(text), frame.services.now()}; }

void App::open_link(std::string_view link, ui::Frame& frame) {
    if (!frame.services.open_url(normalize_url(link))) set_status("Link konnte nicht geöffnet werden", frame);
}

base::Rgba App::bg() const {
    if (const auto& c = sheet().bg) {
        if (*c == model::NO_COLOR) return base::Rgba::transparent();
        return base::Rgba::rgb(c->r, c->g, c->b);
    }
    return theme::select(themes, sheet().theme).background;
}

std::string normalize_url(std::string_view text) {
    std::string t(io::trim(text));
    // A scheme starts with a letter; "-x://y" or "--help://x" has none and
    // gets one, so the system's handler never reads the link as an option.
    const std::size_t scheme_end = t.find("://");
    const bool scheme = scheme_end != std::string::npos && scheme_end > 0 && std::isalpha(static_cast<unsigned char>(t[0])) &&
                        std::all_of(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(scheme_end),
                                    [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    if (scheme || (t.size() > 6 && t.starts_with("mailto:"))) return t;
    if (t.find(":\\") != std::string::npos || t.starts_with("/")) {
        std::string path = t;
        std::replace(path.begin(), path.end(), '\\', '/');
        const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
        if (drive) return "file:///" + path;
        if (path.starts_with("/")) return "file://" + path;
        return path;
    }
    return "https://" + t;
}

void App::select_reveal_edit(TopicId id) {
    sel.topic = id;
    sel.reveal = id;
    edit.topic = id;
    edit.select_all = true;
    edit.caret_end = false;
}

//----- [SECTION] Topic actions -----

void App::delete_selection() {
    if (sel.relation) {
        const TopicId rel = *sel.relation;
        sel.relation.reset();
        checkpoint();
        std::erase_if(sheet().relations, [rel](const model::Relation& r) { return r.id == rel; });
        return;
    }
    if (!sel.topic) return;
    const model::Topic* t = sheet().get(*sel.topic);
    if (!t || !t->parent) return;
    const TopicId deleted = *sel.topic;
    const TopicId parent = *t->parent;
    const auto place = sheet().index_in_parent(deleted);
    const std::size_t i = place ? place->second : 0;
    checkpoint();
    sheet().delete_topic(deleted);
    const model::Topic* p = sheet().get(parent);
    if (p && i < p->children.size())
        sel.topic = p->children[i];
    else if (p && i > 0 && i - 1 < p->children.size())
        sel.topic = p->children[i - 1];
    else
        sel.topic = parent;
    if (note.topic == deleted) note.topic.reset();
}

void App::paste_clipboard() {
    if (!clip.copy) return;
    const TopicId target = sel_or_root();
    checkpoint();
    const model::SubtreeCopy copy = *clip.copy;
    if (auto id = sheet().paste_rec(copy, copy.top, target)) {
        sel.topic = *id;
        sel.reveal = *id;
    }
}

void App::run(const Act& act, ui::Frame& frame) {
    model::Sheet& s = sheet();
    switch (act.kind) {
        case ActKind::AddChild: {
            const TopicId target = sel_or_root();
            std::string text = new_topic_text(target);
            checkpoint();
            select_reveal_edit(sheet().add_child(target, std::move(text)));
            break;
        }
        case ActKind::AddSiblingAfter:
        case ActKind::AddSiblingBefore: {
            const TopicId target = sel_or_root();
            const model::Topic* t = s.get(target);
            if (!t || !t->parent) {
                run(Act::make(ActKind::AddChild), frame);
                break;
            }
            std::string text = new_topic_text(*t->parent);
            checkpoint();
            select_reveal_edit(sheet().add_sibling(target, act.kind == ActKind::AddSiblingBefore, std::move(text)));
            break;
        }
        case ActKind::AddParent: {
            const TopicId target = sel_or_root();
            if (target == s.root) break;
            checkpoint();
            if (auto id = sheet().add_parent(target, "Thema")) select_reveal_edit(*id);
            break;
        }
        case ActKind::Delete:
            delete_selection();
            break;
        case ActKind::EditTopic: {
            const TopicId target = sel_or_root();
            edit.topic = target;
            edit.select_all = true;
            edit.caret_end = false;
            sel.topic = target;
            checkpoint();
            break;
        }
        case ActKind::ToggleCollapse: {
            const TopicId id = act.id.value_or(sel_or_root());
            const model::Topic* t = s.get(id);
            if (!t || t->children.empty() || !t->parent) break;
            checkpoint();
            model::Topic* m = sheet().get_mut(id);
            m->collapsed = !m->collapsed;
            break;
        }
        case ActKind::ExpandAll:
            checkpoint();
            sheet().set_collapsed_all(false);
            break;
        case ActKind::CollapseMainBranches: {
            checkpoint();
            model::Sheet& sh = sheet();
            sh.set_collapsed_all(false);
            const model::Topic* root = sh.get(sh.root);
            const std::vector<TopicId> mains = root ? root->children : std::vector<TopicId>{};
            for (TopicId c : mains) {
                if (model::Topic* m = sh.get_mut(c)) m->collapsed = !m->children.empty();
            }
            if (sel.topic && sh.topics.contains(*sel.topic) && sh.level(*sel.topic) >= 2) {
                if (auto main = sh.main_ancestor(*sel.topic)) sel.topic = *main;
            }
            break;
        }
        case ActKind::MoveBy: {
            // Its own snapshot path: no entry when nothing moved, no limit, and
            // the coalescing chain stays as it was.
            model::Document before = doc;
            if (sheet().move_by(sel_or_root(), static_cast<std::int32_t>(act.number))) {
                history.undo.push_back(std::move(before));
                history.redo.clear();
                history.dirty = true;
                ++history.revision;
            }
            break;
        }
        //----- [SECTION] Clipboard -----
        case ActKind::Copy:
        case ActKind::Cut: {
            const TopicId topic = sel.topic && s.topics.contains(*sel.topic) ? *sel.topic : s.root;
            copy_topic(topic, frame);
            if (act.kind == ActKind::Cut && topic != sheet().root) {
                sel.topic = topic;
                run(Act::make(ActKind::Delete), frame);
            }
            break;
        }
        case ActKind::Paste:
            paste_clipboard();
            break;
        case ActKind::PasteText:
            paste_text(act.text, frame);
            break;
        case ActKind::CopyMarkdown:
            copy_markdown(frame);
            break;
        //----- [SECTION] History, files and exports -----
        case ActKind::Undo:
            // A step that would change nothing (an edit that ended as it began,
            // a checkpoint before typing that then coalesced elsewhere) is
            // dropped: Strg+Z always shows a change.
            while (!history.undo.empty() && history.undo.back() == doc) history.undo.pop_back();
            if (history.undo.empty()) break;
            history.redo.push_back(std::move(doc));
            doc = std::move(history.undo.back());
            history.undo.pop_back();
            after_history();
            break;
        case ActKind::Redo:
            while (!history.redo.empty() && history.redo.back() == doc) history.redo.pop_back();
            if (history.redo.empty()) break;
            history.undo.push_back(std::move(doc));
            doc = std::move(history.redo.back());
            history.redo.pop_back();
            after_history();
            break;
        case ActKind::NewDocument:
        case ActKind::Open:
        case ActKind::OpenPath: {
            Pending p{act.kind == ActKind::NewDocument ? PendingKind::New : PendingKind::Open, std::nullopt};
            if (act.kind == ActKind::OpenPath) p.path = act.path;
            if (history.dirty)
                dialog.pending = std::move(p);
            else
                do_pending(p, frame);
            break;
        }
        case ActKind::Save:
            (void)save(false, frame);
            break;
        case ActKind::SaveAs:
            (void)save(true, frame);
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
        //----- [SECTION] Markers, dates, relations, boundaries, notes -----
        case ActKind::ToggleMarker: {
            // The checkpoint comes first, also when the topic turns out to be gone.
            const TopicId target = sel_or_root();
            checkpoint();
            if (model::Topic* t = sheet().get_mut(target)) markers::toggle(t->markers, act.text);
            break;
        }
        case ActKind::SetDate: {
            const TopicId target = sel_or_root();
            checkpoint();
            if (model::Topic* t = sheet().get_mut(target)) t->date = act.date;
            break;
        }
        case ActKind::StartRelation:
            sel.relation_from = sel_or_root();
            panes.outline = false;
            set_status("Beziehung: Klicke auf das Zielthema (Esc bricht ab)", frame);
            break;
        case ActKind::ToggleBoundary: {
            const TopicId target = sel_or_root();
            checkpoint();
            if (model::Topic* t = sheet().get_mut(target)) t->boundary = !t->boundary;
            break;
        }
        case ActKind::ToggleNote: {
            const TopicId target = sel_or_root();
            sel.topic = target;
            if (note.topic == target) {
                note.topic.reset();
            } else {
                note.topic = target;
                note.frames = 0;
                note.focus = true;
                sel.reveal = target;
            }
            break;
        }
        //----- [SECTION] View -----
        case ActKind::FitMap:
            view.fit = true;
            view.fit_limit = 1.5f;
            break;
        case ActKind::ZoomBy:
        case ActKind::ZoomTo: {
            const float wanted = act.kind == ActKind::ZoomBy ? view.zoom * act.factor : act.factor;
            const float z = std::clamp(wanted, kMinZoom, kMaxZoom);
            // Scaling the pan with the zoom keeps the map point under the canvas centre in place.
            if (view.zoom > 0.0f) view.pan = view.pan * (z / view.zoom);
            view.zoom = z;
            break;
        }
        case ActKind::ToggleSearch:
            finder.shown = !finder.shown;
            finder.focus = finder.shown;
            break;
        case ActKind::ToggleOutline: {
            const bool was_outline = panes.outline;
            panes.outline = !panes.outline;
            edit.topic.reset();
            note.topic.reset();
            if (was_outline) sel.reveal = sel.topic;
            break;
        }
        case ActKind::ShowPanel: {
            if (act.number < 0) {
                panes.panel = !panes.panel;
                break;
            }
            const auto tab = static_cast<PanelTab>(act.number);
            if (panes.panel && panes.tab == tab)
                panes.panel = false;
            else {
                panes.panel = true;
                panes.tab = tab;
            }
            break;
        }
        //----- [SECTION] Sheets -----
        case ActKind::AddSheet: {
            model::Sheet fresh = model::Sheet::make("Map " + std::to_string(doc.sheets.size() + 1), "Zentrales Thema");
            fresh.theme = s.theme;
            checkpoint();
            doc.sheets.push_back(std::move(fresh));
            doc.active = doc.sheets.size() - 1;
            sel.topic = sheet().root;
            view.fit = true;
            view.fit_limit = 1.0f;
            break;
        }
        case ActKind::DeleteSheet: {
            const auto i = static_cast<std::size_t>(act.number);
            if (doc.sheets.size() <= 1 || act.number < 0 || i >= doc.sheets.size()) break;
            checkpoint();
            doc.sheets.erase(doc.sheets.begin() + static_cast<std::ptrdiff_t>(i));
            doc.active = std::min<std::uint64_t>(doc.active, doc.sheets.size() - 1);
            sel.topic.reset();
            view.fit = true;
            break;
        }
        case ActKind::DuplicateSheet: {
            const auto i = static_cast<std::size_t>(act.number);
            if (act.number < 0 || i >= doc.sheets.size()) break;
            model::Sheet copy = doc.sheets[i];
            checkpoint();
            copy.title = doc.sheets[i].title + " (Kopie)";
            doc.sheets.insert(doc.sheets.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(copy));
            doc.active = i + 1;
            view.fit = true;
            break;
        }
        case ActKind::SwitchSheet: {
            const auto i = static_cast<std::size_t>(act.number);
            if (act.number < 0 || i >= doc.sheets.size() || i == doc.active) break;
            doc.active = i;
            sel.topic.reset();
            edit.topic.reset();
            note.topic.reset();
            view.fit = true;
            view.fit_limit = 1.0f;
            // The active sheet is part of the file, so switching counts as a change, but not as an undo step.
            history.dirty = true;
            ++history.revision;
            break;
        }
        //----- [SECTION] Selection and navigation -----
        case ActKind::Select:
            sel.topic = act.id;
            sel.relation.reset();
            break;
        case ActKind::Navigate:
            navigate(static_cast<std::uint8_t>(act.number));
            break;
        case ActKind::ToggleFocusMode:
            panes.focus_mode = !panes.focus_mode;
            break;
        case ActKind::ToggleOverview:
            panes.overview = !panes.overview;
            break;
        case ActKind::ToggleShortcuts:
            dialog.shortcuts = !dialog.shortcuts;
            break;
        case ActKind::Quit:
            frame.commands.close = true;
            break;
    }
}

}  // namespace app
