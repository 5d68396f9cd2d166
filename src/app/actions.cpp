// App::run hands every action to the function of its group; here are the
// groups that edit topics, change the view and manage sheets, plus the small
// helpers the actions share. The clipboard and exports are in
// actions_exchange.cpp, files in file_commands.cpp, undo and redo in
// history.cpp, selection and navigation in actions_navigate.cpp.
//
// None of them keeps a reference to a sheet across a change of the
// document: a change may add, remove or reorder sheets, replace the
// document (undo, open) or copy a sheet's storage; each step asks sheet()
// again.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Dispatch
//   [SECTION] Topics: add, delete, edit, fold, move, markers, dates, relations, boundaries, notes
//   [SECTION] View
//   [SECTION] Sheets
#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "app/links.h"
#include "io/markdown/markdown_text.h"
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
    LinkDecision d = decide_link(link);
    switch (d.kind) {
        case LinkKind::Direct:
            if (!frame.services.open_url(d.url)) set_status("Link konnte nicht geöffnet werden", frame);
            break;
        case LinkKind::Ask:
            dialog.link = std::move(d.url);
            break;
        case LinkKind::Refused:
            set_status(std::move(d.reason), frame);
            break;
    }
}

base::Rgba App::bg() const {
    if (const auto& c = sheet().bg) {
        if (*c == model::NO_COLOR) return base::Rgba::transparent();
        return base::Rgba::rgb(c->r, c->g, c->b);
    }
    return theme::select(themes, sheet().theme).background;
}

void App::select_reveal_edit(TopicId id) {
    sel.topic = id;
    sel.reveal = id;
    edit.topic = id;
    edit.select_all = true;
    edit.caret_end = false;
}

//----- [SECTION] Dispatch -----

void App::run(const Act& act, ui::Frame& frame) {
    switch (act.kind) {
        case ActKind::AddChild:
        case ActKind::AddSiblingAfter:
        case ActKind::AddSiblingBefore:
        case ActKind::AddParent:
        case ActKind::Delete:
        case ActKind::EditTopic:
        case ActKind::ToggleCollapse:
        case ActKind::ExpandAll:
        case ActKind::CollapseMainBranches:
        case ActKind::MoveBy:
        case ActKind::ToggleMarker:
        case ActKind::SetDate:
        case ActKind::StartRelation:
        case ActKind::ToggleBoundary:
        case ActKind::ToggleNote:
            run_edit(act, frame);
            break;
        case ActKind::InsertImage:
        case ActKind::InsertImageFile:
        case ActKind::RemoveImage:
        case ActKind::ImageOriginalSize:
        case ActKind::ToggleImageLeft:
            run_images(act, frame);
            break;
        case ActKind::Copy:
        case ActKind::Cut:
        case ActKind::Paste:
        case ActKind::PasteText:
        case ActKind::CopyMarkdown:
        case ActKind::ExportMarkdown:
        case ActKind::ExportPng:
        case ActKind::ExportSvg:
        case ActKind::ExportPdf:
        case ActKind::ExportXmind:
        case ActKind::ExportFreemind:
        case ActKind::ExportOpml:
            run_exchange(act, frame);
            break;
        case ActKind::Undo:
        case ActKind::Redo:
            run_history(act);
            break;
        case ActKind::NewDocument:
        case ActKind::Open:
        case ActKind::OpenPath:
        case ActKind::Save:
        case ActKind::SaveAs:
            run_file(act, frame);
            break;
        case ActKind::FitMap:
        case ActKind::ZoomBy:
        case ActKind::ZoomTo:
        case ActKind::ToggleSearch:
        case ActKind::ToggleOutline:
        case ActKind::ShowPanel:
        case ActKind::ToggleFocusMode:
        case ActKind::ToggleOverview:
        case ActKind::ToggleShortcuts:
        case ActKind::Quit:
            run_view(act, frame);
            break;
        case ActKind::AddSheet:
        case ActKind::DeleteSheet:
        case ActKind::DuplicateSheet:
        case ActKind::SwitchSheet:
            run_sheets(act);
            break;
        case ActKind::Select:
        case ActKind::Navigate:
            run_navigate(act);
            break;
    }
}

//----- [SECTION] Topics: add, delete, edit, fold, move, markers, dates, relations, boundaries, notes -----

void App::delete_selection() {
    if (sel.relation) {
        const TopicId rel = *sel.relation;
        sel.relation.reset();
        change_document([rel](model::Sheet& s) { std::erase_if(s.relations, [rel](const model::Relation& r) { return r.id == rel; }); });
        return;
    }
    if (!sel.topic) return;
    const model::Topic* t = sheet().get(*sel.topic);
    if (!t || !t->parent) return;
    const TopicId deleted = *sel.topic;
    const TopicId parent = *t->parent;
    const auto place = sheet().index_in_parent(deleted);
    const std::size_t i = place ? place->second : 0;
    change_document([deleted](model::Sheet& s) { s.delete_topic(deleted); });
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
    std::optional<TopicId> pasted;
    change_document([&](model::Document& d) {
        const model::SubtreeCopy copy = *clip.copy;
        pasted = d.sheets[d.active].paste_rec(copy, copy.top, target);
        for (const model::Resource& r : clip.resources) model::add_resource(d.resources, r);
    });
    if (pasted) {
        sel.topic = *pasted;
        sel.reveal = *pasted;
    }
}

void App::run_edit(const Act& act, ui::Frame& frame) {
    switch (act.kind) {
        case ActKind::AddChild: {
            const TopicId target = sel_or_root();
            std::string text = new_topic_text(target);
            TopicId fresh = 0;
            change_document([&](model::Sheet& s) { fresh = s.add_child(target, std::move(text)); });
            select_reveal_edit(fresh);
            break;
        }
        case ActKind::AddSiblingAfter:
        case ActKind::AddSiblingBefore: {
            const TopicId target = sel_or_root();
            const model::Topic* t = sheet().get(target);
            if (!t || !t->parent) {
                run_edit(Act::make(ActKind::AddChild), frame);
                break;
            }
            std::string text = new_topic_text(*t->parent);
            const bool before = act.kind == ActKind::AddSiblingBefore;
            TopicId fresh = 0;
            change_document([&](model::Sheet& s) { fresh = s.add_sibling(target, before, std::move(text)); });
            select_reveal_edit(fresh);
            break;
        }
        case ActKind::AddParent: {
            const TopicId target = sel_or_root();
            if (target == sheet().root) break;
            std::optional<TopicId> fresh;
            change_document([&](model::Sheet& s) { fresh = s.add_parent(target, "Thema"); });
            if (fresh) select_reveal_edit(*fresh);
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
            const TopicId id = act.arg<OnTopic>().id.value_or(sel_or_root());
            const model::Topic* t = sheet().get(id);
            if (!t || t->children.empty() || !t->parent) break;
            change_document([id](model::Sheet& s) {
                model::Topic* m = s.get_mut(id);
                m->collapsed = !m->collapsed;
            });
            break;
        }
        case ActKind::ExpandAll:
            change_document([](model::Sheet& s) { s.set_collapsed_all(false); });
            break;
        case ActKind::CollapseMainBranches: {
            change_document([](model::Sheet& s) {
                s.set_collapsed_all(false);
                const model::Topic* root = s.get(s.root);
                const std::vector<TopicId> mains = root ? root->children : std::vector<TopicId>{};
                for (TopicId c : mains) {
                    if (model::Topic* m = s.get_mut(c)) m->collapsed = !m->children.empty();
                }
            });
            const model::Sheet& s = sheet();
            if (sel.topic && s.topics.contains(*sel.topic) && s.level(*sel.topic) >= 2) {
                if (auto main = s.main_ancestor(*sel.topic)) sel.topic = *main;
            }
            break;
        }
        case ActKind::MoveBy: {
            const TopicId target = sel_or_root();
            const std::int32_t by = act.arg<MoveSteps>().delta;
            (void)change_document_if([&](model::Sheet& s) { return s.move_by(target, by); });
            break;
        }
        case ActKind::ToggleMarker: {
            // The step is taken also when the topic turns out to be gone.
            const TopicId target = sel_or_root();
            change_document([&](model::Sheet& s) {
                if (model::Topic* t = s.get_mut(target)) markers::toggle(t->markers, act.arg<MarkerId>().id);
            });
            break;
        }
        case ActKind::SetDate: {
            const TopicId target = sel_or_root();
            change_document([&](model::Sheet& s) {
                if (model::Topic* t = s.get_mut(target)) t->date = act.arg<DueDate>().date;
            });
            break;
        }
        case ActKind::StartRelation:
            sel.relation_from = sel_or_root();
            panes.outline = false;
            set_status("Beziehung: Klicke auf das Zielthema (Esc bricht ab)", frame);
            break;
        case ActKind::ToggleBoundary: {
            const TopicId target = sel_or_root();
            change_document([target](model::Sheet& s) {
                if (model::Topic* t = s.get_mut(target)) t->boundary = !t->boundary;
            });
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
        default:
            break;
    }
}

//----- [SECTION] View -----

void App::run_view(const Act& act, ui::Frame& frame) {
    switch (act.kind) {
        case ActKind::FitMap:
            view.fit = true;
            view.fit_limit = 1.5f;
            break;
        case ActKind::ZoomBy:
        case ActKind::ZoomTo: {
            const float wanted = act.kind == ActKind::ZoomBy ? view.zoom * act.arg<ZoomFactor>().factor : act.arg<ZoomLevel>().zoom;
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
            const std::optional<PanelTab> chosen = act.arg<PanelChoice>().tab;
            if (!chosen) {
                panes.panel = !panes.panel;
                break;
            }
            const PanelTab tab = *chosen;
            if (panes.panel && panes.tab == tab)
                panes.panel = false;
            else {
                panes.panel = true;
                panes.tab = tab;
            }
            break;
        }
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
            quit(frame);
            break;
        default:
            break;
    }
}

//----- [SECTION] Sheets -----

void App::run_sheets(const Act& act) {
    const auto* on_sheet = std::get_if<SheetIndex>(&act.payload);
    const std::size_t i = on_sheet ? on_sheet->index : 0;
    switch (act.kind) {
        case ActKind::AddSheet: {
            model::Sheet fresh = model::Sheet::make("Map " + std::to_string(doc.sheets.size() + 1), "Zentrales Thema");
            fresh.theme = sheet().theme;
            change_document([&](model::Document& d) {
                d.sheets.push_back(std::move(fresh));
                d.active = d.sheets.size() - 1;
            });
            sel.topic = sheet().root;
            view.fit = true;
            view.fit_limit = 1.0f;
            break;
        }
        case ActKind::DeleteSheet: {
            if (doc.sheets.size() <= 1 || i >= doc.sheets.size()) break;
            change_document([i](model::Document& d) {
                d.sheets.erase(d.sheets.begin() + static_cast<std::ptrdiff_t>(i));
                d.active = std::min<std::uint64_t>(d.active, d.sheets.size() - 1);
            });
            sel.topic.reset();
            view.fit = true;
            break;
        }
        case ActKind::DuplicateSheet: {
            if (i >= doc.sheets.size()) break;
            change_document([i](model::Document& d) {
                model::Sheet copy = d.sheets[i];
                copy.title = d.sheets[i].title + " (Kopie)";
                d.sheets.insert(d.sheets.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(copy));
                d.active = i + 1;
            });
            view.fit = true;
            break;
        }
        case ActKind::SwitchSheet: {
            if (i >= doc.sheets.size() || i == doc.active) break;
            doc.active = i;
            sel.topic.reset();
            edit.topic.reset();
            note.topic.reset();
            view.fit = true;
            view.fit_limit = 1.0f;
            // The active sheet is part of the file, so switching counts as a change, but not as an undo step.
            mark_changed();
            break;
        }
        default:
            break;
    }
}

}  // namespace app
