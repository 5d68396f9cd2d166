// The "Details" tab: text, due date, note, labels, link (to a web page, a
// file or another topic), attributes, boundary and relations of the selected
// topic. It edits a copy of the topic and writes it
// back once at the end of the frame as one coalesced change (App::change_document).
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/images.h"
#include "app/panels/controls.h"
#include "imgui.h"
#include "io/markdown/markdown_text.h"
#include "model/topic_link.h"

namespace app {

namespace {

// What a relation row asked for: a new label, or none = delete the relation.
struct RelationEdit {
    // Held as an id, not a pointer or index: the edits are applied after every section is drawn,
    // and an earlier edit of the same frame may have shifted the sheet's relation list by then.
    TopicId relation = 0;
    // An empty string is still a label: clearing the field blanks the caption and keeps the
    // relation.
    std::optional<std::string> label;
};

// Everything one frame of the tab collects besides the topic copy.
struct DetailsFrame {
    // Starts equal to the stored topic; any difference left at the end of the frame is what
    // triggers the write.
    model::Topic topic;      // the edited copy
    bool open_link = false;  // "Öffnen" was clicked
    model::Date today;
    // Each text field gets this by reference, so it has to start false in every frame.
    bool focus = false;           // one of the tab's text fields has the keyboard
    bool start_relation = false;  // "Neue Beziehung…" was clicked
    // Relations belong to the sheet, not to the topic, so their edits cannot travel in the topic
    // copy and are queued here.
    std::vector<RelationEdit> relation_edits;
};

// What an edit of the primary topic's copy changed, on another selected topic.
void carry_details(const model::Topic& before, const model::Topic& after, model::Topic& to) {
    // Each field is compared on its own, so a changed note leaves the other topic's differing due
    // date alone. A date that was removed counts as a change too and clears the other topic's
    // date.
    if (after.date != before.date) to.date = after.date;
    if (after.note != before.note) to.note = after.note;
    if (after.boundary != before.boundary) to.boundary = after.boundary;
    if (after.boundary_label != before.boundary_label) to.boundary_label = after.boundary_label;
    // Labels are carried as a difference, not as a whole list, so the other topic keeps labels of
    // its own. With before {a, b}, after {b, c} and a target of {a, d}, a is erased and c
    // appended, giving {d, c}.
    for (const std::string& label : before.labels)
        if (std::ranges::find(after.labels, label) == after.labels.end()) std::erase(to.labels, label);
    for (const std::string& label : after.labels) {
        const bool added = std::ranges::find(before.labels, label) == before.labels.end();
        if (added && std::ranges::find(to.labels, label) == to.labels.end()) to.labels.push_back(label);
    }
}

// Works without a date being set as well: a click then sets one, and the check box shows as ticked
// in the next frame.
void quick_date_buttons(DetailsFrame& d) {
    struct Quick {
        const char* text;
        int days;
    };
    // The month is a flat 30 days, not a calendar month: from 31 January of a common year it leads
    // to 2 March.
    constexpr Quick quick[] = {{"Heute", 0}, {"Morgen", 1}, {"+1 Woche", 7}, {"+1 Monat", 30}};
    bool first = true;
    for (const Quick& q : quick) {
        // A small button drops only the vertical frame padding, so the text plus two horizontal
        // paddings is its full width. The width has to be known before the button is drawn.
        ui::wrap_next(ImGui::CalcTextSize(q.text).x + ImGui::GetStyle().FramePadding.x * 2.0f, first);
        first = false;
        // Counted from today, never from the date already set: "+1 Woche" means a week from now.
        if (ImGui::SmallButton(q.text)) d.topic.date = model::add_days(d.today, q.days);
    }
}

void date_section(DetailsFrame& d) {
    bool has_date = d.topic.date.has_value();
    if (ImGui::Checkbox("Datum setzen", &has_date)) {
        if (has_date)
            d.topic.date = d.today;
        else
            d.topic.date.reset();
    }
    // The date is tested again after the check box and once more after the quick buttons, so a
    // date set or dropped by an earlier widget already shows in the rest of this frame.
    if (d.topic.date) {
        ImGui::SameLine();
        model::Date date = *d.topic.date;
        if (ui::date_picker("due", date, d.today)) d.topic.date = date;
    }
    quick_date_buttons(d);
    if (d.topic.date) {
        // A topic counts as done when it carries this marker; there is no separate flag for it.
        const bool done = std::ranges::find(d.topic.markers, "task-100") != d.topic.markers.end();
        const panels::DueStatus status = panels::due_status(*d.topic.date, d.today, done);
        if (status.dimmed)
            panels::weak_text(status.text);
        else
            ImGui::TextColored(ImColor(status.color.r, status.color.g, status.color.b, status.color.a), "%s", status.text.c_str());
    }
}

void labels_section(DetailsFrame& d, std::string& new_label) {
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < d.topic.labels.size(); ++i) {
        const std::string text = d.topic.labels[i] + "  ✕";
        ui::wrap_next(ImGui::CalcTextSize(text.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f, i == 0);
        // The index keeps the button ids apart even if two labels have the same text.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Button(text.c_str())) remove = i;
        ImGui::SetItemTooltip("Label entfernen");
        ImGui::PopID();
    }
    // After the row: removing while drawing it would shift the buttons under the pointer.
    if (remove) d.topic.labels.erase(d.topic.labels.begin() + static_cast<std::ptrdiff_t>(*remove));

    panels::text_field("##new_label", new_label, "Neues Label", 130.0f, d.focus);
    // The field also deactivates when the user clicks elsewhere, so the key test tells a confirmed
    // label from an abandoned one. It asks about the last item and must therefore come before the
    // next widget is drawn.
    const bool entered =
        ImGui::IsItemDeactivated() && (ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false));
    ImGui::SameLine();
    const bool add = ImGui::Button("Hinzufügen");
    if (add || entered) panels::add_labels(d.topic.labels, new_label);
}

// The topics a link may lead to, whose text holds the filter, at most
// kMostChoices of them: a list of a whole large map would be no choice.
constexpr std::size_t kMostChoices = 200;

// Runs only while the drop-down is open. The list is rebuilt in each such frame, sheet by sheet in
// the order all_order gives from the root; the filter is matched as a case-sensitive part of the
// topic text.
void topic_choices(DetailsFrame& d, const model::Document& doc, std::string& filter, TopicId self) {
    // Only in the frame the list opens, so that typing filters at once; repeated in each frame it
    // would keep pulling the keyboard back.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    panels::text_field("##link_filter", filter, "Thema suchen…", -1.0f, d.focus);
    std::size_t shown = 0;
    std::vector<TopicId> order;
    for (std::size_t s = 0; s < doc.sheets.size() && shown < kMostChoices; ++s) {
        const model::Sheet& sheet = doc.sheets[s];
        order.clear();
        sheet.all_order(sheet.root, order);
        for (const TopicId id : order) {
            // A topic may not link to itself. The id alone does not settle that: a link is a pair
            // of sheet index and id, so the same id on another sheet stays on offer.
            if (s == doc.active && id == self) continue;
            const model::Topic* topic = sheet.get(id);
            if (topic == nullptr || (!filter.empty() && topic->text.find(filter) == std::string::npos)) continue;
            // The sheet title is put in front only when there are several sheets: "Plan › Budget"
            // instead of "Budget".
            const std::string text = (doc.sheets.size() > 1 ? sheet.title + " › " : std::string()) +
                                     (io::is_blank(topic->text) ? std::string("(ohne Titel)") : topic->text);
            // The running count goes on across the sheets, so entries with the same text or the
            // same topic id still get different widget ids.
            ImGui::PushID(static_cast<int>(shown));
            if (ImGui::Selectable(text.c_str())) d.topic.link = model::topic_link_text({s, id});
            ImGui::PopID();
            // Leaves the inner loop only; the condition of the outer loop then ends the walk over
            // the sheets.
            if (++shown == kMostChoices) break;
        }
    }
    if (shown == 0) panels::weak_text("Kein passendes Thema");
}

// The link's text alone decides which form is drawn: a topic link shows its target, anything else
// an editable field. A choice from the list below the form replaces either kind and shows in the
// next frame.
void link_section(DetailsFrame& d, const model::Document& doc, std::string& filter, TopicId self) {
    if (model::is_topic_link(d.topic.link)) {
        // A link to a topic names the topic, not its address.
        const auto link = model::parse_topic_link(d.topic.link);
        // Null covers two cases, a link text that does not parse and one whose topic is gone; both
        // get the same message and a disabled button.
        const model::Topic* target = link ? model::link_target(doc, *link) : nullptr;
        if (target != nullptr) {
            ImGui::TextUnformatted("→");
            ImGui::SameLine();
            ImGui::TextWrapped("%s", io::is_blank(target->text) ? "(ohne Titel)" : target->text.c_str());
        } else {
            ImGui::TextColored(ImColor(0xC5, 0x3E, 0x42), "Das verknüpfte Thema gibt es nicht mehr");
        }
        ImGui::BeginDisabled(target == nullptr);
        if (ImGui::Button("Zum Thema") && target != nullptr) d.open_link = true;
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Entfernen")) d.topic.link.clear();
        ImGui::SetItemTooltip("Verknüpfung entfernen");
    } else {
        panels::text_field("##link", d.topic.link, "https://… oder Dateipfad", 150.0f, d.focus);
        ImGui::SameLine();
        // Read after the field, so what was typed in this frame already counts.
        const bool blank = io::is_blank(d.topic.link);
        ImGui::BeginDisabled(blank);
        // Keyboard navigation can still press a disabled button; a blank link must never open "https://".
        if (ImGui::Button("Öffnen") && !blank) d.open_link = true;
        ImGui::EndDisabled();
    }
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##link_topic", "Mit Thema verknüpfen…", ImGuiComboFlags_HeightLarge)) {
        topic_choices(d, doc, filter, self);
        ImGui::EndCombo();
    }
}

void attributes_section(DetailsFrame& d) {
    std::optional<std::size_t> remove;
    // A row holds two fields, the ✕ button, reckoned as one frame height, and two gaps. With 300
    // available, a frame height of 20 and a spacing of 8, each field gets (300 - 20 - 16) / 2 =
    // 132.
    const float width = (ImGui::GetContentRegionAvail().x - ImGui::GetFrameHeight() - 2.0f * ImGui::GetStyle().ItemSpacing.x) / 2.0f;
    for (std::size_t i = 0; i < d.topic.attributes.size(); ++i) {
        model::Attribute& attribute = d.topic.attributes[i];
        // Every row uses the same "##name" and "##value", so the pushed index is what tells the
        // fields apart.
        ImGui::PushID(static_cast<int>(i));
        panels::text_field("##name", attribute.name, "Name", width, d.focus);
        ImGui::SameLine();
        panels::text_field("##value", attribute.value, "Wert", width, d.focus);
        ImGui::SameLine();
        if (ImGui::SmallButton("✕")) remove = i;
        ImGui::SetItemTooltip("Attribut entfernen");
        ImGui::PopID();
    }
    // Erased only after the loop, which holds a reference into the vector and counts on its size.
    if (remove) d.topic.attributes.erase(d.topic.attributes.begin() + static_cast<std::ptrdiff_t>(*remove));
    if (d.topic.attributes.empty()) panels::weak_text("Keine Attribute");
    if (ImGui::Button("Attribut hinzufügen")) d.topic.attributes.push_back({});
}

void boundary_section(DetailsFrame& d) {
    ImGui::Checkbox("Umrandung um diesen Zweig", &d.topic.boundary);
    // Unticking the box hides the field but keeps its text, so ticking it again brings the caption
    // back.
    if (d.topic.boundary) panels::text_field("##boundary_label", d.topic.boundary_label, "Beschriftung (optional)", -1.0f, d.focus);
}

// Reads the sheet's own relations and changes none of them: deletions and new labels are queued,
// as altering the list here would break the loop running over it.
void relations_section(DetailsFrame& d, TopicId id, const model::Sheet& sheet, ui::Frame& frame, const layout::Fonts& fonts) {
    bool any = false;
    for (const model::Relation& r : sheet.relations) {
        // Relations show at both of their ends; the arrow tells whether this topic is the start or
        // the target.
        if (r.from != id && r.to != id) continue;
        any = true;
        const model::Topic* other = sheet.get(r.from == id ? r.to : r.from);
        char key[32];
        // The widget ids follow the relation's id, not its row, so a field keeps its identity when
        // a row above it disappears.
        std::snprintf(key, sizeof key, "rel%llu", static_cast<unsigned long long>(r.id));
        ImGui::PushID(key);
        ImGui::TextUnformatted(r.from == id ? "→" : "←");
        ImGui::SameLine();
        panels::strong_text(frame, fonts, other ? std::string_view(other->text) : std::string_view());
        ImGui::SameLine();
        if (ImGui::SmallButton("✕")) d.relation_edits.push_back({r.id, std::nullopt});
        ImGui::SetItemTooltip("Beziehung löschen");
        // The field needs a string it may change, and the sheet is const here. The copy is made
        // anew each frame, which works because a change is written to the sheet before the frame
        // ends.
        std::string label = r.label;
        if (panels::text_field("##label", label, "Beschriftung", -1.0f, d.focus)) d.relation_edits.push_back({r.id, label});
        ImGui::PopID();
    }
    if (!any) panels::weak_text("Keine Beziehungen");
    if (ImGui::Button("Neue Beziehung…")) d.start_relation = true;
}

// The picture: what it is, why it does not show, and the commands on it.
void image_section(DetailsFrame& d, TopicId id, const model::Document& doc, ui::ImageStore& images, std::vector<Act>& actions) {
    // Without a picture only the insert command and a hint are drawn; everything below may rely on
    // a non-empty image reference.
    if (d.topic.image.empty()) {
        if (ImGui::Button("Bild einfügen…")) actions.push_back(Act::on_image(ActKind::InsertImage, id));
        ImGui::PushTextWrapPos(0.0f);
        panels::weak_text("Oder eine Bilddatei auf das Thema ziehen oder ein Bild einfügen (Strg+V).");
        ImGui::PopTextWrapPos();
        return;
    }
    if (!d.topic.image_name.empty()) ImGui::TextUnformatted(d.topic.image_name.c_str());
    if (const model::Resource* r = model::find_resource(doc.resources, d.topic.image)) panels::weak_text(image_summary(*r));
    if (const std::string problem = images.problem(d.topic.image); !problem.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(ImVec4(0.75f, 0.2f, 0.2f, 1.0f), "%s", problem.c_str());
        panels::weak_text("Die Bilddaten bleiben in der Datei erhalten.");
        ImGui::PopTextWrapPos();
    }
    // The one setting here that is edited in the topic copy; the buttons queue actions instead.
    ImGui::Checkbox("Links vom Text", &d.topic.image_left);
    if (ImGui::Button("Bild einfügen…")) actions.push_back(Act::on_image(ActKind::InsertImage, id));
    ImGui::SameLine();
    if (ImGui::Button("Originalgröße")) actions.push_back(Act::on_image(ActKind::ImageOriginalSize, id));
    if (ImGui::Button("Bild entfernen")) actions.push_back(Act::on_image(ActKind::RemoveImage, id));
}

}  // namespace

void App::details_tab(ui::Frame& frame) {
    // Needs a selected topic that exists on the active sheet: both the selection and the lookup
    // are dereferenced unchecked.
    const TopicId id = *sel.topic;
    // A copy, not a reference, because it must still hold the old values while the document is
    // being changed below.
    const model::Topic before = *sheet().get(id);
    DetailsFrame d;
    d.topic = before;
    d.today = frame.services.today();
    panels::separator(6.0f);

    if (panels::section("Thema")) panels::text_area("##text", d.topic.text, nullptr, 2, d.focus);
    panels::separator(6.0f);
    if (panels::section("Bild")) image_section(d, id, doc, images, actions);
    panels::separator(6.0f);
    if (panels::section("Datum")) date_section(d);
    panels::separator(6.0f);
    if (panels::section("Notiz")) {
        panels::text_area("##note", d.topic.note, "Notiz eingeben…", 5, d.focus);
        if (ImGui::SmallButton("Im Notizfenster öffnen")) actions.push_back(Act::make(ActKind::ToggleNote));
    }
    panels::separator(6.0f);
    // The half-typed label lives in scratch because DetailsFrame is built anew each frame; the
    // same goes for the link filter.
    if (panels::section("Labels")) labels_section(d, scratch.new_label);
    panels::separator(6.0f);
    if (panels::section("Link")) link_section(d, doc, scratch.link_filter, id);
    // Uses the edited copy, so a link typed in this frame is the one opened. It must stay ahead of
    // the write below, which moves the copy away.
    if (d.open_link) open_link(d.topic.link, frame);
    panels::separator(6.0f);
    if (panels::section("Attribute")) attributes_section(d);
    panels::separator(6.0f);
    if (panels::section("Umrandung")) boundary_section(d);
    panels::separator(6.0f);
    if (panels::section("Beziehungen")) relations_section(d, id, sheet(), frame, fonts);
    panels::separator(6.0f);

    if (d.start_relation) actions.push_back(Act::make(ActKind::StartRelation));
    // Only ever set here, never cleared, so a focus reported from elsewhere is not lost.
    if (d.focus) focused.text = true;
    // Merely showing the tab leaves both copies equal, and then the topic is not written.
    if (d.topic != before) {
        // Text and link belong to the primary topic alone; a due date, the
        // note, labels added or removed and the boundary go to every selected one.
        const std::vector<TopicId> others = selection_size(sel) > 1 ? selected_or_root() : std::vector<TopicId>{};
        // The key contains the topic's id, for example "details7", so edits of different topics
        // carry different keys.
        change_document(Coalesce{"details" + std::to_string(id), frame.input.time}, [&](model::Sheet& s) {
            // The other topics come first: carry_details reads d.topic, which is moved into the
            // primary topic afterwards.
            for (const TopicId other : others) {
                if (other == id || !s.get(other)) continue;
                carry_details(before, d.topic, *s.get_mut(other));
            }
            if (model::Topic* t = s.get_mut(id)) *t = std::move(d.topic);
        });
    }
    // Each relation edit is a change of its own, with a key per relation, apart from the topic's
    // change.
    for (RelationEdit& e : d.relation_edits) {
        change_document(Coalesce{"rel" + std::to_string(e.relation), frame.input.time}, [&](model::Sheet& s) {
            // The relation is looked up by id each time; if it is no longer there, neither branch
            // alters anything.
            std::vector<model::Relation>& rels = s.relations;
            if (!e.label) {
                std::erase_if(rels, [&](const model::Relation& r) { return r.id == e.relation; });
            } else if (auto it = std::ranges::find(rels, e.relation, &model::Relation::id); it != rels.end()) {
                it->label = std::move(*e.label);
            }
        });
    }
}

}  // namespace app
