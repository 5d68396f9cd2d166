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
#include "app/topic_style.h"
#include "io/markdown/markdown_text.h"
#include "markers/catalog.h"
#include "model/topic_link.h"
#include "theme/themes.h"

namespace app {

//----- [SECTION] Helpers -----

TopicId App::sel_or_root() const {
    // A selected id counts only while the active sheet still contains it. With no selection, or
    // one whose topic is gone, the action falls to the central topic, so callers get an id without
    // checking the selection themselves.
    if (sel.topic && sheet().topics.contains(*sel.topic)) return *sel.topic;
    return sheet().root;
}

// The number is the parent's current child count plus one, so it must be read before the new topic
// is inserted. A root with two children yields "Hauptthema 3"; a topic that has a parent itself
// yields "Unterthema". Numbers can repeat: after the first of three topics is deleted, the next
// new one is again number 3.
std::string App::new_topic_text(TopicId parent) const {
    const model::Topic* p = sheet().get(parent);
    if (!p) return "Hauptthema 1";
    const std::string n = std::to_string(p->children.size() + 1);
    return (p->parent ? "Unterthema " : "Hauptthema ") + n;
}

void App::set_status(std::string text, const ui::Frame& frame) { status = std::pair{std::move(text), frame.services.now()}; }

// Topic links are tried first, because they lead inside the document and never reach decide_link.
// For the rest the decision's kind settles what happens: only Direct opens the address here, Ask
// leaves it in dialog.link for the user to answer, and Refused shows the reason as status.
void App::open_link(std::string_view link, ui::Frame& frame) {
    if (model::is_topic_link(link)) {
        follow_topic_link(link, frame);
        return;
    }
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

// The target is checked against the whole document before anything moves, so a dead link leaves
// the sheet and selection as they were. Then follow the sheet switch, the unfolding and last the
// selection.
void App::follow_topic_link(std::string_view link, ui::Frame& frame) {
    const auto target = model::parse_topic_link(link);
    if (!target || model::link_target(doc, *target) == nullptr) {
        set_status("Das verknüpfte Thema gibt es nicht mehr", frame);
        return;
    }
    // The switch has to come before sheet() is asked and before the selection is set: SwitchSheet
    // changes the active sheet and clears sel.topic, so a selection made earlier would be lost.
    if (target->sheet != doc.active) {
        run(Act::switch_sheet(target->sheet), frame);
    }
    // Folded ancestors open, as for a search hit, so that the target shows.
    // Unfolding is how the target becomes visible, not an edit: no undo step.
    model::Sheet& shown = sheet();
    auto up = shown.get(target->topic)->parent;
    // The climb starts at the target's parent, so the target keeps its own fold state. A chain of
    // ancestors cannot be longer than the number of topics; the step count ends the loop even if
    // parent links formed a ring.
    for (std::size_t steps = shown.topics.size(); up && steps > 0; --steps) {
        const model::Topic* parent = shown.get(*up);
        if (parent == nullptr) break;
        if (parent->collapsed) shown.get_mut(*up)->collapsed = false;
        up = parent->parent;
    }
    sel.topic = target->topic;
    sel.reveal = target->topic;
}

base::Rgba App::bg() const {
    // A sheet has three cases: no colour of its own takes the theme's background, NO_COLOR means
    // transparent, and any other value is used as it is. NO_COLOR has the same type as a real
    // colour, so it must be tested before the channels are read.
    if (const auto& c = sheet().bg) {
        if (*c == model::NO_COLOR) return base::Rgba::transparent();
        return base::Rgba::rgb(c->r, c->g, c->b);
    }
    return theme::select(themes, sheet().theme).background;
}

// Shared end of the actions that add a topic. The placeholder text starts fully selected, so that
// typing replaces it. The id must belong to the active sheet, which is why callers pass it only
// after the change has been made.
void App::select_reveal_edit(TopicId id) {
    sel.topic = id;
    sel.reveal = id;
    edit.topic = id;
    edit.select_all = true;
    edit.caret_end = false;
}

//----- [SECTION] Dispatch -----

void App::run(const Act& act, ui::Frame& frame) {
    // There is no default label, so compilers that check enum switches can point out a kind
    // without a case. The group functions do end in a default that does nothing: a kind listed
    // under the wrong group is silently ignored.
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
        case ActKind::OtherSide:
        case ActKind::ToggleNote:
        case ActKind::RemoveNote:
        case ActKind::CopyStyle:
        case ActKind::PasteStyle:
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
        case ActKind::CopyImage:
        case ActKind::ExportMarkdown:
        case ActKind::ExportPng:
        case ActKind::ExportSvg:
        case ActKind::ExportPdf:
        case ActKind::Print:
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
        case ActKind::ToggleReplace:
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
        case ActKind::ExtendSelection:
        case ActKind::SelectAll:
            run_navigate(act);
            break;
    }
}

//----- [SECTION] Topics: add, delete, edit, fold, move, markers, dates, relations, boundaries, notes -----

void App::delete_selection() {
    // A selected relation takes precedence over a selected topic. Its id is copied before the
    // reset, since the reset empties the optional and the lambda still needs the value.
    if (sel.relation) {
        const TopicId rel = *sel.relation;
        sel.relation.reset();
        change_document([rel](model::Sheet& s) { std::erase_if(s.relations, [rel](const model::Relation& r) { return r.id == rel; }); });
        return;
    }
    if (!sel.topic) return;
    // The root stays; what lies inside another deleted subtree goes with it.
    std::vector<TopicId> doomed = selected_tops();
    std::erase(doomed, sheet().root);
    if (doomed.empty()) return;
    const model::Topic* t = sheet().get(doomed.front());
    if (!t || !t->parent) return;
    // Parent and position are noted before the change; afterwards the topic is gone and the
    // pointer t must not be used.
    const TopicId parent = *t->parent;
    const auto place = sheet().index_in_parent(doomed.front());
    const std::size_t i = place ? place->second : 0;
    change_document([&doomed](model::Sheet& s) {
        for (const TopicId id : doomed) s.delete_topic(id);
    });
    // The topic that took the first deleted one's place, else the one before it, else their parent.
    const model::Topic* p = sheet().get(parent);
    // With children A B C D, deleting B (i = 1) selects C, which now stands at 1. Deleting D (i =
    // 3) leaves three children, so C at 2 is selected. Deleting an only child leaves an empty list
    // and selects the parent.
    if (p && i < p->children.size())
        select_only(sel, p->children[i]);
    else if (p && i > 0 && i - 1 < p->children.size())
        select_only(sel, p->children[i - 1]);
    else
        select_only(sel, parent);
    // Testing whether the topic still exists, rather than looking it up in doomed, also covers a
    // note whose topic lay deeper inside a deleted branch.
    if (note.topic && !sheet().topics.contains(*note.topic)) note.topic.reset();
}

void App::paste_clipboard() {
    if (!clip.copy) return;
    const TopicId target = sel_or_root();
    std::vector<TopicId> pasted;
    // The change takes the document and not just the sheet, because the resources the topics use
    // are kept per document. Topics and resources thus arrive in one change.
    change_document([&](model::Document& d) {
        const model::SubtreeCopy copy = *clip.copy;
        model::Sheet& s = d.sheets[d.active];
        // An empty clip.tops stands for a single copied branch, whose top is in the copy itself;
        // copy_topics fills the list only for two or more.
        const std::vector<TopicId> tops = clip.tops.empty() ? std::vector<TopicId>{copy.top} : clip.tops;
        for (const TopicId top : tops)
            if (const std::optional<TopicId> fresh = s.paste_rec(copy, top, target, true)) pasted.push_back(*fresh);
        for (const model::Resource& r : clip.resources) model::add_resource(d.resources, r);
    });
    if (!pasted.empty()) {
        // All pasted branches become the selection, with the last one as the primary topic and the
        // one to reveal.
        select_set(sel, pasted.back(), pasted);
        sel.reveal = pasted.back();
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
            // The central topic cannot have siblings, so both sibling actions add a child to it
            // instead.
            if (!t || !t->parent) {
                run_edit(Act::make(ActKind::AddChild), frame);
                break;
            }
            // The number comes from the count of siblings, not from the position: a topic inserted
            // before the first of three main topics is called "Hauptthema 4".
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
            // add_parent may give no id; then selection and editor stay as they are.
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
            // Opening the editor alters no topic yet and does not go through change_document, so
            // checkpoint() is called here directly.
            checkpoint();
            break;
        }
        case ActKind::ToggleCollapse: {
            // A fold knob folds its own topic; the keys fold every selected
            // one with children the way the primary one goes.
            const std::optional<TopicId> knob = act.arg<OnTopic>().id;
            // A click on a knob ignores the selection, even when several topics are selected.
            const std::vector<TopicId> targets = knob ? std::vector<TopicId>{*knob} : selected_or_root();
            // The root is never foldable, since it has no parent; nor is a topic without children.
            const auto foldable = [&](TopicId id) {
                const model::Topic* t = sheet().get(id);
                return t && !t->children.empty() && t->parent;
            };
            // The primary topic decides, or the first selected one that can fold.
            TopicId leader = knob.value_or(sel_or_root());
            if (!foldable(leader)) {
                const auto it = std::ranges::find_if(targets, foldable);
                if (it == targets.end()) break;
                leader = *it;
            }
            // The direction is fixed once, before the change, from the leader. With leader A open
            // and B folded, the first press gives fold = true: A closes and B stays closed. The
            // next press gives false and opens both.
            const bool fold = !sheet().get(leader)->collapsed;
            change_document([&](model::Sheet& s) {
                for (const TopicId target : targets) {
                    const model::Topic* c = s.get(target);
                    // The targets may include topics that cannot fold, so the conditions are
                    // tested again for each. get_mut is called only where the flag really changes.
                    if (c && !c->children.empty() && c->parent && c->collapsed != fold) s.get_mut(target)->collapsed = fold;
                }
            });
            break;
        }
        case ActKind::ExpandAll:
            change_document([](model::Sheet& s) { s.set_collapsed_all(false); });
            break;
        case ActKind::CollapseMainBranches: {
            change_document([](model::Sheet& s) {
                // Everything is unfolded first, so that a main branch opened later shows all its
                // levels. Only then are the main topics folded; one without children stays
                // unfolded.
                s.set_collapsed_all(false);
                const model::Topic* root = s.get(s.root);
                const std::vector<TopicId> mains = root ? root->children : std::vector<TopicId>{};
                for (TopicId c : mains) {
                    if (model::Topic* m = s.get_mut(c)) m->collapsed = !m->children.empty();
                }
            });
            const model::Sheet& s = sheet();
            // A selected topic at level 2 or deeper is now hidden inside a folded branch, so the
            // selection moves up to its main topic, which is still visible.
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
            // Several topics follow the primary one: all get the marker, or
            // all lose it; each keeps its own exclusive groups.
            const std::vector<TopicId> targets = selected_or_root();
            const model::Topic* primary = sheet().get(sel_or_root());
            const std::string& marker = act.arg<MarkerId>().id;
            // Read before the change and then held fixed, so that toggling the primary topic
            // cannot alter the decision for those after it.
            const bool had = primary && std::ranges::find(primary->markers, marker) != primary->markers.end();
            change_document([&](model::Sheet& s) {
                for (const TopicId target : targets) {
                    const model::Topic* c = s.get(target);
                    // Topics that already differ from the primary one are skipped, because
                    // toggling would turn them the wrong way. If A is primary and has the marker
                    // while B lacks it, A loses it and B stays without.
                    if (!c || (std::ranges::find(c->markers, marker) != c->markers.end()) != had) continue;
                    markers::toggle(s.get_mut(target)->markers, marker);
                }
            });
            break;
        }
        case ActKind::SetDate: {
            const std::vector<TopicId> targets = selected_or_root();
            change_document([&](model::Sheet& s) {
                for (const TopicId target : targets)
                    if (model::Topic* t = s.get_mut(target)) t->date = act.arg<DueDate>().date;
            });
            break;
        }
        case ActKind::StartRelation:
            // Only the starting topic is remembered here; the document does not change yet. The
            // outline closes because the target is picked by a click on the map.
            sel.relation_from = sel_or_root();
            panes.outline = false;
            set_status("Beziehung: Klicke auf das Zielthema (Esc bricht ab)", frame);
            break;
        case ActKind::ToggleBoundary: {
            const std::vector<TopicId> targets = selected_or_root();
            const model::Topic* primary = sheet().get(sel_or_root());
            // The primary topic decides for all: if it has a boundary, every target loses its own,
            // otherwise every target gets one. A mixed selection is therefore uniform after one
            // press.
            const bool on = !(primary && primary->boundary);
            change_document([&](model::Sheet& s) {
                for (const TopicId target : targets) {
                    const model::Topic* c = s.get(target);
                    if (c && c->boundary != on) s.get_mut(target)->boundary = on;
                }
            });
            break;
        }
        case ActKind::RemoveNote: {
            const std::vector<TopicId> targets = selected_or_root();
            (void)change_document_if([&](model::Sheet& s) {
                // The result tells change_document_if whether any topic had a note, so that a
                // selection without notes does not count as an edit.
                bool removed = false;
                for (const TopicId target : targets) {
                    const model::Topic* c = s.get(target);
                    if (!c || c->note.empty()) continue;
                    s.get_mut(target)->note.clear();
                    removed = true;
                }
                return removed;
            });
            // binary_search needs the targets in ascending id order; a change to the order
            // selected_or_root returns would break this test.
            if (note.topic && std::ranges::binary_search(targets, *note.topic)) note.topic.reset();
            break;
        }
        case ActKind::CopyStyle:
            if (const model::Topic* t = sheet().get(sel_or_root())) {
                // The whole topic is kept by value, so the style can still be pasted after its
                // source was edited or deleted.
                clip.style = *t;
                set_status("Stil kopiert", frame);
            }
            break;
        case ActKind::PasteStyle: {
            if (!clip.style) break;
            const std::vector<TopicId> targets = selected_or_root();
            const model::Topic style = *clip.style;
            (void)change_document_if([&](model::Sheet& s) {
                bool changed = false;
                for (const TopicId target : targets) {
                    const model::Topic* c = s.get(target);
                    // Targets that already look like the source are left alone; if that holds for
                    // all of them, the lambda returns false.
                    if (!c || style_difference(style, *c) == 0) continue;
                    copy_style(style, *s.get_mut(target));
                    changed = true;
                }
                return changed;
            });
            break;
        }
        case ActKind::OtherSide: {
            const TopicId target = sel_or_root();
            const layout::Geom* shown = layout::find(view.map_layout, target);
            const model::Topic* topic = sheet().get(target);
            // Only direct children of the root can change sides. The root itself fails this test
            // too, as its empty parent does not equal an id.
            if (shown == nullptr || topic == nullptr || topic->parent != sheet().root) break;
            if (shown->side != layout::Side::Right && shown->side != layout::Side::Left) break;
            // The new side is the opposite of where the layout shows the topic now, not of its
            // stored setting: a branch drawn on the right is fixed to the left.
            const model::FixedSide side = shown->side == layout::Side::Right ? model::FixedSide::Left : model::FixedSide::Right;
            change_document([&](model::Sheet& s) {
                if (model::Topic* t = s.get_mut(target)) t->side = side;
            });
            break;
        }
        case ActKind::ToggleNote: {
            const TopicId target = sel_or_root();
            sel.topic = target;
            // Only a second call for the same topic closes the note. For another topic the note
            // moves there and its frame count starts anew.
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
            // This only requests a fit. The limit is 1.5 here, while adding or switching sheets
            // sets 1.0.
            view.fit = true;
            view.fit_limit = 1.5f;
            break;
        case ActKind::ZoomBy:
        case ActKind::ZoomTo: {
            const float wanted = act.kind == ActKind::ZoomBy ? view.zoom * act.arg<ZoomFactor>().factor : act.arg<ZoomLevel>().zoom;
            // The clamp comes before the pan is scaled, so both use the zoom really reached. From
            // zoom 1 to 1.25 a pan of 100 becomes 125; at a limit the ratio is 1 and the map stays
            // put. A zoom of 0 skips the scaling, which would divide by it.
            const float z = std::clamp(wanted, kMinZoom, kMaxZoom);
            // Scaling the pan with the zoom keeps the map point under the canvas centre in place.
            if (view.zoom > 0.0f) view.pan = view.pan * (z / view.zoom);
            view.zoom = z;
            break;
        }
        case ActKind::ToggleSearch:
            // Search closes the bar even while the replace row is open, and a reopened bar starts
            // without that row.
            finder.shown = !finder.shown;
            finder.replacing = false;
            finder.focus = finder.shown;
            break;
        case ActKind::ToggleReplace:
            // Strg+H on the bar without its second row adds the row instead of closing the bar.
            finder.shown = !(finder.shown && finder.replacing);
            // Must follow the line above, which still needs the old value. A closed bar or a plain
            // search bar ends with both rows shown; a bar with both rows closes.
            finder.replacing = finder.shown;
            finder.focus = finder.shown;
            break;
        case ActKind::ToggleOutline: {
            const bool was_outline = panes.outline;
            panes.outline = !panes.outline;
            // Editor and note close in both directions; the selected topic is revealed only on the
            // way back to the map.
            edit.topic.reset();
            note.topic.reset();
            if (was_outline) sel.reveal = sel.topic;
            break;
        }
        case ActKind::ShowPanel: {
            const std::optional<PanelTab> chosen = act.arg<PanelChoice>().tab;
            // Without a tab the action shows or hides the panel and keeps the last tab. With one,
            // it closes the panel only if that very tab is open, and otherwise brings the tab up.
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
    // Not every sheet action carries an index, AddSheet for one; the index is then 0.
    const auto* on_sheet = std::get_if<SheetIndex>(&act.payload);
    const std::size_t i = on_sheet ? on_sheet->index : 0;
    switch (act.kind) {
        case ActKind::AddSheet: {
            model::Sheet fresh = model::Sheet::make("Map " + std::to_string(doc.sheets.size() + 1), "Zentrales Thema");
            // The theme is taken from the sheet active so far, before the change makes the new one
            // active.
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
            // A document keeps at least one sheet, so the last one cannot be deleted; this also
            // keeps size() - 1 below from wrapping around.
            if (doc.sheets.size() <= 1 || i >= doc.sheets.size()) break;
            change_document([i](model::Document& d) {
                d.sheets.erase(d.sheets.begin() + static_cast<std::ptrdiff_t>(i));
                // Topic links name their sheet by index, so those past the removed place must move
                // down with their sheets.
                model::shift_topic_links_removed(d, i);
                // Keeps the index in range: deleting the last of three sheets while it is active
                // (2) gives min(2, 1) = 1.
                d.active = std::min<std::uint64_t>(d.active, d.sheets.size() - 1);
            });
            sel.topic.reset();
            view.fit = true;
            break;
        }
        case ActKind::DuplicateSheet: {
            if (i >= doc.sheets.size()) break;
            change_document([i](model::Document& d) {
                // A full copy is made first, because inserting into the vector moves its elements
                // and would invalidate a reference to the source.
                model::Sheet copy = d.sheets[i];
                copy.title = d.sheets[i].title + " (Kopie)";
                d.sheets.insert(d.sheets.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(copy));
                // Duplicating sheet 1 of three puts the copy at 2 and moves the old sheet 2 to 3,
                // so links to the moved sheet need the new index.
                model::shift_topic_links_inserted(d, i + 1);
                d.active = i + 1;
            });
            view.fit = true;
            break;
        }
        case ActKind::SwitchSheet: {
            // Choosing the sheet already shown does nothing, so the document is not marked as
            // changed and the view is kept.
            if (i >= doc.sheets.size() || i == doc.active) break;
            doc.active = i;
            // Topic ids hold only within their sheet. A duplicated sheet carries the same ids as
            // its source, so a leftover id could pass the contains() test and hit a topic on the
            // wrong sheet.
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
