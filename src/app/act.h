// Every user command as a value: menus, keys, toolbar buttons and clicks on
// the canvas that stand for a command (a fold knob, a note icon) append an
// Act to App::actions, and App::run carries them out at the end of the
// frame, in order. Edits made inside a widget (the text fields, the side
// panel's controls, the outline's rows, typing on a selected topic, a drop or
// a relation's target on the canvas) are no Acts: they change the document
// where they happen, through App::change_document (app.h), the same helper
// the actions use, so undo and the dirty flag work alike for both.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "model/date.h"
#include "model/topic.h"

namespace app {

using model::TopicId;

// The side panel's tabs, in the order they are shown.
enum class PanelTab : std::uint8_t { Style, Markers, Details, Map };

// The order is fixed; it is also the order of the switch in App::run.
enum class ActKind : std::uint8_t {
    AddChild,
    AddSiblingAfter,
    AddSiblingBefore,
    AddParent,
    Delete,
    EditTopic,
    ToggleCollapse,
    ExpandAll,
    CollapseMainBranches,
    MoveBy,
    Copy,
    Cut,
    Paste,
    PasteText,
    CopyMarkdown,
    Undo,
    Redo,
    NewDocument,
    Open,
    OpenPath,
    Save,
    SaveAs,
    ExportMarkdown,
    ExportPng,
    ExportSvg,
    ExportPdf,
    ExportXmind,
    ExportFreemind,
    ExportOpml,
    ToggleMarker,
    SetDate,
    StartRelation,
    ToggleBoundary,
    ToggleNote,
    InsertImage,
    InsertImageFile,
    RemoveImage,
    ImageOriginalSize,
    ToggleImageLeft,
    FitMap,
    ZoomBy,
    ZoomTo,
    ToggleSearch,
    ToggleOutline,
    ShowPanel,
    AddSheet,
    DeleteSheet,
    DuplicateSheet,
    SwitchSheet,
    Select,
    Navigate,
    ToggleFocusMode,
    ToggleOverview,
    ToggleShortcuts,
    Quit,
};

// An action and its payload. Only the fields the kind uses are set; the others
// keep their defaults, so == compares kind and payload.
struct Act {
    ActKind kind = ActKind::AddChild;
    std::optional<TopicId> id;        // ToggleCollapse, Select
    std::int64_t number = 0;          // MoveBy delta, ShowPanel tab, sheet index, Navigate direction
    float factor = 0.0f;              // ZoomBy factor, ZoomTo zoom
    std::string text;                 // PasteText text, ToggleMarker marker id
    std::filesystem::path path;       // OpenPath
    std::optional<model::Date> date;  // SetDate
    friend bool operator==(const Act&, const Act&) = default;

    [[nodiscard]] static Act make(ActKind k) {
        Act a;
        a.kind = k;
        return a;
    }
    [[nodiscard]] static Act toggle_collapse(std::optional<TopicId> id) {
        Act a = make(ActKind::ToggleCollapse);
        a.id = id;
        return a;
    }
    [[nodiscard]] static Act move_by(std::int32_t delta) {
        Act a = make(ActKind::MoveBy);
        a.number = delta;
        return a;
    }
    [[nodiscard]] static Act paste_text(std::string t) {
        Act a = make(ActKind::PasteText);
        a.text = std::move(t);
        return a;
    }
    [[nodiscard]] static Act open_path(std::filesystem::path p) {
        Act a = make(ActKind::OpenPath);
        a.path = std::move(p);
        return a;
    }
    [[nodiscard]] static Act toggle_marker(std::string id) {
        Act a = make(ActKind::ToggleMarker);
        a.text = std::move(id);
        return a;
    }
    [[nodiscard]] static Act set_date(std::optional<model::Date> d) {
        Act a = make(ActKind::SetDate);
        a.date = d;
        return a;
    }
    [[nodiscard]] static Act zoom_by(float f) {
        Act a = make(ActKind::ZoomBy);
        a.factor = f;
        return a;
    }
    [[nodiscard]] static Act zoom_to(float z) {
        Act a = make(ActKind::ZoomTo);
        a.factor = z;
        return a;
    }
    // Shows the side panel at `tab`, or hides it when it shows that tab already.
    [[nodiscard]] static Act show_panel(PanelTab tab) {
        Act a = make(ActKind::ShowPanel);
        a.number = static_cast<std::int64_t>(tab);
        return a;
    }
    // Shows or hides the side panel, on the tab it had.
    [[nodiscard]] static Act toggle_panel() {
        Act a = make(ActKind::ShowPanel);
        a.number = -1;
        return a;
    }
    [[nodiscard]] static Act delete_sheet(std::size_t i) {
        Act a = make(ActKind::DeleteSheet);
        a.number = static_cast<std::int64_t>(i);
        return a;
    }
    [[nodiscard]] static Act duplicate_sheet(std::size_t i) {
        Act a = make(ActKind::DuplicateSheet);
        a.number = static_cast<std::int64_t>(i);
        return a;
    }
    [[nodiscard]] static Act switch_sheet(std::size_t i) {
        Act a = make(ActKind::SwitchSheet);
        a.number = static_cast<std::int64_t>(i);
        return a;
    }
    [[nodiscard]] static Act select(std::optional<TopicId> id) {
        Act a = make(ActKind::Select);
        a.id = id;
        return a;
    }
    // The picture commands on a topic (none: the selected one or the root).
    [[nodiscard]] static Act on_image(ActKind k, std::optional<TopicId> id) {
        Act a = make(k);
        a.id = id;
        return a;
    }
    [[nodiscard]] static Act insert_image_file(TopicId id, std::filesystem::path p) {
        Act a = make(ActKind::InsertImageFile);
        a.id = id;
        a.path = std::move(p);
        return a;
    }
    [[nodiscard]] static Act navigate(std::uint8_t direction) {
        Act a = make(ActKind::Navigate);
        a.number = direction;
        return a;
    }
};

// Directions of Navigate; screen y grows downwards.
enum NavigateDirection : std::uint8_t { kNavDown = 0, kNavLeft = 1, kNavRight = 2, kNavUp = 3 };

// What waits behind the unsaved-changes question.
enum class PendingKind : std::uint8_t { New, Open, Quit };
struct Pending {
    PendingKind kind = PendingKind::New;
    std::optional<std::filesystem::path> path;  // Open: the file, none = ask with the open dialog
    friend bool operator==(const Pending&, const Pending&) = default;
};

}  // namespace app
